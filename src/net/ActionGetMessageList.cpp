/*
 * Requests the mailbox page that follows a given message, named by its id and time, and rebuilds
 * the reply's "i"."ml" list as MessageData rows. The rows are gathered in a local page, which
 * replaces lastMessages after the loop; the base class gets the reply last, when the page is in
 * place.
 */
#include "net/ActionGetMessageList.h"

#include <algorithm>
#include <exception>
#include <string>

#include "net/ActionReply.h"
#include "net/JsonWriter.h"
#include "platform/engine/Log.h"

void ActionGetMessageList::setParams(int32_t lastMessageId, int64_t lastMessageTs, int32_t type, int32_t limit) {
    Value ml = Value::object();
    ml["last_user_message_id"] = lastMessageId;
    // The whole 64-bit time: a time cut to 32 bits turns negative in 2038.
    ml["last_message_ts"] = lastMessageTs;
    // No filter is expressed by leaving the key out, so 0 and negative types send no "type".
    if (type > 0) ml["type"] = type;
    // A negative page size goes out as 0: -5 becomes 0, while 20 stays 20.
    ml["limit"] = std::max(limit, 0);
    Value i = Value::object();
    i["ml"] = ml;
    Value p = Value::object();
    p["i"] = JsonWriter::Serialize(i);
    setActionParams(p);
}

void ActionGetMessageList::send() {
    _actionName = ActionName::ACTION_GET_MESSAGE_LIST;
    postRequest(true);
}

void ActionGetMessageList::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        if (Value* ml = ActionReply::listOrNull(*info, "ml")) {
            // One entry at a time: a bad one is left out and logged, the rest of the page shows.
            ModelList<MessageData> page;
            for (const auto& entry : *ml) {
                if (!entry.is_object()) {
                    engine::Log::error(std::string("Mail page: an entry of \"ml\" is not an object but ") +
                                       entry.type_name() + "; left out");
                    continue;
                }
                try {
                    page.push_back(ActionReply::row<MessageData>(entry, &MessageData::messageDict));
                } catch (const std::exception& e) {
                    engine::Log::error(std::string("Mail page: a message left out: ") + e.what());
                }
            }
            // An empty "ml" gets here too and clears the former page; a reply without the list
            // does not.
            lastMessages = std::move(page);
        }
    }
    ActionBase::parseResponse(responseDict);
}
