// The frame loop, idle runs, hooks and the reset between tests.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/EngineCore.h"
#include "platform/engine/FreedTransforms.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"

namespace engine {

static_assert(static_cast<size_t>(FramePhase::EndOfFrame) + 1 == EngineCore::kPhases, "a copy of the hooks per phase");

namespace {
// A frame hook's call, caught and logged as any walk of hooks does.
inline void callHook(const EngineCore::Hook& h) {
    try {
        h.fn();
    } catch (const std::exception& e) {
        Log::exception(std::string("Exception in frame hook: ") + e.what());
    } catch (...) {
        Log::exception("Exception in frame hook");
    }
}

// Walks the phase's current copy of its hooks: no walk of it runs (a walk begun inside another
// makes its own) and no hook came or went since it was made.
template <typename F>
inline void walkCurrentHooks(EngineCore& core, size_t p, F&& each) {
    EngineCore::Walked& w = core.hooksWalk[p];
    auto& copy = core.walkedHooks[p];
    // A hook added or removed while this runs changes the live list only: the copy is let go
    // when the walk ends.
    struct Leave {
        std::vector<EngineCore::Hook>& copy;
        EngineCore::Walked& w;
        ~Leave() {
            if (--w.walking == 0 && w.copied != w.version) EngineCore::dropCopy(copy, w);
        }
    } leave{copy, w};
    ++w.walking;
    each(copy);
}

[[gnu::noinline]] void runLoneHook(EngineCore& core, size_t p) {
    walkCurrentHooks(core, p, [](std::vector<EngineCore::Hook>& copy) { callHook(copy.front()); });
}
}  // namespace

// Most phases have no hook, and a phase with one has mostly its lone hook (the debug pass at
// the frame's end): with the phase's copy current and no walk of it running, the first is
// passed over and the second called here, without a walk.
[[gnu::always_inline]] inline void EngineCore::runHooks(FramePhase phase) {
    const auto p = static_cast<size_t>(phase);
    const Walked& w = hooksWalk[p];
    if (w.copied == w.version) [[likely]] {
        const auto& copy = walkedHooks[p];
        if (copy.empty()) return;
        if (w.walking == 0 && copy.begin() + 1 == copy.end()) {
            runLoneHook(*this, p);
            return;
        }
    }
    runHooksWalk(phase);
}

[[gnu::noinline]] void EngineCore::runHooksWalk(FramePhase phase) {
    const auto p = static_cast<size_t>(phase);
    Walked& w = hooksWalk[p];
    if (w.walking == 0 && w.copied == w.version) [[likely]] {
        walkCurrentHooks(*this, p, [](std::vector<Hook>& copy) {
            for (const Hook& h : copy) callHook(h);
        });
        return;
    }
    walkWhere(
        hooks, walkedHooks[p], w, [phase](const Hook& h) { return h.phase == phase; },
        [](const Hook& h) { guardedCall("frame hook", h.fn); });
}

namespace {
// A member whose callback said it has nothing to do leaves its phase, if it is still where it
// was walked (the callback may have moved it). Out of line: few frames have one, and the
// walks' loops keep only what they need for the call.
[[gnu::noinline, gnu::cold]] void leaveIfStillAt(PhaseList& phase, const std::vector<Component*>& list, size_t i,
                                                 Component* c) {
    if (list[i] == c) phase.remove(c);
}
}  // namespace

void EngineCore::step(float dt, float realDt, double exactSeconds) {
    if (inStep) {
        Log::error("Engine::step called inside a frame; ignored");
        return;
    }
    // Zero up to the largest float: a comparison with a NaN is false, and infinity is past it.
    constexpr float kLongest = std::numeric_limits<float>::max();
    if (!(dt >= 0 && dt <= kLongest && realDt >= 0 && realDt <= kLongest)) [[unlikely]] {
        Log::error("Engine::step refused a step of " + std::to_string(dt) + " s (real " + std::to_string(realDt) +
                   " s): a step is a finite number of seconds, zero or more");
        return;
    }
    // Whatever a callback throws, the next step is not refused.
    struct InStep {
        bool& flag;
        explicit InStep(bool& f) : flag(f) { flag = true; }
        ~InStep() { flag = false; }
    } guard(inStep);

    span.game0 = Time::time();
    span.unscaled0 = Time::unscaledTime();
    span.real0 = Time::realtimeSinceStartup();
    Time::advance(dt, realDt);
    exactSpan = exactSeconds >= 0;
    if (exactSeconds >= 0) {
        // A frame to a deadline ends on it, not where the float step rounds to (the clocks
        // take these values as they are).
        span.game1 = span.game0 + exactSeconds * static_cast<double>(Time::timeScale());
        span.unscaled1 = span.unscaled0 + exactSeconds;
        span.real1 = span.real0 + exactSeconds;
        Time::setClocks(span.game1, span.unscaled1, span.real1);
    } else {
        span.game1 = Time::time();
        span.unscaled1 = Time::unscaledTime();
        span.real1 = Time::realtimeSinceStartup();
    }
    ++tick;

    // A job a worker posts after this look is one posted during the frame: it waits for the
    // next, as it may already when posted a moment later.
    if (size_t before = MainThread::pending()) {
        MainThread::drain();
        activity += before;
    }
    runHooks(FramePhase::Input);

    // The lists hold no destroyed component (a destroy takes it off at once).
    {
        auto& list = starters.prepare();
        size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (!c || c->started_ || !c->live_) continue;
            c->started_ = true;
            starters.remove(c);
            call(c, "start", [c] { c->start(); });
        }
    }
    {
        // A member put back in its place while this runs moves the walk's end.
        auto& list = updaters.beginWalk();
        for (size_t i = 0; i < updaters.walkEnd(); ++i) {
            updaters.walkAt(i);
            Component* c = list[i];
            if (!c || !startedAndLive(c)) continue;
            call(c, "update", [c] { c->update(); });
            if (c->skipsUpdate_) [[unlikely]]
                leaveIfStillAt(updaters, list, i, c);
        }
        updaters.endWalk();
    }
    // With nothing waiting a frame and nothing ready, the walk of waiters would find nothing.
    if (!frameWaiters.empty() || !ready.empty()) runFrameWaiters();
    runDeadlines();
    runHooks(FramePhase::Tweens);
    {
        auto& list = lateUpdaters.prepare();
        size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (!c || !startedAndLive(c)) continue;
            call(c, "lateUpdate", [c] { c->lateUpdate(); });
            if (c->skipsLateUpdate_) [[unlikely]]
                leaveIfStillAt(lateUpdaters, list, i, c);
        }
    }
    if (!endOfFrameWaiters.empty()) runEndOfFrame();
    runHooks(FramePhase::EndOfFrame);
    // Each of these does nothing when its queue is empty, as most frames find it.
    if (!destroyedObjects.empty() || !destroyedComponents.empty()) runDestruction();
    if (!pendingLoads.empty() || !pendingAsync.empty()) processLoads();
    if (gameQueue.size() >= kCompactedQueue || realQueue.size() >= kCompactedQueue) compactQueues();
}

