#pragma once
// The tutorial's hint finger. A stand-in until the tutorial framework builds the finger
// behind the same names: it shows nothing and only keeps what it was last asked to show,
// so the screens that call it (the district walk's hints and taps) can be checked.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

class Tuto_ArrowHelper {
public:
    // The finger under parent at localPos for the phase; rotateArrow turns it on its side.
    static void showArrow(engine::MonoBehaviour* bahavier, engine::Transform* parent, const engine::Vector3& localPos,
                          const std::string& current_arrow_phase, bool rotateArrow);
    // Hides the finger; nothing when none is shown.
    static void hideArrow();

    // The stand-in's record of the last request.
    struct StandInRecord {
        bool shown = false;
        engine::Ref<engine::Transform> parent;
        engine::Vector3 localPos{0, 0, 0};
        std::string phase;
        bool rotated = false;
        int showCount = 0;
        int hideCount = 0;
    };
    static StandInRecord& standIn();
};
