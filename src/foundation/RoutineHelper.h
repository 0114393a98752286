#pragma once
// Routine combinators: wait for a condition, run routines one after another or side by
// side, wait for an animation. Routines run on an owner component and stop with it.
//
// A timed-out WaitForFlagUp logs an error (which also reaches analytics) and releases its
// waiter as if the flag had come up. What else happens on a time-out is the caller's
// choice: waits for a story dialog pass RoutineHelper::closeStoryDialog() so that the
// dialog is closed; other waits (dice landing, board destruction) leave dialogs alone.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class RoutineHelper {
public:
    using RoutineList = std::shared_ptr<std::vector<engine::Routine>>;

    // Closes the story dialog; filled in by the dialog popup queue.
    static std::function<void()> closeDialogHook;
    // A time-out action that closes the story dialog through closeDialogHook.
    static std::function<void()> closeStoryDialog();

    // Waits updateInterval seconds (game time), then tests the flag while time is left;
    // the flag is never tested before the first interval. When maxWaitSec runs out, logs
    // "WaitForFlagUp Timed out: f:System.Func`1[System.Boolean]", runs onTimeOut (if any)
    // and finishes.
    static engine::RoutineHandle WaitForFlagUp(engine::Component* owner, std::function<bool()> flag,
                                               float updateInterval, float maxWaitSec,
                                               std::function<void()> onTimeOut = {});
    static engine::Routine WaitForFlagUp(std::function<bool()> flag, float updateInterval, float maxWaitSec,
                                         std::function<void()> onTimeOut = {});

    // Runs the listed routines one after another on the owner (the list is read while it
    // runs; each entry is consumed when started). A missing or empty list ends at once.
    static engine::RoutineHandle WaitForEnumeratorList(engine::Component* owner, RoutineList list);

    // Unstarted. When run: takes the first routine out of the list as the body, starts
    // every remaining routine on the owner without waiting for them (the list keeps their
    // entries, consumed), then runs the body and finishes when it does.
    static engine::Routine groupIenumeratorFunc(engine::Component* owner, RoutineList list);
    static engine::Routine groupIenumeratorFunc(engine::Component* owner, engine::Routine body,
                                                std::vector<engine::Routine> others);

    // Finishes on the first frame after the first on which the animation is not playing
    // (or is gone). A is any component with isPlaying().
    template <typename A>
    static engine::RoutineHandle WaitForAnimation(engine::Component* owner, A* animation) {
        if (!owner) return {};
        return owner->startRoutine(WaitForAnimation(animation));
    }
    template <typename A>
    static engine::Routine WaitForAnimation(A* animation) {
        return waitForAnimation(engine::Ref<A>(animation));
    }

private:
    template <typename A>
    static engine::Routine waitForAnimation(engine::Ref<A> animation) {
        do {
            co_await engine::NextFrame{};
        } while (animation && animation->isPlaying());
    }
};
