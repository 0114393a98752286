#pragma once
// Claims one or more achievements; the bundles are kept per id and summed, the changed
// items and heroes merged once each, and the next step of the chain kept.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "net/AchievementData.h"
#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionClaimAchievementReward : public ActionBase {
public:
    std::vector<int32_t> achievementIdList;
    std::shared_ptr<Reward> rewardClaimed;
    std::map<int32_t, std::shared_ptr<Reward>> claimedRewardList;
    // The next step of the chain, from the last result entry processed; none when it has none.
    std::shared_ptr<AchievementData> nextAchievementData;

    void setParams(const std::vector<int32_t>& achievementIds);
    void send();
    void parseResponse(Value& responseDict) override;
};
