#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenPass.h"

namespace tween {

namespace {

// A tween under one key, with its place in the running list.
struct Listed {
    uint64_t order;
    Tween* tween;
};

// Most keys are objects (a tween's transform): those hash by their address alone.
struct KeyHash {
    size_t operator()(const TweenId& id) const noexcept {
        if (const void* o = id.object()) return std::hash<const void*>{}(o);
        return id.hash();
    }
};
// ...and compare by address too (an object id is never null).
struct KeyEqual {
    bool operator()(const TweenId& a, const TweenId& b) const noexcept {
        const void* x = a.object();
        const void* y = b.object();
        if (x || y) return x == y;
        return a == b;
    }
};

struct Manager {
    std::vector<TweenPtr> running;
    // Each running tween under its id (when set) and its target (when an object), kept
    // in running-list order. A tween leaves it when it leaves the running list.
    // A key whose last tween left keeps its (empty) list, so the next tween under it (the
    // same transform again, mostly) costs no allocation; the empty ones are dropped
    // together once they outnumber the others.
    std::unordered_map<TweenId, std::vector<Listed>, KeyHash, KeyEqual> byKey;
    size_t emptyKeys = 0;
    uint64_t nextOrder = 0;
    bool hooked = false;
    bool updating = false;
    // The room of the last prune's list of dead tweens.
    std::vector<TweenPtr> deadScratch;

    // The engine asks for the next due fraction at every deadline and between them
    // nothing may have changed, so the answers are kept. Each tween listed before
    // coverOrder keeps its own answer (due_) while the frame is dueFrame; a change to it
    // made by anything but the pass stepping that very tween marks its answer unknown
    // (kUnknown), and only those are worked out again. The earliest of them (dueMin)
    // holds while, besides, the change count is dueEpoch: any such change counts.
    uint64_t epoch = 0;
    bool dueKnown = false;
    int64_t dueFrame = -1;
    bool minKnown = false;
    uint64_t dueEpoch = 0;
    uint64_t coverOrder = 0;
    double dueMin = 0;
    const Tween* stepping = nullptr;
    // Set when something the stepping tween's next due time depends on changes during its step.
    bool steppingTouched = false;
    // The last pass: its frame and fraction, the change count it ended with, and the
    // tweens it visited (those listed before passOrder).
    int64_t passFrame = -1;
    double passF = 0;
    uint64_t passEpoch = 0;
    uint64_t passOrder = 0;
    // What that pass found over the tweens it visited: their earliest due fraction, their least
    // times left and whether every one was at a time scale of 1 (with passFrame, while kept).
    // A pass at the same moment with nothing changed since finds the same for them: none of them
    // moves (each is current there already and none is due), so only the tweens listed since
    // need a visit. A frame of no time that skips its pass leaves them unkept.
    bool passKept = false;
    bool passCrossOpen = false;
    double passBest = 0;
    double passLeftScaled = 0;
    double passLeftUnscaled = 0;
    // The frame each kept answer (due_) of a tween listed before coverOrder belongs to: the
    // earliest can be known for a frame whose single answers are not worked out yet.
    int64_t keptFrame = -1;
    // The frame's last pass leaves every tween's time current at the next frame's start,
    // where a due fraction is the time left over the frame's rate. While nothing changes
    // (the change count stays crossEpoch), the least time left of the tweens it visited
    // (those listed before crossOrder) at a time scale of 1, game and unscaled, gives the
    // next frame's earliest and the idle time without a look at each. Tweens at another
    // time scale with an end to reach leave it unknown.
    bool crossKnown = false;
    int64_t crossFrame = -1;
    uint64_t crossEpoch = 0;
    uint64_t crossOrder = 0;
    double crossScaled = 0;
    double crossUnscaled = 0;
    // Every target of the tweens listed before livesOrder was seen alive while the engine's
    // structure count was livesVersion: no object was destroyed since while both still hold,
    // so none of them has lost its target. A new target on a listed tween clears it.
    bool livesKnown = false;
    uint64_t livesVersion = 0;
    uint64_t livesOrder = 0;
};

// Read many times in every pass: inlined wherever it is used.
[[gnu::always_inline]] inline Manager& manager() {
    static Manager m;
    return m;
}

constexpr double kNever = std::numeric_limits<double>::infinity();
// A tween's kept due fraction once something it depends on changed (no answer is NaN).
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

// The keys a tween is found by: its id and, when it is an object, its target (once when
// both are the same object).
int keysOf(const TweenId& id, const TweenId& target, const TweenId* out[2]) {
    int n = 0;
    if (!id.empty()) out[n++] = &id;
    if (target.isObject() && !(target == id)) out[n++] = &target;
    return n;
}

void insertUnder(const TweenId& key, Tween& t, uint64_t order) {
    auto& m = manager();
    auto [it, made] = m.byKey.try_emplace(key);
    auto& list = it->second;
    if (!made && list.empty()) --m.emptyKeys;
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](uint64_t o, const Listed& l) { return o < l.order; });
    list.insert(at, Listed{order, &t});
}

