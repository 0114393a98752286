#pragma once
// A frame-rate readout for development, lower left, capped at 60.
#include <string>

#include "platform/engine/DebugGui.h"

class FPSDisplay : public engine::GuiBehaviour {
public:
    // The smoothed frame time in seconds.
    float deltaTime = 0;

    // "(60 fps)": the rate from the smoothed frame time, whole, never above 60.
    static std::string text(float smoothedDeltaTime);

    void update() override;
    void onGUI() override;
};
