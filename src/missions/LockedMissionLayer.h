#pragma once
// The mission selection screen for locked themes.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class LockedMissionLayer : public LobbyScreenStandIn {
public:
    class LockedMissionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int displayThemeType = 0;
        int displayThemeID = -1;
        int mapID = -1;
        bool gameEnd = false;
    };
};
