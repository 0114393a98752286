#include "net/ActionClaimSideMissionReward.h"
#include "net/ResponseParserHelper.h"

#include "net/ClaimedStateMerge.h"
#include "net/JsonWriter.h"

void ActionClaimSideMissionReward::setParams() {
    Value p = Value::object();
    p["c"] = "x";
    p["a"] = "g";
    p["i"] = JsonWriter::Serialize(Value{{"us", Value::array()}, {"ux", Value::array()}});
    setActionParams(p);
}

void ActionClaimSideMissionReward::send() {
    _actionName = ActionName::ACTION_CLAIM_SIDEMISSION_REWARD;
    postRequest(true);
}

void ActionClaimSideMissionReward::parseResponse(Value& responseDict) {
    auto granted = ClaimedStateMerge::applyClaimReward(responseDict);
    if (granted) rewardClaimed = granted;
    if (auto i = responseDict.find("i"); i != responseDict.end()) {
        ResponseParserHelper::updateUserInfo(*i);
        ResponseParserHelper::updateUserSideMissionInfo(*i);
    }
    ActionBase::parseResponse(responseDict);
}