void eraseUnder(const TweenId& key, uint64_t order) {
    auto& index = manager().byKey;
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), order,
                               [](const Listed& l, uint64_t o) { return l.order < o; });
    if (at != list.end() && at->order == order) {
        list.erase(at);
        if (list.empty()) ++manager().emptyKeys;
    }
    auto& m = manager();
    if (m.emptyKeys > 64 && m.emptyKeys > 2 * (index.size() - m.emptyKeys)) {
        for (auto k = index.begin(); k != index.end();)
            k = k->second.empty() ? index.erase(k) : std::next(k);
        m.emptyKeys = 0;
    }
}

// The tweens' time per unit of frame fraction in the current frame, scaled and unscaled.
struct FrameRates {
    double scaled;
    double unscaled;
    double of(const Tween& t) const { return t.ignoresTimeScale() ? unscaled : scaled; }
};

FrameRates frameRates() {
    const auto& span = engine::Engine::frameSpan();
    return FrameRates{span.game1 - span.game0, span.unscaled1 - span.unscaled0};
}

}  // namespace

// No listed tween's target is lost: known from the last look while no object was destroyed
// and no tween listed or given a target since, else looked at (and remembered when so).
[[gnu::always_inline]] inline bool Tweens::everyTargetAlive() {
    auto& m = manager();
    const uint64_t version = engine::structureVersion();
    if (m.livesKnown && m.livesVersion == version && m.livesOrder == m.nextOrder) return true;
    return lookAtTargets(version);
}

bool Tweens::lookAtTargets(uint64_t version) {
    auto& m = manager();
    for (auto& t : m.running)
        if (t->targetGone()) return false;
    m.livesKnown = true;
    m.livesVersion = version;
    m.livesOrder = m.nextOrder;
    return true;
}

// Within a frame each tween's time is current at its own fraction of the frame.
double Tweens::baseOf(Tween& t, int64_t frame) {
    if (t.frameOf_ != frame) {
        t.frameOf_ = frame;
        t.frameBase_ = 0;
    }
    return t.frameBase_;
}

// Worked out for every tween at every pass: inlined into the loops.
[[gnu::always_inline]] inline double Tweens::dueOf(Tween& t, double& endTime, int64_t frame, double frameRate) {
    endTime = t.nextEndTime();
    if (!(endTime < kNever)) return kNever;
    double base = baseOf(t, frame);
    if (endTime <= t.elapsed_ || !t.started_) {
        if (endTime <= t.elapsed_) return base;
    }
    double rate = frameRate * t.timeScale_;
    if (!(rate > 0)) return kNever;
    return base + (endTime - t.elapsed_) / rate;
}

void Tweens::touched(Tween& t) {
    auto& m = manager();
    if (&t == m.stepping) {
        m.steppingTouched = true;
        return;
    }
    t.due_ = kUnknown;
    if (t.listOrder_ < m.coverOrder) ++m.epoch;
}

