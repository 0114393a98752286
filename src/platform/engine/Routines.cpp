// Routines and timers: routine records, waits, delayed calls and the frame's deadlines.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/BlockCache.h"
#include "platform/engine/EngineCore.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-6;
// A frame that ends on a deadline (exact clocks) takes only what is due by its end, to
// the double rounding of the clocks.
constexpr double kExactSlack = 1e-11;
constexpr double kNever = std::numeric_limits<double>::infinity();
// Deadlines handled in one frame beyond this are a runaway (a repeat of a tiny rate, a
// wait loop of tiny waits): the rest waits for the next frame, with a logged error.
constexpr int kMaxDeadlinesPerStep = 1000000;

EngineCore& core() { return EngineCore::get(); }

// The fraction of the frame at which a clock reaches a value.
double fractionOf(double value, double from, double to) {
    if (to > from) return (value - from) / (to - from);
    return value <= from + kTimeEpsilon ? 0.0 : kNever;
}
}  // namespace

std::string describeException(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

// ---------------------------------------------------------------------------------------
// Records and waits

RoutineState::~RoutineState() {
    if (root) root.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    child.promise().continuation = parent;
    child.promise().state = parent.promise().state;
    if (auto* s = parent.promise().state) s->current = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

bool RoutineHandle::isDone() const { return !state_ || state_->done; }
bool RoutineHandle::failed() const { return state_ && state_->error != nullptr; }
const std::string& RoutineHandle::name() const {
    static const std::string none;
    return state_ ? state_->name : none;
}
void RoutineHandle::stop() { core().stop(state_); }

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !other || other->done; }

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    s->awaited = other;
    ++other->waiters;
    // The awaiting record is found through its owner's list or the engine's.
    std::shared_ptr<RoutineState> self = core().recordOf(s);
    if (self) other->awaitedBy.push_back(self);
    core().beginWait(*s, WaitKind::Routine);
    ++s->waitSeq;
}

void RoutineHandle::Awaiter::await_resume() {
    if (other && other->error) {
        other->errorReported = true;
        std::rethrow_exception(other->error);
    }
}

namespace detail {

void setWait(Routine::Handle h, WaitKind kind, double seconds) {
    RoutineState* s = h.promise().state;
    if ((kind == WaitKind::GameSeconds || kind == WaitKind::RealSeconds) && !(seconds > 0)) kind = WaitKind::NextFrame;
    EngineCore& c = core();
    c.beginWait(*s, kind);
    ++s->waitSeq;
    s->frameStamp = Time::frameCount();
    s->tickStamp = c.tick;
    // Counted from the current clock, which reads the previous deadline while it is
    // handled: a chain of waits does not drift with the frame step.
    if (kind == WaitKind::GameSeconds) s->until = Time::time() + seconds;
    if (kind == WaitKind::RealSeconds) s->until = Time::realtimeSinceStartup() + seconds;
}

void setConditionWait(Routine::Handle h, std::function<bool()> condition) {
    RoutineState* s = h.promise().state;
    s->condition = std::move(condition);
    setWait(h, WaitKind::Condition);
}

void rethrowWaitError(Routine::Handle h) {
    RoutineState* s = h.promise().state;
    if (!s || !s->waitError) return;
    auto e = s->waitError;
    s->waitError = nullptr;
    std::rethrow_exception(e);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Start, resume, stop

namespace {
// Keeps the order of the rest; the dropped holds are let go from the end (swaps move no count).
void eraseFrom(std::vector<std::shared_ptr<RoutineState>>& v, const RoutineState* s) {
    size_t kept = 0;
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        if (v[i].get() == s) continue;
        if (kept != i) v[kept].swap(v[i]);
        ++kept;
    }
    while (v.size() > kept) v.pop_back();
}

[[gnu::noinline]] void growRecords(std::vector<std::shared_ptr<RoutineState>>& v) {
    v.reserve(v.capacity() < 16 ? 32 : v.capacity() * 2);
}

// Puts a record on a list of waits: with `take`, the place that holds it hands its hold
// over (no count to raise and lower again).
[[gnu::always_inline]] inline void appendRecord(std::vector<std::shared_ptr<RoutineState>>& v,
                                                std::shared_ptr<RoutineState>* take,
                                                const std::shared_ptr<RoutineState>& s) {
    if (v.size() == v.capacity()) [[unlikely]]
        growRecords(v);
    if (take)
        v.emplace_back(std::move(*take));
    else
        v.emplace_back(s);
}
}  // namespace

std::shared_ptr<RoutineState> EngineCore::recordOf(const RoutineState* s) {
    if (s->owned) {
        if (Component* c = s->owner.get())
            for (auto& r : c->routines_)
                if (r.get() == s) return r;
    } else {
        for (auto& r : engineRoutines)
            if (r.get() == s) return r;
    }
    return nullptr;
}

void EngineCore::kill(const std::shared_ptr<RoutineState>& s) {
    if (s->done && !s->root) return;
    bool wasDone = s->done;
    s->done = true;
    s->stopped = true;
    if (!wasDone && liveRoutines) --liveRoutines;
    if (s->awaited) {
        auto awaited = std::move(s->awaited);
        s->awaited.reset();
        --awaited->waiters;
        // The failure it was waiting to receive has nobody left to reach: log it.
        if (awaited->done && awaited->error && !awaited->errorReported && awaited->waiters <= 0) {
            awaited->errorReported = true;
            Log::exception("Exception in routine" + (awaited->name.empty() ? std::string() : " '" + awaited->name + "'") +
                           " (its awaiter was stopped): " + describeException(awaited->error));
        }
    }
    ++s->waitSeq;
    endWait(*s);
    s->condition = nullptr;
    if (s->root) {
        auto h = s->root;
        s->root = nullptr;
        s->current = nullptr;
        h.destroy();
    }
    for (auto& w : s->awaitedBy)
        if (auto r = w.lock()) ready.push_back(r);
    s->awaitedBy.clear();
}

void EngineCore::stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done) return;
    if (s->running)
        s->stopRequested = true;
    else
        kill(s);
}

