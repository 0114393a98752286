#pragma once
// The swallow tab of the hero growth screen.
// Stand-in until the swallow issue builds it behind the same names: it counts the screen's
// inits and resets.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class HeroUpgradeLayer;
class LobbySceneController;

class HeroSwallowControllerV2 : public engine::MonoBehaviour {
public:
    int inits = 0;
    int resets = 0;

    void init(HeroUpgradeLayer*, LobbySceneController*) { ++inits; }
    void reset() { ++resets; }
};