void EngineCore::destroyAll() {
    clearRoutines();
    std::vector<GameObject*> roots;
    for (auto& [id, go] : objects)
        if (!go->transform_->parent_) roots.push_back(go.get());
    inDestruction = false;
    inStep = true;  // loads asked for by onDestroy handlers are queued, then dropped
    for (GameObject* go : roots) queueDestroy(go);
    runDestruction();
    inStep = false;
    clearRoutines();  // any that onDestroy handlers started
    for (auto& [id, go] : objects) notifyTransformFreed(go->transform_);
    objects.clear();
    destroyedObjects.clear();
    destroyedComponents.clear();
    starters.clear();
    updaters.clear();
    lateUpdaters.clear();
}

void EngineCore::reset() {
    destroyAll();
    sceneBuilders.clear();
    scenes.assign(1, Scene{1, "Main", true});
    activeScene = 1;
    nextSceneHandle = 2;
    buildingScene = 0;
    pendingLoads.clear();
    pendingAsync.clear();
    sceneLoaded.clear();
    templates.clear();
    inStep = false;
    inDeadlines = false;
    inDestruction = false;
    fraction = 0;
    span = Engine::FrameSpan{};
    tick = 1;
    nextSeq = 1;
}

// ---------------------------------------------------------------------------------------
// Engine

void Engine::step(float dt, float realDt) {
    static bool marked = false;
    if (!marked) {
        MainThread::markCurrent();
        marked = true;
    }
    EngineCore::get().step(dt, realDt);
}

bool Engine::inStep() { return EngineCore::get().inStep; }

double Engine::nextDeadline() {
    auto& core = EngineCore::get();
    double s = core.secondsToNextDeadline();
    if (!std::isfinite(s)) return std::numeric_limits<double>::infinity();
    return Time::time() + s * Time::timeScale();
}

