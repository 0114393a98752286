#pragma once
// What the two store plugins share: their event lists and the way their events reach the
// game.
//
// StoreEvent dispatches over a snapshot of its handler list, as the plugins' own events
// do: every handler registered when the event is raised runs once, also one that an
// earlier handler of the same raise removed; a handler may remove itself or others while
// it runs, and one added during a raise is called from the next raise on. A handler that
// throws is logged at exception level and the others still run. Subscriptions are tokens,
// so one can be taken out by identity.
//
// StoreDelivery sends an event on a later frame (engine::MainThread::post), never inside
// the call that caused it, and not at all once its plugin is gone. The fakes can hold
// events back and release them on a frame a test chooses.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Log.h"
#include "platform/services/ServiceSlot.h"

namespace services {

template <typename... Args>
class StoreEvent {
public:
    using Handler = std::function<void(Args...)>;

    engine::EventToken subscribe(Handler h) {
        engine::EventToken t = ++nextToken_;
        entries_.push_back({t, std::make_shared<Handler>(std::move(h))});
        return t;
    }
    engine::EventToken operator+=(Handler h) { return subscribe(std::move(h)); }
    bool unsubscribe(engine::EventToken t) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.token == t; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool has(engine::EventToken t) const {
        return std::any_of(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.token == t; });
    }

    // `what` names the event in the log line of a handler that throws.
    void raise(const std::string& what, Args... args) const {
        const std::vector<Entry> snapshot = entries_;  // holds every handler alive while it runs
        for (const auto& e : snapshot) {
            if (!e.fn || !*e.fn) continue;
            try {
                (*e.fn)(args...);
            } catch (const std::exception& ex) {
                engine::Log::exception("Exception in a " + what + " handler: " + ex.what());
            } catch (...) {
                engine::Log::exception("Exception in a " + what + " handler");
            }
        }
    }

private:
    struct Entry {
        engine::EventToken token;
        std::shared_ptr<Handler> fn;
    };
    std::vector<Entry> entries_;
    engine::EventToken nextToken_ = 0;
};

class StoreDelivery : private LaterAnswers {
public:
    // Sends `raise` on a later frame, or keeps it back while holding (or when `hold`).
    void send(std::function<void()> raise, bool hold = false) {
        if (hold || holding_) {
            held_.push_back(std::move(raise));
            return;
        }
        later(std::move(raise));
    }
    // Raises at once; for events whose own deadline has come (a timer of the plugin), which
    // are never inside a call of the game. Held while holding.
    void sendNow(std::function<void()> raise) {
        if (holding_) {
            held_.push_back(std::move(raise));
            return;
        }
        raise();
    }

    // While on, every event waits to be released; turning it off releases nothing.
    void hold(bool on) { holding_ = on; }
    bool holding() const { return holding_; }
    size_t heldCount() const { return held_.size(); }
    // Sends the oldest held event on the next frame; false when none is held.
    bool releaseNext() {
        if (held_.empty()) return false;
        auto fn = std::move(held_.front());
        held_.pop_front();
        later(std::move(fn));
        return true;
    }
    // Sends every held event on the next frame, oldest first; returns how many.
    size_t releaseAll() {
        size_t n = 0;
        while (releaseNext()) ++n;
        return n;
    }
    // Forgets the held events (a store that never answers).
    void dropHeld() { held_.clear(); }

private:
    std::deque<std::function<void()>> held_;
    bool holding_ = false;
};

}  // namespace services
