#pragma once
// The battle controller's developer overlay: while the debug log is switched on, a 200 by
// 200 area at the top right of the screen with an editable field for each fever tuning
// value (one, two and three element dice, the decay per second). A field edited to a
// whole number writes it back into the setting; any other text leaves the setting as it
// was. The fever values feed only the fever turn states, so the overlay changes no battle.
#include <array>

#include "platform/engine/DebugGui.h"

class GameControllerDebugOverlay : public engine::GuiBehaviour {
public:
    struct Field {
        const char* name;
        float* value;
    };
    // The four fields, in the order they are drawn.
    static std::array<Field, 4> fields();

    void onGUI() override;
};