[[gnu::always_inline]] inline bool Tweens::dueHeld(int64_t frame) {
    auto& m = manager();
    return m.dueKnown && m.dueFrame == frame && m.minKnown && m.dueEpoch == m.epoch;
}

[[gnu::always_inline]] inline size_t Tweens::unvisitedFrom(uint64_t order) {
    auto& m = manager();
    // The running list is in list order: those listed since are at its end.
    size_t from = m.running.size();
    while (from > 0 && m.running[from - 1]->listOrder_ >= order) --from;
    return from;
}

double Tweens::nextDue() {
    auto& m = manager();
    const int64_t frame = engine::Time::frameCount();
    // Asked again with nothing changed and none listed since the kept earliest: it stands (what
    // the look below finds then, with no tween to look at).
    if (dueHeld(frame) && !m.running.empty() && m.running.back()->listOrder_ < m.coverOrder) {
        m.coverOrder = m.nextOrder;
        return m.dueMin;
    }
    const FrameRates rates = frameRates();
    double best = kNever;
    size_t from = 0;
    if (dueHeld(frame)) {
        best = m.dueMin;
        from = unvisitedFrom(m.coverOrder);
    } else if (crossHeld(frame)) {
        // Every tween visited by the last frame's closing pass is where it was left, with its
        // time current at this frame's start: only the tweens listed since need a look. The
        // single answers are left to this frame's pass.
        best = std::min(fractionOf(m.crossScaled, rates.scaled), fractionOf(m.crossUnscaled, rates.unscaled));
        from = unvisitedFrom(m.crossOrder);
    }
    // The kept answers of this frame hold for the tweens listed before coverOrder that
    // nothing changed since.
    const uint64_t keptOrder = m.dueKnown && m.keptFrame == frame ? m.coverOrder : 0;
    for (size_t i = from; i < m.running.size(); ++i) {
        Tween& t = *m.running[i];
        if (t.killed_ || t.parent_) continue;
        if (!(t.listOrder_ < keptOrder) || std::isnan(t.due_)) t.due_ = dueOf(t, t.dueEnd_, frame, rates.of(t));
        if (t.due_ < best) best = t.due_;
    }
    if (from == 0) m.keptFrame = frame;
    m.dueKnown = true;
    m.dueFrame = frame;
    m.minKnown = true;
    m.dueEpoch = m.epoch;
    m.coverOrder = m.nextOrder;
    m.dueMin = best;
    return best;
}

bool Tweens::crossHeld(int64_t frame) {
    auto& m = manager();
    return m.crossKnown && m.crossFrame != frame && m.crossEpoch == m.epoch;
}

// The due fraction of the least time left at a frame's start, as each tween's own reckoning
// gives it (the earliest of a division by one positive rate is the division of the least).
double Tweens::fractionOf(double left, double rate) {
    if (!(left < kNever)) return kNever;
    if (left <= 0) return 0;
    if (!(rate > 0)) return kNever;
    return left / rate;
}

double Tweens::nextDueUncached() {
    auto& m = manager();
    double best = kNever;
    const int64_t frame = engine::Time::frameCount();
    const FrameRates rates = frameRates();
    for (auto& t : m.running) {
        if (!t->isActive() || t->isNested()) continue;
        double end;
        double f = dueOf(*t, end, frame, rates.of(*t));
        if (f < best) best = f;
    }
    return best;
}

