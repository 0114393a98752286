#pragma once
// Removes a friend ("f"/"r"). The account id stays on the request so the sender can match the reply
// with its pending row.
#include <cstdint>

#include "net/ActionBase.h"

class ActionDeleteFriend : public ActionBase {
public:
    int32_t accountId = 0;

    void setParams(int32_t accountId);
    void send();
};
