#pragma once
// The frame loop. step(dt, realDt) runs one frame in this order:
//   1. time advances; 2. main-thread jobs posted before this frame; 3. input hooks;
//   4. start of components new since the last frame; 5. update; 6. routines waiting a
//   frame or a condition; 7. the frame's deadlines in time order: second waits, delayed
//   calls (a repeat catches up), and the ends of time sources (tweens, animations),
//   each handled with the clocks at its own deadline; then the time sources advance to
//   the frame's end; 8. tween hooks; 9. lateUpdate; 10. end-of-frame waits and hooks;
//   11. destruction of what was destroyed; 12. scene activation (scene loads asked for
//   during the frame happen here).
// Exceptions thrown by callbacks are caught and logged at exception level; the frame
// goes on. A step that is negative, not a number or infinite is refused and logged.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/engine/Routine.h"

namespace engine {

enum class FramePhase { Input, Tweens, EndOfFrame };

class Engine {
public:
    static void step(float dt, float realDt);
    static void step(float dt) { step(dt, dt); }
    // True while a step runs.
    static bool inStep();

    // The game time of the earliest pending deadline (second waits, delayed calls and
    // time-source ends; real-time waits are converted at the current time scale), or
    // infinity when nothing is scheduled.
    static double nextDeadline();
    // Runs frames that jump from deadline to deadline, with zero-length frames between
    // them until the condition waits, main-thread jobs and scene loads settle, until
    // nothing is left to do or the game time would pass now + limitSeconds. Returns the
    // number of frames run. Frames end exactly on deadlines, so the outcome is the same
    // as stepping at any rate. afterFrame, when given, runs after each of those frames,
    // outside it (as code between two steps does); returning true ends the run there.
    static int advanceUntilIdle(double limitSeconds, const std::function<bool()>& afterFrame = {});

    // Time sources: libraries whose items end at moments inside a frame (tweens,
    // skeleton animations). nextDue gives the fraction of the current frame (0..1, or
    // more when nothing ends in it) at which its next item ends; advanceTo moves every
    // item to a fraction of the current frame. The engine calls advanceTo in time order
    // with its own deadlines, and once with 1 at the end of the deadline phase.
    // idleSeconds gives the game seconds until the next end outside a step, for
    // nextDeadline (infinity when none). Sources survive resetForTests.
    struct TimeSource {
        std::function<double()> nextDue;
        std::function<void(double fraction)> advanceTo;
        std::function<double()> idleSeconds;
    };
    static int addTimeSource(TimeSource source);
    static void removeTimeSource(int id);
    // The frame's clocks at its start and end, for time sources.
    struct FrameSpan {
        double game0 = 0, game1 = 0, unscaled0 = 0, unscaled1 = 0, real0 = 0, real1 = 0;
    };
    static const FrameSpan& frameSpan();
    // The fraction of the current frame the deadline phase has reached (0 outside it).
    static double frameFraction();

    // Hooks that platform libraries run in a phase of every frame. They survive resetForTests.
    static int addFrameHook(FramePhase phase, std::function<void()> hook);
    static void removeFrameHook(int id);

    // Reset hooks run by resetForTests (singletons, caches, platform libraries).
    static int addResetHook(std::function<void()> hook);
    static void removeResetHook(int id);

    // Destroys every object at once, stops every routine, and resets time, random,
    // logging, the main-thread queue, device facts, settings, scenes and every
    // registered reset hook.
    static void resetForTests();

    // The application's end, as a phone engine quits: every object is destroyed (its
    // onDestroy handlers run) and every routine ends, so what a scene holds (a routine and
    // the subscription that stops it hold each other) is released, not left to the process's
    // exit. Scenes, settings and hooks stay; stepping afterwards is allowed.
    static void shutdown();

    // A routine owned by the engine itself (not stopped by any object).
    static RoutineHandle startRoutine(Routine routine, const std::string& name = "");
    static size_t runningRoutines();
    static size_t objectCount();  // live objects
    // Runs a callable, catching and logging any exception at exception level.
    static void guarded(const char* what, const std::function<void()>& fn);
    // The same for any other callable (a lambda, a function pointer), run where it is:
    // no std::function is made around it for the call.
    template <typename F>
        requires(std::is_invocable_v<F&> && !std::is_same_v<std::remove_cvref_t<F>, std::function<void()>>)
    static void guarded(const char* what, F&& fn) {
        using Callable = std::remove_reference_t<F>;
        guardedThrough(what, const_cast<void*>(static_cast<const volatile void*>(std::addressof(fn))),
                       [](void* f) { (*static_cast<Callable*>(f))(); });
    }
    // Calls run(callable) under the same guard.
    static void guardedThrough(const char* what, void* callable, void (*run)(void*));
};

}  // namespace engine
