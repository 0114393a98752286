#pragma once
// Plays animations of a SkeletonData on numbered tracks, with queued entries.
//
// update(delta) advances every track: it raises the start of a new entry, the events
// whose times the animation passes, and the completion at the end of every pass (loop
// count 1, 2, ...; once for a non-looping entry, after the animation's duration). An
// entry replaced by setAnimation or cleared is interrupted and ended without completing.
// A queued entry (addAnimation) takes over when its delay has passed; the one it follows
// is then interrupted and ended.
//
// Handlers may set animations, clear tracks and add or remove handlers while they run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/TrackEntry.h"

namespace skeleton {

class AnimationState {
public:
    explicit AnimationState(SkeletonDataPtr data);
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonData& data() const { return *data_; }

    // None, with a logged error, for an unknown animation name.
    TrackEntryPtr setAnimation(int track, const std::string& name, bool loop);
    // Queued after the last entry of the track (played at once on an empty track).
    // delay <= 0: start when the previous entry's animation ends, plus delay.
    TrackEntryPtr addAnimation(int track, const std::string& name, bool loop, float delay);
    // Plays nothing; for fading a track out.
    TrackEntryPtr setEmptyAnimation(int track, float mixDuration);
    TrackEntryPtr addEmptyAnimation(int track, float mixDuration, float delay);
    void clearTrack(int track);
    void clearTracks();
    TrackEntryPtr getCurrent(int track) const;
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    // A negative or non-finite step (time scale included) is ignored.
    void update(double delta);
    // The delta (before this state's time scale) after which the next completion,
    // entry end or queued start happens; infinity when none.
    double nextEndDelta() const;
    // No entry on any track: an update changes nothing and nothing ends.
    bool idle() const { return entries_ == 0; }
    // Called when an entry is put on a state that had none (its model's clock looks for the
    // deadlines of states with entries only).
    std::function<void()> onFirstEntry;

    float timeScale = 1;

    // State-wide handlers, called after the entry's own.
    TrackHandlers start, interrupt, end;
    CompleteHandlers complete;
    EventHandlers event;
    // Drops every state-wide handler (the model is being reset).
    void clearHandlers();

private:
    TrackEntryPtr makeEntry(int track, const Animation* anim, bool loop);
    void replace(int track, const TrackEntryPtr& entry, bool interrupted);
    void finish(const TrackEntryPtr& entry, bool interrupted);
    void ensureTrack(int track);
    // Every change of a track's entry goes through here, so idle() stays true to the tracks.
    void put(int track, TrackEntryPtr entry);
    void advance(int track, double delta);
    void raiseEvents(const TrackEntryPtr& e, double from, double to, bool inclusiveEnd);
    bool stillCurrent(int track, const TrackEntry* e) const;
    void fireStart(const TrackEntryPtr& e);
    bool validTrack(int track, const char* what) const;

    SkeletonDataPtr data_;
    std::vector<TrackEntryPtr> tracks_;
    int entries_ = 0;  // tracks with an entry
};

}  // namespace skeleton
