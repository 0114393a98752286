#pragma once
// The hero growth screen; its tabIdx selects the tab (2: swallow).
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class HeroUpgradeLayer : public LobbyScreenStandIn {
public:
    class HeroUpgradeLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int tabIdx = -1;  // -1: the screen's default tab
    };
    int tabIdx = -1;
};
