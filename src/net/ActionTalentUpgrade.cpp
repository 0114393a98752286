/*
 * Sends the hero, the talent slot, the wanted level and the way of paying, then applies the
 * profile and items from the reply's "i" block. The talent's new level is not written to the
 * stored hero here.
 */
#include "net/ActionTalentUpgrade.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionTalentUpgrade::setParams(int32_t user_hero_id, int32_t upgrade_talent_slot, int32_t target_level,
                                    int32_t upgrade_option) {
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "p";
    p["h"] = user_hero_id;
    p["l"] = upgrade_talent_slot;
    // The level to reach, not the number of levels to add.
    p["v"] = target_level;
    p["o"] = upgrade_option;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ui", Value::array()}});
    setActionParams(p);
}

void ActionTalentUpgrade::send() {
    _actionName = ActionName::ACTION_TALENT_UPGRADE;
    postRequest(true);
}

void ActionTalentUpgrade::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        ResponseParserHelper::updateUserItem(*info);
    }
    ActionBase::parseResponse(responseDict);
}
