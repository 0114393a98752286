#pragma once
// Routines: C++20 coroutines that wait across frames.
//
//   engine::Routine blink(engine::Ref<Lamp> lamp) {        // parameters by value
//       for (;;) { lamp->toggle(); co_await engine::WaitForSeconds(0.5f); }
//   }
//   component->startRoutine(blink(Ref<Lamp>(this)));
//
// A Routine is lazy: nothing runs until it is started on a component (or awaited by
// another routine, which runs it nested). The first step runs inside the start call.
// Waits: NextFrame, WaitForSeconds (game time), WaitForSecondsRealtime, WaitForEndOfFrame,
// WaitUntil / WaitWhile (a condition), a started RoutineHandle (until it finishes), a
// nested Routine (runs at once, the caller continues when it ends), or any object with
// `bool isDone() const` held by shared_ptr.
//
// An exception escaping a routine ends it and is rethrown in the routine awaiting it;
// the outermost routine that nobody awaits logs it once at exception level.
//
// g++ 12 destroys twice a lambda with captures, or a brace-initialised awaiter with a
// member that has a destructor, written directly inside a co_await expression. Make such
// a wait a named local first:
//     auto loaded = engine::WaitUntil([op] { return op->isDone(); });
//     co_await loaded;
// The g++ sanitizer run (scripts/test --sanitize-gcc) catches the fault where tests reach it.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Condition, Routine };

class Routine {
public:
    struct promise_type {
        std::exception_ptr exception;
        std::coroutine_handle<promise_type> continuation;
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // Awaiting a Routine runs it nested: it starts at once and the caller resumes when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume();
    };
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }
    NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{handle_}; }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

// The top-level record of a started routine.
struct RoutineState {
    std::string name;
    Ref<Component> owner;
    bool owned = false;  // false for routines started on the engine itself
    Routine::Handle root;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int64_t stamp = 0;  // frame in which the current wait began
    std::function<bool()> condition;
    std::shared_ptr<RoutineState> awaited;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    bool stopped = false;
    int waiters = 0;
    std::exception_ptr error;

    ~RoutineState();
    void setWait(WaitKind kind, double untilTime = 0);
};

// A started routine: can be awaited, polled and stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool isDone() const { return !state_ || state_->done; }
    bool isRunning() const { return !isDone(); }
    bool failed() const { return state_ && state_->error != nullptr; }
    void stop();
    explicit operator bool() const { return static_cast<bool>(state_); }
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

    struct Awaiter {
        std::shared_ptr<RoutineState> other;
        bool await_ready() const noexcept { return !other || other->done; }
        void await_suspend(Routine::Handle h);
        void await_resume();
    };
    Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
inline RoutineState* stateOf(Routine::Handle h) { return h.promise().state; }
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::stateOf(h)->setWait(WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::stateOf(h)->setWait(WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Waits in game time (follows the time scale).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits in real time (ignores the time scale).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Resumes on the first later frame at which the condition holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : cond(std::move(c)) {}
    std::function<bool()> cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
};

// Any waitable with isDone(), held by shared_ptr.
template <typename T>
    requires requires(const T& t) {
        { t.isDone() } -> std::convertible_to<bool>;
    }
struct WaitFor {
    std::shared_ptr<T> target;
    bool await_ready() const noexcept { return !target || target->isDone(); }
    void await_suspend(Routine::Handle h) {
        auto t = target;
        auto* s = detail::stateOf(h);
        s->condition = [t] { return t->isDone(); };
        s->setWait(WaitKind::Condition);
    }
    void await_resume() const noexcept {}
};

template <typename T>
    requires requires(const T& t) {
        { t.isDone() } -> std::convertible_to<bool>;
    }
WaitFor<T> waitFor(std::shared_ptr<T> target) {
    return WaitFor<T>{std::move(target)};
}

}  // namespace engine
