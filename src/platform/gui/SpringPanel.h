#pragma once
// Glides a panel's object to a local position, moving the panel's clip offset the
// opposite way so the clip region stays on screen (a scroll view's content slides).
// Runs in unscaled time; ends exactly on the target, disables itself and calls
// onFinished (a single slot).
#include <functional>

#include "platform/gui/UIRect.h"

namespace gui {

class SpringPanel : public engine::Behaviour {
public:
    Vector3 target{0, 0, 0};
    float strength = 10;
    std::function<void()> onFinished;

    // Starts (or retargets) the spring on the object, adding it when missing; a scroll
    // view on the object loses its momentum (the spring takes over). None for none.
    static SpringPanel* begin(engine::GameObject* go, const Vector3& pos, float strength);

    void update() override;

private:
    void advance(float dt);
};

}  // namespace gui
