/*
 * Sends an extraction's id with the friends to invite; the reply goes straight to the inherited
 * parseResponse.
 */
#include "net/ActionStarInviteExtract.h"

#include "net/ActionReply.h"

void ActionStarInviteExtract::setParams(int32_t userStarExtractId, const std::vector<int32_t>& friendIds) {
    // A copy, so it stays readable after the caller's list is gone.
    friend_ids = friendIds;
    Value p = Value::object();
    p["c"] = "s";
    p["a"] = "v";
    p["u"] = userStarExtractId;
    p["f"] = ActionReply::idListJson(friend_ids);
    setActionParams(p);
}

void ActionStarInviteExtract::send() {
    _actionName = ActionName::ACTION_STAR_INVITE_EXTRACT;
    postRequest(false);
}
