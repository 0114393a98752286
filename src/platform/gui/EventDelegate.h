#pragma once
// Callback lists of the interactive widgets (a button's onClick, a toggle's onChange).
//
// A delegate is a callable with an identity: a key (the owner object and a method name,
// or any text) that says "the same handler", so a list can hold each handler once, set
// exactly one, or take one out. Delegates without a key are all different.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class EventDelegate {
public:
    using Callback = std::function<void()>;

    EventDelegate() = default;
    EventDelegate(Callback cb) : callback_(share(std::move(cb))) {}  // NOLINT: implicit on purpose
    EventDelegate(const void* target, std::string method, Callback cb)
        : callback_(share(std::move(cb))), target_(target), method_(std::move(method)), keyed_(true) {}
    EventDelegate(std::string key, Callback cb) : EventDelegate(nullptr, std::move(key), std::move(cb)) {}

    // Each stored copy has its own presence mark, cleared when that copy is erased,
    // overwritten or destroyed; a move hands the mark on (a list growing keeps it).
    EventDelegate(const EventDelegate& o)
        : callback_(o.callback_), target_(o.target_), method_(o.method_), keyed_(o.keyed_) {}
    EventDelegate(EventDelegate&& o) noexcept
        : callback_(std::move(o.callback_)), target_(o.target_), method_(std::move(o.method_)), keyed_(o.keyed_),
          present_(std::move(o.present_)) {}
    EventDelegate& operator=(const EventDelegate& o) {
        if (this != &o) *this = EventDelegate(o);
        return *this;
    }
    EventDelegate& operator=(EventDelegate&& o) noexcept {
        if (this == &o) return *this;
        leave();
        callback_ = std::move(o.callback_);
        target_ = o.target_;
        method_ = std::move(o.method_);
        keyed_ = o.keyed_;
        present_ = std::move(o.present_);
        return *this;
    }
    ~EventDelegate() { leave(); }

    bool isValid() const { return callback_ != nullptr; }
    bool sameAs(const EventDelegate& o) const { return keyed_ && o.keyed_ && target_ == o.target_ && method_ == o.method_; }
    const std::string& method() const { return method_; }
    const void* target() const { return target_; }
    // Runs the callback; an exception is logged at exception level.
    void execute() const;

    // --- lists -----------------------------------------------------------------------------
    using List = std::vector<EventDelegate>;
    // Runs the delegates listed when it starts, in order. One that a callback took out of
    // the list (remove, set, clear) before its turn is skipped; one added meanwhile runs
    // from the next execute on.
    static void execute(const List& list);
    // Replaces the whole list by this one delegate.
    static void set(List& list, EventDelegate d);
    // Appends unless the same keyed delegate is there already.
    static void add(List& list, EventDelegate d);
    // Takes out the delegate with the same key; false when absent.
    static bool remove(List& list, const EventDelegate& d);
    static bool isValid(const List& list);

private:
    static std::shared_ptr<const Callback> share(Callback cb) {
        return cb ? std::make_shared<const Callback>(std::move(cb)) : nullptr;
    }
    void leave() noexcept {
        if (present_) *present_ = false;
    }
    // Kept by a running list execute while the callback runs.
    std::shared_ptr<const Callback> callback_;
    const void* target_ = nullptr;
    std::string method_;
    bool keyed_ = false;
    std::shared_ptr<bool> present_ = std::make_shared<bool>(true);
};

}  // namespace gui
