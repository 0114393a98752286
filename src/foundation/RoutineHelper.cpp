/*
 * Implements the waits as coroutines, with thin public functions that either return an unstarted
 * routine or start it on an owner. Routines that need the owner later hold it as an engine::Ref
 * and test it before use, since it may be destroyed while they are suspended.
 */
#include "foundation/RoutineHelper.h"

#include "foundation/DebugHelper.h"

std::function<void()> RoutineHelper::closeDialogHook;

// The hook is looked up when the action runs, not when it is created, so one installed later still
// works and a cleared one does nothing.
std::function<void()> RoutineHelper::closeStoryDialog() {
    return [] {
        if (closeDialogHook) closeDialogHook();
    };
}

namespace {

// Arguments are taken by value because the coroutine outlives the call; references could dangle
// after the first suspension.
engine::Routine flagUp(std::function<bool()> flag, float updateInterval, float maxWaitSec,
                       std::function<void()> onTimeOut) {
    float remaining = maxWaitSec;
    for (;;) {
        co_await engine::WaitForSeconds(updateInterval);
        remaining -= updateInterval;
        // Time is checked before the flag: with an interval of 0.5 and a limit of 1, the flag is
        // tested at 0.5 s, and at 1 s the wait times out without another test.
        if (remaining > 0) {
            if (flag && flag()) co_return;
            continue;
        }
        DebugHelper::LogError("WaitForFlagUp Timed out: f:System.Func`1[System.Boolean]");
        if (onTimeOut) onTimeOut();
        co_return;
    }
}

// Indexing and rereading size() on each pass let callers append during the run; iterators could be
// invalidated by that.
engine::Routine enumeratorList(engine::Ref<engine::Component> owner, RoutineHelper::RoutineList list) {
    if (!list || list->empty()) co_return;
    for (size_t i = 0; i < list->size(); ++i) {
        if (!owner) co_return;
        // Run nested, so that the next one starts on the frame this one ends.
        engine::Routine r = std::move((*list)[i]);
        co_await r;
    }
}

// The others start before the body's first step and are not awaited, so they may outlast the
// group.
engine::Routine group(engine::Ref<engine::Component> owner, engine::Routine body, std::vector<engine::Routine> others) {
    if (!owner) co_return;
    for (auto& r : others) owner->startRoutine(std::move(r));
    co_await body;
}

engine::Routine groupFromList(engine::Ref<engine::Component> owner, RoutineHelper::RoutineList list) {
    if (!list || list->empty() || !owner) co_return;
    engine::Routine body = std::move(list->front());
    // Really shortens the caller's shared list, whereas the remaining entries stay in it, moved
    // from.
    list->erase(list->begin());
    std::vector<engine::Routine> others;
    for (auto& r : *list) others.push_back(std::move(r));
    engine::Routine inner = group(owner, std::move(body), std::move(others));
    co_await inner;
}

}  // namespace

engine::RoutineHandle RoutineHelper::WaitForFlagUp(engine::Component* owner, std::function<bool()> flag,
                                                   float updateInterval, float maxWaitSec,
                                                   std::function<void()> onTimeOut) {
    if (!owner) return {};
    return owner->startRoutine(WaitForFlagUp(std::move(flag), updateInterval, maxWaitSec, std::move(onTimeOut)));
}

engine::Routine RoutineHelper::WaitForFlagUp(std::function<bool()> flag, float updateInterval, float maxWaitSec,
                                             std::function<void()> onTimeOut) {
    return flagUp(std::move(flag), updateInterval, maxWaitSec, std::move(onTimeOut));
}

engine::RoutineHandle RoutineHelper::WaitForEnumeratorList(engine::Component* owner, RoutineList list) {
    if (!owner) return {};
    return owner->startRoutine(enumeratorList(engine::Ref<engine::Component>(owner), std::move(list)));
}

engine::Routine RoutineHelper::groupIenumeratorFunc(engine::Component* owner, RoutineList list) {
    return groupFromList(engine::Ref<engine::Component>(owner), std::move(list));
}

engine::Routine RoutineHelper::groupIenumeratorFunc(engine::Component* owner, engine::Routine body,
                                                    std::vector<engine::Routine> others) {
    return group(engine::Ref<engine::Component>(owner), std::move(body), std::move(others));
}