int Engine::advanceUntilIdle(double limitSeconds, const std::function<bool()>& afterFrame) {
    auto& core = EngineCore::get();
    if (core.inStep) {
        Log::error("Engine::advanceUntilIdle called inside a frame; ignored");
        return 0;
    }
    if (!(limitSeconds >= 0)) limitSeconds = 0;
    const double endGame = Time::time() + limitSeconds;
    const double endUnscaled = Time::unscaledTime() + limitSeconds;
    constexpr int kMaxSettleFrames = 1000;
    constexpr int kMaxFrames = 10000000;
    int frames = 0;
    bool stopped = false;
    auto frame = [&](double seconds) {
        core.step(static_cast<float>(seconds), static_cast<float>(seconds), seconds);
        ++frames;
        if (afterFrame && afterFrame()) stopped = true;
    };
    // Progress is any resume or call but that of a poll which only waits for the next frame
    // again: a routine that polls each frame for something time brings (an animation's
    // end, a sound's) is not moved on by zero-length frames, and is not waited for here.
    auto progress = [&core] { return core.activity - core.repolls; };
    auto settle = [&] {
        for (int i = 0; i < kMaxSettleFrames && frames < kMaxFrames; ++i) {
            const uint64_t before = progress();
            bool pending = MainThread::pending() > 0 || !core.pendingLoads.empty() || !core.pendingAsync.empty() ||
                           !core.destroyedObjects.empty() || !core.destroyedComponents.empty() ||
                           core.starters.size() > 0;
            bool framed = false;
            for (auto& s : core.frameWaiters)
                if (!s->done && s->wait == WaitKind::NextFrame && !s->repolling) {
                    framed = true;
                    break;
                }
            if (i > 0 && !pending && !framed && progress() == before) break;
            frame(0.0f);
            if (stopped) break;
            if (!pending && !framed && progress() == before) break;
        }
    };
    settle();
    while (!stopped && frames < kMaxFrames) {
        double s = core.secondsToNextDeadline();
        if (!std::isfinite(s)) break;
        double scale = Time::timeScale();
        // A deadline closer than the clock's resolution: the shortest frame that moves it.
        const double now = Time::time();
        if (s > 0 && scale > 0 && !(now + s * scale > now))
            s = 2 * (std::nextafter(now, std::numeric_limits<double>::infinity()) - now) / scale;
        if (now + s * scale > endGame + 1e-9 || Time::unscaledTime() + s > endUnscaled + 1e-9) break;
        frame(s);
        if (!stopped) settle();
    }
    return frames;
}

int Engine::addFrameHook(FramePhase phase, std::function<void()> hook) {
    auto& core = EngineCore::get();
    int id = core.nextHookId++;
    core.hooks.push_back({id, phase, std::move(hook)});
    for (size_t p = 0; p < EngineCore::kPhases; ++p) EngineCore::changed(core.walkedHooks[p], core.hooksWalk[p]);
    return id;
}

void Engine::removeFrameHook(int id) {
    auto& core = EngineCore::get();
    auto& h = core.hooks;
    h.erase(std::remove_if(h.begin(), h.end(), [id](auto& x) { return x.id == id; }), h.end());
    for (size_t p = 0; p < EngineCore::kPhases; ++p) EngineCore::changed(core.walkedHooks[p], core.hooksWalk[p]);
}

int Engine::addTimeSource(TimeSource source) {
    auto& core = EngineCore::get();
    int id = core.nextHookId++;
    core.sources.push_back({id, std::move(source)});
    EngineCore::changed(core.walkedSources, core.sourcesWalk);
    return id;
}

void Engine::removeTimeSource(int id) {
    auto& core = EngineCore::get();
    auto& s = core.sources;
    s.erase(std::remove_if(s.begin(), s.end(), [id](auto& x) { return x.id == id; }), s.end());
    EngineCore::changed(core.walkedSources, core.sourcesWalk);
}

const Engine::FrameSpan& Engine::frameSpan() { return EngineCore::get().span; }

double Engine::frameFraction() {
    auto& core = EngineCore::get();
    return core.inDeadlines ? core.fraction : 0.0;
}

int Engine::addResetHook(std::function<void()> hook) {
    auto& core = EngineCore::get();
    int id = core.nextHookId++;
    core.resetHooks.emplace_back(id, std::move(hook));
    return id;
}

void Engine::removeResetHook(int id) {
    auto& h = EngineCore::get().resetHooks;
    h.erase(std::remove_if(h.begin(), h.end(), [id](auto& x) { return x.first == id; }), h.end());
}

void Engine::resetForTests() {
    Workers::waitIdle();
    // Jobs posted by the last test's workers or destructors belong to it.
    MainThread::resetForTests();
    EngineCore::get().reset();
    auto hooks = EngineCore::get().resetHooks;
    for (auto& [id, fn] : hooks) guarded("reset hook", fn);
    // Reset hooks may have started routines or built objects of their own.
    EngineCore::get().destroyAll();
    Time::resetForTests();
    Application::resetForTests();
    Random::resetForTests();
    MainThread::resetForTests();
    Device::resetForTests();
    Settings::resetForTests();
    Workers::resetForTests();
}

void Engine::shutdown() {
    Workers::waitIdle();
    MainThread::drain();  // what workers handed back (a finished write, a reply) is settled
    EngineCore::get().destroyAll();
    MainThread::drain();
    Workers::waitIdle();
}

RoutineHandle Engine::startRoutine(Routine routine, const std::string& name) {
    return EngineCore::get().start(nullptr, name, std::move(routine));
}

size_t Engine::runningRoutines() { return EngineCore::get().liveRoutines; }

size_t Engine::objectCount() {
    size_t n = 0;
    for (auto& [id, go] : EngineCore::get().objects)
        if (go->isAlive()) ++n;
    return n;
}

void Engine::guarded(const char* what, const std::function<void()>& fn) { EngineCore::guardedCall(what, fn); }

void Engine::guardedThrough(const char* what, void* callable, void (*run)(void*)) {
    EngineCore::guardedCall(what, [&] { run(callable); });
}

}  // namespace engine
