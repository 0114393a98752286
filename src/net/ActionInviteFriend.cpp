/*
 * Asks the server to befriend one account, then applies the friend data of the reply before the
 * base class handles it.
 */
#include "net/ActionInviteFriend.h"

#include "net/ActionReply.h"
#include "net/ResponseParserHelper.h"

void ActionInviteFriend::setParams(int32_t accountId) {
    Value p = Value::object();
    p["c"] = "f";
    p["a"] = "v";
    p["u"] = accountId;
    // The block goes as JSON text, {"uf":[]}, not as a nested object.
    p["i"] = JsonWriter::Serialize(Value{{"uf", Value::array()}});
    setActionParams(p);
}

void ActionInviteFriend::send() {
    _actionName = ActionName::ACTION_INVITE_FRIEND;
    postRequest(true);
}

void ActionInviteFriend::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) ResponseParserHelper::updateUserFriend(*info, true);
    ActionBase::parseResponse(responseDict);
}
