#pragma once
// One animation played on a track of an AnimationState: its timing and its own handler
// lists. Handlers are subscribed with a token so one can be taken out by identity:
//   auto token = entry->complete += [](AnimationState& s, int track, int loops) { ... };
//   entry->complete.unsubscribe(token);
// Handlers are called with the state, the track index and the number of completed loops
// (complete) or the event (event). The entry's handlers run before the state-wide ones.
#include <memory>
#include <string>

#include "platform/engine/Event.h"
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

class AnimationState;

using TrackHandlers = engine::Event<AnimationState&, int>;
using CompleteHandlers = engine::Event<AnimationState&, int, int>;
using EventHandlers = engine::Event<AnimationState&, int, const Event&>;

class TrackEntry {
public:
    TrackEntry(SkeletonDataPtr data, const Animation* animation, int trackIndex, bool loop)
        : loop(loop), data_(std::move(data)), animation_(animation), trackIndex_(trackIndex) {}

    const Animation& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    float animationDuration() const { return animation_->duration; }
    int trackIndex() const { return trackIndex_; }
    bool isEmptyAnimation() const { return animation_ == &emptyAnimation(); }
    // What setEmptyAnimation plays: "<empty>", of no duration.
    static const Animation& emptyAnimation();

    bool loop;
    float timeScale = 1;
    float mixDuration = 0;
    // Seconds after the previous entry's start before this queued entry starts.
    float delay = 0;
    // Seconds this entry has played (time scale applied).
    float trackTime() const { return static_cast<float>(trackTime_); }
    // The time within the animation (wrapped for a looping entry, held at the end otherwise).
    float animationTime() const;
    bool isComplete() const { return completedLoops_ > 0; }
    int completedLoops() const { return completedLoops_; }
    // Still on its track (or queued); false once replaced, cleared or finished.
    bool isActive() const { return !ended_; }
    std::shared_ptr<TrackEntry> next() const { return next_; }

    TrackHandlers start, interrupt, end;
    CompleteHandlers complete;
    EventHandlers event;

private:
    friend class AnimationState;
    SkeletonDataPtr data_;  // keeps the animation alive as long as the entry
    const Animation* animation_;
    int trackIndex_;
    double trackTime_ = 0;
    int completedLoops_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool passesCapped_ = false;  // the too-short-loop error was logged
    std::shared_ptr<TrackEntry> next_;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

}  // namespace skeleton
