#pragma once
// Animates a tutorial finger in place: Point bobs a pointing finger up and down, Click
// shrinks a pressing finger onto its target and shows the pressed image. Every tween it
// starts is tagged with `arrow`; they stop when the component's object is deactivated or
// destroyed. Nothing restores the pose when a loop stops.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace gui {
class UISprite;
}

class Tuto_Arrow : public engine::MonoBehaviour {
  public:
    enum class ArrowType { Point = 0, Click = 1 };

    static inline const std::string fingerPoint = "DemoFinger";
    static inline const std::string fingerNormal = "finger_3_1";
    static inline const std::string fingerOnClick = "finger_3_2";

    engine::Ref<engine::Transform> arrow;  // the animated object (the image's or one above it)
    float duration = 0.5f;                 // one press of the Click pulse

    // Stops the tweens of `arrow` and starts the loop of the type; any other value does
    // nothing (a running loop goes on).
    void startShake(int type);
    void startShake(ArrowType type) { startShake(static_cast<int>(type)); }

    // The first sprite in `arrow` or below it.
    gui::UISprite* sprite() const;

    void onDisable() override;
    void onDestroy() override;

  private:
    void stopArrowTweens();
};
