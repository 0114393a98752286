#pragma once
// A multicast event. Each subscription gets a token, so one subscription can be taken
// out by identity. Handlers added or removed while the event is raised take effect
// from the next raise (a removed one is not called if it has not run yet). A handler
// stays alive while it runs, even when it unsubscribes itself or clears the event.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

using EventToken = uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken subscribe(Handler h) {
        EventToken t = ++nextToken_;
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(h);
        entries_->push_back({t, std::move(slot)});
        return t;
    }
    EventToken operator+=(Handler h) { return subscribe(std::move(h)); }
    bool unsubscribe(EventToken t) {
        auto& v = *entries_;
        auto it = std::find_if(v.begin(), v.end(), [t](const Entry& e) { return e.token == t; });
        if (it == v.end()) return false;
        it->slot->removed = true;  // a pending call in a running raise sees it gone
        v.erase(it);
        return true;
    }
    void clear() {
        for (auto& e : *entries_) e.slot->removed = true;
        entries_->clear();
    }
    size_t size() const { return entries_->size(); }
    bool empty() const { return entries_->empty(); }
    bool has(EventToken t) const {
        return std::any_of(entries_->begin(), entries_->end(), [t](const Entry& e) { return e.token == t; });
    }

    // The snapshot holds every slot, so a handler's closure outlives its own removal.
    void invoke(Args... args) const {
        auto snapshot = *entries_;
        for (auto& e : snapshot)
            if (!e.slot->removed && e.slot->fn) e.slot->fn(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

    // As invoke, but a handler that throws is logged at exception level and the rest
    // still run.
    void invokeGuarded(const std::string& what, Args... args) const {
        auto snapshot = *entries_;
        for (auto& e : snapshot) {
            if (e.slot->removed || !e.slot->fn) continue;
            try {
                e.slot->fn(args...);
            } catch (const std::exception& ex) {
                Log::exception("Exception in " + what + ": " + ex.what());
            } catch (...) {
                Log::exception("Exception in " + what);
            }
        }
    }

private:
    struct Slot {
        Handler fn;
        bool removed = false;
    };
    struct Entry {
        EventToken token;
        std::shared_ptr<Slot> slot;
    };
    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    EventToken nextToken_ = 0;
};

}  // namespace engine
