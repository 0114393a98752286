/*
 * Describes a talent transfer between two heroes, sends it, and applies the profile and item
 * blocks of the reply to the store. The heroes' talents are not changed here.
 */
#include "net/ActionTalentInherit.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionTalentInherit::setParams(int32_t user_hero_id, int32_t source_user_hero_id,
                                    const std::vector<std::pair<int32_t, int32_t>>& talent_slot, int32_t inherit_option) {
    Value slots = Value::object();
    // JSON object keys are text, so the source slot is converted: the pairs (1, 3) and (2, 1) give
    // "1" -> 3 and "2" -> 1. If a source slot occurs twice, the later pair wins.
    for (const auto& [from, to] : talent_slot) slots[std::to_string(from)] = to;
    Value p = Value::object();
    p["c"] = "h";
    p["a"] = "i";
    p["h"] = user_hero_id;
    p["s"] = source_user_hero_id;
    p["l"] = JsonWriter::Serialize(slots);
    p["o"] = inherit_option;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ui", Value::array()}});
    setActionParams(p);
}

void ActionTalentInherit::send() {
    _actionName = ActionName::ACTION_TALENT_INHERIT;
    postRequest(true);
}

void ActionTalentInherit::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        ResponseParserHelper::updateUserItem(*info);
    }
    ActionBase::parseResponse(responseDict);
}
