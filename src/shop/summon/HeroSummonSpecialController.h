#pragma once
// A special summon tab (tab 0 for offers of type 3, tab 1 for type 4): like the normal
// tab, but its offer runs for a limited time, so it re-checks the offer at each
// activation and before each summon and shows the host's time-out notice when it ended.
#include "shop/summon/HeroSummonBaseController.h"

class HeroSummonSpecialController : public HeroSummonBaseController {
public:
    void onActivated() override;
    void onSummon1Click() override;
    void onSummon10Click() override;

private:
    bool offerStillValid();
};
