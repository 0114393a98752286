#pragma once
// A debug readout of the storage space, placed in a scene by hand: on start it reads the
// available, free and total bytes of the cache, persistent-data and application folders
// through the disk-information service, and the debug overlay then shows them per folder.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/DebugGui.h"

class StorageChecker : public engine::GuiBehaviour {
public:
    // Folder -> {available, free, total} bytes.
    std::map<std::string, std::vector<int64_t>> androidSizes;

    void start() override;
    void onGUI() override;
    // The folders read: cache, persistent data, the application's own folder.
    static std::vector<std::string> folders();
};
