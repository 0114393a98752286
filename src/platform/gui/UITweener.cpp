/*
 * Computes tween factors from clock time instead of adding up frame steps. A playing tweener has
 * an anchor, which is a clock moment and the factor it had then, and its factor follows from the
 * time since. One shared clock, registered with the engine, reports when the next Once tweener
 * ends, moves the playing tweeners to the moment it is given and finishes those that are due.
 * Enabling a tweener joins it to that clock; disabling drops its anchor, and the clock lets go of
 * it on its next advance.
 */
#include "platform/gui/UITweener.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace gui {

namespace {
constexpr double kUITweenerNever = std::numeric_limits<double>::infinity();
UITweener* currentUITweener = nullptr;
}  // namespace

// The engine's time source for every playing tweener: it moves them to each moment of
// the frame that the engine handles, and ends Once tweeners at their own moments.
struct UITweenerClock {
    std::vector<engine::Ref<UITweener>> playing;
    bool hooked = false;

    static UITweenerClock& get() {
        static UITweenerClock c;
        return c;
    }
    static bool runs(UITweener* t) { return t && t->isActiveAndEnabled(); }
    // Where a clock value falls in the current frame (0 at its start, 1 at its end).
    static double fractionOf(double clock, bool unscaled) {
        const auto& span = engine::Engine::frameSpan();
        double c0 = unscaled ? span.unscaled0 : span.game0;
        double c1 = unscaled ? span.unscaled1 : span.game1;
        if (c1 > c0) return (clock - c0) / (c1 - c0);
        // A clock that stands still has no length to divide by: a moment already reached is due at
        // once, a later one not in this frame.
        return clock <= c0 ? 0.0 : kUITweenerNever;
    }
    // The tweener's start moment, fixed the first time the clock looks at it after it
    // began to play (so fields set after it was enabled, like the delay, count).
    static void anchor(UITweener& t) {
        if (t.anchored_) return;
        // The delay counts once. delayed_ survives a disable, so enabling again goes on from
        // factor_ without waiting; resetToBeginning() makes the delay count again. A negative
        // delay counts as none.
        t.anchorClock_ = t.enableClock_ + (t.delayed_ ? 0.0 : std::max(0.0f, t.delay));
        t.anchorFactor_ = t.factor_;
        t.delayed_ = true;
        t.anchored_ = true;
    }
    double nextDue() {
        double best = kUITweenerNever;
        for (auto& r : playing) {
            UITweener* t = r.get();
            if (!runs(t) || t->style != UITweener::Style::Once) continue;
            anchor(*t);
            // An end that lies before this frame gives a negative fraction, which is raised to 0,
            // the frame's start.
            best = std::min(best, std::max(0.0, fractionOf(t->endClock(), t->ignoreTimeScale)));
        }
        return best;
    }
    void advanceTo(double f) {
        // Works on a copy, because a callback may enable a tweener and so append to playing.
        // Testing runs() at each turn skips those that an earlier callback disabled.
        auto list = playing;
        for (auto& r : list) {
            UITweener* t = r.get();
            if (!runs(t)) continue;
            anchor(*t);
            bool due = t->style == UITweener::Style::Once && fractionOf(t->endClock(), t->ignoreTimeScale) <= f;
            if (due)
                t->finish();
            else
                t->advance(t->clockNow());
        }
        playing.erase(std::remove_if(playing.begin(), playing.end(), [](auto& r) { return !runs(r.get()); }), playing.end());
    }
    double idleSeconds() {
        double best = kUITweenerNever;
        float scale = engine::Time::timeScale();
        for (auto& r : playing) {
            UITweener* t = r.get();
            if (!runs(t) || t->style != UITweener::Style::Once) continue;
            anchor(*t);
            double left = t->endClock() - t->clockNow();
            if (left <= 0) return 0;
            if (t->ignoreTimeScale)
                best = std::min(best, left);
            else if (scale > 0)
                best = std::min(best, left / scale);
        }
        return best;
    }
    void join(UITweener* t) {
        if (!hooked) {
            hooked = true;
            engine::Engine::TimeSource source;
            source.nextDue = [] { return get().nextDue(); };
            source.advanceTo = [](double f) { get().advanceTo(f); };
            source.idleSeconds = [] { return get().idleSeconds(); };
            engine::Engine::addTimeSource(std::move(source));
            engine::Engine::addResetHook([] {
                get().playing.clear();
                currentUITweener = nullptr;
            });
        }
        // A tweener disabled and enabled again between two advances is still listed; a second
        // entry would move it twice.
        for (auto& r : playing)
            if (r.get() == t) return;
        playing.emplace_back(t);
    }
};

