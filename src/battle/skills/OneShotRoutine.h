#pragma once
// A routine that runs at most once, however often and by whomever it is started. Effects
// file their presentation as these: a skill's output hands the same routines to a cut-scene
// (several trigger nodes may start one group) or to a list runner, and a routine started
// again after it ended ends at once. Copies share the one body.
//
// The body stays unstarted (lazy) until the first start: the model changes that an effect
// makes happen when the effect runs; only what is shown waits for the routine.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Routine.h"

class OneShotRoutine {
public:
    using List = std::vector<OneShotRoutine>;
    using SharedList = std::shared_ptr<List>;

    OneShotRoutine() = default;  // an empty routine: ends at once
    explicit OneShotRoutine(engine::Routine body);
    // A body made only when first started (for work that must not happen before it plays).
    static OneShotRoutine deferred(std::function<engine::Routine()> makeBody);
    // Ends at once when started.
    static OneShotRoutine empty() { return OneShotRoutine(); }

    // A fresh routine to start or await: runs the body the first time, ends at once after.
    engine::Routine run() const;
    // The body has been started (it may still be running).
    bool started() const { return state_ && state_->started; }
    // The body has run to its end (or there was none and it was started).
    bool ended() const { return state_ && state_->ended; }
    bool sameAs(const OneShotRoutine& other) const { return state_ == other.state_; }

private:
    struct State {
        engine::Routine body;
        std::function<engine::Routine()> makeBody;
        bool started = false;
        bool ended = false;
    };
    static engine::Routine runState(std::shared_ptr<State> state);
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
