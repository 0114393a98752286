/*
 * Averages the frame time in update() and draws it in onGUI() as a whole frame rate at the lower
 * left of the screen.
 */
#include "ui/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

// A time of zero, as before the first update, gives 60 instead of a division by zero; 0.02 s gives
// "(50 fps)".
std::string FPSDisplay::text(float smoothedDeltaTime) {
    float fps = smoothedDeltaTime > 0 ? std::min(1.0f / smoothedDeltaTime, 60.0f) : 60.0f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "(%ld fps)", std::lround(fps));
    return buf;
}

// Moves a tenth of the way to the newest frame time, so single slow frames barely shake the
// number.
void FPSDisplay::update() { deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::onGUI() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::LowerLeft;
    style.fontSize = h / 50;
    style.color = {1, 1, 1, 1};
    engine::Rect rect;
    rect.width = static_cast<float>(w);
    rect.height = static_cast<float>(h);
    engine::DebugGui::label(rect, text(deltaTime), style);
}
