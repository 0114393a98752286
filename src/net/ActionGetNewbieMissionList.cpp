#include "net/ActionGetNewbieMissionList.h"

#include "net/JsonWriter.h"

void ActionGetNewbieMissionList::setParams() {
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(Value{{"ua", {{"n", 1}}}});
    setActionParams(p);
}

void ActionGetNewbieMissionList::send() {
    _actionName = ActionName::ACTION_GET_NEWBIEMISSION_LIST;
    postRequest(true);
}

void ActionGetNewbieMissionList::parseResponse(Value& responseDict) {
    // The newbie mission rows (NewbieMissionData) are built here once their model exists; until then the reply
    // only runs the base handling.
    ActionBase::parseResponse(responseDict);
}
