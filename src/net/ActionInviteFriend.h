#pragma once
// Sends a friend request ("f"/"v"); the reply's friend list replaces the stored one.
#include <cstdint>

#include "net/ActionBase.h"

class ActionInviteFriend : public ActionBase {
public:
    void setParams(int32_t accountId);
    void send();
    void parseResponse(Value& responseDict) override;
};
