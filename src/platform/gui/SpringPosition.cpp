/*
 * Moves a transform towards a target one spring step per update(), in local or world space and in
 * scaled or unscaled time. begin() configures and enables the component, the first update()
 * afterwards fixes the arrival distance, and the arriving step snaps, disables the component and
 * runs onFinished. While that callback runs, current() names the spring.
 */
#include "platform/gui/SpringPosition.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/UIScrollView.h"

namespace gui {

namespace {
SpringPosition* gCurrentSpring = nullptr;
}

SpringPosition* SpringPosition::current() { return gCurrentSpring; }

SpringPosition* SpringPosition::begin(engine::GameObject* go, const Vector3& pos, float strength) {
    if (!go || !go->isAlive()) {
        engine::Log::error("SpringPosition.begin: no object to move");
        return nullptr;
    }
    auto* sp = go->getOrAddComponent<SpringPosition>();
    sp->target = pos;
    sp->strength = strength;
    sp->onFinished = nullptr;
    // Negative means not measured yet, so a retargeted spring derives its threshold from the new
    // distance.
    sp->threshold_ = -1;
    sp->setEnabled(true);
    return sp;
}

void SpringPosition::update() {
    float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    engine::Transform* t = transform();
    Vector3 before = worldSpace ? t->position() : t->localPosition();
    // Close enough: a thousandth of the distance the glide started from.
    if (threshold_ < 0) threshold_ = std::max(glm::length(target - before) * 1e-3f, 1e-5f);
    Vector3 after = SpringMath::springLerp(before, target, strength, dt);
    // A glide of 300 units ends within 0.3 of its target; the 1e-5 floor serves glides that start
    // on or very near it.
    bool done = glm::length(target - after) <= threshold_;
    if (done) after = target;
    worldSpace ? t->setPosition(after) : t->setLocalPosition(after);
    if (updateScrollView)
        if (auto* sv = gameObject()->getComponentInParent<UIScrollView>()) sv->updateScrollbars(false);
    if (!done) return;
    setEnabled(false);
    if (onFinished) {
        // Restored afterwards rather than cleared, so a spring finishing inside another's callback
        // hands current() back to the outer one.
        SpringPosition* saved = gCurrentSpring;
        gCurrentSpring = this;
        auto fn = onFinished;
        engine::Engine::guarded("SpringPosition.onFinished", fn);
        gCurrentSpring = saved;
    }
}

}  // namespace gui
