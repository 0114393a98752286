#pragma once
// Claims one payment bonus; the bundle granted is kept for the claim animation.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionClaimPaymentBonus : public ActionBase {
public:
    int32_t payment_bonus_id = 0;
    std::shared_ptr<Reward> rewardClaimed;  // none when the reply carries no reward block

    void setParams(int32_t paymentBonusId);
    void send();
    void parseResponse(Value& responseDict) override;
};
