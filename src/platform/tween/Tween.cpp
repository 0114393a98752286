/*
 * Moves a tween along its own time line, through the delay and then the loops, and keeps its
 * options, callbacks and end of life in step with the manager. advance and advanceToTime turn
 * frame time into a tween time for goTo, which starts the tween, renders it, runs its callbacks
 * and marks completion; complete and seek enter goTo too. Callbacks can kill or complete the tween
 * that runs them, so goTo tests killed_ again after such calls. Changes that may move the next due
 * moment are reported through touched(). The detail variables are shared by all tweens and record
 * what is being stepped and which callbacks are running.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenPass.h"
#include "platform/tween/Tweens.h"

namespace tween {

namespace detail {
const Tween* heldByPass = nullptr;
const Tween* goingTo = nullptr;
// The callbacks running now, outermost first, made at the first call. replaceCallback searches it
// by slot address.
std::vector<RunningCall>* runningCalls = nullptr;
Ease defaultEase = Ease::Linear;
bool listedLeft = false;
bool oddScale = false;
}  // namespace detail

namespace {
// Loops crossed in one step beyond this are skipped without their step callbacks, so a
// very short endless tween cannot stall a frame.
constexpr int kMaxLoopsPerStep = 10000;

using detail::goingTo;
using detail::heldByPass;

// As Engine::guarded, with no std::function made for the call.
void guardedCall(const char* what, const Callback& fn) {
    // An exception ends the callback alone: it is logged here, and the goTo that made the call
    // carries on with its remaining steps.
    try {
        fn();
    } catch (const std::exception& e) {
        engine::Log::exception(std::string("Exception in ") + what + ": " + e.what());
    } catch (...) {
        engine::Log::exception(std::string("Exception in ") + what);
    }
}

// The loop a time falls in, kept inside int range for absurd times.
int loopIndex(double p, double duration) {
    double i = std::floor(p / duration);
    // The negated test also catches NaN, and the cap below matters because casting a double beyond
    // int range is undefined. A time of 2.5 with loops of 1 second falls in loop 2.
    if (!(i >= 0)) return 0;
    if (i > 1e9) return 1000000000;
    return static_cast<int>(i);
}
}  // namespace

// A negative or NaN duration fails the comparison and becomes 0, which makes the tween instant.
Tween::Tween(float duration) : duration_(duration > 0 ? duration : 0) {}

// True tells the caller to return without acting, since the sequence decides when a nested tween
// runs. The option setters do not ask, so they still work on one.
bool Tween::lockedBySequence(const char* what) const {
    if (!parent_) return false;
    engine::Log::warning(std::string("Tween: ") + what + " ignored on a tween nested in a sequence");
    return true;
}

TweenPtr Tween::setId(TweenId id) {
    // The old id is kept because the manager's index still files the tween under it; rekey needs
    // the old and the new key.
    TweenId oldId = std::move(id_);
    id_ = std::move(id);
    if (listed_) Tweens::rekey(*this, oldId, target_);
    return shared_from_this();
}

TweenPtr Tween::setTarget(const engine::Object* target) {
    TweenId oldTarget = std::move(target_);
    target_ = TweenId(target);
    // With a null target there is no liveness record, so targetGone() stays false and the tween
    // runs on.
    targetLife_ = target ? target->liveness() : nullptr;
    if (listed_) Tweens::rekey(*this, id_, oldTarget);
    return shared_from_this();
}

TweenPtr Tween::setTargetKey(TweenId target) {
    TweenId oldTarget = std::move(target_);
    target_ = std::move(target);
    // Without this, the destruction of an earlier object target would still kill the tween.
    targetLife_.reset();
    if (listed_) Tweens::rekey(*this, id_, oldTarget);
    return shared_from_this();
}

TweenPtr Tween::setEase(Ease ease) {
    ease_ = ease;
    return shared_from_this();
}

void Tween::touchedListed() { Tweens::touched(*this); }

TweenPtr Tween::setDelay(float seconds) {
    touched();
    // Once started, the delay is part of the time already passed, so a later change is ignored
    // without a message.
    if (!started_) delay_ = seconds > 0 ? seconds : 0;
    return shared_from_this();
}

TweenPtr Tween::setLoops(int loops, LoopType type) {
    touched();
    if (!started_) {
        // Any negative count becomes -1, the endless mark, and 0 becomes 1, so loops_ is never 0
        // after this.
        loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        loopType_ = type;
    }
    return shared_from_this();
}

TweenPtr Tween::setRelative(bool relative) {
    if (!started_) relative_ = relative;
    return shared_from_this();
}

TweenPtr Tween::setSpeedBased(bool speedBased) {
    touched();
    if (!started_) speedBased_ = speedBased;
    return shared_from_this();
}

TweenPtr Tween::setUpdate(bool ignoreTimeScale) {
    touched();
    ignoreTimeScale_ = ignoreTimeScale;
    return shared_from_this();
}

TweenPtr Tween::setAutoKill(bool autoKill) {
    autoKill_ = autoKill;
    return shared_from_this();
}

TweenPtr Tween::setTimeScale(float scale) {
    touched();
    // Negative and NaN scales become 0, which holds the tween still. Infinity passes, and is what
    // the next line flags.
    timeScale_ = scale >= 0 ? scale : 0;
    if (!std::isfinite(timeScale_)) detail::oddScale = true;
    return shared_from_this();
}

TweenPtr Tween::setSnapping(bool snapping) {
    snapping_ = snapping;
    return shared_from_this();
}

TweenPtr Tween::onStart(Callback fn) {
    replaceCallback(onStart_, std::move(fn));
    return shared_from_this();
}
TweenPtr Tween::onUpdate(Callback fn) {
    replaceCallback(onUpdate_, std::move(fn));
    return shared_from_this();
}
TweenPtr Tween::onStepComplete(Callback fn) {
    replaceCallback(onStepComplete_, std::move(fn));
    return shared_from_this();
}
TweenPtr Tween::onComplete(Callback fn) {
    replaceCallback(onComplete_, std::move(fn));
    return shared_from_this();
}
TweenPtr Tween::onKill(Callback fn) {
    replaceCallback(onKill_, std::move(fn));
    return shared_from_this();
}

// Unset is resolved at each read, so a new default ease also reaches tweens already running.
Ease Tween::ease() const { return ease_ == Ease::Unset ? detail::defaultEase : ease_; }

double Tween::duration(bool includeLoops) const {
    if (!includeLoops) return duration_;
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return duration_ * loops_;
}

double Tween::elapsed(bool includeLoops) const {
    double p = elapsed_ - delay_;
    if (p < 0) return 0;
    if (includeLoops) return p;
    if (complete_) return duration_;
    // With a delay of 1, loops of 2 seconds and elapsed_ at 6, p is 5, two loops are done and the
    // answer is 1. A complete tween is answered above, because this subtraction would give 0
    // there.
    return p - completedLoops_ * duration_;
}

void Tween::call(const Callback& fn, const char* what) {
    if (!fn) return;
    // A callback may drop the last outside reference: held here unless the pass stepping it or
    // the sequence whose goTo runs it holds it already.
    TweenPtr keep;
    if (this != detail::heldByPass && !(parent_ && parent_ == detail::goingTo)) keep = shared_from_this();
    if (!detail::runningCalls) {
        detail::runningCalls = new std::vector<detail::RunningCall>();
        detail::runningCalls->reserve(16);
    }
    auto& calls = *detail::runningCalls;
    calls.push_back(detail::RunningCall{&fn, true, nullptr});
    // Nested calls push and pop above this entry, so the last one is this call's again on exit.
    // Being declared after keep, it is destroyed first: a callback moved into the entry is
    // released while the tween is still held.
    struct Pop {
        std::vector<detail::RunningCall>& calls;
        ~Pop() { calls.pop_back(); }
    } pop{calls};
    guardedCall(what, fn);
}

void Tween::replaceCallback(Callback& slot, Callback fn) {
    bool moved = false;
    if (detail::runningCalls)
        for (auto& c : *detail::runningCalls)
            if (c.slot == &slot && c.inSlot) {
                // Every run of what the place holds ends by the end of the outermost one.
                if (!moved) c.moved = std::move(slot);
                moved = true;
                // From here the slot holds a function that is not running, so a second replacement
                // during the same run must not move it over the one kept in the entry.
                c.inSlot = false;
            }
    slot = std::move(fn);
}

// The one path by which time changes state, in order: clamp the time, wait out the delay, start
// once, then take the instant, forward or backward branch. With fire false the same state changes
// happen without the tween's callbacks.
void Tween::goTo(double time, bool fire) {
    if (killed_) return;
    // The pass stepping it works out its next due moment afterwards.
    if (this != heldByPass) touched();
    if (targetGone()) {
        finishKill(false);
        return;
    }
    TweenPtr keep;
    if (this != heldByPass && !(parent_ && parent_ == goingTo)) keep = shared_from_this();
    // Marks this tween as the one whose goTo runs, so that children it drives can skip taking
    // their own reference.
    detail::GoingTo going(this);
    if (!(time >= 0)) time = 0;  // negative or NaN
    double full = fullDuration();
    if (time > full) time = full;
    double previous = elapsed_;
    // Stored before anything is rendered or called, so callbacks read the new time and a nested
    // goTo starts from it.
    elapsed_ = time;

    if (time < delay_ || (!started_ && delay_ > 0 && time == 0)) {
        // Moving back into the delay shows the start state again. started_ stays set, so the start
        // values are not read a second time.
        if (started_ && time < previous) {
            completedLoops_ = 0;
            complete_ = false;
            render(0, 0, false);
        }
        return;
    }
    if (!started_) {
        // Set before startup() and onStart, so setDelay, setLoops and setRelative called from them
        // have no effect.
        started_ = true;
        startup();
        if (killed_) return;
        if (fire && onStart_) call(onStart_, "tween onStart");
        if (killed_) return;
        // A speed-based tween knows its duration only now.
        full = fullDuration();
        if (time > full) elapsed_ = time = full;
    }

    double p = time - delay_;
    if (duration_ <= 0) {
        // Instant: every loop passes at once (an endless one counts one loop per step).
        if (complete_) return;
        int total = loops_ < 0 ? completedLoops_ + 1 : loops_;
        // Only the last loop is written, and onStepComplete runs once for all of them. With a
        // duration of 0 the fraction is 1, or 0 in an odd yoyo loop: two yoyo loops therefore end
        // on the start value.
        render(total - 1, 0, fire);
        completedLoops_ = total;
        if (fire && onUpdate_) call(onUpdate_, "tween onUpdate");
        if (killed_) return;
        if (fire && onStepComplete_) call(onStepComplete_, "tween onStepComplete");
        // An endless instant tween never completes here; the next step counts one more loop.
        if (killed_ || loops_ < 0) return;
        complete_ = true;
        completed();
        if (fire && !killed_ && onComplete_) call(onComplete_, "tween onComplete");
        return;
    }

    if (time >= previous) {
        if (complete_) return;
        int crossed = 0;
        // Walks the loop ends between the old and new time. With loops of 1 second and no delay, a
        // step from 0.5 to 2.3 renders loop 0 and loop 1 at their ends, runs onStepComplete after
        // each, then renders loop 2 at 0.3 and runs onUpdate once.
        for (;;) {
            bool last = loops_ >= 0 && completedLoops_ >= loops_ - 1;
            double loopEnd = (completedLoops_ + 1) * duration_;
            // A time exactly on the loop's end counts as having crossed it.
            if (p < loopEnd) break;
            if (++crossed > kMaxLoopsPerStep) {
                int index = loopIndex(p, duration_);
                if (loops_ >= 0 && index >= loops_ - 1) {
                    completedLoops_ = loops_ - 1;  // the last loop: the next pass completes it
                    continue;
                }
                // Loops skipped here are counted but not rendered, and loopRestarted is not called
                // for them.
                completedLoops_ = index;
                render(index, std::fmod(p, duration_), fire);
                if (!killed_ && fire && onUpdate_) call(onUpdate_, "tween onUpdate");
                return;
            }
            // Writes the exact end of the loop, however far past it the step goes, so step
            // callbacks see the finished value.
            render(completedLoops_, duration_, fire);
            if (killed_) return;
            // Raised before the callbacks, so completedLoops() already includes the loop being
            // reported.
            ++completedLoops_;
            if (last) {
                complete_ = true;
                if (fire && onUpdate_) call(onUpdate_, "tween onUpdate");
                if (killed_) return;
                if (fire && onStepComplete_) call(onStepComplete_, "tween onStepComplete");
                if (killed_) return;
                completed();
                if (fire && !killed_ && onComplete_) call(onComplete_, "tween onComplete");
                return;
            }
            if (fire && onStepComplete_) call(onStepComplete_, "tween onStepComplete");
            if (killed_ || complete_) return;  // the callback may have completed it
            // A yoyo loop carries on from where the last one ended; the other types jump back or
            // shift their start.
            if (loopType_ != LoopType::Yoyo) loopRestarted();
        }
        render(completedLoops_, p - completedLoops_ * duration_, fire);
        if (killed_) return;
        if (fire && onUpdate_) call(onUpdate_, "tween onUpdate");
    } else {
        // Backwards (a yoyo sequence or a seek): no callbacks.
        int index = loopIndex(p, duration_);
        // A time at the very end belongs to the last loop: with two loops of 1 second, 2.0 gives
        // index 2, taken as loop 1 at local time 1.
        if (loops_ >= 0 && index > loops_ - 1) index = loops_ - 1;
        completedLoops_ = index;
        complete_ = false;
        render(index, p - index * duration_, false);
    }
}

// Leaves playing_ and started_ as they are, so the start values read the first time are used
// again.
void Tween::rewind() {
    if (killed_ || targetGone()) return;
    touched();
    elapsed_ = 0;
    completedLoops_ = 0;
    complete_ = false;
    // An instant tween has no start state to show; it writes its end again when passed.
    if (started_ && duration_ > 0) render(0, 0, false);
}

bool Tween::advance(float scaledDt, float unscaledDt) {
    if (killed_) return false;
    if (parent_) return false;  // its sequence drives it
    if (targetGone()) {
        finishKill(false);
        return false;
    }
    // True keeps a paused tween, or a complete one without auto-kill, in the running list so it
    // can play again.
    if (!playing_ || complete_) return true;
    double dt = static_cast<double>(ignoreTimeScale_ ? unscaledDt : scaledDt) * timeScale_;
    goTo(elapsed_ + dt, true);
    if (complete_ && autoKill_ && !killed_) finishKill(true);
    return !killed_;
}

bool Tween::advanceToTime(double time) {
    if (killed_) return false;
    if (parent_) return false;
    if (targetGone()) {
        finishKill(false);
        return false;
    }
    if (!playing_ || complete_) return true;
    // A tween not yet started must pass even when the time has not moved, or one without delay
    // would not start at time 0.
    if (time > elapsed_ || !started_) {
        // Only the manager's pass calls this, holding the tween for as long.
        detail::HeldByPass held(this);
        const double p = time - delay_;
        // Limits the short path to steps with no delay, start or loop end in them. With a delay of
        // 0.5, loops of 1 second and one loop done, it takes times below 2.5; 2.5 itself goes
        // through goTo.
        if (started_ && duration_ > 0 && p >= 0 && p < (completedLoops_ + 1) * duration_) {
            // Most steps move a running tween within its loop: what goTo does for that, with
            // its checks already made here.
            detail::GoingTo going(this);
            elapsed_ = time;
            render(completedLoops_, p - completedLoops_ * duration_, true);
            if (!killed_ && onUpdate_) call(onUpdate_, "tween onUpdate");
        } else {
            // The larger of the two keeps a pass from moving a waiting tween backwards.
            goTo(std::max(time, elapsed_), true);
        }
    }
    // Killing comes after the step is over, so onKill runs after onComplete.
    if (complete_ && autoKill_ && !killed_) finishKill(true);
    return !killed_;
}

void Tween::finishKill(bool runCallback) {
    if (killed_) return;
    touched();
    // Set before onKill runs, so a kill() or complete() made from that callback returns at once.
    killed_ = true;
    if (listed_) detail::listedLeft = true;
    playing_ = false;
    if (runCallback && !killCallbackRun_) {
        killCallbackRun_ = true;
        call(onKill_, "tween onKill");
    }
}

void Tween::releaseCallbacks() {
    for (Callback* c : {&onStart_, &onUpdate_, &onStepComplete_, &onComplete_, &onKill_})
        if (*c) replaceCallback(*c, nullptr);
}

void Tween::kill(bool completeFirst) {
    if (killed_) return;
    if (completeFirst) complete();
    // If complete() already killed the tween, this does nothing. Otherwise it ends it, without
    // onKill when the target is gone.
    finishKill(!targetGone());
}

void Tween::complete() {
    if (killed_ || complete_) return;
    if (targetGone()) {
        finishKill(false);
        return;
    }
    touched();
    // Gives an endless tween an end to go to: with three loops done it gets four and finishes the
    // one it is in. The count stays finite afterwards, also after a restart.
    if (loops_ < 0) loops_ = completedLoops_ + 1;
    goTo(fullDuration(), true);
    // A nested tween is left alive, since its sequence may rewind and play it again.
    if (complete_ && autoKill_ && !parent_ && !killed_) finishKill(true);
}

void Tween::pause() {
    if (lockedBySequence("pause")) return;
    touched();
    playing_ = false;
}

void Tween::play() {
    if (lockedBySequence("play")) return;
    touched();
    playing_ = true;
}

void Tween::togglePause() {
    if (playing_)
        pause();
    else
        play();
}

void Tween::restart() {
    if (killed_ || lockedBySequence("restart")) return;
    // lock() gives null where shared_from_this would throw if no shared_ptr owned the tween.
    auto keep = weak_from_this().lock();  // what it writes may drop the last outside reference
    touched();
    // The delay runs again, but started_ stays set, so neither startup() nor onStart is repeated.
    elapsed_ = 0;
    completedLoops_ = 0;
    complete_ = false;
    playing_ = true;
    if (started_) render(0, 0, false);
}

// Seeking past the delay of a tween not yet started reads its start values without running
// onStart, and later steps find it started and do not run it either.
void Tween::seek(float time) {
    if (killed_ || lockedBySequence("seek")) return;
    touched();
    bool wasComplete = complete_;
    // goTo's forward path returns at once on a complete tween, so the flag is cleared before the
    // move.
    complete_ = false;
    if (static_cast<double>(time) < elapsed_ || wasComplete) {
        // Go back through the backward path so no callbacks run.
        goTo(time, false);
        if (wasComplete && static_cast<double>(time) >= fullDuration()) complete_ = true;
    } else {
        goTo(time, false);
    }
}

}  // namespace tween
