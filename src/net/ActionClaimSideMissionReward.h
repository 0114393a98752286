#pragma once
// Claims the side mission once its three sub-tasks are done; the reply also brings the
// side mission that follows.
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionClaimSideMissionReward : public ActionBase {
public:
    std::shared_ptr<Reward> rewardClaimed;  // none when the reply carries no reward block

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};