void EngineCore::finish(const std::shared_ptr<RoutineState>& s) {
    s->done = true;
    if (liveRoutines) --liveRoutines;
    s->error = s->root.promise().exception;
    auto h = s->root;
    s->root = nullptr;
    s->current = nullptr;
    h.destroy();
    if (s->awaited) {
        --s->awaited->waiters;
        s->awaited.reset();
    }
    if (s->error && s->waiters <= 0) {
        s->errorReported = true;
        std::string where = s->owned ? (s->owner ? " on '" + s->owner->name() + "'" : std::string(" on a destroyed object"))
                                     : "";
        Log::exception("Exception in routine" + (s->name.empty() ? std::string() : " '" + s->name + "'") + where + ": " +
                       describeException(s->error));
    }
    for (auto& w : s->awaitedBy)
        if (auto r = w.lock()) ready.push_back(r);
    s->awaitedBy.clear();
}

// The resume itself, inlined into the frame's walks: most resumes are polls of the next
// frame, which put their record straight back on the list of the frame's waits.
[[gnu::always_inline]] inline void EngineCore::resumeHere(const std::shared_ptr<RoutineState>& s,
                                                           std::shared_ptr<RoutineState>* take) {
    RoutineState* const st = s.get();  // `s` may be taken by the list its next wait goes to
    if (st->done || !st->current) return;
    ++activity;
    const bool fromNextFrame = st->wait == WaitKind::NextFrame;
    st->running = true;
    endWait(*st);
    ++st->waitSeq;
    if (st->condition) st->condition = nullptr;
    if (st->awaited) [[unlikely]] {
        --st->awaited->waiters;
        st->awaited.reset();
    }
    st->current.resume();
    st->running = false;
    const WaitKind next = st->wait;
    st->repolling = fromNextFrame && next == WaitKind::NextFrame && !st->done;
    if (st->repolling) ++repolls;
    if (st->root && st->root.done()) {
        finish(s);
    } else if (st->stopRequested) {
        kill(s);
    } else if (next == WaitKind::NextFrame || next == WaitKind::Condition) [[likely]] {
        appendRecord(frameWaiters, take, s);
        if (!st->done) return;
    } else {
        schedule(s, take);
    }
    // Drop finished records from their lists.
    if (st->done) {
        if (st->owned) {
            if (Component* c = st->owner.get()) eraseFrom(c->routines_, st);
        } else {
            eraseFrom(engineRoutines, st);
        }
    }
}

void EngineCore::resume(const std::shared_ptr<RoutineState>& s, std::shared_ptr<RoutineState>* take) {
    resumeHere(s, take);
}

