#pragma once
// Accepts a friend request ("f"/"y"). The account id stays on the request so the sender can match the reply
// with its pending row.
#include <cstdint>

#include "net/ActionBase.h"

class ActionAcceptInvite : public ActionBase {
public:
    int32_t accountId = 0;

    void setParams(int32_t accountId);
    void send();
};
