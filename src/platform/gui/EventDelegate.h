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
    // Shared by the copies of one delegate: the identity execute looks for in the list.
    std::shared_ptr<const Callback> callback_;
    const void* target_ = nullptr;
    std::string method_;
    bool keyed_ = false;
};

}  // namespace gui
