#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace tween {

namespace {

struct Manager {
    std::vector<TweenPtr> running;
    Ease defaultEase = Ease::Linear;
    bool hooked = false;
    bool updating = false;
};

Manager& manager() {
    static Manager m;
    return m;
}

constexpr double kNever = std::numeric_limits<double>::infinity();

// The tween's time per unit of frame fraction in the current frame.
double rateOf(const Tween& t) {
    const auto& span = engine::Engine::frameSpan();
    double d = t.ignoresTimeScale() ? span.unscaled1 - span.unscaled0 : span.game1 - span.game0;
    return d;
}

}  // namespace

// Within a frame each tween's time is current at its own fraction of the frame.
double Tweens::baseOf(Tween& t) {
    if (t.frameOf_ != engine::Time::frameCount()) {
        t.frameOf_ = engine::Time::frameCount();
        t.frameBase_ = 0;
    }
    return t.frameBase_;
}

double Tweens::dueOf(Tween& t, double& endTime) {
    endTime = t.nextEndTime();
    if (!(endTime < kNever)) return kNever;
    double base = baseOf(t);
    if (endTime <= t.elapsed_ || !t.started_) {
        if (endTime <= t.elapsed_) return base;
    }
    double rate = rateOf(t) * t.timeScale_;
    if (!(rate > 0)) return kNever;
    return base + (endTime - t.elapsed_) / rate;
}

double Tweens::nextDue() {
    auto& m = manager();
    double best = kNever;
    for (auto& t : m.running) {
        if (!t->isActive() || t->isNested()) continue;
        double end;
        double f = dueOf(*t, end);
        if (f < best) best = f;
    }
    return best;
}

void Tweens::advanceTo(double f) {
    auto& m = manager();
    if (m.updating) return;
    m.updating = true;
    size_t count = m.running.size();
    bool dropped = false;
    for (size_t i = 0; i < count; ++i) {
        TweenPtr t = m.running[i];
        if (!t->isActive() || t->isNested()) {
            dropped = true;
            continue;
        }
        double end;
        double due = dueOf(*t, end);
        double base = baseOf(*t);
        double target = t->elapsed_ + (f - base) * rateOf(*t) * t->timeScale_;
        // Its own end is reached exactly, whatever the rounding of the fractions.
        if (due <= f + 1e-12 && end > target) target = end;
        t->frameBase_ = std::max(base, f);
        if (!t->advanceToTime(target)) dropped = true;
    }
    m.updating = false;
    if (dropped || m.running.size() != count) prune();
}

double Tweens::idleSeconds() {
    auto& m = manager();
    double best = kNever;
    float scale = engine::Time::timeScale();
    for (auto& t : m.running) {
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

void Tweens::prune() {
    auto& r = manager().running;
    std::vector<TweenPtr> dead;
    auto keep = std::stable_partition(r.begin(), r.end(), [](const TweenPtr& t) { return t->isActive() && !t->isNested(); });
    for (auto it = keep; it != r.end(); ++it)
        if (!(*it)->isActive()) dead.push_back(*it);
    r.erase(keep, r.end());
    // Outside every callback now: let go of what the dead tweens' callbacks hold.
    for (auto& t : dead) t->releaseCallbacks();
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

// Matching live top-level tweens, copied so callbacks may change the list.
std::vector<TweenPtr> matching(const TweenId& key) {
    std::vector<TweenPtr> out;
    for (auto& t : manager().running)
        if (t->isActive() && !t->isNested() && matches(*t, key)) out.push_back(t);
    return out;
}

}  // namespace

void Tweens::add(const TweenPtr& t) {
    if (!t) return;
    hookOnce();
    // Made at a moment inside the frame (by a completion, a routine's deadline): it
    // runs for the rest of the frame from there.
    t->frameOf_ = engine::Time::frameCount();
    t->frameBase_ = engine::Engine::frameFraction();
    manager().running.push_back(t);
}

int Tweens::kill(const TweenId& key, bool completeFirst) {
    int n = 0;
    for (auto& t : matching(key))
        if (t->isActive()) {
            t->kill(completeFirst);
            ++n;
        }
    return n;
}

int Tweens::complete(const TweenId& key) {
    int n = 0;
    for (auto& t : matching(key))
        if (t->isActive() && !t->isComplete()) {
            t->complete();
            ++n;
        }
    return n;
}

int Tweens::pause(const TweenId& key) {
    int n = 0;
    for (auto& t : matching(key))
        if (t->isPlaying()) {
            t->pause();
            ++n;
        }
    return n;
}

int Tweens::play(const TweenId& key) {
    int n = 0;
    for (auto& t : matching(key))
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

bool Tweens::isTweening(const TweenId& key, bool alsoPlaying) {
    for (auto& t : manager().running)
        if (t->isActive() && !t->isNested() && !t->isComplete() && !t->targetGone() && matches(*t, key) &&
            (!alsoPlaying || t->playing_))
            return true;
    return false;
}

std::vector<TweenPtr> Tweens::find(const TweenId& key) { return matching(key); }

void Tweens::setDefaultEase(Ease ease) { manager().defaultEase = ease == Ease::Unset ? Ease::Linear : ease; }

Ease Tweens::defaultEase() { return manager().defaultEase; }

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
    // Tweens added by callbacks during this step join the list and run from the next one.
    size_t count = m.running.size();
    bool dropped = false;
    for (size_t i = 0; i < count; ++i) {
        TweenPtr t = m.running[i];
        if (!t->advance(scaledDt, unscaledDt)) dropped = true;
    }
    if (dropped || m.running.size() != count) {
        auto& r = m.running;
        std::vector<TweenPtr> dead;
        auto keep = std::stable_partition(r.begin(), r.end(), [](const TweenPtr& t) { return t->isActive() && !t->isNested(); });
        for (auto it = keep; it != r.end(); ++it)
            if (!(*it)->isActive()) dead.push_back(*it);
        r.erase(keep, r.end());
        // Outside every callback now: let go of what the dead tweens' callbacks hold.
        for (auto& t : dead) t->releaseCallbacks();
    }
    m.updating = false;
}

void Tweens::resetForTests() {
    auto& m = manager();
    auto old = std::move(m.running);
    m.running.clear();
    for (auto& t : old) t->killed_ = true;
    for (auto& t : old) t->releaseCallbacks();
    m.defaultEase = Ease::Linear;
}

}  // namespace tween
