#pragma once
// The mission result screen.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>
#include "battle/EndGameTempData.h"

#include "shell/LobbyScreenStandIn.h"

class MissionCompleteLayer : public LobbyScreenStandIn {
public:
    class MissionCompleteLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        std::shared_ptr<EndGameTempData> endGameTempData;
    };
};
