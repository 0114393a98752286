/*
 * The shared state is passed by value into each coroutine, so a routine can still be played after
 * the object that made it is gone.
 */
#include "battle/skills/OneShotRoutine.h"

OneShotRoutine::OneShotRoutine(engine::Routine body) { state_->body = std::move(body); }

OneShotRoutine OneShotRoutine::deferred(std::function<engine::Routine()> makeBody) {
    OneShotRoutine r;
    r.state_->makeBody = std::move(makeBody);
    return r;
}

engine::Routine OneShotRoutine::run() const { return runState(state_); }

engine::Routine OneShotRoutine::runState(std::shared_ptr<State> state) {
    if (!state || state->started) co_return;
    // Set before the await, so that a second start while the body is still running ends at once.
    state->started = true;
    engine::Routine body = std::move(state->body);
    if (!body.valid() && state->makeBody) body = state->makeBody();
    state->makeBody = nullptr;
    if (body.valid()) co_await body;
    state->ended = true;
}
