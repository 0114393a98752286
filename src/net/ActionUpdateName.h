#pragma once
// Changes the player's name on the server ("u"/"n"); the screen updates the stored profile.
#include <string>

#include "net/ActionBase.h"

class ActionUpdateName : public ActionBase {
public:
    void setParams(const std::string& newName);
    void send();
};