UITweener* UITweener::current() { return currentUITweener; }

double UITweener::clockNow() const { return ignoreTimeScale ? engine::Time::unscaledTime() : engine::Time::time(); }

float UITweener::tweenFactor() const {
    switch (style) {
        case Style::Once:
            return static_cast<float>(std::clamp(factor_, 0.0, 1.0));
        case Style::Loop:
            return static_cast<float>(factor_ - std::floor(factor_));
        case Style::PingPong: {
            // Folds the factor into a period of 2: 1.25 gives 0.75 on the way back. floor() also
            // covers the negative factors of reverse play, where -0.25 becomes 1.75 and gives
            // 0.25.
            double m = factor_ - 2.0 * std::floor(factor_ / 2.0);
            return static_cast<float>(m > 1.0 ? 2.0 - m : m);
        }
    }
    return 0;
}

double UITweener::endClock() const {
    if (style != Style::Once) return kUITweenerNever;
    if (!(duration > 0)) return anchorClock_;
    // Only the part still to go takes time: forward from 0.25 with duration 2 ends 0.75 * 2 = 1.5
    // seconds after the anchor.
    double left = direction_ == Direction::Forward ? 1.0 - anchorFactor_ : anchorFactor_;
    return anchorClock_ + std::max(0.0, left) * duration;
}

bool UITweener::advance(double now) {
    if (now < anchorClock_) return false;  // still in its delay
    if (!(duration > 0))
        factor_ = direction_ == Direction::Forward ? 1.0 : 0.0;
    else
        factor_ = anchorFactor_ + static_cast<int>(direction_) * (now - anchorClock_) / duration;
    if (style == Style::Once) factor_ = std::clamp(factor_, 0.0, 1.0);
    sample(tweenFactor());
    return style == Style::Once && now >= endClock();
}

void UITweener::finish() {
    factor_ = direction_ == Direction::Forward ? 1.0 : 0.0;
    sample(tweenFactor());
    // Disabled before the callbacks run, so that one of them can call play() and the tweener stays
    // enabled.
    setEnabled(false);
    UITweener* before = currentUITweener;
    currentUITweener = this;
    EventDelegate::execute(onFinished);
    currentUITweener = before;
}

void UITweener::sample(float factor) {
    sampled_ = tween::evaluate(method, std::clamp(factor, 0.0f, 1.0f));
    onUpdate(sampled_);
}

void UITweener::play(bool forward) {
    Direction d = forward ? Direction::Forward : Direction::Reverse;
    if (d != direction_ && anchored_ && isActiveAndEnabled()) {
        // Turn where it is now: the new direction starts from this moment.
        double now = clockNow();
        // Forward from 0 at clock 10 with duration 2, turned at 10.5: the factor is 0.25, the
        // anchor moves to 10.5 and the way back ends at 11. During the delay the anchor clock
        // stays, so the rest of the delay still applies.
        if (now > anchorClock_) {
            if (duration > 0) factor_ = anchorFactor_ + static_cast<int>(direction_) * (now - anchorClock_) / duration;
            if (style == Style::Once) factor_ = std::clamp(factor_, 0.0, 1.0);
            anchorClock_ = now;
        }
        anchorFactor_ = factor_;
    }
    direction_ = d;
    setEnabled(true);
}

void UITweener::resetToBeginning() {
    delayed_ = false;
    anchored_ = false;
    factor_ = direction_ == Direction::Forward ? 0.0 : 1.0;
    enableClock_ = clockNow();
    // Samples at once, so the starting value is applied without waiting for the clock.
    sample(tweenFactor());
}

void UITweener::onEnable() {
    enableClock_ = clockNow();
    anchored_ = false;
    UITweenerClock::get().join(this);
}

// factor_ is kept, so the next enable anchors at the point reached here.
void UITweener::onDisable() { anchored_ = false; }

}  // namespace gui