void Tweens::advanceTo(double f) {
    auto& m = manager();
    if (m.updating) return;
    // No callback steps the engine: the frame and its rates hold for the whole pass.
    const int64_t frame = engine::Time::frameCount();
    const bool held = dueHeld(frame);
    // Again at the moment of the last pass with nothing changed, listed or due since (a
    // frame that ends on a deadline brings every tween there twice): every tween is
    // already there, so only a lost target has something to do.
    if (held && m.passFrame == frame && f <= m.passF && m.passEpoch == m.epoch && m.passOrder == m.nextOrder &&
        !(m.dueMin <= f + 1e-12) && everyTargetAlive())
        return;
    const FrameRates rates = frameRates();
    // A frame of no time in which every tween's answer is kept and none is due: no tween
    // moves or starts, and the moment each one's time is current at within this frame is read
    // only through a rate of 0 (every kept answer is "never": a due one would be due now), so
    // the pass would change nothing. Anything more to do (a lost target, a killed or nested
    // tween to drop, a time scale with no end) leaves it to the pass.
    auto standStill = [&] {
        return !(m.dueMin <= f + 1e-12) && !detail::listedLeft && !detail::oddScale && everyTargetAlive();
    };
    if (held && rates.scaled == 0 && rates.unscaled == 0 && m.coverOrder == m.nextOrder && standStill()) {
        // The kept answers and their earliest stay as they are.
        m.passFrame = frame;
        m.passF = f;
        m.passEpoch = m.epoch;
        m.passOrder = m.nextOrder;
        m.passKept = false;
        return;
    }
    pass(f, frame, rates.scaled, rates.unscaled);
}

