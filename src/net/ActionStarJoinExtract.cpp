/*
 * Sends the friend's account id and extraction id, then stores the profile and the joined
 * extraction from the reply's "i" block. Without that block nothing is stored and only ActionBase
 * sees the reply.
 */
#include "net/ActionStarJoinExtract.h"

#include "net/ActionReply.h"
#include "net/ActionStarExtract.h"
#include "net/ResponseParserHelper.h"

void ActionStarJoinExtract::setParams(int32_t accountId, int32_t userStarExtractId, bool isPublic) {
    Value p = Value::object();
    p["c"] = "s";
    p["a"] = "j";
    p["f"] = accountId;
    p["u"] = userStarExtractId;
    p["p"] = isPublic ? 1 : 0;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"se", Value::array()}});
    setActionParams(p);
}

void ActionStarJoinExtract::send() {
    _actionName = ActionName::ACTION_STAR_JOIN_EXTRACT;
    postRequest(true);
}

void ActionStarJoinExtract::parseResponse(Value& responseDict) {
    if (Value* info = ActionReply::info(responseDict)) {
        ResponseParserHelper::updateUserInfo(*info);
        // Shares ActionStarExtract's rule: "se" replaces the stored extraction only when it is an
        // object.
        ActionStarExtract::storeExtraction(*info);
    }
    ActionBase::parseResponse(responseDict);
}
