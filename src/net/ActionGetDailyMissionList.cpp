#include "net/ActionGetDailyMissionList.h"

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
    // The daily mission and payment bonus rows (DailyMissionData, PaymentBonusData) are built here once their model exists; until then the reply
    // only runs the base handling.
    ActionBase::parseResponse(responseDict);
}
