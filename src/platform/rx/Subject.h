#pragma once
// A hot stream that code pushes into: every current subscriber receives what is pushed
// after it subscribed. Once ended (error or completion), later subscribers get the end.
// Disposing a subscription takes its subscriber out of the list at once, so a quiet
// subject keeps nothing of a closed subscriber (its closures and what they captured).
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rx/Observable.h"

namespace rx {

template <typename T>
class Subject {
public:
    Subject() : state_(std::make_shared<State>()) {}

    void onNext(const T& v) {
        for (auto& s : live()) s->next(v);
    }
    void onError(std::exception_ptr e) {
        std::vector<std::shared_ptr<Sink<T>>> sinks;
        {
            std::lock_guard<std::mutex> lock(state_->m);
            if (state_->ended) return;
            state_->ended = true;
            state_->error = e;
            sinks.swap(state_->sinks);
        }
        for (auto& s : sinks) s->error(e);
    }
    void onCompleted() {
        std::vector<std::shared_ptr<Sink<T>>> sinks;
        {
            std::lock_guard<std::mutex> lock(state_->m);
            if (state_->ended) return;
            state_->ended = true;
            sinks.swap(state_->sinks);
        }
        for (auto& s : sinks) s->completed();
    }
    bool hasObservers() const { return !live().empty(); }

    Observable<T> asObservable() const {
        auto st = state_;
        return Observable<T>([st](std::shared_ptr<Sink<T>> sink) {
            std::unique_lock<std::mutex> lock(st->m);
            if (st->ended) {
                auto e = st->error;
                lock.unlock();
                e ? sink->error(e) : sink->completed();
                return;
            }
            st->sinks.push_back(sink);
            lock.unlock();
            // Weak both ways: the subscription must not keep the subject or the sink alive.
            std::weak_ptr<State> weakState = st;
            const Sink<T>* key = sink.get();
            sink->subscription().onDispose([weakState, key] {
                auto state = weakState.lock();
                if (!state) return;
                std::lock_guard<std::mutex> guard(state->m);
                auto& v = state->sinks;
                v.erase(std::remove_if(v.begin(), v.end(), [key](auto& s) { return s.get() == key; }), v.end());
            });
        });
    }

private:
    struct State {
        std::mutex m;
        std::vector<std::shared_ptr<Sink<T>>> sinks;
        bool ended = false;
        std::exception_ptr error;
    };
    std::vector<std::shared_ptr<Sink<T>>> live() const {
        std::lock_guard<std::mutex> lock(state_->m);
        auto& v = state_->sinks;
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& s) { return s->isStopped(); }), v.end());
        return v;
    }
    std::shared_ptr<State> state_;
};

}  // namespace rx
