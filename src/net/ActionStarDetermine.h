#pragma once
// Reveals a star's reward ("s"/"d"); the reward block's embedded profile, items and heroes
// are applied.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionStarDetermine : public ActionBase {
public:
    std::shared_ptr<Reward> determineReward;  // over the whole "reward" block; null without one
    int32_t reward_chip_rate = 0;

    void setParams(int32_t starId);
    void send();
    void parseResponse(Value& responseDict) override;
};
