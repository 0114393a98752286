#pragma once
// Spins its object about its own axes, in degrees per second of game time.
#include "platform/engine/GameObject.h"

class Rotate : public engine::MonoBehaviour {
public:
    float RotX = 80;
    float RotY = 80;
    float RotZ = 80;
    void update() override;
};
