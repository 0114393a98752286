#include "net/ActionGetMessageInfo.h"

#include "net/JsonWriter.h"

void ActionGetMessageInfo::setParams(int32_t messageId) {
    Value mi = Value::object();
    mi["user_message_id"] = messageId;
    Value i = Value::object();
    i["mi"] = mi;
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetMessageInfo::send() {
    _actionName = ActionName::ACTION_GET_MESSAGE_INFO;
    postRequest(true);
}

void ActionGetMessageInfo::parseResponse(Value& responseDict) {
    // The message row (MessageData) are built here once their model exists; until then the reply
    // only runs the base handling.
    ActionBase::parseResponse(responseDict);
}
