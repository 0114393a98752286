#pragma once
// The daily mission list.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class DailyMissionLayer : public LobbyScreenStandIn {
public:
    class DailyMissionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
};
