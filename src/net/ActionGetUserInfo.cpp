#include "net/ActionGetUserInfo.h"

#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"

void ActionGetUserInfo::setParams() { setActionParams(Value{{"i", JsonWriter::Serialize(Value{{"us", Value::array()}})}}); }

void ActionGetUserInfo::send() {
    _actionName = ActionName::ACTION_GET_USER_INFO;
    postRequest(false);
}

void ActionGetUserInfo::parseResponse(Value& reply) {
    response_ = reply;
    if (reply.contains("i")) ResponseParserHelper::updateUserInfo(reply["i"]);
    ActionBase::parseResponse(reply);
}
