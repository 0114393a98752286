/*
 * Records what a source plays instead of making sound. Each play or one-shot appends an entry to
 * plays_, and update() advances the clocks by the frame and fills in the stop time. The main clip
 * and the one-shots run separately and refer to their entries by index, so entries must not be
 * removed or reordered while in use.
 */
#include "platform/engine/AudioSource.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace engine {

namespace {
// Frame deltas are floats: a length reached within this is reached.
constexpr float kEpsilon = 1e-5f;
}  // namespace

void AudioSource::play() {
    if (playing_ || paused_) end(false);
    // Filled in place: a source plays hundreds of times a battle.
    Play& p = plays_.emplace_back();
    if (clip) p.clip = clip->name();
    p.loop = loop;
    p.volume = volume_;
    p.pitch = pitch_;
    p.mute = mute;
    if (outputAudioMixerGroup) p.group = outputAudioMixerGroup->name();
    p.startTime = Time::time();
    // Without a clip the play is recorded with no duration and the source stays idle.
    if (!clip) {
        p.stopTime = p.startTime;
        return;
    }
    // Noted here so that the next update() does not count this clip as a change.
    seenClip_ = clip.get();
    current_ = static_cast<int>(plays_.size()) - 1;
    playing_ = true;
    paused_ = false;
    time_ = 0;
}

void AudioSource::playOneShot(const AudioClipPtr& shot, float volumeScale) {
    if (!shot) return;
    Play p;
    p.clip = shot->name();
    p.volume = volume_ * volumeScale;
    p.pitch = pitch_;
    p.mute = mute;
    p.oneShot = true;
    p.group = outputAudioMixerGroup ? outputAudioMixerGroup->name() : "";
    p.startTime = Time::time();
    plays_.push_back(p);
    float pitchAbs = std::abs(pitch_);
    // The time left is fixed at the start, so later pitch changes do not affect it: 2 seconds at
    // pitch -2 last 1. Pitch 0 uses the full length, avoiding a division by zero.
    shots_.push_back({static_cast<int>(plays_.size()) - 1, pitchAbs > 0 ? shot->length() / pitchAbs : shot->length()});
}

void AudioSource::end(bool byItself) {
    if (current_ >= 0 && current_ < static_cast<int>(plays_.size())) {
        plays_[static_cast<size_t>(current_)].stopTime = Time::time();
        plays_[static_cast<size_t>(current_)].endedByItself = byItself;
    }
    current_ = -1;
    playing_ = false;
    paused_ = false;
    time_ = 0;
    ++changes_;
}

void AudioSource::stop() {
    if (playing_ || paused_) end(false);
    for (auto& s : shots_) plays_[static_cast<size_t>(s.index)].stopTime = Time::time();
    shots_.clear();
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::unPause() {
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
}

const AudioSource::Play* AudioSource::lastPlayOf(const std::string& clipName) const {
    for (auto it = plays_.rbegin(); it != plays_.rend(); ++it)
        if (it->clip == clipName) return &*it;
    return nullptr;
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::update() {
    AudioClip* c = clip.get();
    if (c != seenClip_) {
        seenClip_ = c;
        ++changes_;
    }
    // Comes before the early return, so one-shots run on while the main clip is paused or stopped.
    if (!shots_.empty()) advanceShots(Time::deltaTime());
    if (!playing_ || !c) return;
    // A playing clip's time moves on by the frame.
    time_ += Time::deltaTime() * std::abs(pitch_);
    const float len = c->length();
    if (time_ + kEpsilon >= len) {
        // The overshoot is kept: 2.6 in a clip of 2.5 seconds goes on at 0.1. A clip of length 0
        // ends even when looping, as fmod by 0 gives NaN.
        if (loop && len > 0)
            time_ = std::fmod(time_, len);
        else
            end(true);
    }
}

void AudioSource::advanceShots(float dt) {
    for (size_t i = 0; i < shots_.size();) {
        shots_[i].left -= dt;
        if (shots_[i].left <= kEpsilon) {
            Play& p = plays_[static_cast<size_t>(shots_[i].index)];
            p.stopTime = Time::time();
            p.endedByItself = true;
            // The next shot moves into this slot, so i stays as it is.
            shots_.erase(shots_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace engine
