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
// The waitables that hold such members refuse brace initialisation, so the faulty shape
// does not compile; construct them with parentheses.
//
// Time is exact: a wait for seconds ends at its deadline, counted from the deadline of
// the wait before it (or from the current game time when the routine was resumed by
// something else), and inside one frame every due deadline is handled in order, with
// Time::time() reading that deadline. A wait of zero or fewer seconds waits one frame.
// A condition is checked once a frame, and again after each deadline handled inside a
// frame (so a routine waiting on a tween resumes in the step the tween ended in). A
// condition that throws ends the wait with that error, rethrown inside the routine.
// The g++ sanitizer run (scripts/test --sanitize-gcc) catches the fault where tests reach it.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/engine/Object.h"

namespace engine {

class Component;
struct RoutineState;

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, EndOfFrame, Condition, Routine };

class [[nodiscard("a Routine does nothing until it is started or awaited")]] Routine {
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

class EngineCore;

// A started routine: can be awaited, polled and stopped. Its record stays inside the
// engine: only the engine makes handles from records and reads the record back.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool isDone() const;
    bool isRunning() const { return !isDone(); }
    // Ended by an exception (its own, or a condition's that it did not catch).
    bool failed() const;
    // The name it was started with.
    const std::string& name() const;
    void stop();
    explicit operator bool() const { return static_cast<bool>(state_); }
    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.state_ == b.state_; }

    class Awaiter {
    public:
        bool await_ready() const noexcept;
        void await_suspend(Routine::Handle h);
        void await_resume();

    private:
        friend class RoutineHandle;
        explicit Awaiter(std::shared_ptr<RoutineState> o) : other(std::move(o)) {}
        std::shared_ptr<RoutineState> other;
    };
    Awaiter operator co_await() const noexcept { return Awaiter(state_); }

private:
    friend class EngineCore;
    friend class Component;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    const std::shared_ptr<RoutineState>& state() const { return state_; }
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
// Sets the routine's next wait; defined with the routine records.
void setWait(Routine::Handle h, WaitKind kind, double seconds = 0);
void setConditionWait(Routine::Handle h, std::function<bool()> condition);
// Rethrows the error a condition wait ended with, once.
void rethrowWaitError(Routine::Handle h);
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::setWait(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::setWait(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

// Waits in game time (follows the time scale).
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    template <typename T>
    WaitForSeconds(std::initializer_list<T>) = delete;  // write WaitForSeconds(s)
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::setWait(h, WaitKind::GameSeconds, seconds); }
    void await_resume() const noexcept {}
};

// Waits in real time (ignores the time scale).
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    template <typename T>
    WaitForSecondsRealtime(std::initializer_list<T>) = delete;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::setWait(h, WaitKind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};

// Resumes on the first later check at which the condition holds.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : cond(std::move(c)) {}
    template <typename T>
    WaitUntil(std::initializer_list<T>) = delete;  // a braced temporary: make a named local
    std::function<bool()> cond;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        handle = h;
        detail::setConditionWait(h, cond);
    }
    void await_resume() {
        if (handle) detail::rethrowWaitError(handle);
    }

private:
    Routine::Handle handle;
};

struct WaitWhile : WaitUntil {
    explicit WaitWhile(std::function<bool()> c) : WaitUntil([c = std::move(c)] { return !c(); }) {}
    template <typename T>
    WaitWhile(std::initializer_list<T>) = delete;
};

// Any waitable with isDone(), held by shared_ptr.
template <typename T>
    requires requires(const T& t) {
        { t.isDone() } -> std::convertible_to<bool>;
    }
struct WaitFor {
    explicit WaitFor(std::shared_ptr<T> t) : target(std::move(t)) {}
    template <typename U>
    WaitFor(std::initializer_list<U>) = delete;
    std::shared_ptr<T> target;
    bool await_ready() const noexcept { return !target || target->isDone(); }
    void await_suspend(Routine::Handle h) {
        handle = h;
        auto t = target;
        detail::setConditionWait(h, [t] { return t->isDone(); });
    }
    void await_resume() {
        if (handle) detail::rethrowWaitError(handle);
    }

private:
    Routine::Handle handle;
};

template <typename T>
    requires requires(const T& t) {
        { t.isDone() } -> std::convertible_to<bool>;
    }
WaitFor<T> waitFor(std::shared_ptr<T> target) {
    return WaitFor<T>(std::move(target));
}

}  // namespace engine
