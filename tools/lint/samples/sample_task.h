#pragma once
// A minimal lazy coroutine type and waitables for the lint samples; the samples are parsed by
// the lint only, never built into the client.
#include <coroutine>
#include <functional>
#include <string>

namespace sample {

struct Task {
    struct promise_type {
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

// An aggregate waitable with a member that has a destructor.
struct Wait {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() {}
};

class Seconds {
public:
    explicit Seconds(float s) : seconds_(s) {}
    bool await_ready() const { return seconds_ <= 0; }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() {}

private:
    float seconds_;
};

// A waitable with a constructor and a member that has a destructor.
class Countdown {
public:
    explicit Countdown(float s) : name_("countdown"), seconds_(s) {}
    bool await_ready() const { return seconds_ <= 0; }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() {}

private:
    std::string name_;
    float seconds_;
};

struct NextStep {
    bool await_ready() const { return false; }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() {}
};

// A lazy coroutine type that owns its frame, as the engine's routines do: a temporary of it
// needs destroying.
struct OwningTask {
    struct promise_type {
        OwningTask get_return_object() { return OwningTask{}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    ~OwningTask() {}
    bool await_ready() const { return true; }
    void await_suspend(std::coroutine_handle<>) {}
    void await_resume() {}
};

inline Wait until(std::function<bool()> condition) { return Wait{std::move(condition)}; }

}  // namespace sample
