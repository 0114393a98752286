#pragma once
// Claims the rewards attached to one or more messages; the bundles of all claimed messages
// are summed for the claim animation and their changed items and heroes merged once each.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionClaimMessageReward : public ActionBase {
public:
    // The message ids the reply reports as claimed; none until a reply has "reward_list".
    std::optional<std::vector<int32_t>> claimedMessage;
    std::shared_ptr<Reward> rewardClaimed;

    void setParams(const std::vector<int32_t>& messageIds);
    void send();
    void parseResponse(Value& responseDict) override;
};
