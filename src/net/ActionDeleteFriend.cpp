/*
 * Sends the account id under "u" and keeps it in accountId, so a reply handler can tell which
 * friend was meant.
 */
#include "net/ActionDeleteFriend.h"

void ActionDeleteFriend::setParams(int32_t accountId_) {
    accountId = accountId_;
    Value p = Value::object();
    p["c"] = "f";
    p["a"] = "r";
    p["u"] = accountId;
    setActionParams(p);
}

void ActionDeleteFriend::send() {
    _actionName = ActionName::ACTION_DELETE_FRIEND;
    postRequest(false);
}
