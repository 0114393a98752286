/*
 * Requests the "ux" block alone and hands the reply's "i" to the shared parser helper, whose
 * result becomes the record the sender reads.
 */
#include "net/ActionGetSideMissionList.h"
#include "net/ResponseParserHelper.h"

#include "net/JsonWriter.h"

void ActionGetSideMissionList::setParams() {
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(Value{{"ux", Value::array()}});
    setActionParams(p);
}

void ActionGetSideMissionList::send() {
    _actionName = ActionName::ACTION_GET_SIDEMISSION_LIST;
    postRequest(true);
}

void ActionGetSideMissionList::parseResponse(Value& responseDict) {
    if (auto i = responseDict.find("i"); i != responseDict.end()) {
        // When the helper returns null, the record already held stays in place.
        if (auto stored = ResponseParserHelper::updateUserSideMissionInfo(*i)) userSideMissionInfo = stored;
    }
    ActionBase::parseResponse(responseDict);
}
