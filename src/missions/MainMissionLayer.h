#pragma once
// The mission selection screen for normal and special themes.
// Stand-in until its subsystem builds it: it records the open infos it was given
// (see LobbyScreenStandIn).
#include <memory>
#include <vector>

#include "shell/LobbyScreenStandIn.h"

class MainMissionLayer : public LobbyScreenStandIn {
public:
    class MainMissionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
        int displayThemeType = 0;  // a mission theme type (Normal 1 ... WorldBoss 7)
        int displayThemeID = -1;
        int mapID = -1;
        bool gameEnd = false;  // opened on return from a mission
    };
    // Every theme type its list was rebuilt for, in order.
    std::vector<int> loadedThemeTypes;
    void LoadThemeNodesByMissionType(int themeType) { loadedThemeTypes.push_back(themeType); }
};
