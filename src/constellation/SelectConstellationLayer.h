#pragma once
// The star map of one constellation.
// Stand-in until the star map is built: it records the open infos it was given (see
// LobbyScreenStandIn) and shows like a lobby screen.
#include <cstdint>
#include <memory>

#include "shell/LobbyScreenStandIn.h"

class SelectConstellationLayer : public LobbyScreenStandIn {
public:
    class SelectConstellationLayerInfo : public LobbyScreenInfo {
    public:
        SelectConstellationLayerInfo() = default;
        explicit SelectConstellationLayerInfo(LobbySceneController* lobby) : LobbyScreenInfo(lobby) {}
        int32_t constellationId = 0;
        bool moveToExtractStar = false;  // turn to the running extraction's star on opening
    };
};
