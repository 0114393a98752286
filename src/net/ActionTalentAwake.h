#pragma once
// Tries to open a new talent slot on a hero ("h"/"a"). On success the stored hero gains a
// slot in place and the teams take its new copy; either way the reply brings the current
// success-chance bonuses. A success for a hero the store lacks is logged and opens nothing.
#include <cstdint>

#include "net/ActionBase.h"

class ActionTalentAwake : public ActionBase {
public:
    int32_t _user_hero_id = 0;
    bool success = false;
    float failureBonus = 0;  // "i"."ab"."fail", a fraction
    float creditBonus = 0;   // "i"."ab"."shop", a fraction

    void setParams(int32_t user_hero_id);
    void send();
    void parseResponse(Value& responseDict) override;
};
