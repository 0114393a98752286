#pragma once
// Fetches one message's details when it is opened.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/MessageData.h"

class ActionGetMessageInfo : public ActionBase {
public:
    std::shared_ptr<MessageData> message;  // the message asked for; none until its reply


    void setParams(int32_t messageId);
    void send();
    void parseResponse(Value& responseDict) override;
};
