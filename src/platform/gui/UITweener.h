#pragma once
// The UI toolkit's own tween components (separate from the tweening library): a tweener
// on an object drives one value of it (TweenAlpha, TweenPosition, TweenScale) from
// `from` to `to` over `duration` seconds, after `delay` seconds.
//
// Enabled means playing: a tweener plays while it is enabled and its object active, and
// disabling it stops it where it is; enabling it again goes on from there (the delay is
// waited once, after a reset). Styles: Once ends at the far end, samples the end value,
// disables itself and then runs `onFinished`; Loop starts over; PingPong goes back and
// forth. playForward / playReverse set the direction and enable; resetToBeginning puts
// the start value of the current direction back at once and waits the delay again.
//
// Time: the tweeners run on the engine's exact time, game time (scaled) by default and
// unscaled with ignoreTimeScale. A tweener's position is a function of the clock, not of
// the frame step, and a Once tweener's end is handled at its own moment inside the frame
// (with the clocks there), so a tween reads the same whatever the frame rate. A tweener
// samples its value from the first frame after it was enabled.
//
// `tweenGroup` sorts the tweeners of an object into groups that a UIPlayTween plays.
#include "platform/engine/Component.h"
#include "platform/gui/EventDelegate.h"
#include "platform/tween/Ease.h"

namespace gui {

class UITweener : public engine::Behaviour {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Direction { Reverse = -1, Forward = 1 };

    Style style = Style::Once;
    tween::Ease method = tween::Ease::Linear;
    float delay = 0;
    float duration = 1;
    int tweenGroup = 0;
    bool ignoreTimeScale = false;
    // Run when a Once tweener reaches its end (UITweener::current() names it meanwhile).
    EventDelegate::List onFinished;

    Direction direction() const { return direction_; }
    // The position in the current pass, 0 at the start and 1 at the end (before easing).
    float tweenFactor() const;
    // The eased position that was sampled last.
    float sampledFactor() const { return sampled_; }

    void play(bool forward);
    void playForward() { play(true); }
    void playReverse() { play(false); }
    // Reverses the direction and plays.
    void toggle() { play(direction_ == Direction::Reverse); }
    void resetToBeginning();
    // Applies the value at a position in [0, 1] now (eased), without playing.
    void sample(float factor);

    // The tweener whose onFinished runs, none otherwise.
    static UITweener* current();

    void onEnable() override;
    void onDisable() override;

protected:
    // Applies the value at the eased position (0 = from, 1 = to; outside for some eases).
    virtual void onUpdate(float eased) = 0;

private:
    friend struct UITweenerClock;
    double clockNow() const;
    // Moves to the clock; true when a Once tweener reached its end.
    bool advance(double now);
    // The clock value at which a Once tweener reaches its end (infinity for loops).
    double endClock() const;
    void finish();

    Direction direction_ = Direction::Forward;
    double factor_ = 0;        // passes since the start: [0, 1] for Once, any for loops
    double anchorFactor_ = 0;  // factor_ at anchorClock_
    double anchorClock_ = 0;   // the clock from which the tweener moves
    double enableClock_ = 0;   // the clock when it last began to play
    bool anchored_ = false;    // anchorClock_ is set for this play
    bool delayed_ = false;     // the delay was waited since the last reset
    float sampled_ = 0;
};

}  // namespace gui
