#include "platform/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace skeleton {

namespace {
// Tracks beyond this are refused: a track index from bad data must not allocate wildly.
constexpr int kMaxTracks = 64;
// Passes of a looping entry raised in one update at most (a very short loop and a long
// frame must not stall the frame).
constexpr int kMaxPassesPerUpdate = 1000;
// Loop counts stop here rather than overflow.
constexpr int kMaxLoops = 1000000000;
// Loops shorter than this raise their passes at the end of a step only, not as
// deadlines of their own (thousands of deadlines a frame would stall it).
constexpr double kShortestTimedLoop = 0.001;

// A time within rounding of an end counts as reaching it, so an end reported as due
// is always passed by the step that reaches it.
bool reached(double now, double end) { return now >= end - 1e-9 * std::max(1.0, std::abs(end)); }
}  // namespace

const Animation& TrackEntry::emptyAnimation() {
    static const Animation empty{"<empty>", 0, {}};
    return empty;
}

float TrackEntry::animationTime() const {
    double d = animation_->duration;
    if (trackTime_ <= 0 || d <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(trackTime_, d));
    return static_cast<float>(std::min(trackTime_, d));
}

AnimationState::AnimationState(SkeletonDataPtr data)
    : data_(data ? std::move(data) : std::make_shared<SkeletonData>()) {}

bool AnimationState::validTrack(int track, const char* what) const {
    if (track >= 0 && track < kMaxTracks) return true;
    engine::Log::error(std::string("AnimationState: ") + what + " on track " + std::to_string(track) +
                       " refused (tracks are 0.." + std::to_string(kMaxTracks - 1) + ")");
    return false;
}

void AnimationState::put(int track, TrackEntryPtr entry) {
    TrackEntryPtr& slot = tracks_[track];
    const bool wasIdle = entries_ == 0;
    entries_ += (entry != nullptr) - (slot != nullptr);
    slot = std::move(entry);
    if (wasIdle && entries_ > 0 && onFirstEntry) onFirstEntry();
}

void AnimationState::ensureTrack(int track) {
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<size_t>(track) + 1);
}

TrackEntryPtr AnimationState::makeEntry(int track, const Animation* anim, bool loop) {
    return std::make_shared<TrackEntry>(data_, anim, track, loop);
}

bool AnimationState::stillCurrent(int track, const TrackEntry* e) const {
    return track < static_cast<int>(tracks_.size()) && tracks_[track].get() == e && !e->ended_;
}

void AnimationState::finish(const TrackEntryPtr& e, bool interrupted) {
    if (e->ended_) return;
    e->ended_ = true;
    int track = e->trackIndex_;
    // Queued entries behind it never play.
    for (auto n = e->next_; n; n = n->next_) n->ended_ = true;
    e->next_ = nullptr;
    if (interrupted) {
        engine::Engine::guarded("skeleton interrupt handler", [&] { e->interrupt.invoke(*this, track); });
        engine::Engine::guarded("skeleton interrupt handler", [&] { interrupt.invoke(*this, track); });
    }
    engine::Engine::guarded("skeleton end handler", [&] { e->end.invoke(*this, track); });
    engine::Engine::guarded("skeleton end handler", [&] { end.invoke(*this, track); });
}

void AnimationState::replace(int track, const TrackEntryPtr& entry, bool interrupted) {
    ensureTrack(track);
    TrackEntryPtr old = tracks_[track];
    put(track, entry);
    if (old) finish(old, interrupted);
}

TrackEntryPtr AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    if (!validTrack(track, "setAnimation")) return nullptr;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) {
        engine::Log::error("AnimationState: animation '" + name + "' not found in '" + data_->name + "'");
        return nullptr;
    }
    auto entry = makeEntry(track, anim, loop);
    replace(track, entry, true);
    return entry;
}

