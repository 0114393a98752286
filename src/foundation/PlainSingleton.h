#pragma once
// The base of managers that are plain objects: GetInstance() creates the one T with its
// default constructor on first use (under a per-type lock, so any thread may ask) and
// keeps it for the run. engine::Engine::resetForTests() deletes it, so the next call
// builds a fresh one; pointers taken before a reset must not be used after it.
#include <memory>
#include <mutex>

#include "platform/engine/Engine.h"

template <typename T>
class PlainSingleton {
public:
    static T* GetInstance() {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.lock);
        if (!s.resetHookAdded) {
            s.resetHookAdded = true;
            engine::Engine::addResetHook([] {
                State& st = state();
                std::unique_ptr<T> old;
                {
                    std::lock_guard<std::mutex> l(st.lock);
                    old = std::move(st.instance);
                }
            });
        }
        if (!s.instance) s.instance.reset(new T());
        return s.instance.get();
    }

protected:
    PlainSingleton() = default;
    ~PlainSingleton() = default;

private:
    struct State {
        std::mutex lock;
        std::unique_ptr<T> instance;
        bool resetHookAdded = false;
    };
    static State& state() {
        static State s;
        return s;
    }
};
