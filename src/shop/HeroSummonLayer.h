#pragma once
// The summon screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class HeroSummonLayer : public LobbyScreenStandIn {
public:
    class HeroSummonLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int bannerTabIdx = -1;  // the banner tab to open first, -1 for the default
        int tabIdx = -1;
    };
    int tabIdx = -1;
    // Stand-in of the summon controller: records the summons the first-appearance popup asks for.
    class HeroSummonBaseController {
    public:
        void ShowSummon1() { ++summon1Calls; }
        void ShowSummon10() { ++summon10Calls; }
        int summon1Calls = 0, summon10Calls = 0;
    };
    std::shared_ptr<HeroSummonBaseController> heroSummonController = std::make_shared<HeroSummonBaseController>();
};
