// The object store, the lifecycle rules, routines, scenes and the frame loop.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeName.h"
#include "platform/engine/Workers.h"

namespace engine {

namespace {
// Slack, in seconds, for comparing clocks with deadlines, so that rounding in summed frame times
// doesn't make a wait or a delayed call one frame late. A clock at 0.9999995 already meets a
// deadline of 1.0.
constexpr double kTimeEpsilon = 1e-6;

// Rethrows the stored exception just to catch it by type, as an exception_ptr gives no direct
// access to the message. The pointer must not be null.
std::string describe(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------
class EngineCore {
public:
    // The one instance is built on the first call, so scenes, templates and hooks can be
    // registered from static initialisers in whatever order those run.
    static EngineCore& get() {
        static EngineCore core;
        return core;
    }

    // A delayed call. due is a moment on the Time::time() clock, and rate counts only when repeat
    // is set. A cancelled entry stays in the list until runInvokes next erases it.
    struct PendingInvoke {
        Ref<Component> owner;
        std::string name;
        std::function<void()> fn;
        double due = 0;
        float rate = 0;
        bool repeat = false;
        bool cancelled = false;
    };

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };

    // Owns the objects. The map is sorted by instance id, which fixes the order of every walk over
    // it. A destroyed object stays here until freeObject erases it, so walks must test isAlive.
    std::map<uint64_t, std::unique_ptr<GameObject>> objects;
    // Objects and components already marked destroyed, whose memory waits for runDestruction.
    std::vector<GameObject*> destroyedObjects;
    std::vector<Component*> destroyedComponents;
    // Finished routines stay listed until the end of the next runRoutines, so other loops must
    // test done.
    std::vector<std::shared_ptr<RoutineState>> routines;
    std::vector<std::shared_ptr<PendingInvoke>> invokes;
    std::vector<Hook> hooks;
    std::vector<std::pair<int, std::function<void()>>> resetHooks;
    // Frame hooks and reset hooks draw ids from this one counter, so no id occurs in both lists.
    int nextHookId = 1;
    bool inStep = false;
    bool inDestruction = false;

    // Scenes.
    std::map<std::string, SceneManager::Builder> sceneBuilders;
    std::vector<Scene> scenes;
    // Handle 1 belongs to the "Main" scene that the constructor adds, so loaded scenes are
    // numbered from 2.
    int activeScene = 1;
    int nextSceneHandle = 2;
    int buildingScene = 0;  // while a builder runs, new roots go here
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads;
    std::vector<std::shared_ptr<AsyncOperation>> pendingAsync;
    Event<const Scene&, LoadSceneMode> sceneLoaded;

    std::map<std::string, Templates::Factory> templates;

    EngineCore() { scenes.push_back(Scene{1, "Main", true}); }

    // --- guarded calls -----------------------------------------------------------------
    template <typename F>
    static void call(const Component* c, const char* what, F&& f) {
        // Logs what a callback throws and swallows it, so one failing component can't keep the
        // others from their turn.
        try {
            f();
        } catch (const std::exception& e) {
            Log::exception(std::string("Exception in ") + shortTypeName(typeid(*c)) + "." + what + " on '" +
                           c->name() + "': " + e.what());
        } catch (...) {
            Log::exception(std::string("Exception in ") + shortTypeName(typeid(*c)) + "." + what + " on '" +
                           c->name() + "'");
        }
    }

    // --- activation --------------------------------------------------------------------
    static void enableComponent(Component* c) {
        if (!c->isAlive()) return;
        // The flag is set before the call, so an awake that leads back here doesn't run a second
        // time. A disabled component still gets its awake; only onEnable has to wait.
        if (!c->awoken_) {
            c->awoken_ = true;
            call(c, "awake", [c] { c->awake(); });
        }
        // Everything is tested again here because awake may have destroyed or disabled the
        // component, or deactivated its object.
        if (c->isAlive() && c->enabled_ && !c->live_ && c->gameObject_->activeInHierarchy()) {
            c->live_ = true;
            call(c, "onEnable", [c] { c->onEnable(); });
        }
    }
    // live_ pairs each onDisable with an earlier onEnable. isAlive is deliberately not tested: a
    // component already marked destroyed still gets its onDisable when it is freed.
    static void disableComponent(Component* c) {
        if (c->live_) {
            c->live_ = false;
            call(c, "onDisable", [c] { c->onDisable(); });
        }
    }
    // Delivers awake/onEnable or onDisable through the subtree after its effective
    // active state changed.
    void propagate(GameObject* go, bool nowActive) {
        if (!go->isAlive()) return;
        if (nowActive && !go->activeSelf_) return;  // stays inactive, and so does its subtree
        // Works on copies, since a callback may add components or move children and so change the
        // vectors being walked.
        std::vector<Component*> comps;
        for (auto& c : go->components_) comps.push_back(c.get());
        for (Component* c : comps) nowActive ? enableComponent(c) : disableComponent(c);
        std::vector<Transform*> kids = go->transform_->children_;
        // On deactivation this also visits subtrees that were inactive already; their components
        // aren't live, so nothing is delivered to them twice.
        for (Transform* t : kids) propagate(t->gameObject(), nowActive);
    }

    // --- routines ----------------------------------------------------------------------
    void kill(const std::shared_ptr<RoutineState>& s) {
        // Once the coroutine frame is gone there is nothing left to release, so repeated kills do
        // nothing.
        if (s->done && !s->root) return;
        s->done = true;
        s->stopped = true;
        // Gives up the claim on the routine it was waiting for. With no waiters left, an exception
        // in that one is logged by finish and not lost.
        if (s->awaited) {
            --s->awaited->waiters;
            s->awaited.reset();
        }
        // The handles are cleared before the frame is destroyed. Destroying it runs the
        // destructors of the coroutine's locals, and one that stops this same routine must find it
        // done and without a frame.
        if (s->root) {
            auto h = s->root;
            s->root = nullptr;
            s->current = nullptr;
            h.destroy();
        }
    }
    // A routine may stop itself while its body is running, and a running frame can't be destroyed.
    // The request is then only noted; the body goes on to its next suspension, where resume
    // carries out the kill.
    void stop(const std::shared_ptr<RoutineState>& s) {
        if (!s || s->done) return;
        if (s->running)
            s->stopRequested = true;
        else
            kill(s);
    }
    void finish(const std::shared_ptr<RoutineState>& s) {
        s->done = true;
        // The exception is stored in the promise, which lives inside the frame, so it must be
        // copied out before destroy.
        s->error = s->root.promise().exception;
        auto h = s->root;
        s->root = nullptr;
        s->current = nullptr;
        h.destroy();
        if (s->awaited) {
            --s->awaited->waiters;
            s->awaited.reset();
        }
        // With a waiter, the error is left for RoutineHandle's awaiter to rethrow there. Only an
        // exception that nobody waits for is logged.
        if (s->error && s->waiters <= 0) {
            std::string where = s->owned ? (s->owner ? " on '" + s->owner->name() + "'" : std::string(" on a destroyed object")) : "";
            Log::exception("Exception in routine" + (s->name.empty() ? std::string() : " '" + s->name + "'") + where +
                           ": " + describe(s->error));
        }
    }
    // Runs the routine until its next suspension. current may be a nested coroutine, whereas root
    // is the outermost one.
    void resume(const std::shared_ptr<RoutineState>& s) {
        if (s->done || !s->current) return;
        s->running = true;
        // The old wait is cleared first because the body sets the next one while it runs; clearing
        // it afterwards would wipe that out.
        s->wait = WaitKind::None;
        s->condition = nullptr;
        if (s->awaited) {
            --s->awaited->waiters;
            s->awaited.reset();
        }
        s->current.resume();
        s->running = false;
        // The end is judged by root: a finished nested coroutine merely hands control back to its
        // parent. Finishing comes before a pending stop, so a routine that ends by itself keeps
        // its exception.
        if (s->root && s->root.done())
            finish(s);
        else if (s->stopRequested)
            kill(s);
    }
    // The body runs at once, up to its first wait, before the handle is returned. A null owner
    // makes an engine routine that no object's state can stop.
    RoutineHandle start(Component* owner, const std::string& name, Routine r) {
        if (!r.valid()) return RoutineHandle();
        auto s = std::make_shared<RoutineState>();
        s->name = name;
        s->owned = owner != nullptr;
        s->owner = Ref<Component>(owner);
        s->root = r.release();
        s->current = s->root;
        // A raw pointer is enough, since the state owns the frame and destroys it no later than
        // itself.
        s->root.promise().state = s.get();
        // The caller still gets a handle here, to a routine that is already done and has not run a
        // single line.
        if (owner && (!owner->isAlive() || !owner->gameObject()->activeInHierarchy())) {
            Log::warning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive!");
            kill(s);
            return RoutineHandle(s);
        }
        // Listed before the first run, so the body can already be found by name or stopped through
        // stopAllRoutines.
        routines.push_back(s);
        resume(s);
        return RoutineHandle(s);
    }
    // Depends on the object's activity and not on the component's enabled flag, so disabling a
    // component leaves its routines running.
    bool ownerGone(const RoutineState& s) const {
        if (!s.owned) return false;
        Component* c = s.owner.get();
        return !c || !c->gameObject()->activeInHierarchy();
    }
    // Stops the routines whose object was deactivated or destroyed.
    void sweepRoutines() {
        // Stopping a routine runs destructors that may start or stop others, so the list is copied
        // before the walk.
        auto snapshot = routines;
        for (auto& s : snapshot)
            if (!s->done && ownerGone(*s)) stop(s);
    }
    // Tells whether a wait is over. Comparing with stamp keeps a wait from ending in the frame it
    // began: one set in frame 7 ends in frame 8 at the earliest, even for zero seconds.
    // End-of-frame waits fall to the default and are served by runEndOfFrame.
    bool ready(RoutineState& s, int64_t frame) {
        switch (s.wait) {
            case WaitKind::NextFrame: return frame > s.stamp;
            case WaitKind::GameSeconds: return frame > s.stamp && Time::time() + kTimeEpsilon >= s.until;
            case WaitKind::RealSeconds:
                return frame > s.stamp && Time::realtimeSinceStartup() + kTimeEpsilon >= s.until;
            case WaitKind::Condition: return frame > s.stamp && s.condition && s.condition();
            // There is no frame test here, so a waiter that stands later in the list than the
            // awaited routine goes on in the same pass; one that stands earlier goes on in the
            // next.
            case WaitKind::Routine: return !s.awaited || s.awaited->done;
            default: return false;
        }
    }
    void runRoutines() {
        int64_t frame = Time::frameCount();
        // A routine started during this pass has already run to its first wait, so leaving it out
        // of the copy costs it nothing.
        auto snapshot = routines;
        for (auto& s : snapshot) {
            if (s->done) continue;
            if (ownerGone(*s)) {
                stop(s);
                continue;
            }
            bool go = false;
            try {
                go = ready(*s, frame);
            } catch (const std::exception& e) {
                Log::exception(std::string("Exception in a routine's wait condition: ") + e.what());
                // The routine is killed because its condition would probably throw again each
                // frame. No error is stored, so routines waiting for it go on normally.
                kill(s);
                continue;
            }
            if (go) resume(s);
        }
        // Erased only after the walk, and by the done flag, so routines that ended elsewhere in
        // the frame go as well.
        routines.erase(std::remove_if(routines.begin(), routines.end(), [](auto& s) { return s->done; }), routines.end());
    }
    // Each routine appears once in the copy, so a loop that waits for the end of frame again is
    // resumed once per frame and can't spin here.
    void runEndOfFrame() {
        auto snapshot = routines;
        for (auto& s : snapshot)
            if (!s->done && s->wait == WaitKind::EndOfFrame) {
                if (ownerGone(*s))
                    stop(s);
                else
                    resume(s);
            }
    }
    // Calls added by a callback aren't in the copy, so even with a zero delay they wait for the
    // next frame.
    void runInvokes() {
        auto snapshot = invokes;
        double now = Time::time();
        for (auto& inv : snapshot) {
            if (inv->cancelled) continue;
            // Only a destroyed owner drops its call. An owner that is merely disabled or inactive
            // is still called.
            Component* c = inv->owner.get();
            if (!c) {
                inv->cancelled = true;
                continue;
            }
            if (now + kTimeEpsilon < inv->due) continue;
            // The next moment counts from the last one and not from the current time, so repeats
            // don't drift: due 1.0 with rate 0.5, handled at 1.1, is next due at 1.5. Updating
            // before the call lets the callback cancel its own repeat. A repeat with a rate of 0
            // or less runs once.
            if (inv->repeat && inv->rate > 0)
                inv->due += inv->rate;
            else
                inv->cancelled = true;
            call(c, ("invoke " + inv->name).c_str(), [&] { inv->fn(); });
        }
        invokes.erase(std::remove_if(invokes.begin(), invokes.end(), [](auto& i) { return i->cancelled; }), invokes.end());
    }

    // --- destruction -------------------------------------------------------------------
    static void markTree(GameObject* go) {
        // Only sets flags. The memory stays, but from now on isAlive and activeInHierarchy are
        // false throughout the subtree.
        go->markDestroyed();
        for (auto& c : go->components_) c->markDestroyed();
        for (Transform* t : go->transform_->children_) markTree(t->gameObject());
    }
    // Puts parents before their children, which is also the order in which freeObject calls the
    // handlers.
    static void collectTree(GameObject* go, std::vector<GameObject*>& out) {
        out.push_back(go);
        for (Transform* t : go->transform_->children_) collectTree(t->gameObject(), out);
    }
    // Takes the subtree out of the living at once and leaves handlers and memory to
    // runDestruction. A second call for the same object does nothing.
    void queueDestroy(GameObject* go) {
        if (!go || go->destroyQueued_) return;
        bool wasAlive = go->isAlive();
        go->destroyQueued_ = true;
        markTree(go);
        destroyedObjects.push_back(go);
        // Runs after the marking, since ownerGone finds the affected routines by the marks. An
        // object that was already marked had its routines swept then.
        if (wasAlive) sweepRoutines();
    }
    void queueDestroy(Component* c) {
        if (c->destroyQueued_) return;
        c->destroyQueued_ = true;
        c->markDestroyed();
        destroyedComponents.push_back(c);
        // Stops the routines of this one component; those of its siblings go on, because their
        // object is still active.
        sweepRoutines();
    }
    static void setScene(GameObject* go, int scene) { go->scene_ = scene; }
    // onDisable comes before onDestroy, and the component is freed last, when the list that owns
    // it lets go of it.
    void freeComponent(Component* c) {
        disableComponent(c);
        call(c, "onDestroy", [c] { c->onDestroy(); });
        auto& list = c->gameObject_->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    }
    void freeObject(GameObject* go) {
        if (!objects.count(go->instanceId())) return;  // freed with an ancestor already
        std::vector<GameObject*> tree;
        collectTree(go, tree);
        // Three full passes: first every onDisable in the tree, then every onDestroy, then the
        // memory. A handler can therefore still reach the other objects of its tree.
        for (GameObject* o : tree)
            for (auto& c : o->components_) disableComponent(c.get());
        for (GameObject* o : tree)
            for (auto& c : o->components_) {
                Component* raw = c.get();
                call(raw, "onDestroy", [raw] { raw->onDestroy(); });
            }
        // Must come before the erase, or a surviving parent would keep a pointer to a freed child.
        go->transform_->detachFromParent();
        for (GameObject* o : tree) objects.erase(o->instanceId());
    }
    void runDestruction() {
        // A handler may ask for destruction again. The nested call returns at once, and the loop
        // of the outer call picks up what was queued.
        if (inDestruction) return;
        inDestruction = true;
        // Repeats because onDisable and onDestroy handlers can queue more; it ends when a round
        // leaves both queues empty.
        while (!destroyedComponents.empty() || !destroyedObjects.empty()) {
            auto comps = std::move(destroyedComponents);
            destroyedComponents.clear();
            for (Component* c : comps)
                if (objects.count(c->gameObject_->instanceId())) freeComponent(c);
            auto objs = std::move(destroyedObjects);
            destroyedObjects.clear();
            for (GameObject* go : objs) freeObject(go);
        }
        inDestruction = false;
    }

    // --- scenes ------------------------------------------------------------------------
    int creationScene() const { return buildingScene ? buildingScene : activeScene; }
    // Builds a scene right now, unlike loadScene. Returns false only for an unregistered name; a
    // builder that throws still counts as loaded.
    bool doLoad(const std::string& name, LoadSceneMode mode) {
        auto it = sceneBuilders.find(name);
        if (it == sceneBuilders.end()) {
            Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
            return false;
        }
        // The old roots go before the builder runs, so their onDestroy handlers can't touch the
        // new scene. Objects under kDontDestroyOnLoad are spared. Roots are collected first
        // because destroying them erases from the map.
        if (mode == LoadSceneMode::Single) {
            std::vector<GameObject*> doomed;
            for (auto& [id, go] : objects)
                if (go->isAlive() && !go->transform_->parent_ && go->scene_ != SceneManager::kDontDestroyOnLoad)
                    doomed.push_back(go.get());
            for (GameObject* go : doomed) queueDestroy(go);
            runDestruction();
            scenes.clear();
        }
        // Each load takes a new handle, so loading the same name twice gives two scenes that can
        // be told apart.
        Scene scene{nextSceneHandle++, name, true};
        scenes.push_back(scene);
        // An additive load leaves the active scene as it was. Its own objects still land in it,
        // through buildingScene.
        if (mode == LoadSceneMode::Single) activeScene = scene.handle;
        // Saved and restored so that a builder which loads another scene immediately goes on
        // creating objects in its own.
        int previous = buildingScene;
        buildingScene = scene.handle;
        // After an exception the scene keeps what was built so far, and sceneLoaded is still
        // raised.
        try {
            it->second(scene);
        } catch (const std::exception& e) {
            Log::exception("Exception while building scene '" + name + "': " + e.what());
        }
        buildingScene = previous;
        sceneLoaded.invoke(scene, mode);
        return true;
    }
    void processLoads() {
        // Emptied before the loop, so a load asked for by a builder or a sceneLoaded handler waits
        // for the next call.
        auto loads = std::move(pendingLoads);
        pendingLoads.clear();
        for (auto& [name, mode] : loads) doLoad(name, mode);
        int64_t frame = Time::frameCount();
        auto ops = pendingAsync;
        for (auto& op : ops) {
            // Never completes in the frame of the request. One made in frame 5 is skipped at the
            // end of frame 5 and finished at the end of frame 6, if activation is allowed.
            if (op->done_ || frame <= op->requestedFrame_) continue;
            if (op->progress_ < 0.9f) {
                op->progress_ = 0.9f;
                if (!op->allowSceneActivation) continue;
            }
            // Progress stays at 0.9 for as long as the caller withholds activation, and the
            // operation is looked at again every frame.
            if (!op->allowSceneActivation) continue;
            // An operation from completeLater has no scene to load and simply becomes done.
            if (!op->noScene_) doLoad(op->name_, op->mode_);
            op->progress_ = 1.0f;
            op->done_ = true;
        }
        pendingAsync.erase(std::remove_if(pendingAsync.begin(), pendingAsync.end(), [](auto& o) { return o->done_; }),
                           pendingAsync.end());
    }

    // --- the frame -----------------------------------------------------------------------
    void runHooks(FramePhase phase) {
        // Copied because a hook may add or remove hooks while it runs.
        auto snapshot = hooks;
        for (auto& h : snapshot)
            if (h.phase == phase) Engine::guarded("frame hook", h.fn);
    }
    // Makes a new list for each phase, by ascending instance id and then by order of attachment.
    // Components created during a phase thus join in the next one.
    std::vector<Component*> liveComponents() {
        std::vector<Component*> out;
        for (auto& [id, go] : objects) {
            if (!go->isAlive() || !go->activeInHierarchy()) continue;
            for (auto& c : go->components_)
                if (c->isAlive() && c->enabled_ && c->live_) out.push_back(c.get());
        }
        return out;
    }
    void step(float dt, float realDt) {
        // Callbacks run inside the frame, so a nested step would start a second frame in the
        // middle of their walk.
        if (inStep) {
            Log::error("Engine::step called inside a frame; ignored");
            return;
        }
        inStep = true;
        Time::advance(dt, realDt);
        MainThread::drain();
        runHooks(FramePhase::Input);
        // start runs once per component, before its first update. One that is inactive now gets
        // its start in the first frame that finds it active.
        for (Component* c : liveComponents())
            if (!c->started_ && c->isActiveAndEnabled()) {
                c->started_ = true;
                call(c, "start", [c] { c->start(); });
            }
        // The activity test is repeated at each call because an earlier callback in the same walk
        // may have disabled or destroyed the component. One attached during the start phase has no
        // started_ yet and waits for the next frame.
        for (Component* c : liveComponents())
            if (c->started_ && c->isActiveAndEnabled()) call(c, "update", [c] { c->update(); });
        // Follows update, so a condition that update makes true resumes its routine in the same
        // frame.
        runRoutines();
        runInvokes();
        runHooks(FramePhase::Tweens);
        for (Component* c : liveComponents())
            if (c->started_ && c->isActiveAndEnabled()) call(c, "lateUpdate", [c] { c->lateUpdate(); });
        runEndOfFrame();
        runHooks(FramePhase::EndOfFrame);
        // Destruction precedes the loads, so builders don't meet objects that were destroyed
        // during the frame.
        runDestruction();
        processLoads();
        inStep = false;
    }

    // Returns the world to its first state but keeps frame hooks, reset hooks and the id counter.
    // Objects go through the normal destruction, so their handlers still run.
    void reset() {
        for (auto& s : routines) kill(s);
        routines.clear();
        invokes.clear();
        // Roots are enough, as queueDestroy and freeObject take the whole subtree along.
        std::vector<GameObject*> roots;
        for (auto& [id, go] : objects)
            if (!go->transform_->parent_) roots.push_back(go.get());
        for (GameObject* go : roots) queueDestroy(go);
        runDestruction();
        // Drops whatever the destruction handlers may have created in the meantime.
        objects.clear();
        destroyedObjects.clear();
        destroyedComponents.clear();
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
    }
};

// ---------------------------------------------------------------------------------------
// Routines

RoutineState::~RoutineState() {
    // Covers a state released without having passed through finish or kill; both of those clear
    // root.
    if (root) root.destroy();
}

void RoutineState::setWait(WaitKind kind, double untilTime) {
    wait = kind;
    until = untilTime;
    // Remembers the frame in which the wait began, which ready compares with the current one.
    stamp = Time::frameCount();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    // When a nested coroutine ends, control goes straight to its parent within the same frame, and
    // current moves along so that the next resume reaches the parent. The outermost one has no
    // continuation and returns to EngineCore::resume.
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    // The child shares its parent's RoutineState, so a wait inside it suspends the routine as a
    // whole, and the scheduler resumes the innermost coroutine through current. Returning the
    // child's handle starts it at once, with no frame in between.
    child.promise().continuation = parent;
    child.promise().state = parent.promise().state;
    if (auto* s = parent.promise().state) s->current = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    // Carries a nested coroutine's exception into its parent, which can catch it around the
    // co_await.
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

void RoutineHandle::stop() { EngineCore::get().stop(state_); }

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    auto* s = detail::stateOf(h);
    s->awaited = other;
    // This count tells finish that somebody will receive the exception, so it isn't logged there.
    ++other->waiters;
    s->setWait(WaitKind::Routine);
}

void RoutineHandle::Awaiter::await_resume() {
    // Works although resume has already dropped awaited, because the awaiter holds the other state
    // itself.
    if (other && other->error) std::rethrow_exception(other->error);
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
    // The deadline is fixed when the wait begins: 0.25 s asked for at time 2.0 ends at 2.25 on the
    // game clock.
    detail::stateOf(h)->setWait(WaitKind::GameSeconds, Time::time() + seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) {
    // Measured on the real-time clock, and so compared with that same clock in ready.
    detail::stateOf(h)->setWait(WaitKind::RealSeconds, Time::realtimeSinceStartup() + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) {
    auto* s = detail::stateOf(h);
    // The condition isn't tested here; ready calls it from the next frame on, once per frame.
    s->condition = cond;
    s->setWait(WaitKind::Condition);
}

// ---------------------------------------------------------------------------------------
// Component

Component::~Component() = default;

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    // Returns a reference, so a component without an object needs a string that outlives the call.
    static const std::string none;
    return gameObject_ ? gameObject_->name() : none;
}

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Under an inactive object only the flag changes. propagate reads it and delivers awake and
    // onEnable once the object becomes active.
    if (!isAlive() || !gameObject_ || !gameObject_->activeInHierarchy()) return;
    if (e)
        EngineCore::enableComponent(this);
    else
        EngineCore::disableComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return isAlive() && enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) { return EngineCore::get().start(this, "", std::move(routine)); }

RoutineHandle Component::startRoutine(const std::string& name, Routine routine) {
    return EngineCore::get().start(this, name, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    // A handle to a routine of another owner is ignored. RoutineHandle::stop has no such test.
    if (handle.state() && handle.state()->owner.get() == this) EngineCore::get().stop(handle.state());
}

void Component::stopRoutine(const std::string& name) {
    // Copied because stopping runs destructors that may change the list. Every routine of this
    // name is stopped, not just the first.
    auto snapshot = EngineCore::get().routines;
    for (auto& s : snapshot)
        if (s->owned && s->owner.get() == this && s->name == name) EngineCore::get().stop(s);
}

void Component::stopAllRoutines() {
    auto snapshot = EngineCore::get().routines;
    for (auto& s : snapshot)
        if (s->owned && s->owner.get() == this) EngineCore::get().stop(s);
}

void Component::invoke(const std::string& name, std::function<void()> fn, float delaySeconds) {
    auto inv = std::make_shared<EngineCore::PendingInvoke>();
    inv->owner = Ref<Component>(this);
    inv->name = name;
    inv->fn = std::move(fn);
    // The delay is in game time and counts from now.
    inv->due = Time::time() + delaySeconds;
    EngineCore::get().invokes.push_back(inv);
}

void Component::invokeRepeating(const std::string& name, std::function<void()> fn, float delaySeconds, float rate) {
    invoke(name, std::move(fn), delaySeconds);
    // invoke has just appended the entry, so the last one is ours. The first call comes after
    // delaySeconds, the following ones every rate seconds.
    auto& inv = EngineCore::get().invokes.back();
    inv->repeat = true;
    inv->rate = rate;
}

void Component::cancelInvoke(const std::string& name) {
    // Entries are only flagged, because this may be called from a callback while runInvokes is at
    // work.
    for (auto& inv : EngineCore::get().invokes)
        if (inv->owner.get() == this && inv->name == name) inv->cancelled = true;
}

void Component::cancelInvoke() {
    for (auto& inv : EngineCore::get().invokes)
        if (inv->owner.get() == this) inv->cancelled = true;
}

bool Component::isInvoking(const std::string& name) const {
    // A one-shot call is flagged before its callback runs, so inside that callback the answer is
    // already false.
    for (auto& inv : EngineCore::get().invokes)
        if (!inv->cancelled && inv->owner.get() == this && inv->name == name) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(const std::string& name) : name_(name) {
    // Every object is born with its transform as the first component. It is marked awake and live
    // by hand, so enableComponent has nothing to deliver to it.
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = this;
    t->awoken_ = true;
    t->live_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::create(const std::string& name, Transform* parent) {
    auto& core = EngineCore::get();
    auto go = std::unique_ptr<GameObject>(new GameObject(name));
    GameObject* raw = go.get();
    raw->scene_ = core.creationScene();
    core.objects.emplace(raw->instanceId(), std::move(go));
    // A destroyed parent is ignored, and the object becomes a root in the scene under construction
    // or the active one.
    if (parent && parent->isAlive()) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        raw->scene_ = parent->gameObject()->scene();
    }
    return raw;
}

// Walks up to the root, so one inactive or destroyed ancestor makes the whole branch inactive.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject_->activeSelf_ || !t->gameObject_->isAlive()) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    bool before = activeInHierarchy();
    activeSelf_ = active;
    bool after = activeInHierarchy();
    // Below an inactive ancestor nothing changes in effect. The new flag is kept and counts when
    // that ancestor is activated.
    if (before == after) return;
    EngineCore::get().propagate(this, after);
    // Runs after the onDisable handlers, so they can still stop their own routines first.
    if (!after) EngineCore::get().sweepRoutines();
}

void GameObject::setActiveInternal(bool active) { activeSelf_ = active; }

// Only the root's scene_ counts. The value stored in a child may be out of date after its root has
// moved to another scene.
int GameObject::scene() const {
    const Transform* t = transform_;
    while (t->parent_) t = t->parent_;
    return t->gameObject_->scene_;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    if (!isAlive()) raw->markDestroyed();
    // Added to the list before awake runs, so awake can already find the component on its object.
    // On an inactive object awake waits for the activation.
    components_.push_back(std::move(c));
    if (isAlive() && activeInHierarchy()) EngineCore::enableComponent(raw);
}

GameObject* GameObject::find(const std::string& name) {
    auto& core = EngineCore::get();
    // A name with a slash is a path from a root, with or without a leading slash: "UI/Panel/Ok"
    // looks for a root UI and then for Panel/Ok below it. If several roots share the name, each is
    // tried until a path leads to an active object.
    if (name.find('/') != std::string::npos) {
        std::string path = name[0] == '/' ? name.substr(1) : name;
        size_t slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        for (auto& [id, go] : core.objects) {
            if (!go->isAlive() || go->transform_->parent_ || go->name_ != rootName) continue;
            Transform* t = slash == std::string::npos ? go->transform_ : go->transform_->find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    for (auto& [id, go] : core.objects)
        if (go->isAlive() && go->name_ == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

void destroy(GameObject* object) {
    if (!object) return;
    EngineCore::get().queueDestroy(object);
}

void destroy(Component* component) {
    if (!component || !component->isAlive()) return;
    // Other code dereferences transform_ without a test, so an object must never lose its
    // transform.
    if (dynamic_cast<Transform*>(component)) {
        Log::error("Destroying the transform component is not allowed; destroy its game object instead");
        return;
    }
    EngineCore::get().queueDestroy(component);
}

void destroyImmediate(GameObject* object) {
    destroy(object);
    // Inside a frame the memory may still be referenced by the frame's iteration, so the
    // free waits for the destruction step; outside a frame it happens now.
    if (!EngineCore::get().inStep) EngineCore::get().runDestruction();
}

void dontDestroyOnLoad(GameObject* object) {
    if (!object || !object->isAlive()) return;
    Transform* t = object->transform();
    if (t->parent()) {
        Log::warning("DontDestroyOnLoad only works for root GameObjects; applied to the root of '" + object->name() + "'");
        t = t->root();
    }
    // Marking the root is enough, as the scene of every descendant is read from it.
    EngineCore::setScene(t->gameObject(), SceneManager::kDontDestroyOnLoad);
}

std::vector<GameObject*> allObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    for (auto& [id, go] : EngineCore::get().objects)
        if (go->isAlive() && (includeInactive || go->activeInHierarchy())) out.push_back(go.get());
    return out;
}

// ---------------------------------------------------------------------------------------
// Transform

namespace math {

// The axis may have any length except zero, because it is normalized here.
Quaternion angleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// The rightmost factor acts first: a vector is turned about z, then x, then y. eulerAngles relies
// on this order.
Quaternion euler(float x, float y, float z) {
    return angleAxis(y, up()) * angleAxis(x, right()) * angleAxis(z, forward());
}

// Brings an angle into 0 to 360, with 360 excluded: -30 becomes 330. Values within 1e-4 of either
// end become 0, so rounding noise doesn't show up as 359.99997.
static double normalizeDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0 - 1e-4) d = 0;
    if (std::fabs(d) < 1e-4) d = 0;
    return d;
}

Vector3 eulerAngles(const Quaternion& qf) {
    glm::dquat q(qf.w, qf.x, qf.y, qf.z);
    q = glm::normalize(q);
    glm::dmat3 m = glm::mat3_cast(q);
    // GLM stores matrices by column, so this swaps the indices to allow the usual row and column
    // notation.
    auto M = [&](int r, int c) { return m[c][r]; };
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    double sx = std::clamp(-M(1, 2), -1.0, 1.0);
    double x = std::asin(sx), y, z;
    // For the y, x, z order the matrix holds -sin x at row 1, column 2, and the other two angles
    // follow from entries scaled by cos x.
    if (std::fabs(sx) < 0.9999999) {
        y = std::atan2(M(0, 2), M(2, 2));
        z = std::atan2(M(1, 0), M(1, 1));
    } else {
        // With x at 90 degrees up or down, cos x vanishes and y and z turn about the same axis. z
        // is set to 0 and y takes the whole turn, so the angles may differ from those given to
        // euler although the rotation is the same.
        z = 0;
        y = std::atan2(-M(2, 0), M(0, 0));
    }
    return Vector3(static_cast<float>(normalizeDegrees(glm::degrees(x))),
                   static_cast<float>(normalizeDegrees(glm::degrees(y))),
                   static_cast<float>(normalizeDegrees(glm::degrees(z))));
}

bool sameRotation(const Quaternion& a, const Quaternion& b, float epsilon) {
    // q and -q are the same rotation, hence the absolute value of the dot product.
    return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < epsilon;
}

float angle(const Quaternion& a, const Quaternion& b) {
    // Capped at 1 because acos of anything larger is NaN. For a quarter turn the dot product is
    // about 0.7071, acos gives 45 degrees, and doubling gives 90.
    float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

}  // namespace math

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Follows direct children by name, one per path segment, taking the first living match at each
// level. There is no backtracking: if the first "A" has no "B", a second "A" isn't tried. A
// trailing slash asks for a child with an empty name.
Transform* Transform::find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->gameObject()->isAlive() && c->gameObject()->name() == part) {
                next = c;
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur == this ? nullptr : cur);
}

int Transform::getSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The range is checked after the removal, so the index refers to the list without this
    // transform. With three siblings, 3 is lowered to 2, the last place; setAsLastSibling relies
    // on that.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::setAsLastSibling() {
    if (parent_) setSiblingIndex(parent_->childCount());
}

// A transform counts as a child of itself, which setParent uses to refuse both itself and its
// descendants.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Only the links are cut. The scene, the local values and the callbacks are the caller's
    // concern.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
}

// Reaches the whole subtree, parents first, because the chain of ancestors has changed for every
// object in it.
static void notifyParentChanged(Transform* t) {
    std::vector<Component*> comps;
    for (auto& c : t->gameObject()->components()) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->isAlive()) EngineCore::call(c, "onTransformParentChanged", [c] { c->onTransformParentChanged(); });
    auto kids = t->children();
    for (Transform* k : kids) notifyParentChanged(k);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(this)) {
        Log::error("Cannot make '" + name() + "' a child of its own descendant '" + parent->name() + "'");
        return;
    }
    GameObject* go = gameObject();
    // State, scene and world values must all be read before detaching, since each of them is
    // worked out through the old parent.
    bool before = go->activeInHierarchy();
    int scene = go->scene();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    detachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
    } else {
        // As a root the object now answers for its own scene, so it takes over the one it had
        // through its old root.
        go->scene_ = scene;
    }
    // Without this the local values stay as they are, and the object moves to the same place
    // relative to its new parent.
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1);
        // A world scale of 2 under a parent of scale 4 gives a local scale of 0.5. A parent scale
        // of nearly zero gives 0 and not infinity.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
        localScale_ = Vector3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
    }
    bool after = go->activeInHierarchy();
    // Moving under or out of an inactive parent has the same effect as setActive, including the
    // stop of routines.
    if (before != after) {
        EngineCore::get().propagate(go, after);
        if (!after) EngineCore::get().sweepRoutines();
    }
    notifyParentChanged(this);
}

