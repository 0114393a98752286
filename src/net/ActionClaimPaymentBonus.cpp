/*
 * Claims one payment bonus by its id, with the reply going first to applyClaimReward, then to the
 * profile update if it has an "i", and last to the base class.
 */
#include "net/ActionClaimPaymentBonus.h"
#include "net/ResponseParserHelper.h"

#include "net/ClaimedStateMerge.h"
#include "net/JsonWriter.h"

void ActionClaimPaymentBonus::setParams(int32_t paymentBonusId) {
    // Kept besides being sent as "k", so code handling the reply can read which bonus it concerns.
    payment_bonus_id = paymentBonusId;
    Value p = Value::object();
    p["c"] = "p";
    p["a"] = "g";
    p["k"] = paymentBonusId;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionClaimPaymentBonus::send() {
    _actionName = ActionName::ACTION_CLAIM_PAYMENT_BONUS;
    postRequest(true);
}

void ActionClaimPaymentBonus::parseResponse(Value& responseDict) {
    // The reward belongs to this reply alone: a reply without one must not present the
    // last claim's.
    rewardClaimed.reset();
    auto granted = ClaimedStateMerge::applyClaimReward(responseDict);
    if (granted) rewardClaimed = granted;
    if (auto i = responseDict.find("i"); i != responseDict.end()) ResponseParserHelper::updateUserInfo(*i);
    ActionBase::parseResponse(responseDict);
}
