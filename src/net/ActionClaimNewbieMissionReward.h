#pragma once
// Claims a newbie mission (under the achievement controller); the bundle is kept for the claim animation.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionClaimNewbieMissionReward : public ActionBase {
public:
    int32_t mission_id = 0;
    std::shared_ptr<Reward> rewardClaimed;  // none when the reply carries no reward block

    void setParams(int32_t missionId);
    void send();
    void parseResponse(Value& responseDict) override;
};
