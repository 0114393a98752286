#pragma once
// Completes an extraction at once for premium currency ("s"/"i"), at the lone or the group price.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionStarInstantExtract : public ActionBase {
public:
    std::shared_ptr<Reward> reward;  // over the whole "reward" block; null without one

    void setParams(int32_t userStarExtractId, bool group);
    void send();
    void parseResponse(Value& responseDict) override;
};
