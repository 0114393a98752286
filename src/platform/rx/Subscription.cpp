/*
 * Ends subscriptions and groups of them. Copies of a handle share one state, so disposal through
 * any of them flips the flag once and runs the registered cleanups. Owners hold subscriptions
 * through a component; a missing or dead owner means immediate disposal.
 */
#include "platform/rx/Subscription.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/rx/DisposeOnDestroy.h"

namespace rx {

void Subscription::dispose() const {
    if (state_->disposed.exchange(true)) return;
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(state_->m);
        run.swap(state_->cleanups);
    }
    // Run outside the lock: a cleanup may call onDispose on this subscription, which takes the
    // same non-recursive mutex.
    for (auto& fn : run) engine::Engine::guarded("subscription dispose", fn);
}

void Subscription::onDispose(std::function<void()> fn) const {
    {
        std::lock_guard<std::mutex> lock(state_->m);
        // dispose sets the flag before it locks, so a false here means its swap is still to come
        // and will pick up fn.
        if (!state_->disposed.load()) {
            state_->cleanups.push_back(std::move(fn));
            return;
        }
    }
    engine::Engine::guarded("subscription dispose", fn);
}

const Subscription& Subscription::addTo(engine::GameObject* owner) const {
    if (!owner || !owner->isAlive()) {
        dispose();
        return *this;
    }
    owner->getOrAddComponent<DisposeOnDestroy>()->add(*this);
    return *this;
}

const Subscription& Subscription::addTo(engine::Component* owner) const {
    return addTo(owner && owner->isAlive() ? owner->gameObject() : nullptr);
}

void CompositeDisposable::add(const Subscription& s) {
    if (disposed_) {
        s.dispose();
        return;
    }
    items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Subscription& x) { return x.isDisposed(); }),
                 items_.end());
    items_.push_back(s);
}

void CompositeDisposable::dispose() {
    disposed_ = true;
    clear();
}

void CompositeDisposable::clear() {
    // Emptied first, so a cleanup that calls add or clear does not change the list being walked.
    auto items = std::move(items_);
    items_.clear();
    for (auto& s : items) s.dispose();
}

}  // namespace rx
