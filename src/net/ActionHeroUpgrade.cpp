/*
 * Sends a level-up with the hero's current level and experience, and keeps the reply without
 * applying it. The caller later applies its two parts separately, the profile with updateUserInfo
 * and the reward with updateUserHero.
 */
#include "net/ActionHeroUpgrade.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionHeroUpgrade::setParams(int32_t hero_upgrade_id, int32_t game_setting_id, int32_t userHeroId_, int32_t multiple_,
                                  int32_t current_level, int32_t current_exp) {
    heroUpgradeId = hero_upgrade_id;
    userHeroId = userHeroId_;
    multiple = multiple_;
    currentLevel = current_level;
    currentExp = current_exp;
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "u";
    p["s"] = game_setting_id;
    p["h"] = userHeroId;
    p["m"] = multiple;
    p["l"] = currentLevel;
    p["x"] = currentExp;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionHeroUpgrade::send() {
    _actionName = ActionName::ACTION_HERO_UPGRADE;
    postRequest(false);
}

void ActionHeroUpgrade::parseResponse(Value& reply) {
    // Kept before the base class step, so both update methods already find the reply if the sender
    // calls them from there.
    responseDict = reply;
    ActionBase::parseResponse(reply);
}

void ActionHeroUpgrade::updateUserInfo() {
    // Before the first reply there is nothing to apply, and the call has no effect.
    if (!responseDict) return;
    if (Value* info = ActionReply::info(*responseDict)) ResponseParserHelper::updateUserInfo(*info);
}

void ActionHeroUpgrade::updateUserHero() {
    if (!responseDict) return;
    // Works on the whole reply, so the reward is applied even when "i" is missing.
    ResponseParserHelper::updateReward(*responseDict, updatedHeroList);
}
