#pragma once
// The tween manager: keeps the running tweens, advances them with the engine's time (a
// time source, registered on first use) and finds them by id or target.
//
// Every "idOrTarget" query matches a running top-level tween whose id equals the given
// value or whose target is that object (tweens inside a sequence are reached through
// their sequence). Running tweens are indexed by id and by object target, so a query
// costs what it finds, not the number of running tweens; matches come in the order the
// tweens were started.
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

namespace tween {

class Tweens {
public:
    // Puts a new tween in the running list (the factories do this).
    static void add(const TweenPtr& t);

    // The number of tweens killed / completed / paused / played.
    static int kill(const TweenId& idOrTarget, bool complete = false);
    static int complete(const TweenId& idOrTarget);
    static int pause(const TweenId& idOrTarget);
    static int play(const TweenId& idOrTarget);
    static int killAll(bool complete = false);
    // Completes every running top-level tween that ends by itself (endless ones keep
    // running), as a tap that fast-forwards a screen wants; the number completed.
    static int completeAll();
    // A live, unfinished tween matches; alsoPlaying also asks that it is not paused.
    static bool isTweening(const TweenId& idOrTarget, bool alsoPlaying = false);
    static std::vector<TweenPtr> find(const TweenId& idOrTarget);

    // The ease of tweens that set none (Linear at start-up and after a reset).
    static void setDefaultEase(Ease ease);
    static Ease defaultEase();

    // Live top-level tweens.
    static size_t activeCount();
    // One manager step; the frame hook calls it with the frame's deltas.
    static void update(float scaledDt, float unscaledDt);
    // Drops every tween without callbacks and restores the defaults.
    static void resetForTests();
    // True when the index by id and target holds exactly the running list's tweens under
    // their current keys, in list order (a check for tests).
    static bool indexConsistent();
    // The next due fraction as the engine gets it (kept between changes) and as a fresh
    // look at every running tween finds it; the two are the same (a check for tests).
    static double nextDueForTests() { return nextDue(); }
    static double nextDueUncached();
    // The same for the idle time the engine gets between frames.
    static double idleSecondsForTests() { return idleSeconds(); }
    static double idleSecondsUncached();

private:
    friend class Tween;
    // A listed tween's id or target changed from these.
    static void rekey(Tween& t, const TweenId& oldId, const TweenId& oldTarget);
    // Something a listed tween's next due time depends on may change.
    static void touched(Tween& t);
    static bool dueHeld(int64_t frame);
    static bool crossHeld(int64_t frame);
    static size_t unvisitedFrom(uint64_t order);
    static double fractionOf(double left, double rate);
    static void unlist(Tween& t);
    // The engine's time source: the next end as a fraction of the frame, and the
    // advance of every running tween to a fraction of it.
    static double nextDue();
    static void advanceTo(double fraction);
    static double idleSeconds();
    // The least game time left to an end among the running tweens from the given place of
    // the list on, no more than `best`; 0 when one is already due.
    static double leastTimeLeft(size_t from, float scale, double best);
    // The frame's count and the tween's time per unit of frame fraction are read once a
    // pass (they hold for the whole frame), not once a tween.
    static double baseOf(Tween& t, int64_t frame);
    static double dueOf(Tween& t, double& endTime, int64_t frame, double rate);
    static bool everyTargetAlive();
    static bool lookAtTargets(uint64_t version);
    // The walk over the running tweens that advanceTo does when its checks leave it work.
    static void pass(double f, int64_t frame, double scaledRate, double unscaledRate);
    static void prune();
    static void hookOnce();
};

}  // namespace tween