RoutineHandle EngineCore::start(Component* owner, const std::string& name, Routine r) {
    if (!r.valid()) return RoutineHandle();
    auto s = std::allocate_shared<RoutineState>(BlockCache<RoutineState>{});
    if (!name.empty()) s->name = name;
    s->owned = owner != nullptr;
    s->owner = Ref<Component>(owner);
    s->root = r.release();
    s->current = s->root;
    s->root.promise().state = s.get();
    if (owner && (!owner->isAlive() || !owner->gameObject()->activeInHierarchy())) {
        Log::warning("Coroutine couldn't be started because the game object '" + owner->name() + "' is inactive!");
        ++liveRoutines;  // kill counts it down
        kill(s);
        return RoutineHandle(std::move(s));
    }
    if (owner)
        owner->routines_.push_back(s);
    else
        engineRoutines.push_back(s);
    ++liveRoutines;
    resume(s);
    return RoutineHandle(std::move(s));
}

void EngineCore::stopAll(Component* c) {
    if (c->routines_.empty()) [[likely]]
        return;  // most components that go never started one: this stays a test and a return
    [](EngineCore& core, Component* c) __attribute__((noinline)) {
        auto list = std::move(c->routines_);
        c->routines_.clear();
        for (auto& s : list) core.stop(s);
        // Routines that were running keep their place until their step returns.
        for (auto& s : list)
            if (!s->done) c->routines_.push_back(s);
    }(*this, c);
}

// Puts a routine that just suspended where its wait will find it. With `take` (the walk
// of the frame's waiters passes the place that holds `s`), a list of the frame's waits
// takes that hold over instead of a copy: the record is held all the same.
void EngineCore::schedule(const std::shared_ptr<RoutineState>& s, std::shared_ptr<RoutineState>* take) {
    switch (s->wait) {
        case WaitKind::NextFrame:
        case WaitKind::Condition: appendRecord(frameWaiters, take, s); break;
        case WaitKind::EndOfFrame: appendRecord(endOfFrameWaiters, take, s); break;
        case WaitKind::GameSeconds:
        case WaitKind::RealSeconds: {
            // Read through the record: `s` may be the hold that `take` hands over.
            RoutineState* const st = s.get();
            auto& q = st->wait == WaitKind::GameSeconds ? gameQueue : realQueue;
            // Braced: clang 14 has no parenthesized aggregate initialization.
            q.push_back(Timed{st->until, nextSeq++, take ? std::move(*take) : s, nullptr, st->waitSeq});
            std::push_heap(q.begin(), q.end(), Later{});
            break;
        }
        case WaitKind::Routine:
            if (!s->awaited || s->awaited->done) ready.push_back(s);
            break;
        default: break;
    }
}

void EngineCore::schedule(const std::shared_ptr<detail::PendingInvoke>& inv) {
    inv->seq = nextSeq++;
    gameQueue.push_back({inv->due, inv->seq, nullptr, inv, inv->seq});
    std::push_heap(gameQueue.begin(), gameQueue.end(), Later{});
}

// ---------------------------------------------------------------------------------------
// Running waits

bool EngineCore::checkCondition(const std::shared_ptr<RoutineState>& s) {
    try {
        return s->condition && s->condition();
    } catch (...) {
        // The error belongs to the routine: it is rethrown where it waits.
        s->waitError = std::current_exception();
        return true;
    }
}

// Flattened: its walk puts most records straight back on the list, a push that must not be a call.
[[gnu::flatten]] void EngineCore::runFrameWaiters() {
    int64_t frame = Time::frameCount();
    // Scratch lists kept for their capacity: no allocation in a frame like the last.
    auto& list = waitersRun;
    auto& keep = waitersKept;
    list.swap(frameWaiters);
    for (auto& s : list) {
        if (s->done || (s->wait != WaitKind::NextFrame && s->wait != WaitKind::Condition)) continue;
        if (ownerGone(*s)) {
            stop(s);
            continue;
        }
        // A kept record moves on: the list it goes to holds it as the walk's list did.
        if (s->frameStamp >= frame) {
            keep.push_back(std::move(s));
            continue;
        }
        uint64_t seq = s->waitSeq;
        if (s->wait == WaitKind::NextFrame || checkCondition(s)) {
            resumeHere(s, &s);  // `s` may be empty after: its next frame wait holds the record
        } else if (s->waitSeq == seq) {
            keep.push_back(std::move(s));
        }
    }
    // Waits begun while these ran were appended to frameWaiters; the kept ones go first
    // (most frames keep none: the appended ones are the list as it is).
    if (!keep.empty()) {
        keep.insert(keep.end(), std::make_move_iterator(frameWaiters.begin()),
                    std::make_move_iterator(frameWaiters.end()));
        frameWaiters.swap(keep);
        keep.clear();
    }
    if (!ready.empty()) runReady();
    list.clear();  // after the ready ones ran, as the records of this frame's walk were held
}

