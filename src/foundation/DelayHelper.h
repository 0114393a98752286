#pragma once
// Calls a callback after a delay in game time; the request layer sends a failed request
// again through it. Each delay() runs its own callback once: two requests that fail
// together are both retried. The component lives in the current scene; a scene change
// destroys it with every pending call, and the next instance() read makes a new one.
#include <memory>

#include "platform/engine/GameObject.h"

class DelayCallBack {
public:
    virtual ~DelayCallBack() = default;
    virtual void delayCallBack() = 0;
};

class DelayHelper : public engine::MonoBehaviour {
public:
    // The component, created on a new object "DelayHelper" when there is none.
    static DelayHelper* instance();

    // Calls callBack->delayCallBack() after delayTime seconds; the callback is kept
    // alive until then.
    void delay(std::shared_ptr<DelayCallBack> callBack, float delayTime);
    // Runs one callback (the scheduled call).
    void delayFunction(const std::shared_ptr<DelayCallBack>& callBack);

    size_t pendingCount() const;

private:
    static engine::Ref<DelayHelper>& slot();
    size_t pending_ = 0;
};
