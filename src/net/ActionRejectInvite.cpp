/*
 * Posts the refusal for one account and leaves the reply entirely to the base class's parsing.
 */
#include "net/ActionRejectInvite.h"

void ActionRejectInvite::setParams(int32_t accountId_) {
    accountId = accountId_;
    Value p = Value::object();
    p["c"] = "f";
    p["a"] = "n";
    p["u"] = accountId;
    setActionParams(p);
}

void ActionRejectInvite::send() {
    _actionName = ActionName::ACTION_REJECT_INVITE;
    postRequest(true);
}