// Out of line, as are runReady and handleTimed: the deadline loop that calls them stays small
// where most frames go, with nothing due.
[[gnu::noinline]] void EngineCore::recheckConditions() {
    if (frameWaiters.empty() || conditionWaits == 0) return;
    // runFrameWaiters is not running here (deadlines come after it): its scratch list is free.
    // It takes only the records whose condition wait began before this tick: no other entry
    // can pass the checks below, as a wait begun while these run is stamped with this tick.
    auto& list = waitersRun;
    for (auto& s : frameWaiters)
        if (!s->done && s->wait == WaitKind::Condition && s->tickStamp < tick) list.push_back(s);
    if (list.empty()) return;
    for (auto& s : list) {
        if (s->done || s->wait != WaitKind::Condition || s->tickStamp >= tick || ownerGone(*s)) continue;
        if (checkCondition(s)) resume(s);
    }
    // Drops the entries that no longer wait here, and the second entry of a record that its
    // resume put back (in place, one pass). What is dropped is let go with the scratch list,
    // after the ready ones ran.
    size_t kept = 0;
    const size_t n = frameWaiters.size();
    for (size_t i = 0; i < n; ++i) {
        auto& s = frameWaiters[i];
        const bool waitsHere = !s->done && (s->wait == WaitKind::NextFrame || s->wait == WaitKind::Condition);
        if (!waitsHere || std::find(frameWaiters.begin(), frameWaiters.begin() + static_cast<std::ptrdiff_t>(kept), s) !=
                              frameWaiters.begin() + static_cast<std::ptrdiff_t>(kept)) {
            list.emplace_back().swap(s);
            continue;
        }
        if (kept != i) frameWaiters[kept] = std::move(s);
        ++kept;
    }
    frameWaiters.resize(kept);
    if (!ready.empty()) runReady();
    list.clear();
}

[[gnu::noinline]] void EngineCore::runReady() {
    for (int guard = 0; !ready.empty() && guard < kMaxDeadlinesPerStep; ++guard) {
        auto s = ready.front();
        ready.erase(ready.begin());
        if (s->done || s->wait != WaitKind::Routine) continue;
        if (s->awaited && !s->awaited->done) continue;
        if (ownerGone(*s)) {
            stop(s);
            continue;
        }
        resume(s);
    }
}

void EngineCore::runEndOfFrame() {
    if (endOfFrameWaiters.empty()) return;
    // The walked list trades places with a scratch one, so both keep their capacity.
    auto& list = endOfFrameRun;
    list.swap(endOfFrameWaiters);
    for (auto& s : list) {
        if (s->done || s->wait != WaitKind::EndOfFrame) continue;
        if (ownerGone(*s))
            stop(s);
        else
            resume(s);
    }
    list.clear();
}

namespace {
inline bool stale(const EngineCore::Timed& t) {
    if (t.routine) return t.routine->done || t.routine->waitSeq != t.waitSeq;
    return !t.invoke || t.invoke->cancelled || t.invoke->seq != t.waitSeq;
}
[[gnu::noinline]] void popStale(std::vector<EngineCore::Timed>& q) {
    while (!q.empty() && stale(q.front())) {
        std::pop_heap(q.begin(), q.end(), EngineCore::Later{});
        q.pop_back();
    }
}
// Asked several times a frame, and mostly the earliest entry is live.
inline void dropStale(std::vector<EngineCore::Timed>& q) {
    if (!q.empty() && stale(q.front())) popStale(q);
}
}  // namespace

double EngineCore::dueSlack() const { return exactSpan ? kExactSlack : kTimeEpsilon; }

double EngineCore::nextTimedFraction() {
    dropStale(gameQueue);
    dropStale(realQueue);
    double f = kNever;
    if (!gameQueue.empty() && gameQueue.front().due <= span.game1 + dueSlack())
        f = std::min(f, std::max(0.0, fractionOf(gameQueue.front().due, span.game0, span.game1)));
    if (!realQueue.empty() && realQueue.front().due <= span.real1 + dueSlack())
        f = std::min(f, std::max(0.0, fractionOf(realQueue.front().due, span.real0, span.real1)));
    return std::min(f, f > 1.0 && f < kNever ? 1.0 : f);
}

