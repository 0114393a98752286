#pragma once
// Withdraws a friend request ("f"/"b"). The account id stays on the request so the sender can match the reply
// with its pending row.
#include <cstdint>

#include "net/ActionBase.h"

class ActionCancelInviteFriend : public ActionBase {
public:
    int32_t accountId = 0;

    void setParams(int32_t accountId);
    void send();
};
