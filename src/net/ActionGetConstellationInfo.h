#pragma once
// Asks for the constellation overview blocks (only "i"): the stock per constellation, the
// notice of a finished extraction's reward, the counters of the friends' pages, and the
// player's running extraction, which replaces (or, when null, empties) the stored one.
#include <cstdint>
#include <map>
#include <memory>

#include "net/ActionBase.h"
#include "net/Reward.h"

class ActionGetConstellationInfo : public ActionBase {
public:
    std::map<int32_t, float> stockDict;
    bool reward_notice = false;
    int32_t user_message_id = 0;
    std::shared_ptr<Reward> reward;
    int32_t total_extract = 0;
    int32_t user_friend_extract_count = 0;
    int32_t user_friend_invite_extract_count = 0;

    // blocks: such as {"es":[],"se":[]} or {"es":[],"se":[],"fi":[]}, sent unchanged.
    void setParams(const Value& blocks);
    void send();
    void parseResponse(Value& responseDict) override;
};
