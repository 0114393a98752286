#pragma once
// Asks for the tutorial star's rewards (only "i": {"ct":[]}), alone and in a group.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionUserConstelltaionInfo : public ActionBase {
public:
    int32_t selfRewardChipRate = 0;
    int32_t groupRewardChipRate = 0;
    std::shared_ptr<Reward> selfReward;
    std::shared_ptr<Reward> groupReward;

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};
