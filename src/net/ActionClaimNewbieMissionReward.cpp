/*
 * Claims one mission by its id and lets applyClaimReward work through the reply and return the
 * granted bundle. The profile in "i" is optional and handled after the reward, and the base
 * class's parsing comes last.
 */
#include "net/ActionClaimNewbieMissionReward.h"
#include "net/ResponseParserHelper.h"

#include "net/ClaimedStateMerge.h"
#include "net/JsonWriter.h"

void ActionClaimNewbieMissionReward::setParams(int32_t missionId) {
    // Kept besides being sent as "v", so code handling the reply can read which mission it
    // concerns.
    mission_id = missionId;
    Value p = Value::object();
    p["c"] = "a";
    p["a"] = "g";
    p["v"] = missionId;
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}});
    setActionParams(p);
}

void ActionClaimNewbieMissionReward::send() {
    _actionName = ActionName::ACTION_CLAIM_NEWBIEMISSION_REWARD;
    postRequest(true);
}

void ActionClaimNewbieMissionReward::parseResponse(Value& responseDict) {
    // The reward belongs to this reply alone: a reply without one must not present the
    // last claim's.
    rewardClaimed.reset();
    auto granted = ClaimedStateMerge::applyClaimReward(responseDict);
    if (granted) rewardClaimed = granted;
    if (auto i = responseDict.find("i"); i != responseDict.end()) ResponseParserHelper::updateUserInfo(*i);
    ActionBase::parseResponse(responseDict);
}
