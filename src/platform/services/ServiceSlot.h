#pragma once
// Shared plumbing of the platform services: the one installed instance of each service
// (the headless default until a platform or a test installs another; an engine reset
// puts the default back), and answers that arrive on a later frame.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/Engine.h"

namespace services {

// The installed instance of interface I; D is the headless default.
template <typename I, typename D>
class ServiceSlot {
public:
    static I& get() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.m);
        ensureHook(s);
        if (!s.current) s.current = std::make_shared<D>();
        return *s.current;
    }
    static void install(std::shared_ptr<I> service) {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.m);
        ensureHook(s);
        s.current = service ? std::move(service) : std::make_shared<D>();
    }

private:
    struct State {
        std::mutex m;
        std::shared_ptr<I> current;
        bool hooked = false;
    };
    static State& state() {
        static State* s = new State();  // never destroyed: services may be reached during exit
        return *s;
    }
    static void ensureHook(State& s) {
        if (s.hooked) return;
        s.hooked = true;
        engine::Engine::addResetHook([] {
            std::shared_ptr<I> old;
            State& st = state();
            std::lock_guard<std::mutex> lock(st.m);
            old = std::move(st.current);  // released after the lock
        });
    }
};

// A base for services whose answers come later: later(fn) runs fn on the main thread at
// the start of a later frame, never inside the call that asked, and not at all once the
// service is gone.
class LaterAnswers {
public:
    LaterAnswers() = default;
    LaterAnswers(const LaterAnswers&) = delete;
    LaterAnswers& operator=(const LaterAnswers&) = delete;

protected:
    void later(std::function<void()> fn) const;

private:
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace services
