/*
 * Drives a glide from a component that is switched on by begin() and off by its own arrival. Each
 * update() moves the transform by one spring step and takes the same offset off the clip offset of
 * a panel on that object, then refreshes the scroll bars of a scroll view there. Arrival disables
 * the component first and calls onFinished last.
 */
#include "platform/gui/SpringPanel.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"

namespace gui {

namespace {
constexpr float kArrive = 0.01f;  // local units (UI pixels) from the target
}

SpringPanel* SpringPanel::begin(engine::GameObject* go, const Vector3& pos, float strength) {
    if (!go || !go->isAlive()) {
        engine::Log::error("SpringPanel.begin: no object to move");
        return nullptr;
    }
    auto* sp = go->getOrAddComponent<SpringPanel>();
    sp->target = pos;
    sp->strength = strength;
    // Clears a callback left from an earlier glide, so a caller assigns onFinished after begin()
    // returns.
    sp->onFinished = nullptr;
    if (auto* sv = go->getComponent<UIScrollView>()) sv->currentMomentum = {0, 0, 0};
    sp->setEnabled(true);
    return sp;
}

void SpringPanel::update() { advance(engine::Time::unscaledDeltaTime()); }

void SpringPanel::advance(float dt) {
    engine::Transform* t = transform();
    Vector3 before = t->localPosition();
    Vector3 after = SpringMath::springLerp(before, target, strength, dt);
    bool done = glm::length(target - after) < kArrive;
    // The spring alone only approaches the target; with 0.005 units left, below kArrive, this step
    // lands on it.
    if (done) after = target;
    // Taken after the snap, so the clip offset receives the whole distance.
    Vector3 offset = after - before;
    t->setLocalPosition(after);
    if (UIPanel* p = gameObject()->getComponent<UIPanel>()) p->setClipOffset(p->clipOffset() - Vector2(offset));
    if (auto* sv = gameObject()->getComponent<UIScrollView>()) sv->updateScrollbars(false);
    if (!done) return;
    // Comes before the callback, so that a begin() made inside it leaves the spring enabled.
    setEnabled(false);
    if (onFinished) {
        auto fn = onFinished;
        engine::Engine::guarded("SpringPanel.onFinished", fn);
    }
}

}  // namespace gui
