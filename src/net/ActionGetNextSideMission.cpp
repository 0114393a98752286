#include "net/ActionGetNextSideMission.h"
#include "net/ResponseParserHelper.h"

#include "net/JsonWriter.h"

void ActionGetNextSideMission::setParams(int32_t type) {
    Value p = Value::object();
    p["c"] = "x";
    if (type == 1)
        p["a"] = "r";
    else if (type == 2)
        p["a"] = "i";
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ux", Value::array()}});
    setActionParams(p);
}

void ActionGetNextSideMission::send() {
    _actionName = ActionName::ACTION_GET_NEXT_SIDEMISSTION;
    postRequest(true);
}

void ActionGetNextSideMission::parseResponse(Value& responseDict) {
    if (auto i = responseDict.find("i"); i != responseDict.end()) {
        ResponseParserHelper::updateUserInfo(*i);
        if (auto stored = ResponseParserHelper::updateUserSideMissionInfo(*i)) userSideMissionInfo = stored;
    }
    ActionBase::parseResponse(responseDict);
}