// Out of the checks above, so a call they end costs no more than they do.
[[gnu::noinline]] void Tweens::pass(double f, int64_t frame, double scaledRate, double unscaledRate) {
    auto& m = manager();
    const FrameRates rates{scaledRate, unscaledRate};
    m.updating = true;
    const uint64_t structureAtStart = engine::structureVersion();
    size_t count = m.running.size();
    bool dropped = false;
    // The kept due times of this frame of the tweens listed before keptOrder hold unless
    // something changed them since (marked unknown); the pass keeps a new answer for every
    // tween it visits.
    const uint64_t keptOrder = m.dueKnown && m.keptFrame == frame ? m.coverOrder : 0;
    // Each tween's time left from the moment the pass leaves it at: after the frame's last
    // pass (always a full one at its end, or one at a moment no tween moves past), what the
    // next frame starts from.
    bool crossOpen = true;
    double leftScaled = kNever, leftUnscaled = kNever;
    auto reckon = [&](const Tween& t) {
        const double end = t.dueEnd_;
        if (!(end < kNever)) return;
        if (t.timeScale_ != 1.0f) {
            crossOpen = false;
            return;
        }
        double& least = t.ignoreTimeScale_ ? leftUnscaled : leftScaled;
        least = std::min(least, end - t.elapsed_);
    };
    const uint64_t visited = m.nextOrder;  // the pass visits every tween listed so far
    m.coverOrder = visited;
    const uint64_t startEpoch = m.epoch;
    double best = kNever;
    size_t start = 0;
    // Again at the moment of the last pass, with nothing changed since but tweens listed: the
    // tweens it visited stay where they are (each is current there, none was due, none lost its
    // target; a kill or a nesting is a change), and their findings are the ones it kept.
    if (m.passKept && m.passFrame == frame && f <= m.passF && m.passEpoch == m.epoch && !(m.passBest <= f + 1e-12) &&
        everyTargetAlive()) {
        start = unvisitedFrom(m.passOrder);
        best = m.passBest;
        leftScaled = m.passLeftScaled;
        leftUnscaled = m.passLeftUnscaled;
        crossOpen = m.passCrossOpen;
    }
    for (size_t i = start; i < count; ++i) {
        // The running list holds every tween until the prune after the pass.
        Tween& t = *m.running[i];
        if (t.killed_ || t.parent_) {
            dropped = true;
            continue;
        }
        const double rate = rates.of(t);
        if (!(t.listOrder_ < keptOrder) || std::isnan(t.due_)) t.due_ = dueOf(t, t.dueEnd_, frame, rate);
        const double due = t.due_;
        const double end = t.dueEnd_;
        double base = baseOf(t, frame);
        double target = t.elapsed_ + (f - base) * rate * t.timeScale_;
        // Its own end is reached exactly, whatever the rounding of the fractions.
        if (due <= f + 1e-12 && end > target) target = end;
        t.frameBase_ = std::max(base, f);
        // A tween that stays where it is (paused, complete, or already current at this moment:
        // a frame that ends on a deadline brings every tween there twice) has nothing to do.
        // Nothing the pass does to this tween before its step can lose its target.
        const bool gone = t.targetGone();
        if (!gone && (!t.playing_ || t.complete_ || (t.started_ && target <= t.elapsed_))) {
            // Its answer moves with the moment its time is current at, unless it has none
            // (paused, complete, or standing still: a frame of no time, a time scale of 0).
            if (t.frameBase_ != base && t.due_ != kNever) t.due_ = dueOf(t, t.dueEnd_, frame, rate);
            if (t.due_ < best) best = t.due_;
            reckon(t);
            continue;
        }
        m.stepping = &t;
        m.steppingTouched = false;
        bool alive;
        bool plain = false;  // moved within its loop, nothing else changed
        const double p = target - t.delay_;
        if (!gone && t.started_ && t.duration_ > 0 && p >= 0 && p < (t.completedLoops_ + 1) * t.duration_) {
            // What advanceToTime does for a running tween that stays within its loop, with the
            // checks made above.
            {
                detail::HeldByPass heldBy(&t);
                detail::GoingTo going(&t);
                t.elapsed_ = target;
                t.render(t.completedLoops_, p - t.completedLoops_ * t.duration_, true);
                if (!t.killed_ && t.onUpdate_) t.call(t.onUpdate_, "tween onUpdate");
            }
            if (t.complete_ && t.autoKill_ && !t.killed_) t.finishKill(true);
            alive = !t.killed_;
            plain = !m.steppingTouched;
        } else {
            alive = t.advanceToTime(target);
        }
        m.stepping = nullptr;
        if (!alive) dropped = true;
        if (plain) {
            // Its end is the one it was due at (what dueOf finds, without looking again).
            const double end = t.dueEnd_;
            const double r = rate * t.timeScale_;
            if (!(end < kNever))
                t.due_ = kNever;
            else if (end <= t.elapsed_)
                t.due_ = t.frameBase_;
            else
                t.due_ = r > 0 ? t.frameBase_ + (end - t.elapsed_) / r : kNever;
        } else {
            t.due_ = dueOf(t, t.dueEnd_, frame, rate);
        }
        if (t.due_ < best) best = t.due_;
        reckon(t);
    }
    m.updating = false;
    if (dropped || m.running.size() != count) prune();
    // The pass ended every tween whose target it found lost; with no object destroyed meanwhile,
    // the ones it visited keep theirs.
    if (engine::structureVersion() == structureAtStart) {
        m.livesKnown = true;
        m.livesVersion = structureAtStart;
        m.livesOrder = visited;
    }
    // The earliest is kept only when no callback of the pass (nor a release after it)
    // changed a tween the pass had already looked at; the tweens listed during the pass
    // are looked at when asked.
    m.dueKnown = true;
    m.dueFrame = frame;
    m.keptFrame = frame;
    m.minKnown = m.epoch == startEpoch;
    m.dueEpoch = m.epoch;
    m.dueMin = best;
    m.coverOrder = visited;
    m.crossKnown = crossOpen && m.minKnown;
    m.crossFrame = frame;
    m.crossEpoch = m.epoch;
    m.crossOrder = visited;
    m.crossScaled = leftScaled;
    m.crossUnscaled = leftUnscaled;
    m.passFrame = m.minKnown ? frame : -1;
    m.passF = f;
    m.passEpoch = m.epoch;
    m.passOrder = visited;
    m.passKept = true;
    m.passCrossOpen = crossOpen;
    m.passBest = best;
    m.passLeftScaled = leftScaled;
    m.passLeftUnscaled = leftUnscaled;
}

