/*
 * Sends one summon order and applies the reply's reward first, collecting the summoned heroes,
 * then the profile from "i" if there is one.
 */
#include "net/ActionHeroSummon.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionHeroSummon::setParams(int32_t heroSummonId, int32_t combo) {
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "c";
    p["s"] = heroSummonId;
    // Passed on unchanged, so a single summon goes out as 0, not 1.
    p["m"] = combo;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionHeroSummon::send() {
    _actionName = ActionName::ACTION_HEROSUMMON;
    postRequest(true);
}

void ActionHeroSummon::parseResponse(Value& responseDict) {
    // summonedHeroList is an output here, filled from the reward.
    ResponseParserHelper::updateReward(responseDict, summonedHeroList);
    if (Value* info = ActionReply::info(responseDict)) ResponseParserHelper::updateUserInfo(*info);
    ActionBase::parseResponse(responseDict);
}
