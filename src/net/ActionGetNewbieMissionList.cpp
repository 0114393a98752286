/*
 * Requests the "ua" block with a fixed filter and rebuilds the mission list from the reply's rows
 * before the base class step. Without an "ua" list the missions already held stay.
 */
#include "net/ActionGetNewbieMissionList.h"

#include "net/ActionReply.h"
#include "net/JsonWriter.h"

void ActionGetNewbieMissionList::setParams() {
    Value p = Value::object();
    // The nested braces build objects, not arrays: {"ua": {"n": 1}}.
    p["i"] = JsonWriter::Serialize(Value{{"ua", {{"n", 1}}}});
    setActionParams(p);
}

void ActionGetNewbieMissionList::send() {
    _actionName = ActionName::ACTION_GET_NEWBIEMISSION_LIST;
    postRequest(true);
}

void ActionGetNewbieMissionList::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        if (Value* ua = ActionReply::listOrNull(*info, "ua")) userMissionList = ActionReply::rows<NewbieMissionData>(*ua, "ua", &NewbieMissionData::newbieMissionDict);
    }
    ActionBase::parseResponse(responseDict);
}
