#pragma once
// An on-screen analog stick: while a touch that began on the pad moves, the knob follows
// the finger inside a circle of 120 units and the normalised offset is reported.
// Nothing in the game subscribes to it yet.
#include <functional>

#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"

class AnalogStickController : public engine::MonoBehaviour {
public:
    static constexpr float c_maxRadius = 120.0f;

    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::Transform> touchPoint;
    std::function<void(engine::Vector2)> onAnalogMove;

    void update() override;

protected:
    void startTouching();
    void touchMoving();
    void stopTouching();
    // Places the knob under the UI's last event position; false when the pad is not the
    // UI's selected object or no UI camera is delivering.
    bool followFinger();
};
