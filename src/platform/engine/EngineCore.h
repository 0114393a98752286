#pragma once
// The engine's store and scheduler, shared by the engine's own source files (objects
// and lifecycle, transforms, routines and timers, scenes, the frame loop). Not for
// callers: they use Engine, GameObject, Component, SceneManager and the waits.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/BlockCache.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/engine/TypeName.h"

namespace engine {

// A short list kept on the stack, on the heap once it outgrows N: the copies a walk over
// a subtree or an object's components takes (callbacks may change the live lists).
template <typename T, size_t N>
class ShortList {
public:
    ShortList() = default;
    ShortList(const ShortList&) = delete;
    ShortList& operator=(const ShortList&) = delete;
    void push_back(T v) {
        if (heap_.empty() && size_ < N) {
            inline_[size_++] = v;
            return;
        }
        if (heap_.empty()) heap_.assign(inline_, inline_ + size_);
        heap_.push_back(v);
        ++size_;
    }
    void pop_back() {
        --size_;
        if (!heap_.empty()) heap_.pop_back();
    }
    bool empty() const { return size_ == 0; }
    size_t size() const { return size_; }
    T* begin() { return heap_.empty() ? inline_ : heap_.data(); }
    T* end() { return begin() + size_; }
    T& back() { return begin()[size_ - 1]; }

private:
    T inline_[N];
    std::vector<T> heap_;
    size_t size_ = 0;
};

// The top-level record of a started routine (nested routines share their root's).
struct RoutineState {
    std::string name;
    Ref<Component> owner;
    bool owned = false;  // false for routines started on the engine itself
    Routine::Handle root;
    Routine::Handle current;
    WaitKind wait = WaitKind::None;
    double until = 0;        // deadline of a seconds wait
    int64_t frameStamp = 0;  // frame in which the current wait began
    uint64_t tickStamp = 0;  // scheduler tick at which the current wait began
    uint64_t waitSeq = 0;    // names the current wait; queue entries of older waits are stale
    std::function<bool()> condition;
    std::exception_ptr waitError;  // thrown by the condition; rethrown in the routine
    std::shared_ptr<RoutineState> awaited;
    std::vector<std::weak_ptr<RoutineState>> awaitedBy;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    bool stopped = false;
    bool errorReported = false;  // rethrown in an awaiter or logged
    int waiters = 0;
    // Resumed from a next-frame wait, it waited for the next frame again: a poll that a
    // zero-length frame does not move on (idle runs do not count it as progress).
    bool repolling = false;
    std::exception_ptr error;

    // Provided, so that a record made by allocate_shared is not zeroed whole before each
    // member takes its initial value.
    RoutineState() {}
    ~RoutineState();
};

namespace detail {
struct PendingInvoke {
    Ref<Component> owner;
    std::string name;
    std::function<void()> fn;
    double due = 0;
    float rate = 0;
    bool repeat = false;
    bool cancelled = false;
    uint64_t seq = 0;
};
}  // namespace detail

// Components of one frame phase, in object then component creation order. Removal
// leaves a hole (the component knows its place); holes go and new members are sorted in
// before the phase runs.
class PhaseList {
public:
    explicit PhaseList(int which) : which_(which) {}
    void add(Component* c);
    void remove(Component* c);
    // Compacts and sorts; returns the members to walk (may gain holes while walked).
    std::vector<Component*>& prepare() {
        if (holes_ == 0 && !unsorted_) return items_;  // most frames: nothing came or went
        return compact();
    }
    void clear();
    size_t size() const { return items_.size() - holes_; }

