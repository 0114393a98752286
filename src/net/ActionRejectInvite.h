#pragma once
// Rejects a friend request ("f"/"n"). The account id stays on the request so the sender can match the reply
// with its pending row.
#include <cstdint>

#include "net/ActionBase.h"

class ActionRejectInvite : public ActionBase {
public:
    int32_t accountId = 0;

    void setParams(int32_t accountId);
    void send();
};