// Handles the earliest due engine deadline, with the clocks at that deadline.
[[gnu::noinline]] void EngineCore::handleTimed() {
    double fg = kNever, fr = kNever;
    if (!gameQueue.empty() && gameQueue.front().due <= span.game1 + dueSlack())
        fg = fractionOf(gameQueue.front().due, span.game0, span.game1);
    if (!realQueue.empty() && realQueue.front().due <= span.real1 + dueSlack())
        fr = fractionOf(realQueue.front().due, span.real0, span.real1);
    bool game = fg <= fr;
    auto& q = game ? gameQueue : realQueue;
    if (q.empty()) return;
    std::pop_heap(q.begin(), q.end(), Later{});
    Timed t = std::move(q.back());
    q.pop_back();
    double f = std::clamp(game ? fg : fr, fraction, 1.0);
    fraction = f;
    double g = span.game0 + f * (span.game1 - span.game0);
    double u = span.unscaled0 + f * (span.unscaled1 - span.unscaled0);
    double r = span.real0 + f * (span.real1 - span.real0);
    if (game)
        g = t.due;
    else
        r = t.due;
    Time::setClocks(g, u, r);
    if (t.routine) {
        auto& s = t.routine;
        if (ownerGone(*s))
            stop(s);
        else
            resume(s, &s);  // the entry's hold goes with the record to its next wait
        return;
    }
    auto& inv = t.invoke;
    Component* c = inv->owner.get();
    if (!c) {
        inv->cancelled = true;
        return;
    }
    if (inv->repeat && inv->rate > 0) {
        inv->due += inv->rate;  // the next call counts from this one's deadline
        schedule(inv);
    } else {
        inv->cancelled = true;
        auto& list = c->invokes_;
        list.erase(std::remove(list.begin(), list.end(), inv), list.end());
    }
    ++activity;
    // The call may cancel and drop its own record from the owner's list: `t` holds it.
    callNamed(c, "invoke ", &inv->name, [&] { inv->fn(); });
}

// Flattened: a frame handles many deadlines, each asking the same few questions.
[[gnu::flatten]] void EngineCore::runDeadlines() {
    inDeadlines = true;
    fraction = 0;
    struct Done {
        EngineCore& c;
        ~Done() {
            c.inDeadlines = false;
            c.fraction = 0;
        }
    } done{*this};
    int handled = 0;
    for (;;) {
        double fe = nextTimedFraction();
        double fs = kNever;
        walk(sources, walkedSources, sourcesWalk, [&fs](const Source& src) {
            double f = kNever;
            guardedCall("a time source", [&] { f = src.source.nextDue ? src.source.nextDue() : kNever; });
            if (f < fs) fs = f;
        });
        double f = std::min(fe, fs);
        if (!(f <= 1.0)) break;
        if (++handled > kMaxDeadlinesPerStep) {
            Log::error("More than " + std::to_string(kMaxDeadlinesPerStep) +
                       " deadlines in one frame; the rest waits for the next frame");
            break;
        }
        f = std::max(f, fraction);
        fraction = f;
        Time::setClocks(span.game0 + f * (span.game1 - span.game0), span.unscaled0 + f * (span.unscaled1 - span.unscaled0),
                        span.real0 + f * (span.real1 - span.real0));
        // Everything is moved to this moment first, so what the deadline's handler
        // reads is current.
        walk(sources, walkedSources, sourcesWalk, [f](const Source& src) {
            if (src.source.advanceTo) guardedCall("a time source", [&] { src.source.advanceTo(f); });
        });
        if (fe <= fs) handleTimed();
        ++tick;
        if (!ready.empty()) runReady();
        if (conditionWaits != 0 && !frameWaiters.empty()) recheckConditions();
    }
    fraction = 1.0;
    Time::setClocks(span.game1, span.unscaled1, span.real1);
    walk(sources, walkedSources, sourcesWalk, [](const Source& src) {
        if (src.source.advanceTo) guardedCall("a time source", [&] { src.source.advanceTo(1.0); });
    });
    ++tick;
    if (!ready.empty()) runReady();
    if (conditionWaits != 0 && !frameWaiters.empty()) recheckConditions();
    Time::setClocks(span.game1, span.unscaled1, span.real1);
}