    // A walk that takes back members in their place (putBack): the frame's update phase.
    // While it runs, `at` is the member being walked and `end` the walk's end.
    static constexpr size_t kNotWalking = ~size_t{0};
    std::vector<Component*>& beginWalk() {
        auto& list = prepare();
        walkEnd_ = list.size();
        return list;
    }
    size_t walkEnd() const { return walkEnd_; }
    void walkAt(size_t i) { walkAt_ = i; }
    void endWalk() {
        walkAt_ = kNotWalking;
        walkEnd_ = 0;
    }
    // Takes back a member that left by itself while it had nothing to do, as if it had never
    // left: while a walk runs, one whose place is still ahead is walked in it, in its place.
    void putBack(Component* c);

private:
    std::vector<Component*>& compact();
    int which_;
    std::vector<Component*> items_;
    size_t holes_ = 0;
    bool unsorted_ = false;
    size_t firstUnsorted_ = 0;  // while unsorted_: the members before it are in order
    size_t walkAt_ = kNotWalking;
    size_t walkEnd_ = 0;
};

class EngineCore {
public:
    // The engine's calls ask for it many times a frame: once made, it is a load.
    static EngineCore& get() {
        if (EngineCore* c = instance_.load(std::memory_order_acquire)) [[likely]]
            return *c;
        return make();
    }

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    struct Source {
        int id;
        Engine::TimeSource source;
    };
    struct Timed {
        double due;
        uint64_t seq;
        std::shared_ptr<RoutineState> routine;
        std::shared_ptr<detail::PendingInvoke> invoke;
        uint64_t waitSeq;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };

    // --- objects ---
    // Its nodes come from a block cache: one is made and freed with every object.
    std::map<uint64_t, std::unique_ptr<GameObject>, std::less<uint64_t>,
             BlockCache<std::pair<const uint64_t, std::unique_ptr<GameObject>>>>
        objects;
    std::vector<GameObject*> destroyedObjects;
    std::vector<Component*> destroyedComponents;
    std::vector<GameObject*> destroyedObjectsRun;  // the queues as the destruction step walks them
    std::vector<Component*> destroyedComponentsRun;
    PhaseList starters{0}, updaters{1}, lateUpdaters{2};
    bool inDestruction = false;

    // --- routines and timers ---
    std::vector<std::shared_ptr<RoutineState>> engineRoutines;  // started on the engine
    std::vector<std::shared_ptr<RoutineState>> frameWaiters;    // next frame or condition
    std::vector<std::shared_ptr<RoutineState>> endOfFrameWaiters;
    std::vector<std::shared_ptr<RoutineState>> ready;  // the routine they awaited ended
    std::vector<Timed> gameQueue, realQueue;           // heaps, earliest first
    uint64_t nextSeq = 1;
    uint64_t tick = 1;
    size_t liveRoutines = 0;
    uint64_t activity = 0;  // resumes and calls, so idle runs see progress
    uint64_t repolls = 0;   // resumes of polls that waited for the next frame again (counted in activity too)
    // Records whose wait is a condition (or more: never fewer): deadlines of a frame
    // recheck conditions only when there are some. A wait begins on a record that waits
    // for nothing (its resume or start ended the last), and ends in resume or kill.
    size_t conditionWaits = 0;
    void beginWait(RoutineState& s, WaitKind kind) {
        if (kind == WaitKind::Condition) ++conditionWaits;
        s.wait = kind;
    }
    void endWait(RoutineState& s) {
        if (s.wait == WaitKind::Condition && conditionWaits) --conditionWaits;
        s.wait = WaitKind::None;
    }

