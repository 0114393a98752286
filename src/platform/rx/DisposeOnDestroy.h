#pragma once
// Holds subscriptions tied to an object's life: disposed when the object is destroyed.
#include "platform/engine/Component.h"
#include "platform/rx/Subscription.h"

namespace rx {

class DisposeOnDestroy : public engine::Behaviour {
public:
    void add(const Subscription& s) { bag_.add(s); }
    size_t size() const { return bag_.size(); }
    void onDestroy() override { bag_.dispose(); }

private:
    CompositeDisposable bag_;
};

}  // namespace rx
