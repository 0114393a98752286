/*
 * Keeps one component behind a static Ref and gives each callback its own timer closure, counting
 * those still to run.
 */
#include "foundation/DelayHelper.h"

engine::Ref<DelayHelper>& DelayHelper::slot() {
    static engine::Ref<DelayHelper> s;
    return s;
}

DelayHelper* DelayHelper::instance() {
    if (DelayHelper* d = slot().get()) return d;
    auto* go = engine::GameObject::create("DelayHelper");
    DelayHelper* d = go->addComponent<DelayHelper>();
    slot() = engine::Ref<DelayHelper>(d);
    return d;
}

void DelayHelper::delay(std::shared_ptr<DelayCallBack> callBack, float delayTime) {
    ++pending_;
    invoke("delayFunction", [this, cb = std::move(callBack)] {
        // Counted down before the callback runs, so a callback that reads pendingCount() or calls
        // delay() again is no longer counted itself.
        --pending_;
        delayFunction(cb);
    }, delayTime);
}

void DelayHelper::delayFunction(const std::shared_ptr<DelayCallBack>& callBack) {
    if (callBack) callBack->delayCallBack();
}

size_t DelayHelper::pendingCount() const { return pending_; }
