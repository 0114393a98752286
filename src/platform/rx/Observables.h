#pragma once
// Sources of streams tied to the engine: frames, timers, workers.
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/engine/Workers.h"
#include "platform/rx/Observable.h"

namespace engine {
class GameObject;
}

namespace rx {

// The frame count of every frame after the one in which it was subscribed, in the
// frame's routine phase. Never completes: dispose it (or addTo an object).
Observable<int64_t> everyUpdate();

// A value on every update of the object, from a per-object trigger component that is
// added when missing. Completes when the object is destroyed.
Observable<Unit> updateAsObservable(engine::GameObject* object);

// One value (0) and completion after the given seconds of game time, or of unscaled
// time when ignoreTimeScale is set; on the main thread. Dispose it to cancel.
Observable<int64_t> timer(float seconds, bool ignoreTimeScale = false);

// Runs fn on a worker (engine::Workers) when subscribed; its result (Unit for a void
// fn) then completion, or its exception as the error, are delivered on the worker.
// Follow with observeOnMainThread() to receive them on the main thread.
template <typename F, typename R = std::invoke_result_t<F>>
auto startOnWorker(F fn) {
    using V = std::conditional_t<std::is_void_v<R>, Unit, R>;
    return Observable<V>([fn](std::shared_ptr<Sink<V>> sink) {
        engine::Workers::post([fn, sink] {
            if (sink->isStopped()) return;
            try {
                if constexpr (std::is_void_v<R>) {
                    fn();
                    sink->next(Unit{});
                } else {
                    sink->next(fn());
                }
            } catch (...) {
                sink->error(std::current_exception());
                return;
            }
            sink->completed();
        });
    });
}

// A stream of one value then completion, at once.
template <typename T>
Observable<T> just(T value) {
    return Observable<T>([value](std::shared_ptr<Sink<T>> sink) {
        sink->next(value);
        sink->completed();
    });
}

}  // namespace rx
