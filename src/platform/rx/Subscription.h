#pragma once
// Subscriptions: the handle that ends what a subscribe started. Disposing is idempotent
// and safe from any thread and from inside the subscriber's own callbacks; after it no
// further notification reaches the subscriber.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace rx {

class Subscription {
public:
    struct State {
        std::atomic<bool> disposed{false};
        std::mutex m;
        std::vector<std::function<void()>> cleanups;  // run once, on dispose
    };

    Subscription() : state_(std::make_shared<State>()) {}
    explicit Subscription(std::shared_ptr<State> s) : state_(std::move(s)) {}

    void dispose() const;
    bool isDisposed() const { return state_->disposed.load(); }
    // Runs fn on dispose (at once when already disposed).
    void onDispose(std::function<void()> fn) const;
    const std::shared_ptr<State>& state() const { return state_; }

    // Disposes this subscription when the component's object is destroyed.
    const Subscription& addTo(engine::GameObject* owner) const;
    const Subscription& addTo(engine::Component* owner) const;

private:
    std::shared_ptr<State> state_;
};

// A bag of subscriptions disposed together; one added after disposal is disposed at once.
class CompositeDisposable {
public:
    void add(const Subscription& s);
    void dispose();
    void clear();  // disposes what it holds, stays usable
    bool isDisposed() const { return disposed_; }
    size_t size() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
    bool disposed_ = false;
};

}  // namespace rx
