#pragma once
// Binds a social login (its user id and access token) to the current account ("u"/"b").
#include <string>

#include "net/ActionBase.h"

class ActionBindingFB : public ActionBase {
public:
    void setParams(const std::string& facebookId, const std::string& facebookToken);
    void send();
};
