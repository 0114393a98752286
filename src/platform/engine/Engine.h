#pragma once
// The frame loop. step(dt, realDt) runs one frame in this order:
//   1. time advances; 2. main-thread jobs posted before this frame; 3. input hooks;
//   4. start of components new since the last frame; 5. update; 6. routines and
//   delayed calls; 7. tween hooks; 8. lateUpdate; 9. end-of-frame waits and hooks;
//   10. destruction of what was destroyed; 11. scene activation.
// Exceptions thrown by callbacks are caught and logged at exception level; the frame
// goes on.
#include <functional>
#include <string>

#include "platform/engine/Routine.h"

namespace engine {

enum class FramePhase { Input, Tweens, EndOfFrame };

class Engine {
public:
    static void step(float dt, float realDt);
    static void step(float dt) { step(dt, dt); }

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

    // A routine owned by the engine itself (not stopped by any object).
    static RoutineHandle startRoutine(Routine routine, const std::string& name = "");
    static size_t runningRoutines();
    static size_t objectCount();  // live objects
    // Runs a callable, catching and logging any exception at exception level.
    static void guarded(const char* what, const std::function<void()>& fn);
};

}  // namespace engine
