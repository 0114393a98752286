/*
 * Asks for the profile or for blocks the caller names, and applies the reply to the stored player
 * data. Blocks that are not applied here can still be read from the kept reply.
 */
#include "net/ActionGetUserInfo.h"

#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"

void ActionGetUserInfo::setParams() { setParams(Value{{"us", Value::array()}}); }

void ActionGetUserInfo::setParams(const Value& blocks) { setActionParams(Value{{"i", JsonWriter::Serialize(blocks)}}); }

void ActionGetUserInfo::send() {
    _actionName = ActionName::ACTION_GET_USER_INFO;
    postRequest(false);
}

void ActionGetUserInfo::parseResponse(Value& reply) {
    // Copied before the helpers and the base class get the reply, so response() shows it as it
    // arrived.
    response_ = reply;
    if (reply.contains("i")) {
        Value& info = reply["i"];
        ResponseParserHelper::updateUserInfo(info);
        // The day's lucky draw, asked for again after the daily reset.
        if (info.is_object() && info.contains("ul")) ResponseParserHelper::updateUserLuckyDrawInfo(info);
    }
    ActionBase::parseResponse(reply);
}
