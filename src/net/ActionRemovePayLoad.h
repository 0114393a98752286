#pragma once
// Tells the server that a store purchase failed, so it drops the payload it issued.
#include <string>

#include "net/ActionBase.h"

class ActionRemovePayLoad : public ActionBase {
public:
    void setParams(const std::string& payload);
    void send();
};
