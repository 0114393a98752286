/*
 * Sends one account id under "u" and keeps the same id in accountId, readable when the reply
 * arrives.
 */
#include "net/ActionCancelInviteFriend.h"

void ActionCancelInviteFriend::setParams(int32_t accountId_) {
    accountId = accountId_;
    Value p = Value::object();
    p["c"] = "f";
    p["a"] = "b";
    p["u"] = accountId;
    setActionParams(p);
}

void ActionCancelInviteFriend::send() {
    _actionName = ActionName::ACTION_CANCEL_INVITE;
    postRequest(false);
}