void Transform::setLocalRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }

// Scales first, then rotates, then translates, as seen from the point being transformed.
Matrix4x4 Transform::localMatrix() const {
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), localPosition_);
    m = m * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Nothing is cached: each call multiplies up to the root, so its cost grows with the depth.
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

Matrix4x4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void Transform::setPosition(const Vector3& p) {
    // The world position is turned into the parent's space; for a root both are the same.
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent times local, so the local part is the inverse of the parent's
    // rotation times the wanted one.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
}

// Multiplies the scales axis by axis and ignores rotation, so it is only approximate for a rotated
// child of an unevenly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vector3 Transform::transformPoint(const Vector3& p) const {
    // A fourth component of 1 lets the translation count; the vector versions below use 0 to leave
    // it out.
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::inverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::transformVector(const Vector3& v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0.0f)); }

Vector3 Transform::inverseTransformVector(const Vector3& v) const {
    return Vector3(worldToLocalMatrix() * Vector4(v, 0.0f));
}

void Transform::rotate(const Vector3& e, Space space) {
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * math::euler(e));
    else
        setRotation(math::euler(e) * rotation());
}

void Transform::rotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    // The same turn is applied to the offset from the point and to the orientation. About the
    // origin, 90 degrees around y moves (1,0,0) to (0,0,-1).
    Quaternion q = math::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(const Vector3& d, Space space) {
    // The step is added in world space, so the parent's scale doesn't stretch it.
    setPosition(position() + (space == Space::Self ? transformDirection(d) : d));
}