    // --- frame ---
    std::vector<Hook> hooks;
    std::vector<std::pair<int, std::function<void()>>> resetHooks;
    std::vector<Source> sources;
    // The hooks and time sources as a walk over them sees them: a copy made again only
    // after a change (a callback may add or remove one while the walk runs), so a frame
    // does not copy every callback several times a deadline. A removed callback's copy
    // is let go once no walk uses it; a walk begun inside another makes its own copy.
    struct Walked {
        uint64_t version = 0;  // counts changes to the live list
        uint64_t copied = ~uint64_t{0};
        int walking = 0;
    };
    // The hooks are copied by phase: a phase's walk sees only its own.
    static constexpr size_t kPhases = 3;
    std::vector<Hook> walkedHooks[kPhases];
    std::vector<Source> walkedSources;
    Walked hooksWalk[kPhases], sourcesWalk;
    template <typename T, typename F>
    static void walk(const std::vector<T>& live, std::vector<T>& copy, Walked& w, F&& each) {
        walkWhere(live, copy, w, [](const T&) { return true; }, std::forward<F>(each));
    }
    // The same over the members that `keep` takes (the copy holds only those).
    template <typename T, typename K, typename F>
    static void walkWhere(const std::vector<T>& live, std::vector<T>& copy, Walked& w, K&& keep, F&& each) {
        if (w.walking > 0) {
            std::vector<T> own;
            for (auto& x : live)
                if (keep(x)) own.push_back(x);
            for (auto& x : own) each(x);
            return;
        }
        if (w.copied != w.version) {
            copy.clear();
            for (auto& x : live)
                if (keep(x)) copy.push_back(x);
            w.copied = w.version;
        }
        struct Leave {
            std::vector<T>& copy;
            Walked& w;
            ~Leave() {
                if (--w.walking == 0 && w.copied != w.version) dropCopy(copy, w);
            }
        } leave{copy, w};
        ++w.walking;
        for (auto& x : copy) each(x);
    }
    template <typename T>
    static void dropCopy(std::vector<T>& copy, Walked& w) {
        copy.clear();
        w.copied = ~uint64_t{0};
    }
    // After a change to a live list: a removed callback is let go now when no walk uses it.
    template <typename T>
    static void changed(std::vector<T>& copy, Walked& w) {
        ++w.version;
        if (w.walking == 0) dropCopy(copy, w);
    }
    // Scratch lists of the frame's waits, kept for their capacity.
    std::vector<std::shared_ptr<RoutineState>> waitersRun, waitersKept, endOfFrameRun;
    int nextHookId = 1;
    bool inStep = false;
    bool inDeadlines = false;
    double fraction = 0;
    Engine::FrameSpan span;

    // --- scenes ---
    std::map<std::string, SceneManager::Builder> sceneBuilders;
    std::vector<Scene> scenes;
    int activeScene = 1;
    int nextSceneHandle = 2;
    int buildingScene = 0;  // while a builder runs, new roots go here
    std::vector<std::pair<std::string, LoadSceneMode>> pendingLoads;
    std::vector<std::shared_ptr<AsyncOperation>> pendingAsync;
    Event<const Scene&, LoadSceneMode> sceneLoaded;
    std::map<std::string, Templates::Factory> templates;

    EngineCore() { scenes.push_back(Scene{1, "Main", true}); }

private:
    [[gnu::noinline]] static EngineCore& make() {
        static EngineCore core;
        instance_.store(&core, std::memory_order_release);
        return core;
    }
    static inline std::atomic<EngineCore*> instance_{nullptr};

public:

    // A component callback, caught and logged at exception level.
    template <typename F>
    static void call(const Component* c, const char* what, F&& f) {
        callNamed(c, what, nullptr, std::forward<F>(f));
    }
    // The same, with the callback's name in two parts (joined only for the log line).
    template <typename F>
    static void callNamed(const Component* c, const char* what, const std::string* name, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::exception(std::string("Exception in ") + shortTypeName(typeid(*c)) + "." + what +
                           (name ? *name : std::string()) + " on '" + c->name() + "': " + e.what());
        } catch (...) {
            Log::exception(std::string("Exception in ") + shortTypeName(typeid(*c)) + "." + what +
                           (name ? *name : std::string()) + " on '" + c->name() + "'");
        }
    }

