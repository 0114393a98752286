#pragma once
// Glides an object to a position (local, or world with worldSpace) with a spring of the
// given strength; by default in unscaled time. On arrival it sits exactly on the target,
// disables itself and calls onFinished (a single slot). With updateScrollView the scroll
// view above the object refreshes its scroll bars as it moves.
#include <functional>

#include "platform/gui/UIRect.h"

namespace gui {

class SpringPosition : public engine::Behaviour {
public:
    Vector3 target{0, 0, 0};
    float strength = 10;
    bool worldSpace = false;
    bool ignoreTimeScale = true;
    bool updateScrollView = false;
    std::function<void()> onFinished;

    static SpringPosition* begin(engine::GameObject* go, const Vector3& pos, float strength);
    static SpringPosition* current();

    void onEnable() override { threshold_ = -1; }
    void update() override;

private:
    float threshold_ = -1;
};

}  // namespace gui
