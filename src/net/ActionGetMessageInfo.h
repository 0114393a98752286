#pragma once
// Fetches one message's details when it is opened.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"

class ActionGetMessageInfo : public ActionBase {
public:

    void setParams(int32_t messageId);
    void send();
    void parseResponse(Value& responseDict) override;
};
