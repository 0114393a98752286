#pragma once
// The expansion-file boot component, in a scene that runs before the start-up scene on
// Android: it records that the application's expansion file is present and loads
// nextScene. Outside Android, or without shared storage, it loads nothing. With an
// expansion folder but no main expansion file it logs an error and goes on to nextScene
// without recording the file.
#include <string>

#include "platform/engine/Component.h"

class DownloadObbExample : public engine::MonoBehaviour {
public:
    std::string nextScene = "StartupScene";
    std::string expPath;

    void start() override;
};
