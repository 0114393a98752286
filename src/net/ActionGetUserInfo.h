#pragma once
// Refreshes the player's profile ({"us": []}), or the blocks named; the whole last reply
// stays readable.
#include "net/ActionBase.h"

class ActionGetUserInfo : public ActionBase {
public:
    void setParams();
    // blocks: such as {"ul": []}, sent unchanged.
    void setParams(const Value& blocks);
    void send();
    void parseResponse(Value& reply) override;
    const Value& response() const { return response_; }

private:
    Value response_;
};
