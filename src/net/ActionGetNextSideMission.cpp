/*
 * Pays for a side mission change and asks for the "us" and "ux" blocks in the same reply, so that
 * the profile and the side mission are updated together. A reply without "i" ends the parsing
 * before the base class is reached.
 */
#include "net/ActionGetNextSideMission.h"
#include "net/ResponseParserHelper.h"

#include "net/JsonWriter.h"
#include "platform/engine/Log.h"

void ActionGetNextSideMission::setParams(int32_t type) {
    Value p = Value::object();
    p["c"] = "x";
    // Types other than 1 and 2 send no "a".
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
    auto i = responseDict.find("i");
    if (i == responseDict.end()) {
        // Nothing was paid for or assigned: the sender is not called back.
        engine::Log::warning("ActionGetNextSideMission: the reply has no \"i\" block; nothing changes");
        return;
    }
    ResponseParserHelper::updateUserInfo(*i);
    // A null result keeps the record already held, so the pointer made at construction is not
    // replaced by null.
    if (auto stored = ResponseParserHelper::updateUserSideMissionInfo(*i)) userSideMissionInfo = stored;
    ActionBase::parseResponse(responseDict);
}
