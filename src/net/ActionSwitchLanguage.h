#pragma once
// Tells the server the game's language ("u"/"s").
#include <string>

#include "net/ActionBase.h"

class ActionSwitchLanguage : public ActionBase {
public:
    void setParams(const std::string& language);
    void send();
};
