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
};
