/*
 * Sends the hero and the slot to clear, then applies the profile and items from the reply's "i"
 * block. The stored hero's talent is not changed in this class.
 */
#include "net/ActionTalentRemove.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionTalentRemove::setParams(int32_t user_hero_id, int32_t talent_slot) {
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "r";
    p["h"] = user_hero_id;
    p["l"] = talent_slot;
    // Asks for the two blocks that parseResponse passes on, "us" and "ui".
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ui", Value::array()}});
    setActionParams(p);
}

void ActionTalentRemove::send() {
    _actionName = ActionName::ACTION_TALENT_REMOVE;
    postRequest(true);
}

void ActionTalentRemove::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        ResponseParserHelper::updateUserItem(*info);
    }
    ActionBase::parseResponse(responseDict);
}
