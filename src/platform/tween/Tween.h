#pragma once
// A tween: something that changes over time, with a delay, an ease, loops, callbacks, an
// id and a target. Tweens are held by shared_ptr (TweenPtr); the manager (Tweens) keeps
// the running ones and advances them with the engine's time, scaled or, after
// setUpdate(true), unscaled. Time is exact: within a frame, every loop end and
// completion happens at its own moment, in order with the engine's other deadlines, and
// a tween started by another's completion starts at that moment with the rest of the
// frame left to run.
//
// Option setters return the tween, so they chain:
//   tween::localMoveY(t, 30, 0.5f)->setRelative()->setEase(Ease::OutCubic)->setId(t);
//
// Time of a tween runs from 0 to delay + duration * loops. Start values are read when
// the delay has passed (so a tween appended to a sequence starts from where the previous
// one left its target). An endless tween (loops -1) never completes by itself.
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/tween/Callback.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenId.h"

namespace tween {

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
// The ease of tweens that set none (the manager's), read by every render.
extern Ease defaultEase;
}  // namespace detail

class Tween;
class Sequence;
using TweenPtr = std::shared_ptr<Tween>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // --- options ---
    TweenPtr setId(TweenId id);
    // The tween is killed without callbacks once this object is destroyed. Transform
    // shortcuts set their transform as target.
    TweenPtr setTarget(const engine::Object* target);
    // A target that is not an engine object (a material, a model): found by kill and
    // isTweening, never killed by a destruction.
    TweenPtr setTargetKey(TweenId target);
    TweenPtr setEase(Ease ease);
    TweenPtr setDelay(float seconds);
    // loops: 1 plays once, -1 endlessly.
    TweenPtr setLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    TweenPtr setRelative(bool relative = true);
    // The duration is a speed in units per second; the real duration follows from the
    // distance when the tween starts.
    TweenPtr setSpeedBased(bool speedBased = true);
    // True: advance with the unscaled frame delta.
    TweenPtr setUpdate(bool ignoreTimeScale);
    // False: a completed tween stays alive (and can be restarted) until killed.
    TweenPtr setAutoKill(bool autoKill);
    TweenPtr setTimeScale(float scale);
    // Rounds written values to whole numbers (vector and float tweens).
    TweenPtr setSnapping(bool snapping = true);

    TweenPtr onStart(Callback fn);
    TweenPtr onUpdate(Callback fn);
    TweenPtr onStepComplete(Callback fn);
    TweenPtr onComplete(Callback fn);
    TweenPtr onKill(Callback fn);

    // --- control ---
    // Stops the tween for good; complete=true first jumps to the end (running onComplete).
    // onKill runs in both cases.
    void kill(bool complete = false);
    // Jumps to the end, running the step and complete callbacks. An endless tween ends
    // with the loop it is in.
    void complete();
    void pause();
    void play();
    void togglePause();
    // Back to the start and playing again (values rewritten at the next update).
    void restart();
    // Moves to a time (delay included) without running callbacks.
    void seek(float time);

    // --- state ---
    const TweenId& id() const { return id_; }
    const TweenId& target() const { return target_; }
    bool isActive() const { return !killed_; }
    bool isPlaying() const { return !killed_ && playing_ && !complete_; }
    bool isComplete() const { return complete_; }
    // Complete or killed: routines can wait on it (engine::waitFor).
    bool isDone() const { return complete_ || killed_; }
    bool isNested() const { return parent_ != nullptr; }
    bool hasStarted() const { return started_; }
    int completedLoops() const { return completedLoops_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    Ease ease() const;
    float delay() const { return delay_; }
    // One loop, or all loops (infinity when endless).
    double duration(bool includeLoops = true) const;
    // Time since the delay ended, within the current loop or over all loops.
    double elapsed(bool includeLoops = true) const;
    bool ignoresTimeScale() const { return ignoreTimeScale_; }

protected:
    explicit Tween(float duration);

    // Reads the start values, once, when the delay has passed.
    virtual void startup() {}
    // Writes the state at a time within a loop (0..duration).
    virtual void render(int loopIndex, double localTime, bool fireCallbacks) = 0;
    // A new loop of a Restart or Incremental tween begins.
    virtual void loopRestarted() {}
    // Called when the tween completes, before onComplete.
    virtual void completed() {}
    // Drops the callbacks (and what they hold) of a killed tween, so a callback that
    // holds its own tween does not keep it alive. Never called while a callback runs.
    virtual void releaseCallbacks();
    // The eased fraction at a time within a loop (yoyo loops run backwards). Every render asks
    // for it: inline, with the linear curve (most tweens', every sequence's) worked out here as
    // evaluate gives it.
    float fraction(int loopIndex, double localTime) const {
        double t = duration_ > 0 ? localTime / duration_ : 1.0;
        if (loopType_ == LoopType::Yoyo && loopIndex % 2 == 1) t = 1 - t;
        const Ease e = ease_ == Ease::Unset ? detail::defaultEase : ease_;
        const float x = static_cast<float>(t);
        if (e == Ease::Linear) return x <= 0 ? 0.0f : (x >= 1 ? 1.0f : x);
        return evaluate(e, x);
    }
    bool targetGone() const { return targetLife_ && !targetLife_->object; }
    bool relative() const { return relative_; }
    bool speedBased() const { return speedBased_; }
    bool snapping() const { return snapping_; }
    void setDurationInternal(double d) {
        touched();
        duration_ = d;
    }
    void call(const Callback& fn, const char* what);
    // Puts fn in a callback's place. One that is running now (it replaces itself, or what it
    // calls does) lives on until its run ends.
    static void replaceCallback(Callback& slot, Callback fn);

    // What the manager's walk reads of every tween at every pass comes first, together.
    double duration_;
    bool killed_ = false;

private:
    bool started_ = false;
    bool playing_ = true;
    bool complete_ = false;
    bool ignoreTimeScale_ = false;
    bool autoKill_ = true;
    // Set while the tween is in the manager's running list (and so in its index by id
    // and target); order is its place in that list.
    bool listed_ = false;
    float timeScale_ = 1;
    double elapsed_ = 0;  // delay included
    float delay_ = 0;
    int completedLoops_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Sequence* parent_ = nullptr;
    std::shared_ptr<engine::Liveness> targetLife_;
    // Where in the engine's frame its time was last brought up to date.
    double frameBase_ = 0;
    int64_t frameOf_ = -1;
    // The manager's last answer for its next due fraction (and the end time it is due at);
    // it holds while the manager's change count says nothing changed since.
    double due_ = 0;
    double dueEnd_ = 0;
    uint64_t listOrder_ = 0;

    friend class Sequence;
    friend class Tweens;

    // The manager's step: false once the tween should leave the running list.
    bool advance(float scaledDt, float unscaledDt);
    // The same, to a time (delay included) reached inside the engine's frame.
    bool advanceToTime(double elapsed);
    // The time (delay included) of its next start, loop end or completion while it
    // plays; infinity when none.
    double nextEndTime() const {
        if (killed_ || parent_ || !playing_ || complete_) return std::numeric_limits<double>::infinity();
        if (!started_) return delay_;
        if (duration_ <= 0) return std::numeric_limits<double>::infinity();
        return delay_ + (completedLoops_ + 1) * duration_;
    }
    void goTo(double time, bool fireCallbacks);
    // Back to time 0 without callbacks (a new loop of the sequence it is in).
    void rewind();
    void finishKill(bool runCallback);
    double fullDuration() const {
        if (loops_ < 0) return std::numeric_limits<double>::infinity();
        return delay_ + duration_ * loops_;
    }
    // A forward goTo to this time would change nothing: complete, at its end, with its
    // target alive (a lost one is ended by the goTo).
    bool settledAt(double time) const {
        return complete_ && started_ && !killed_ && time >= elapsed_ && elapsed_ == fullDuration() && !targetGone();
    }
    bool lockedBySequence(const char* what) const;
    // Tells the manager that something its next due time depends on may change.
    void touched() {
        if (listed_ && !parent_) touchedListed();
    }
    void touchedListed();

    TweenId id_;
    TweenId target_;
    Ease ease_ = Ease::Unset;
    bool relative_ = false;
    bool speedBased_ = false;
    bool snapping_ = false;
    bool killCallbackRun_ = false;

    Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

}  // namespace tween
