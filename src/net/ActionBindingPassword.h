#pragma once
// Binds a game account (login name and password) to the current account ("u"/"b").
#include <string>

#include "net/ActionBase.h"

class ActionBindingPassword : public ActionBase {
public:
    void setParams(const std::string& loginName, const std::string& password);
    void send();
};
