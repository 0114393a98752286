#pragma once
// The daily lucky-draw screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class DrawDailyRewardLayer : public LobbyScreenStandIn {
public:
    class DrawDailyRewardLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
