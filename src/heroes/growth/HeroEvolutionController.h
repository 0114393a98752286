#pragma once
// The evolution tab of the hero growth screen.
// Stand-in until the evolution issue builds it behind the same names: it keeps the hero the
// level-up tab hands it to evolve and counts the screen's inits and resets.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroUpgradeLayer;
class LobbySceneController;

class HeroEvolutionController : public engine::MonoBehaviour {
public:
    int32_t evolveUserHeroId = 0;  // the hero the level-up tab sends here to evolve
    int inits = 0;
    int resets = 0;

    void init(HeroUpgradeLayer*, LobbySceneController*) { ++inits; }
    void reset() { ++resets; }
};
