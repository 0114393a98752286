#pragma once
// The normal summon tab (tab 2, offers of type 1).
#include "shop/summon/HeroSummonBaseController.h"

class HeroSummonController : public HeroSummonBaseController {
public:
    std::shared_ptr<SummonPromoData> getSummonPromoteData() override;
    bool showPromotionDate() override;
    void reset() override;
    void onSummon1Click() override;
    void onSummon10Click() override;
};
