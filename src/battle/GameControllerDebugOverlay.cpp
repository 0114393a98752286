/*
 * Draws the fever settings as editable fields and writes a typed whole number back through
 * pointers, so the settings are the only state and the next frame redraws from them.
 */
#include "battle/GameControllerDebugOverlay.h"

#include <string>

#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Screen.h"

std::array<GameControllerDebugOverlay::Field, 4> GameControllerDebugOverlay::fields() {
    return {{{"feverPointOfOneElementDice", &QB_Setting::feverPointOfOneElementDice},
             {"feverPointOfTwoElementDice", &QB_Setting::feverPointOfTwoElementDice},
             {"feverPointOfThreeElementDice", &QB_Setting::feverPointOfThreeElementDice},
             {"decayFeverPerSecond", &QB_Setting::decayFeverPerSecond}}};
}

void GameControllerDebugOverlay::onGUI() {
    if (!QB_Setting::SHOW_DEBUG_LOG) return;
    // Four pairs of 25-unit rows fill the height of 200 exactly.
    constexpr float kSide = 200, kRow = kSide / 8;  // a label row and a field row per value
    const float left = static_cast<float>(engine::Screen::width()) - kSide;
    float y = 0;
    for (const Field& f : fields()) {
        engine::DebugGui::label(engine::Rect(left, y, kSide, kRow), f.name);
        y += kRow;
        const std::string shown = ObjectExtensions::ToString(*f.value);
        const std::string edited = engine::DebugGui::textField(engine::Rect(left, y, kSide, kRow), shown);
        y += kRow;
        int32_t whole = 0;
        // Unchanged text is not parsed, so redrawing alone writes nothing to the setting.
        if (edited != shown && ObjectExtensions::tryParseInt32(edited, whole)) *f.value = static_cast<float>(whole);
    }
}
