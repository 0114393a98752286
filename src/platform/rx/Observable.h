#pragma once
// A minimal reactive stream: Observable<T> is a recipe that runs on each subscribe and
// pushes values, then at most one end (an error or completion), to the subscriber.
//
// Rules kept by the sink that every source pushes through:
//   - nothing reaches the subscriber after its subscription was disposed or after the end;
//   - an exception thrown by onNext ends the stream and is handed to onError; without an
//     onError it is logged at exception level. An exception from onError or onCompleted is
//     logged. No exception leaves a notification.
// Values are delivered on the thread that produced them; observeOnMainThread() moves
// them to the main thread (they run at the start of a later frame).
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/rx/Subscription.h"

namespace rx {

struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

std::string describe(const std::exception_ptr& e);

template <typename T>
struct Observer {
    std::function<void(const T&)> onNext;
    std::function<void(std::exception_ptr)> onError;
    std::function<void()> onCompleted;
};

// The guarded push side handed to sources.
template <typename T>
class Sink {
public:
    Sink(Observer<T> o, Subscription s) : observer_(std::move(o)), subscription_(std::move(s)) {}

    bool isStopped() const { return done_.load() || subscription_.isDisposed(); }
    const Subscription& subscription() const { return subscription_; }

    void next(const T& value) {
        if (isStopped()) return;
        if (!observer_.onNext) return;
        try {
            observer_.onNext(value);
        } catch (...) {
            error(std::current_exception());
        }
    }
    void error(std::exception_ptr e) {
        if (isStopped() || done_.exchange(true)) return;
        if (observer_.onError) {
            try {
                observer_.onError(e);
            } catch (...) {
                engine::Log::exception("Exception in an onError handler: " + describe(std::current_exception()));
            }
        } else {
            engine::Log::exception("Unhandled error in an observable: " + describe(e));
        }
        subscription_.dispose();
    }
    void completed() {
        if (isStopped() || done_.exchange(true)) return;
        if (observer_.onCompleted) {
            try {
                observer_.onCompleted();
            } catch (...) {
                engine::Log::exception("Exception in an onCompleted handler: " + describe(std::current_exception()));
            }
        }
        subscription_.dispose();
    }

private:
    Observer<T> observer_;
    Subscription subscription_;
    std::atomic<bool> done_{false};
};

// Completion state of a subscription, for a routine to wait on (`co_await
// engine::WaitFor<YieldInstruction<T>>{y}`): done after the first value's stream ended.
template <typename T>
class YieldInstruction {
public:
    bool isDone() const { return done_.load(); }
    bool hasError() const { return error_ != nullptr; }
    std::exception_ptr error() const { return error_; }
    bool hasResult() const { return result_.has_value(); }
    const T& result() const { return *result_; }  // the last value

    void dispose() { subscription_.dispose(); }

private:
    template <typename>
    friend class Observable;
    std::atomic<bool> done_{false};
    std::optional<T> result_;
    std::exception_ptr error_;
    Subscription subscription_;
};

template <typename T>
class Observable {
public:
    using Source = std::function<void(std::shared_ptr<Sink<T>>)>;

    Observable() = default;
    explicit Observable(Source source) : source_(std::move(source)) {}

    Subscription subscribe(Observer<T> observer) const {
        Subscription s;
        auto sink = std::make_shared<Sink<T>>(std::move(observer), s);
        if (!source_) {
            sink->completed();
            return s;
        }
        try {
            source_(sink);
        } catch (...) {
            sink->error(std::current_exception());
        }
        return s;
    }
    Subscription subscribe(std::function<void(const T&)> onNext, std::function<void(std::exception_ptr)> onError = {},
                           std::function<void()> onCompleted = {}) const {
        return subscribe(Observer<T>{std::move(onNext), std::move(onError), std::move(onCompleted)});
    }

    template <typename F, typename U = std::invoke_result_t<F, const T&>>
    Observable<U> select(F f) const {
        auto src = *this;
        return Observable<U>([src, f](std::shared_ptr<Sink<U>> out) {
            auto inner = src.subscribe(
                [out, f](const T& v) {
                    if (!out->isStopped()) out->next(f(v));
                },
                [out](std::exception_ptr e) { out->error(e); }, [out] { out->completed(); });
            out->subscription().onDispose([inner] { inner.dispose(); });
        });
    }

    Observable<T> where(std::function<bool(const T&)> pred) const {
        auto src = *this;
        return Observable<T>([src, pred](std::shared_ptr<Sink<T>> out) {
            auto inner = src.subscribe(
                [out, pred](const T& v) {
                    if (pred(v)) out->next(v);
                },
                [out](std::exception_ptr e) { out->error(e); }, [out] { out->completed(); });
            out->subscription().onDispose([inner] { inner.dispose(); });
        });
    }

    // The first n values, then completion.
    Observable<T> take(int n) const {
        auto src = *this;
        return Observable<T>([src, n](std::shared_ptr<Sink<T>> out) {
            if (n <= 0) {
                out->completed();
                return;
            }
            auto left = std::make_shared<std::atomic<int>>(n);
            auto inner = src.subscribe(
                [out, left](const T& v) {
                    int before = left->fetch_sub(1);
                    if (before <= 0) return;
                    out->next(v);
                    if (before == 1) out->completed();
                },
                [out](std::exception_ptr e) { out->error(e); }, [out] { out->completed(); });
            out->subscription().onDispose([inner] { inner.dispose(); });
        });
    }
    Observable<T> first() const { return take(1); }

    // Delivers every notification through engine::MainThread: on the main thread, at
    // the start of the frame after the one in which it was produced.
    Observable<T> observeOnMainThread() const {
        auto src = *this;
        return Observable<T>([src](std::shared_ptr<Sink<T>> out) {
            auto inner = src.subscribe(
                [out](const T& v) {
                    engine::MainThread::post([out, v] { out->next(v); });
                },
                [out](std::exception_ptr e) { engine::MainThread::post([out, e] { out->error(e); }); },
                [out] { engine::MainThread::post([out] { out->completed(); }); });
            out->subscription().onDispose([inner] { inner.dispose(); });
        });
    }

    // Subscribes now and records the outcome for a routine to wait on.
    std::shared_ptr<YieldInstruction<T>> toYieldInstruction() const {
        auto y = std::make_shared<YieldInstruction<T>>();
        // The instruction's fields are written on the thread that delivers; deliver on
        // the main thread (observeOnMainThread) when a routine reads them.
        y->subscription_ = subscribe(
            [y](const T& v) { y->result_ = v; },
            [y](std::exception_ptr e) {
                y->error_ = e;
                y->done_ = true;
            },
            [y] { y->done_ = true; });
        return y;
    }

private:
    Source source_;
};

}  // namespace rx