TrackEntryPtr AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!validTrack(track, "addAnimation")) return nullptr;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) {
        engine::Log::error("AnimationState: animation '" + name + "' not found in '" + data_->name + "'");
        return nullptr;
    }
    ensureTrack(track);
    auto entry = makeEntry(track, anim, loop);
    TrackEntryPtr last = tracks_[track];
    if (!last) {
        put(track, entry);
        if (delay > 0) entry->trackTime_ = -delay;
        return entry;
    }
    while (last->next_) last = last->next_;
    if (delay <= 0) delay = std::max(0.0f, last->animation_->duration + delay);
    entry->delay = delay;
    last->next_ = entry;
    return entry;
}

TrackEntryPtr AnimationState::setEmptyAnimation(int track, float mixDuration) {
    if (!validTrack(track, "setEmptyAnimation")) return nullptr;
    auto entry = makeEntry(track, &TrackEntry::emptyAnimation(), false);
    entry->mixDuration = mixDuration;
    replace(track, entry, true);
    return entry;
}

TrackEntryPtr AnimationState::addEmptyAnimation(int track, float mixDuration, float delay) {
    if (!validTrack(track, "addEmptyAnimation")) return nullptr;
    ensureTrack(track);
    auto entry = makeEntry(track, &TrackEntry::emptyAnimation(), false);
    entry->mixDuration = mixDuration;
    TrackEntryPtr last = tracks_[track];
    if (!last) {
        put(track, entry);
        return entry;
    }
    while (last->next_) last = last->next_;
    if (delay <= 0) delay = std::max(0.0f, last->animation_->duration + delay);
    entry->delay = delay;
    last->next_ = entry;
    return entry;
}

void AnimationState::clearTrack(int track) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !tracks_[track]) return;
    TrackEntryPtr old = tracks_[track];
    put(track, nullptr);
    finish(old, false);
}

void AnimationState::clearTracks() {
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) clearTrack(i);
}

TrackEntryPtr AnimationState::getCurrent(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[track];
}

void AnimationState::clearHandlers() {
    start.clear();
    interrupt.clear();
    end.clear();
    complete.clear();
    event.clear();
}

void AnimationState::fireStart(const TrackEntryPtr& e) {
    if (e->started_) return;
    e->started_ = true;
    int track = e->trackIndex_;
    engine::Engine::guarded("skeleton start handler", [&] { e->start.invoke(*this, track); });
    engine::Engine::guarded("skeleton start handler", [&] { start.invoke(*this, track); });
}

void AnimationState::raiseEvents(const TrackEntryPtr& e, double from, double to, bool inclusiveEnd) {
    int track = e->trackIndex_;
    for (const Event& ev : e->animation_->events) {
        double at = ev.time;
        if (at < from) continue;
        if (at > to || (at == to && !inclusiveEnd)) break;
        engine::Engine::guarded("skeleton event handler", [&] { e->event.invoke(*this, track, ev); });
        if (!stillCurrent(track, e.get())) return;
        engine::Engine::guarded("skeleton event handler", [&] { event.invoke(*this, track, ev); });
        if (!stillCurrent(track, e.get())) return;
    }
}

