#include "net/ActionClaimRedemption.h"

void ActionClaimRedemption::setParams(const std::string& code) {
    Value p = Value::object();
    p["c"] = "r";
    p["a"] = "g";
    p["v"] = code;
    setActionParams(p);
}

void ActionClaimRedemption::send() {
    _actionName = ActionName::ACTION_CLAIM_REDEMPTION_REWARD;
    postRequest(true);
}

void ActionClaimRedemption::parseResponse(Value& responseDict) {
    //@@REWARD
    ActionBase::parseResponse(responseDict);
}