void Transform::lookAt(const Vector3& target, const Vector3& worldUp) {
    Vector3 dir = target - position();
    // A target at the same place gives no direction, and normalizing a zero vector would give NaN.
    // The rotation is then left alone.
    if (glm::length(dir) < 1e-6f) return;
    // Left-handed, so the local +z axis ends up facing the target. worldUp only settles the roll
    // and must not be parallel to the direction.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

// ---------------------------------------------------------------------------------------
// Scenes

void SceneManager::registerScene(const std::string& name, Builder builder) {
    // Registering a name again replaces its builder.
    EngineCore::get().sceneBuilders[name] = std::move(builder);
}

bool SceneManager::hasScene(const std::string& name) { return EngineCore::get().sceneBuilders.count(name) > 0; }

void SceneManager::loadScene(const std::string& name, LoadSceneMode mode) {
    auto& core = EngineCore::get();
    if (!core.sceneBuilders.count(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    // Only queued. The load happens in processLoads, which a step calls after destruction, so the
    // caller's objects survive the rest of the frame.
    core.pendingLoads.emplace_back(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto& core = EngineCore::get();
    auto op = std::make_shared<AsyncOperation>();
    op->name_ = name;
    op->mode_ = mode;
    op->requestedFrame_ = Time::frameCount();
    if (!core.sceneBuilders.count(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded because it is not registered");
        op->failed_ = true;
        // Already done, so code that waits for the operation doesn't hang; failed_ marks the
        // difference from a real load.
        op->done_ = true;
        return op;
    }
    core.pendingAsync.push_back(op);
    return op;
}

void SceneManager::loadSceneImmediately(const std::string& name, LoadSceneMode mode) {
    // Runs the builder before returning. With Single mode the old objects are queued for
    // destruction within this call, so the caller must not go on using them.
    EngineCore::get().doLoad(name, mode);
}

Scene SceneManager::activeScene() { return sceneByHandle(EngineCore::get().activeScene); }

std::vector<Scene> SceneManager::loadedScenes() { return EngineCore::get().scenes; }

Scene SceneManager::sceneByHandle(int handle) {
    if (handle == kDontDestroyOnLoad) return Scene{kDontDestroyOnLoad, "DontDestroyOnLoad", true};
    for (auto& s : EngineCore::get().scenes)
        if (s.handle == handle) return s;
    // An unknown handle gives a default Scene, not an error.
    return Scene{};
}

std::vector<GameObject*> SceneManager::rootObjects(const Scene& scene) {
    std::vector<GameObject*> out;
    for (auto& [id, go] : EngineCore::get().objects)
        if (go->isAlive() && !go->transform()->parent() && go->scene() == scene.handle) out.push_back(go.get());
    return out;
}

// Gives an operation that loads nothing and is completed by processLoads, no earlier than the
// frame after this one.
std::shared_ptr<AsyncOperation> SceneManager::completeLater() {
    auto op = std::make_shared<AsyncOperation>();
    op->requestedFrame_ = Time::frameCount();
    op->noScene_ = true;
    EngineCore::get().pendingAsync.push_back(op);
    return op;
}

Event<const Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return EngineCore::get().sceneLoaded; }

void SceneManager::processPendingLoads() { EngineCore::get().processLoads(); }

// Nothing to do here, since EngineCore::reset clears the scenes.
void SceneManager::resetForTests() {}

// ---------------------------------------------------------------------------------------
// Templates

void Templates::registerTemplate(const std::string& name, Factory factory) {
    EngineCore::get().templates[name] = std::move(factory);
}

bool Templates::has(const std::string& name) { return EngineCore::get().templates.count(name) > 0; }

GameObject* Templates::instantiate(const std::string& name, Transform* parent) {
    auto& t = EngineCore::get().templates;
    auto it = t.find(name);
    if (it == t.end()) {
        Log::error("Template '" + name + "' is not registered");
        return nullptr;
    }
    // The root already stands under its parent when the factory runs. If it is active there, each
    // component wakes as it is attached, before the factory has finished with it.
    GameObject* root = GameObject::create(name, parent);
    try {
        it->second(root);
    } catch (const std::exception& e) {
        // After an exception the partly built object is still returned; only an unknown name gives
        // null.
        Log::exception("Exception while building template '" + name + "': " + e.what());
    }
    return root;
}

std::vector<std::string> Templates::names() {
    std::vector<std::string> out;
    for (auto& [n, f] : EngineCore::get().templates) out.push_back(n);
    return out;
}

void Templates::resetForTests() { EngineCore::get().templates.clear(); }

// ---------------------------------------------------------------------------------------
// Engine

void Engine::step(float dt, float realDt) {
    // The thread that makes the first step is taken as the main thread.
    static bool marked = false;
    if (!marked) {
        MainThread::markCurrent();
        marked = true;
    }
    EngineCore::get().step(dt, realDt);
}

int Engine::addFrameHook(FramePhase phase, std::function<void()> hook) {
    // Hooks of one phase run in the order in which they were added.
    auto& core = EngineCore::get();
    int id = core.nextHookId++;
    core.hooks.push_back({id, phase, std::move(hook)});
    return id;
}

void Engine::removeFrameHook(int id) {
    auto& h = EngineCore::get().hooks;
    h.erase(std::remove_if(h.begin(), h.end(), [id](auto& x) { return x.id == id; }), h.end());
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
    // Workers come to rest first, so none of their jobs is still running while the objects are
    // torn down.
    Workers::waitIdle();
    EngineCore::get().reset();
    // Reset hooks run once the objects are gone and before the clocks are reset. They work from a
    // copy, as a hook may add or remove others.
    auto hooks = EngineCore::get().resetHooks;
    for (auto& [id, fn] : hooks) guarded("reset hook", fn);
    Time::resetForTests();
    Application::resetForTests();
    Random::resetForTests();
    MainThread::resetForTests();
    Device::resetForTests();
    Settings::resetForTests();
    Workers::resetForTests();
}

RoutineHandle Engine::startRoutine(Routine routine, const std::string& name) {
    // Without an owner, only its handle, its own end or a reset stops the routine.
    return EngineCore::get().start(nullptr, name, std::move(routine));
}

// Counts by the done flag, since finished routines stay in the list for a while.
size_t Engine::runningRoutines() {
    size_t n = 0;
    for (auto& s : EngineCore::get().routines)
        if (!s->done) ++n;
    return n;
}

size_t Engine::objectCount() {
    size_t n = 0;
    for (auto& [id, go] : EngineCore::get().objects)
        if (go->isAlive()) ++n;
    return n;
}

void Engine::guarded(const char* what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::exception(std::string("Exception in ") + what + ": " + e.what());
    } catch (...) {
        Log::exception(std::string("Exception in ") + what);
    }
}

}  // namespace engine
