#pragma once
// Moves talents from a source hero, which the server consumes, into a hero ("h"/"i").
// The talent tab applies the talents itself after success.
#include <cstdint>
#include <utility>
#include <vector>

#include "net/ActionBase.h"

class ActionTalentInherit : public ActionBase {
public:
    // talent_slot: source slot -> receiving slot, in the order the pairs were chosen.
    // inherit_option: 1 coins and items, 2 premium currency.
    void setParams(int32_t user_hero_id, int32_t source_user_hero_id, const std::vector<std::pair<int32_t, int32_t>>& talent_slot,
                   int32_t inherit_option);
    void send();
    void parseResponse(Value& responseDict) override;
};