double EngineCore::secondsToNextDeadline() {
    dropStale(gameQueue);
    dropStale(realQueue);
    double best = kNever;
    float scale = Time::timeScale();
    if (!gameQueue.empty() && scale > 0) best = std::min(best, (gameQueue.front().due - Time::time()) / scale);
    if (!realQueue.empty()) best = std::min(best, realQueue.front().due - Time::realtimeSinceStartup());
    walk(sources, walkedSources, sourcesWalk, [&best](const Source& src) {
        double s = kNever;
        if (src.source.idleSeconds) guardedCall("a time source", [&] { s = src.source.idleSeconds(); });
        best = std::min(best, s);
    });
    return best < 0 ? 0 : best;
}

void EngineCore::compactQueues() {
    // Stale entries (stopped routines, cancelled calls) wait to be popped; a look for
    // many of them now and then keeps the queues small without a walk every frame.
    if ((Time::frameCount() & 255) != 0) return;
    for (auto* q : {&gameQueue, &realQueue}) {
        if (q->size() < kCompactedQueue) continue;
        size_t live = 0;
        for (auto& t : *q)
            if (!stale(t)) ++live;
        if (live * 2 >= q->size()) continue;
        q->erase(std::remove_if(q->begin(), q->end(), [](auto& t) { return stale(t); }), q->end());
        std::make_heap(q->begin(), q->end(), Later{});
    }
}

void EngineCore::clearRoutines() {
    std::vector<std::shared_ptr<RoutineState>> all = engineRoutines;
    for (auto& [id, go] : objects)
        for (auto& c : go->components_) {
            all.insert(all.end(), c->routines_.begin(), c->routines_.end());
            c->routines_.clear();
            for (auto& inv : c->invokes_) inv->cancelled = true;
            c->invokes_.clear();
        }
    for (auto& s : frameWaiters) all.push_back(s);
    for (auto& s : endOfFrameWaiters) all.push_back(s);
    for (auto& t : gameQueue)
        if (t.routine) all.push_back(t.routine);
    for (auto& t : realQueue)
        if (t.routine) all.push_back(t.routine);
    for (auto& s : all) {
        s->running = false;
        kill(s);
    }
    engineRoutines.clear();
    frameWaiters.clear();
    endOfFrameWaiters.clear();
    ready.clear();
    gameQueue.clear();
    realQueue.clear();
    liveRoutines = 0;
}

// ---------------------------------------------------------------------------------------
// Component routines and delayed calls

namespace {
const std::string kUnnamed;  // constant-initialised: no guard to test on each start
}  // namespace

RoutineHandle Component::startRoutine(Routine routine) { return core().start(this, kUnnamed, std::move(routine)); }

RoutineHandle Component::startRoutine(const std::string& name, Routine routine) {
    return core().start(this, name, std::move(routine));
}

void Component::stopRoutine(const RoutineHandle& handle) {
    if (handle.state() && handle.state()->owner.get() == this) core().stop(handle.state());
}

void Component::stopRoutine(const std::string& name) {
    auto snapshot = routines_;
    for (auto& s : snapshot)
        if (s->name == name) core().stop(s);
}

void Component::stopAllRoutines() {
    auto snapshot = routines_;
    for (auto& s : snapshot) core().stop(s);
}

void Component::invoke(const std::string& name, std::function<void()> fn, float delaySeconds) {
    auto inv = std::make_shared<detail::PendingInvoke>();
    inv->owner = Ref<Component>(this);
    inv->name = name;
    inv->fn = std::move(fn);
    inv->due = Time::time() + delaySeconds;
    invokes_.push_back(inv);
    core().schedule(inv);
}

void Component::invokeRepeating(const std::string& name, std::function<void()> fn, float delaySeconds, float rate) {
    invoke(name, std::move(fn), delaySeconds);
    auto& inv = invokes_.back();
    inv->repeat = true;
    inv->rate = rate;
}

void Component::cancelInvoke(const std::string& name) {
    for (auto& inv : invokes_)
        if (inv->name == name) inv->cancelled = true;
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i->cancelled; }),
                   invokes_.end());
}

void Component::cancelInvoke() {
    for (auto& inv : invokes_) inv->cancelled = true;
    invokes_.clear();
}

bool Component::isInvoking(const std::string& name) const {
    for (auto& inv : invokes_)
        if (!inv->cancelled && inv->name == name) return true;
    return false;
}

}  // namespace engine
