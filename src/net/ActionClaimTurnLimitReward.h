#pragma once
// Claims the reward drawn for meeting a map's turn limit ("g"/"c"), for the mission
// result screen. The reply names the drawn reward's index and brings the reward with its
// player, item and hero blocks (applied to the model store). Sent with the loading
// overlay. A reply without "drawn" or "reward" changes nothing and reaches the sender's
// failure handler.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"

class Reward;

class ActionClaimTurnLimitReward : public ActionBase {
public:
    ActionClaimTurnLimitReward() = default;

    void setParams(int32_t userGameId, int32_t mapId);
    void send();
    void parseResponse(Value& responseDict) override;

    std::shared_ptr<Reward> rewardClaimed;
    int32_t drawnRewardIdx = 0;
};
