/*
 * Turns engine routines into streams: subscribing starts a routine that holds the sink, and
 * disposing the subscription stops it. Each subscriber of a frame or timer stream therefore has
 * its own routine, and a timer counts from the moment of subscribing, not from the call to timer.
 * The per-object stream differs, as its subscribers share the subject of one trigger component.
 */
#include "platform/rx/Observables.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/rx/ObservableUpdateTrigger.h"

namespace rx {

// An exception_ptr cannot be read directly, so it is rethrown here and its text taken in the
// handler.
std::string describe(const std::exception_ptr& e) {
    if (!e) return "no error";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

namespace {

engine::Routine frames(std::shared_ptr<Sink<int64_t>> sink) {
    for (;;) {
        co_await engine::NextFrame{};
        // The sink may have stopped during the wait, so test it before emitting.
        if (sink->isStopped()) co_return;
        sink->next(engine::Time::frameCount());
    }
}

engine::Routine waitThenFire(std::shared_ptr<Sink<int64_t>> sink, double due, bool unscaled) {
    // The tolerance absorbs rounding in summed frame times: with due 1.0, a clock at 0.9999995
    // already counts.
    auto due_reached = engine::WaitUntil(
        [due, unscaled] { return (unscaled ? engine::Time::unscaledTime() : engine::Time::time()) + 1e-6 >= due; });
    co_await due_reached;  // named: see the g++ note in Routine.h
    if (sink->isStopped()) co_return;
    sink->next(0);
    sink->completed();
}

// Stops the routine when the subscription is disposed.
void stopWith(const std::shared_ptr<Sink<int64_t>>& sink, engine::RoutineHandle h) {
    sink->subscription().onDispose([h]() mutable { h.stop(); });
}

}  // namespace

Observable<int64_t> everyUpdate() {
    return Observable<int64_t>([](std::shared_ptr<Sink<int64_t>> sink) {
        stopWith(sink, engine::Engine::startRoutine(frames(sink), "rx.everyUpdate"));
    });
}

Observable<int64_t> timer(float seconds, bool ignoreTimeScale) {
    return Observable<int64_t>([seconds, ignoreTimeScale](std::shared_ptr<Sink<int64_t>> sink) {
        double now = ignoreTimeScale ? engine::Time::unscaledTime() : engine::Time::time();
        // Zero, negative and NaN delays all give a due time of now.
        double due = now + (seconds > 0 ? seconds : 0);
        stopWith(sink, engine::Engine::startRoutine(waitThenFire(sink, due, ignoreTimeScale), "rx.timer"));
    });
}

Observable<Unit> updateAsObservable(engine::GameObject* object) {
    if (!object || !object->isAlive()) {
        engine::Log::error("rx.updateAsObservable: the object is none or destroyed");
        return Observable<Unit>([](std::shared_ptr<Sink<Unit>> sink) { sink->completed(); });
    }
    return object->getOrAddComponent<ObservableUpdateTrigger>()->updateAsObservable();
}

}  // namespace rx