double Tweens::idleSeconds() {
    auto& m = manager();
    double best = kNever;
    float scale = engine::Time::timeScale();
    size_t from = 0;
    if (m.crossKnown && m.crossEpoch == m.epoch) {
        // The last pass closed a frame and nothing changed since: the least time left of
        // the tweens it visited stands for each of them.
        if (m.crossScaled <= 0 || m.crossUnscaled <= 0) return 0;
        double rate = 1.0 * scale;
        if (m.crossScaled < kNever && rate > 0) best = std::min(best, m.crossScaled / rate);
        if (m.crossUnscaled < kNever) best = std::min(best, m.crossUnscaled / 1.0);
        from = unvisitedFrom(m.crossOrder);
    }
    return leastTimeLeft(from, scale, best);
}

double Tweens::idleSecondsUncached() { return leastTimeLeft(0, engine::Time::timeScale(), kNever); }

double Tweens::leastTimeLeft(size_t from, float scale, double best) {
    auto& m = manager();
    for (size_t i = from; i < m.running.size(); ++i) {
        const Tween* t = m.running[i].get();
        if (!t->isActive() || t->isNested()) continue;
        double end = t->nextEndTime();
        if (!(end < kNever)) continue;
        double rate = t->timeScale_ * (t->ignoresTimeScale() ? 1.0 : scale);
        double left = end - t->elapsed_;
        if (left <= 0) return 0;
        if (rate > 0) best = std::min(best, left / rate);
    }
    return best;
}

void Tweens::unlist(Tween& t) {
    if (!t.listed_) return;
    const TweenId* keys[2];
    int n = keysOf(t.id_, t.target_, keys);
    for (int i = 0; i < n; ++i) eraseUnder(*keys[i], t.listOrder_);
    t.listed_ = false;
}

void Tweens::rekey(Tween& t, const TweenId& oldId, const TweenId& oldTarget) {
    if (!t.listed_) return;
    manager().livesKnown = false;  // it may have a target that is lost already
    const TweenId* keys[2];
    int n = keysOf(oldId, oldTarget, keys);
    for (int i = 0; i < n; ++i) eraseUnder(*keys[i], t.listOrder_);
    n = keysOf(t.id_, t.target_, keys);
    for (int i = 0; i < n; ++i) insertUnder(*keys[i], t, t.listOrder_);
}

void Tweens::prune() {
    auto& m = manager();
    auto& r = m.running;
    // The walk drops every killed or nested tween; one killed while the dead let go of their
    // callbacks sets it again.
    detail::listedLeft = false;
    // In place, in order, with the dead kept in a list that keeps its room between prunes.
    std::vector<TweenPtr> dead;
    dead.swap(m.deadScratch);
    // The tweens before the first to leave stay where they are.
    size_t kept = 0;
    while (kept < r.size() && r[kept]->isActive() && !r[kept]->isNested()) ++kept;
    for (size_t i = kept; i < r.size(); ++i) {
        TweenPtr& t = r[i];
        if (t->isActive() && !t->isNested()) {
            if (kept != i) r[kept] = std::move(t);
            ++kept;
            continue;
        }
        unlist(*t);
        if (!t->isActive()) dead.push_back(std::move(t));
    }
    r.resize(kept);
    // Outside every callback now: let go of what the dead tweens' callbacks hold.
    for (auto& t : dead) t->releaseCallbacks();
    dead.clear();
    if (m.deadScratch.capacity() < dead.capacity()) m.deadScratch.swap(dead);
}

void Tweens::hookOnce() {
    auto& m = manager();
    if (m.hooked) return;
    m.hooked = true;
    engine::Engine::TimeSource source;
    source.nextDue = [] { return Tweens::nextDue(); };
    source.advanceTo = [](double f) { Tweens::advanceTo(f); };
    source.idleSeconds = [] { return Tweens::idleSeconds(); };
    engine::Engine::addTimeSource(std::move(source));
    engine::Engine::addResetHook([] { Tweens::resetForTests(); });
}

