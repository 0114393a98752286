/*
 * Sends the extraction's id with the price choice as 1 for group or 0 for lone, then keeps the
 * reply's reward and applies its profile.
 */
#include "net/ActionStarInstantExtract.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionStarInstantExtract::setParams(int32_t userStarExtractId, bool group) {
    Value p = Value::object();
    p["c"] = "s";
    p["a"] = "i";
    p["u"] = userStarExtractId;
    p["g"] = group ? 1 : 0;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionStarInstantExtract::send() {
    _actionName = ActionName::ACTION_STAR_INSTANT_EXTRACT;
    postRequest(true);
}

void ActionStarInstantExtract::parseResponse(Value& responseDict) {
    reward = ResponseParserHelper::updateReward(responseDict);
    // Comes after updateReward, so of two profiles in one reply the one under "i" is applied last.
    if (Value* info = ActionReply::info(responseDict)) ResponseParserHelper::updateUserInfo(*info);
    ActionBase::parseResponse(responseDict);
}
