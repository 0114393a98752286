/*
 * Turns a component's update and destroy callbacks into a stream: updates push a Unit through one
 * subject, and destruction completes it.
 */
#pragma once
// The per-object update notifier behind rx::updateAsObservable.
#include "platform/engine/Component.h"
#include "platform/rx/Subject.h"

namespace rx {

class ObservableUpdateTrigger : public engine::Behaviour {
public:
    Observable<Unit> updateAsObservable() const { return subject_.asObservable(); }
    void update() override { subject_.onNext(Unit{}); }
    void onDestroy() override { subject_.onCompleted(); }

private:
    Subject<Unit> subject_;
};

}  // namespace rx
