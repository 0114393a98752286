#pragma once
// Raises one talent of a hero to a target level ("h"/"p").
#include <cstdint>

#include "net/ActionBase.h"

class ActionTalentUpgrade : public ActionBase {
public:
    // upgrade_option: 1 items, 2 premium currency.
    void setParams(int32_t user_hero_id, int32_t upgrade_talent_slot, int32_t target_level, int32_t upgrade_option);
    void send();
    void parseResponse(Value& responseDict) override;
};
