#pragma once
// Claims the side mission once its three sub-tasks are done; the reply also brings the
// side mission that follows.
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"
#include "net/UserHero.h"

class ActionClaimSideMissionReward : public ActionBase {
public:
    std::shared_ptr<Reward> rewardClaimed;  // none when the reply carries no reward block
    // The heroes the reward added or changed; none without a reward block.
    std::shared_ptr<ModelList<UserHero>> userHeroList;

    void setParams();
    void send();
    void parseResponse(Value& responseDict) override;
};
