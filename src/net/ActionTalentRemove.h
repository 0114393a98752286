#pragma once
// Removes one talent of a hero ("h"/"r").
#include <cstdint>

#include "net/ActionBase.h"

class ActionTalentRemove : public ActionBase {
public:
    void setParams(int32_t user_hero_id, int32_t talent_slot);
    void send();
    void parseResponse(Value& responseDict) override;
};
