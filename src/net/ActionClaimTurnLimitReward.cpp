/*
 * Sends a game id and a map id, and takes the drawn index and the reward from the reply. Required
 * entries are read first, then the reward is applied, then the fields are set, and the base
 * class's parsing closes.
 */
#include "net/ActionClaimTurnLimitReward.h"

#include <utility>

#include "net/DictReader.h"
#include "net/ResponseParserHelper.h"
#include "net/Reward.h"

void ActionClaimTurnLimitReward::setParams(int32_t userGameId, int32_t mapId) {
    Value p{{"c", "g"}, {"a", "c"}};
    p["g"] = userGameId;
    p["m"] = mapId;
    setActionParams(p);
}

void ActionClaimTurnLimitReward::send() {
    _actionName = ActionName::ACTION_CLAIM_TURN_LIMIT_REWARD;
    postRequest(true);
}

void ActionClaimTurnLimitReward::parseResponse(Value& responseDict) {
    // Both required reads come before updateReward; after it, an incomplete reply could alter the
    // store before failing.
    const int32_t drawn = DictReader::toInt(responseDict, "drawn");
    const Value& rewardBlock = DictReader::require(responseDict, "reward");
    std::shared_ptr<Reward> claimed;
    if (rewardBlock.is_object()) {
        claimed = ResponseParserHelper::updateReward(responseDict);
        if (claimed) {
            // The bundle shown is the reward's own entry, not its envelope of blocks.
            const Value& block = responseDict["reward"];
            auto raw = block.find("reward");
            // For a block like {"reward": {...}, "user_item_list": ...} only the inner map is
            // copied; without an inner map the reward keeps a null rewardDict.
            claimed->rewardDict = raw != block.end() && raw->is_object() ? std::make_shared<Value>(*raw) : nullptr;
        }
    }
    drawnRewardIdx = drawn;
    if (claimed) rewardClaimed = std::move(claimed);
    ActionBase::parseResponse(responseDict);
}
