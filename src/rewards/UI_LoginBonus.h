#pragma once
// The lobby's login-bonus box (stand-in until rewards builds it behind the same names):
// counts its set-ups and resets.
#include "platform/engine/Component.h"

class LobbySceneController;

class UI_LoginBonus : public engine::MonoBehaviour {
public:
    int inits = 0;
    int resets = 0;
    void init(LobbySceneController*) { ++inits; }
    void reset() { ++resets; }
};