    // Engine::guarded without a std::function made for each call (the frame's hot calls).
    template <typename F>
    static void guardedCall(const char* what, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::exception(std::string("Exception in ") + what + ": " + e.what());
        } catch (...) {
            Log::exception(std::string("Exception in ") + what);
        }
    }

    // objects and lifecycle (Objects.cpp)
    void enableComponent(Component* c);
    // A component whose update left the update list because it had nothing to do, put back
    // when it has again: updated from where it would have been had it never left.
    void resumeUpdatesInPlace(Component* c) {
        if (!c->skipsUpdate_) return;
        c->skipsUpdate_ = false;
        if (c->live_ && c->isAlive()) updaters.putBack(c);
    }
    void disableComponent(Component* c);
    static void refreshActive(GameObject* go);
    void propagate(GameObject* go, bool nowActive);
    void stopRoutinesBelow(GameObject* go);
    void queueDestroy(GameObject* go);
    void queueDestroy(Component* c);
    void leavePhases(Component* c);
    void freeComponent(Component* c);
    void freeObject(GameObject* go);
    void runDestruction();
    static void setScene(GameObject* go, int scene) { go->scene_ = scene; }
    static void detach(Transform* t);
    static bool setChildOrder(Transform* parent, const std::vector<Transform*>& order);
    static void dropInvokes(Component* c);

    // routines and timers (Routines.cpp)
    RoutineHandle start(Component* owner, const std::string& name, Routine r);
    void stop(const std::shared_ptr<RoutineState>& s);
    void kill(const std::shared_ptr<RoutineState>& s);
    void finish(const std::shared_ptr<RoutineState>& s);
    void resume(const std::shared_ptr<RoutineState>& s, std::shared_ptr<RoutineState>* take = nullptr);
    void resumeHere(const std::shared_ptr<RoutineState>& s, std::shared_ptr<RoutineState>* take);
    void stopAll(Component* c);
    std::shared_ptr<RoutineState> recordOf(const RoutineState* s);
    void schedule(const std::shared_ptr<RoutineState>& s, std::shared_ptr<RoutineState>* take = nullptr);
    void schedule(const std::shared_ptr<detail::PendingInvoke>& inv);
    void runFrameWaiters();
    void runReady();
    void recheckConditions();
    void runDeadlines();
    void runEndOfFrame();
    bool checkCondition(const std::shared_ptr<RoutineState>& s);
    // The earliest engine deadline as a fraction of the current frame (inf when none).
    double nextTimedFraction();
    void handleTimed();
    // Step seconds until the next deadline from now (inf when none).
    double secondsToNextDeadline();
    // Queues shorter than this are not looked at for stale entries.
    static constexpr size_t kCompactedQueue = 64;
    void compactQueues();
    void clearRoutines();

    // scenes (Scenes.cpp)
    int creationScene() const { return buildingScene ? buildingScene : activeScene; }
    bool doLoad(const std::string& name, LoadSceneMode mode);
    void processLoads();

    // the frame (Frame.cpp)
    void runHooks(FramePhase phase);
    void runHooksWalk(FramePhase phase);
    // Started and live (onEnable delivered), read together: the two flags sit side by side.
    static bool startedAndLive(const Component* c) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        static_assert(offsetof(Component, live_) == offsetof(Component, started_) + 1, "the flags sit side by side");
#pragma GCC diagnostic pop
        uint16_t both;
        std::memcpy(&both, &c->started_, sizeof both);
        return both == 0x0101;
    }
    // exactSeconds >= 0: the clocks advance by exactly that many (unscaled) seconds, dt
    // and realDt being its float roundings (a frame that ends on a deadline).
    void step(float dt, float realDt, double exactSeconds = -1);
    bool exactSpan = false;  // the current frame ends exactly on a deadline
    // How far past the frame's end a routine's deadline is still taken in it.
    double dueSlack() const;
    void reset();
    void destroyAll();
    bool ownerGone(const RoutineState& s) const {
        if (!s.owned) return false;
        Component* c = s.owner.get();
        return !c || !c->gameObject()->activeInHierarchy();
    }
};

std::string describeException(const std::exception_ptr& e);

}  // namespace engine
