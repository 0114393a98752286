#pragma once
// Refreshes the player's profile ({"us": []}); the whole last reply stays readable.
#include "net/ActionBase.h"

class ActionGetUserInfo : public ActionBase {
public:
    void setParams();
    void send();
    void parseResponse(Value& reply) override;
    const Value& response() const { return response_; }

private:
    Value response_;
};
