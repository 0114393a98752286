/*
 * Sends the code unchanged under "v" and passes the reply to updateReward before the base class's
 * parsing. The returned reward is not kept on the action, and no profile block is requested.
 */
#include "net/ActionClaimRedemption.h"
#include "net/ResponseParserHelper.h"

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
    ResponseParserHelper::updateReward(responseDict);  // its player-state blocks reach the store
    ActionBase::parseResponse(responseDict);
}
