/*
 * Asks for one message by its id and turns the reply's "i"."mi" block into a MessageData. Sending
 * clears the message of an earlier request, and parsing fills it before the base class gets the
 * reply, so it stays null when no "mi" arrives.
 */
#include "net/ActionGetMessageInfo.h"

#include "net/ActionReply.h"
#include "net/JsonWriter.h"

void ActionGetMessageInfo::setParams(int32_t messageId) {
    Value mi = Value::object();
    mi["user_message_id"] = messageId;
    Value i = Value::object();
    i["mi"] = mi;
    Value p = Value::object();
    // The filter travels as serialized JSON inside "i": message 7 becomes {"mi":
    // {"user_message_id": 7}}.
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetMessageInfo::send() {
    message = nullptr;
    _actionName = ActionName::ACTION_GET_MESSAGE_INFO;
    postRequest(true);
}

void ActionGetMessageInfo::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        if (auto mi = info->find("mi"); mi != info->end()) {
            // A block that is no dictionary gives an empty message rather than none.
            message = mi->is_object() ? ActionReply::row<MessageData>(*mi, &MessageData::messageDict)
                                      : std::make_shared<MessageData>();
        }
    }
    ActionBase::parseResponse(responseDict);
}
