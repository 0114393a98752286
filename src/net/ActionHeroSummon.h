#pragma once
// Summons heroes with a summon offer or a chip ("h"/"c"); keeps the heroes its reward added.
#include <cstdint>
#include <memory>

#include "net/ActionBase.h"
#include "net/UserHero.h"

class ActionHeroSummon : public ActionBase {
public:
    std::shared_ptr<UserHeroList> summonedHeroList;

    // combo: 0 for one summon, 10 for the ten-summon offer.
    void setParams(int32_t heroSummonId, int32_t combo);
    void send();
    void parseResponse(Value& responseDict) override;
};
