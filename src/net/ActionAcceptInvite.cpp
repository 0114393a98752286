/*
 * Builds and posts the reply that accepts one friend request, with the loading overlay; setParams
 * must come before send.
 */
#include "net/ActionAcceptInvite.h"

void ActionAcceptInvite::setParams(int32_t accountId_) {
    accountId = accountId_;
    Value p = Value::object();
    p["c"] = "f";
    p["a"] = "y";
    p["u"] = accountId;
    setActionParams(p);
}

void ActionAcceptInvite::send() {
    _actionName = ActionName::ACTION_ACCEPT_INVITE;
    postRequest(true);
}
