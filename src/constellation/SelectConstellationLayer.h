#pragma once
// The star map of one constellation.
// Stand-in until the star map is built: it records the open infos it was given (see
// LobbyScreenStandIn) and shows like a lobby screen; the star camera's calls into it are
// recorded too.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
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

    // What the star camera asks of its screen: select a star node (none clears the
    // selection), mark a star that passed under the screen centre, offer the visit of
    // another constellation when the view rests on a portal. Virtual, so the star map
    // and recording test screens can stand behind the same calls.
    virtual void SetTarget(engine::Transform* target) { setTargetCalls.emplace_back(target); }
    virtual void OnFocusStar(engine::Transform* star) { focusedStars.emplace_back(star); }
    virtual void VisitOtherConstellation() { ++visitOtherConstellationCount; }

    std::vector<engine::Ref<engine::Transform>> setTargetCalls;
    std::vector<engine::Ref<engine::Transform>> focusedStars;
    int visitOtherConstellationCount = 0;
};
