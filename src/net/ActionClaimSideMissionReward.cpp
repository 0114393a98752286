#include "net/ActionClaimSideMissionReward.h"
#include "net/ResponseParserHelper.h"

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
    // The reward belongs to this reply alone: a reply without one must not present the
    // last claim's.
    rewardClaimed.reset();
    userHeroList.reset();
    auto block = responseDict.find("reward");
    if (block != responseDict.end() && block->is_object()) {
        // The bundle alone, read before the parser empties the blocks its models consume.
        std::shared_ptr<Value> bundle;
        if (auto inner = block->find("reward"); inner != block->end() && inner->is_object())
            bundle = std::make_shared<Value>(*inner);
        std::shared_ptr<ModelList<UserHero>> heroes;
        if (auto granted = ResponseParserHelper::updateReward(responseDict, heroes)) {
            granted->rewardDict = bundle;
            rewardClaimed = granted;
            userHeroList = heroes;
        }
    }
    if (auto i = responseDict.find("i"); i != responseDict.end()) {
        ResponseParserHelper::updateUserInfo(*i);
        ResponseParserHelper::updateUserSideMissionInfo(*i);
    }
    ActionBase::parseResponse(responseDict);
}
