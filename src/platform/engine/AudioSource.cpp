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
    Play p;
    p.clip = clip ? clip->name() : "";
    p.loop = loop;
    p.volume = volume_;
    p.pitch = pitch_;
    p.mute = mute;
    p.group = outputAudioMixerGroup ? outputAudioMixerGroup->name() : "";
    p.startTime = Time::time();
    plays_.push_back(p);
    if (!clip) {
        plays_.back().stopTime = p.startTime;
        return;
    }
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
    if (shots_.empty()) {
        // Most sources are silent most frames; a playing one mostly has no shots over it.
        if (playing_ && clip) advance(Time::deltaTime());
        return;
    }
    float dt = Time::deltaTime();
    for (size_t i = 0; i < shots_.size();) {
        shots_[i].left -= dt;
        if (shots_[i].left <= kEpsilon) {
            Play& p = plays_[static_cast<size_t>(shots_[i].index)];
            p.stopTime = Time::time();
            p.endedByItself = true;
            shots_.erase(shots_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    if (playing_ && clip) advance(dt);
}

void AudioSource::advance(float dt) {
    time_ += dt * std::abs(pitch_);
    float len = clip->length();
    if (time_ + kEpsilon >= len) {
        if (loop && len > 0)
            time_ = std::fmod(time_, len);
        else
            end(true);
    }
}

}  // namespace engine
