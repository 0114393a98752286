/*
 * Packs the ids as JSON text under "u" and the bulk flag as 1 or 0 under "s"; send then names the
 * action and posts it.
 */
#include "net/ActionDeleteMessage.h"

#include "net/JsonWriter.h"

void ActionDeleteMessage::setParams(const std::vector<int32_t>& messageIds, bool bulk) {
    deletedMessageIDs = messageIds;
    Value p = Value::object();
    p["c"] = "m";
    p["a"] = "r";
    p["u"] = JsonWriter::Serialize(Value(messageIds));
    p["s"] = bulk ? 1 : 0;
    setActionParams(p);
}

void ActionDeleteMessage::send() {
    _actionName = ActionName::ACTION_DELETE_MESSAGE;
    postRequest(true);
}
