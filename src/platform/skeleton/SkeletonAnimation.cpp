#include "platform/skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace skeleton {

namespace {
void clockSeesEntries(SkeletonAnimation* a);
}

void SkeletonAnimation::initialize(SkeletonDataPtr data, bool overwrite) {
    if (skeleton_ && data == data_ && !overwrite) return;
    if (!data) {
        engine::Log::error("SkeletonAnimation: no skeleton data; the model is empty");
        data = std::make_shared<SkeletonData>();
    }
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    state_->onFirstEntry = [this] { clockSeesEntries(this); };
}

Skeleton& SkeletonAnimation::skeleton() {
    if (!skeleton_) initialize(nullptr);
    return *skeleton_;
}

AnimationState& SkeletonAnimation::state() {
    if (!state_) initialize(nullptr);
    return *state_;
}

void SkeletonAnimation::reset() {
    if (!skeleton_) initialize(nullptr);
    // Clear handlers first, so the ends raised by clearing the tracks reach nobody.
    for (int i = 0; i < state_->trackCount(); ++i)
        if (auto e = state_->getCurrent(i)) {
            e->start.clear();
            e->interrupt.clear();
            e->end.clear();
            e->complete.clear();
            e->event.clear();
        }
    state_->clearHandlers();
    state_->clearTracks();
    state_->timeScale = 1;
    timeScale = 1;
    skeleton_->color = {1, 1, 1, 1};
    skeleton_->setToSetupPose();
}

void SkeletonAnimation::setToSetupPose() {
    if (skeleton_) skeleton_->setToSetupPose();
}

// The engine's time source for every playing model.
struct SkeletonClock {
    std::vector<engine::Ref<SkeletonAnimation>> playing;
    // The playing models that may have an entry on a track: every one that has one is here.
    // Deadlines are looked for among these only; one found idle leaves.
    std::vector<engine::Ref<SkeletonAnimation>> busy;
    bool hooked = false;

