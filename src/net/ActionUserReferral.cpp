/*
 * Sends the referral code as given, asks for the "us" block in the same request, and passes the
 * reply's "i" block to updateUserInfo, so no second request is needed for the profile.
 */
#include "net/ActionUserReferral.h"

#include "net/JsonWriter.h"
#include "net/ResponseParserHelper.h"

void ActionUserReferral::setParams(const std::string& referral_code) {
    setActionParams(
        Value{{"c", "u"}, {"a", "f"}, {"r", referral_code}, {"i", JsonWriter::Serialize(Value{{"us", Value::array()}})}});
}

void ActionUserReferral::send() {
    _actionName = ActionName::ACTION_USER_REFERRAL;
    postRequest(true);
}

void ActionUserReferral::parseResponse(Value& reply) {
    if (reply.contains("i")) ResponseParserHelper::updateUserInfo(reply["i"]);
    ActionBase::parseResponse(reply);
}
