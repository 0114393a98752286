/*
 * Requests one page of invitations and reads it with the friends' list's readPage under the block
 * "ie", so the same rules for missing blocks and bad entries apply.
 */
#include "net/ActionGetFriendInviteExtractList.h"

#include "net/ActionGetFriendExtractList.h"
#include "net/JsonWriter.h"

void ActionGetFriendInviteExtractList::setParams(int32_t offset) {
    Value p = Value::object();
    // The offset is sent twice: as a number in "o" and inside the JSON text of "i".
    p["o"] = offset;
    p["i"] = JsonWriter::Serialize(Value{{"ie", Value{{"offset", offset}}}});
    setActionParams(p);
}

void ActionGetFriendInviteExtractList::send() {
    _actionName = ActionName::ACTION_GET_FRIEND_INVITE_EXTRACT_LIST;
    postRequest(true);
}

void ActionGetFriendInviteExtractList::parseResponse(Value& responseDict) {
    ActionGetFriendExtractList::readPage(responseDict, "ie", friendList, next_offset, total_count);
    ActionBase::parseResponse(responseDict);
}