    static SkeletonClock& get() {
        static SkeletonClock c;
        return c;
    }
    // isActiveAndEnabled, inline: it is asked of every model at every deadline.
    static bool runs(SkeletonAnimation* a) {
        if (!a || !a->skeleton_ || !a->begun_ || !a->isAlive() || !a->enabled()) return false;
        const engine::GameObject* go = a->gameObject();
        return go && go->activeInHierarchy();
    }
    // Nothing of an idle model is due, and stepping it changes nothing.
    static bool idle(SkeletonAnimation* a) { return !a || !a->state_ || a->state_->idle(); }
    static double baseOf(SkeletonAnimation& a, int64_t frame) {
        if (a.frameOf_ != frame) {
            a.frameOf_ = frame;
            a.frameBase_ = 0;
        }
        return a.frameBase_;
    }
    static double frameGame() {
        const auto& span = engine::Engine::frameSpan();
        return span.game1 - span.game0;
    }
    // The end of the frame's deadline phase: after its step, before anything reads its bones.
    static void frameEnd(SkeletonAnimation& a) {
        if (!a.updateLocal.empty()) a.updateLocal.invoke(a);
        if (a.skeleton_) a.skeleton_->updateWorldTransform();
    }
    void seesEntries(SkeletonAnimation* a) {
        for (auto& r : busy)
            if (r.get() == a) return;
        for (auto& r : playing)
            if (r.get() == a) {
                busy.emplace_back(a);
                return;
            }
    }
    [[gnu::noinline]] double nextDue() {
        double best = std::numeric_limits<double>::infinity();
        if (busy.empty()) return best;
        double game = frameGame();
        const int64_t frame = engine::Time::frameCount();
        size_t kept = 0;
        for (size_t i = 0; i < busy.size(); ++i) {
            SkeletonAnimation* a = busy[i].get();
            if (idle(a)) continue;
            if (kept != i) busy[kept] = busy[i];
            ++kept;
            if (!runs(a)) continue;
            double left = a->state_->nextEndDelta();
            if (!(left < best)) continue;
            double base = baseOf(*a, frame);
            double rate = game * a->timeScale;
            if (left <= 0)
                best = std::min(best, base);
            else if (rate > 0)
                best = std::min(best, base + left / rate);
        }
        busy.erase(busy.begin() + static_cast<std::ptrdiff_t>(kept), busy.end());
        return best;
    }
    // The frame's end with no model holding an entry (busy holds every one that does): a
    // model with no handler and its bones current has nothing to do, whether it plays or not.
    // True when that holds for every model, as it does for most frames; the full pass below
    // finds the same and also lets the destroyed ones go.
    bool quietEnd() const {
        if (!busy.empty()) return false;
        for (const auto& r : playing) {
            const SkeletonAnimation* a = r.get();
            if (!a || !a->updateLocal.empty() || (a->skeleton_ && !a->skeleton_->worldIsCurrent())) return false;
        }
        return true;
    }
    [[gnu::noinline]] void advanceTo(double f) {
        double game = frameGame();
        const int64_t frame = engine::Time::frameCount();
        bool gone = false;
        // The models playing when the pass began, by index: a handler may start another model
        // (which joins at the end and waits for the next pass) but removes none before the
        // pass's end, and a model destroyed meanwhile reads as null. No copy of the list: this
        // runs at every deadline of every frame.
        const size_t count = playing.size();
        for (size_t i = 0; i < count; ++i) {
            SkeletonAnimation* a = playing[i].get();
            if (!a) {
                gone = true;
                continue;
            }
            // An idle model at the frame's end with no handler and its bones current has nothing
            // to do whether it plays or not, and the moment it reached is not read again this frame.
            if (f >= 1.0 && idle(a) && a->updateLocal.empty() && (!a->skeleton_ || a->skeleton_->worldIsCurrent()))
                continue;
            if (!runs(a)) continue;
            if (a->state_->idle()) {
                // Its step would change nothing; it only keeps the moment it has reached, which
                // an entry set later in the frame counts from.
                a->frameBase_ = std::max(baseOf(*a, frame), f);
                if (f >= 1.0) frameEnd(*a);
                continue;
            }
            double base = baseOf(*a, frame);
            double delta = (f - base) * game * a->timeScale;
            // Reach its own next end exactly, whatever the rounding of the fractions.
            double left = a->state_->nextEndDelta();
            double rate = game * a->timeScale;
            if (rate > 0 && left <= delta + 1e-9 * rate) delta = std::max(delta, left);
            a->frameBase_ = std::max(base, f);
            // Only the step's handlers can stop the model between the check above and this one.
            const bool stepped = delta > 0 || left <= 0;
            if (stepped) a->state_->update(delta);
            if (f >= 1.0 && (!stepped || runs(a))) frameEnd(*a);
        }
        if (gone) playing.erase(std::remove_if(playing.begin(), playing.end(), [](auto& r) { return !r; }), playing.end());
    }
    double idleSeconds() {
        double best = std::numeric_limits<double>::infinity();
        float scale = engine::Time::timeScale();
        for (auto& r : busy) {
            SkeletonAnimation* a = r.get();
            if (idle(a) || !runs(a)) continue;
            double rate = a->timeScale * scale;
            double left = a->state_->nextEndDelta();
            if (left <= 0) return 0;
            if (rate > 0) best = std::min(best, left / rate);
        }
        return best;
    }
    void join(SkeletonAnimation* a) {
        if (!hooked) {
            hooked = true;
            engine::Engine::TimeSource source;
            // Asked at every deadline of every frame: the common answers (no model holds an
            // entry; a quiet frame end) are given here, without the full passes' set-up.
            source.nextDue = [] {
                SkeletonClock& c = get();
                return c.busy.empty() ? std::numeric_limits<double>::infinity() : c.nextDue();
            };
            source.advanceTo = [](double f) {
                SkeletonClock& c = get();
                if (f >= 1.0 && c.quietEnd()) return;
                c.advanceTo(f);
            };
            source.idleSeconds = [] { return get().idleSeconds(); };
            engine::Engine::addTimeSource(std::move(source));
            engine::Engine::addResetHook([] {
                get().playing.clear();
                get().busy.clear();
            });
        }
        for (auto& r : playing)
            if (r.get() == a) return;
        playing.emplace_back(a);
        if (!idle(a)) seesEntries(a);
        a->frameOf_ = engine::Time::frameCount();
        a->frameBase_ = engine::Engine::frameFraction();
    }
};

namespace {
void clockSeesEntries(SkeletonAnimation* a) { SkeletonClock::get().seesEntries(a); }
}  // namespace

void SkeletonAnimation::start() {
    if (!skeleton_) initialize(nullptr);
    if (!animationName.empty() && !state_->getCurrent(0)) state_->setAnimation(0, animationName, loop);
    begun_ = true;
    SkeletonClock::get().join(this);
}

void SkeletonAnimation::onEnable() {
    if (begun_) SkeletonClock::get().join(this);
}

}  // namespace skeleton
