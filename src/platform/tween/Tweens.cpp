#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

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

void hookOnce() {
    auto& m = manager();
    if (m.hooked) return;
    m.hooked = true;
    engine::Engine::addFrameHook(engine::FramePhase::Tweens,
                                 [] { Tweens::update(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); });
    engine::Engine::addResetHook([] { Tweens::resetForTests(); });
}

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