namespace {

bool matches(const Tween& t, const TweenId& key) {
    if (key.empty()) return false;
    return t.id() == key || (key.isObject() && t.target() == key);
}

// The running tweens listed under a key (null when none).
const std::vector<Listed>* listedUnder(const TweenId& key) {
    if (key.empty()) return nullptr;
    auto& index = manager().byKey;
    auto it = index.find(key);
    return it == index.end() ? nullptr : &it->second;
}

// Matching live top-level tweens, copied so callbacks may change the list.
std::vector<TweenPtr> matching(const TweenId& key) {
    std::vector<TweenPtr> out;
    if (auto* list = listedUnder(key))
        for (auto& l : *list)
            if (l.tween->isActive() && !l.tween->isNested() && matches(*l.tween, key))
                out.push_back(l.tween->shared_from_this());
    return out;
}

// The same for the queries that act on them: a key matches a few tweens, mostly one (a
// transform's), held here without an allocation.
class Matches {
public:
    explicit Matches(const TweenId& key) {
        if (auto* list = listedUnder(key))
            for (auto& l : *list)
                if (l.tween->isActive() && !l.tween->isNested() && matches(*l.tween, key))
                    push(l.tween->shared_from_this());
    }
    Matches(const Matches&) = delete;
    Matches& operator=(const Matches&) = delete;
    ~Matches() {
        for (size_t i = 0; i < kFew; ++i) few_[i].reset();  // let go in order, as a list does
    }
    TweenPtr* begin() { return more_.empty() ? few_ : more_.data(); }
    TweenPtr* end() { return begin() + n_; }

private:
    void push(TweenPtr t) {
        if (more_.empty() && n_ < kFew) {
            few_[n_++] = std::move(t);
            return;
        }
        if (more_.empty()) {
            more_.reserve(2 * kFew);
            for (auto& f : few_) more_.push_back(std::move(f));
        }
        more_.push_back(std::move(t));
        ++n_;
    }
    static constexpr size_t kFew = 4;
    TweenPtr few_[kFew];
    std::vector<TweenPtr> more_;
    size_t n_ = 0;
};

}  // namespace

void Tweens::add(const TweenPtr& t) {
    if (!t) return;
    hookOnce();
    // Listed once: a second add would advance it twice a frame.
    if (t->listed_) return;
    // Made at a moment inside the frame (by a completion, a routine's deadline): it
    // runs for the rest of the frame from there.
    t->frameOf_ = engine::Time::frameCount();
    t->frameBase_ = engine::Engine::frameFraction();
    auto& m = manager();
    t->listed_ = true;
    t->listOrder_ = m.nextOrder++;
    t->due_ = kUnknown;
    const TweenId* keys[2];
    int n = keysOf(t->id_, t->target_, keys);
    for (int i = 0; i < n; ++i) insertUnder(*keys[i], *t, t->listOrder_);
    m.running.push_back(t);
}

int Tweens::kill(const TweenId& key, bool completeFirst) {
    int n = 0;
    for (auto& t : Matches(key))
        if (t->isActive()) {
            t->kill(completeFirst);
            ++n;
        }
    return n;
}

int Tweens::complete(const TweenId& key) {
    int n = 0;
    for (auto& t : Matches(key))
        if (t->isActive() && !t->isComplete()) {
            t->complete();
            ++n;
        }
    return n;
}

int Tweens::pause(const TweenId& key) {
    int n = 0;
    for (auto& t : Matches(key))
        if (t->isPlaying()) {
            t->pause();
            ++n;
        }
    return n;
}

int Tweens::play(const TweenId& key) {
    int n = 0;
    for (auto& t : Matches(key))
        if (t->isActive() && !t->isComplete() && !t->playing_) {
            t->play();
            ++n;
        }
    return n;
}

int Tweens::killAll(bool completeFirst) {
    auto all = manager().running;
    int n = 0;
    for (auto& t : all)
        if (t->isActive() && !t->isNested()) {
            t->kill(completeFirst);
            ++n;
        }
    return n;
}