void AnimationState::advance(int track, double delta) {
    TrackEntryPtr e = tracks_[track];
    if (!e) return;
    fireStart(e);
    if (!stillCurrent(track, e.get())) return;

    auto fireComplete = [&](int loops) {
        e->completedLoops_ = loops;
        engine::Engine::guarded("skeleton complete handler", [&] { e->complete.invoke(*this, track, loops); });
        if (!stillCurrent(track, e.get())) return false;
        engine::Engine::guarded("skeleton complete handler", [&] { complete.invoke(*this, track, loops); });
        return stillCurrent(track, e.get());
    };

    // Times are kept in double: pass ends of float lengths (0.8 s, 0.1 s) are not exact
    // in float, and a float track time could land just short of an end it was moved to.
    double prev = e->trackTime_;
    double now = prev + delta * e->timeScale;
    e->trackTime_ = now;
    double dur = e->animation_->duration;
    if (now >= 0) {
        double from = std::max(prev, 0.0);
        if (dur <= 0) {
            if ((e->loop || e->completedLoops_ == 0) && e->completedLoops_ < kMaxLoops) {
                if (e->completedLoops_ == 0) {
                    raiseEvents(e, 0, 0, true);
                    if (!stillCurrent(track, e.get())) return;
                }
                if (!fireComplete(e->completedLoops_ + 1)) return;
            }
        } else if (e->loop) {
            // Passes are counted by the completed loops, so each one handled moves on.
            double t = from;
            for (int passes = 0;; ++passes) {
                int done = e->completedLoops_;
                double passStart = static_cast<double>(done) * dur;
                double passEnd = passStart + dur;
                if (done >= kMaxLoops || !reached(now, passEnd)) {
                    raiseEvents(e, std::max(0.0, t - passStart), now - passStart, false);
                    if (!stillCurrent(track, e.get())) return;
                    break;
                }
                if (passes >= kMaxPassesPerUpdate) {
                    // Too short a loop for this step: skip to the current pass.
                    if (!e->passesCapped_) {
                        e->passesCapped_ = true;
                        engine::Log::error("AnimationState: '" + e->animation_->name + "' loops every " +
                                           std::to_string(dur) + " s; more than " +
                                           std::to_string(kMaxPassesPerUpdate) +
                                           " passes in one step are skipped");
                    }
                    double whole = std::floor(now / dur);
                    e->completedLoops_ = whole >= kMaxLoops ? kMaxLoops : std::max(done, static_cast<int>(whole));
                    break;
                }
                raiseEvents(e, std::max(0.0, t - passStart), dur, true);
                if (!stillCurrent(track, e.get())) return;
                if (!fireComplete(done + 1)) return;
                t = passEnd;
            }
        } else if (from < dur || (from == 0 && e->completedLoops_ == 0)) {
            bool reachesEnd = reached(now, dur);
            raiseEvents(e, from, reachesEnd ? dur : now, reachesEnd);
            if (!stillCurrent(track, e.get())) return;
            if (reachesEnd && e->completedLoops_ == 0 && !fireComplete(1)) return;
        }
    }

    if (TrackEntryPtr n = e->next_; n && reached(e->trackTime_, n->delay)) {
        double leftover = std::max(0.0, e->trackTime_ - n->delay);
        double raw = e->timeScale > 0 ? leftover / e->timeScale : 0;
        e->next_ = nullptr;
        put(track, n);
        finish(e, true);
        if (stillCurrent(track, n.get())) advance(track, raw);
    }
}

void AnimationState::update(double delta) {
    double d = delta * timeScale;
    if (!std::isfinite(d) || d < 0) return;  // animations do not run backwards
    for (int i = 0; i < static_cast<int>(tracks_.size()); ++i) advance(i, d);
}

}  // namespace skeleton

namespace skeleton {

double AnimationState::nextEndDelta() const {
    double best = std::numeric_limits<double>::infinity();
    for (const auto& e : tracks_) {
        if (!e || !(e->timeScale > 0)) continue;
        double t = e->trackTime_;
        double dur = e->animation_->duration;
        double left = best;
        // An end within rounding of now is due now: the step that reaches it passes it.
        auto until = [t](double end) { return reached(t, end) ? 0.0 : end - t; };
        if (dur > 0) {
            if (e->loop) {
                if (dur >= kShortestTimedLoop && e->completedLoops_ < kMaxLoops)
                    left = until(static_cast<double>(e->completedLoops_ + 1) * dur);
            } else if (e->completedLoops_ == 0) {
                left = until(dur);
            }
        } else if (e->completedLoops_ == 0) {
            left = 0;
        }
        if (e->next_) left = std::min(left, until(e->next_->delay));
        if (!e->started_) left = 0;
        best = std::min(best, left / e->timeScale);
    }
    if (!(timeScale > 0)) return std::numeric_limits<double>::infinity();
    return best / timeScale;
}

}  // namespace skeleton
