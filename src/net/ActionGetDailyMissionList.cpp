/*
 * Asks for payment bonuses ("up") and daily missions ("um") in one request and keeps each list in
 * its own field. Either block may be missing from the reply, and then its field stays as it was.
 */
#include "net/ActionGetDailyMissionList.h"

#include "net/ActionReply.h"
#include "net/JsonWriter.h"

void ActionGetDailyMissionList::setParams() {
    Value i = Value::object();
    i["up"] = Value{{"type", 1}};
    i["um"] = Value::array();
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetDailyMissionList::send() {
    _actionName = ActionName::ACTION_GET_DAILYMISSION_LIST;
    postRequest(true);
}

void ActionGetDailyMissionList::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        // Both lists are read before either is replaced.
        Value* up = ActionReply::listOrNull(*info, "up");
        Value* um = ActionReply::listOrNull(*info, "um");
        // Without the block an unused empty list stands in; the pointer test below keeps it from
        // being stored. An empty list that the reply does carry is stored and clears the field.
        auto bonuses = up ? ActionReply::rows<PaymentBonusData>(*up, "up", &PaymentBonusData::paymentBonusDict) : ModelList<PaymentBonusData>();
        auto missions = um ? ActionReply::rows<DailyMissionData>(*um, "um", &DailyMissionData::dailyMissionDict) : ModelList<DailyMissionData>();
        if (up) paymentBonusList = std::move(bonuses);
        if (um) userMissionList = std::move(missions);
    }
    ActionBase::parseResponse(responseDict);
}