int Tweens::completeAll() {
    auto all = manager().running;
    int n = 0;
    for (auto& t : all)
        if (t->isActive() && !t->isNested() && !t->isComplete() && t->loops() != -1) {
            t->complete();
            ++n;
        }
    return n;
}

bool Tweens::isTweening(const TweenId& key, bool alsoPlaying) {
    auto* list = listedUnder(key);
    if (!list) return false;
    for (auto& l : *list) {
        const Tween* t = l.tween;
        if (t->isActive() && !t->isNested() && !t->isComplete() && !t->targetGone() && matches(*t, key) &&
            (!alsoPlaying || t->playing_))
            return true;
    }
    return false;
}

std::vector<TweenPtr> Tweens::find(const TweenId& key) { return matching(key); }

void Tweens::setDefaultEase(Ease ease) { detail::defaultEase = ease == Ease::Unset ? Ease::Linear : ease; }

Ease Tweens::defaultEase() { return detail::defaultEase; }

size_t Tweens::activeCount() {
    size_t n = 0;
    for (auto& t : manager().running)
        if (t->isActive() && !t->isNested() && !t->targetGone()) ++n;
    return n;
}

void Tweens::update(float scaledDt, float unscaledDt) {
    auto& m = manager();
    if (m.updating) return;
    if (!(scaledDt >= 0) || !std::isfinite(scaledDt)) scaledDt = 0;
    if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
    m.updating = true;
    // Every tween moves by the frame's delta, not to a fraction of it.
    ++m.epoch;
    m.dueKnown = false;
    // Tweens added by callbacks during this step join the list and run from the next one.
    size_t count = m.running.size();
    bool dropped = false;
    for (size_t i = 0; i < count; ++i) {
        TweenPtr t = m.running[i];
        if (!t->advance(scaledDt, unscaledDt)) dropped = true;
    }
    if (dropped || m.running.size() != count) prune();
    m.updating = false;
}

void Tweens::resetForTests() {
    auto& m = manager();
    ++m.epoch;
    m.dueKnown = false;
    m.crossKnown = false;
    m.passFrame = -1;
    m.stepping = nullptr;
    m.livesKnown = false;
    detail::listedLeft = false;
    detail::oddScale = false;
    auto old = std::move(m.running);
    m.running.clear();
    m.byKey.clear();
    m.emptyKeys = 0;
    for (auto& t : old) t->listed_ = false;
    for (auto& t : old) t->killed_ = true;
    for (auto& t : old) t->releaseCallbacks();
    detail::defaultEase = Ease::Linear;
}

bool Tweens::indexConsistent() {
    auto& m = manager();
    size_t expected = 0;
    uint64_t lastOrder = 0;
    for (size_t i = 0; i < m.running.size(); ++i) {
        Tween& t = *m.running[i];
        if (!t.listed_ || (i > 0 && t.listOrder_ <= lastOrder)) return false;
        lastOrder = t.listOrder_;
        const TweenId* keys[2];
        int n = keysOf(t.id_, t.target_, keys);
        for (int k = 0; k < n; ++k) {
            auto* list = listedUnder(*keys[k]);
            if (!list) return false;
            auto at = std::find_if(list->begin(), list->end(), [&](const Listed& l) { return l.tween == &t; });
            if (at == list->end() || at->order != t.listOrder_) return false;
        }
        expected += static_cast<size_t>(n);
    }
    size_t held = 0, empty = 0;
    for (auto& [key, list] : m.byKey) {
        if (list.empty()) {
            ++empty;
            continue;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            if (i > 0 && list[i].order <= list[i - 1].order) return false;
            const Tween& t = *list[i].tween;
            if (!t.listed_ || !(t.id_ == key || (t.target_.isObject() && t.target_ == key))) return false;
        }
        held += list.size();
    }
    // The kept empty lists are counted right, and never many more than the others.
    return held == expected && empty == m.emptyKeys && (empty <= 64 || empty <= 2 * (m.byKey.size() - empty));
}

}  // namespace tween
