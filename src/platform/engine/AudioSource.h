#pragma once
// A sound player, recorded. play() starts the clip from its beginning; a clip that does
// not loop plays for its length divided by the pitch in game time, then the source stops
// by itself (isPlaying turns false on that frame). Pausing holds the position. Each play
// is kept in plays() with the clip, loop, volume, pitch, mute, output group and the game
// times it started and stopped, so tests can assert what was heard.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioMixerGroup.h"
#include "platform/engine/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    struct Play {
        std::string clip;  // empty for a play with no clip
        bool loop = false;
        float volume = 1;
        float pitch = 1;
        bool mute = false;
        bool oneShot = false;
        std::string group;
        double startTime = 0;
        double stopTime = -1;  // -1 while still playing
        bool endedByItself = false;
    };

    AudioClipPtr clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    AudioMixerGroupPtr outputAudioMixerGroup;

    float volume() const { return volume_; }
    void setVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float pitch() const { return pitch_; }
    void setPitch(float p) { pitch_ = p; }

    // Plays the clip from the start (a source without a clip records the attempt and
    // plays nothing).
    void play();
    // Plays a clip over whatever plays, without changing `clip` or isPlaying.
    void playOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return time_; }

    const std::vector<Play>& plays() const { return plays_; }

    // Moves on whenever any source's play ends (by itself, stopped, disabled or replaced by a
    // new play), and whenever a source is found at its update holding another clip than at
    // its last update or play: whoever watches many sources need look at them again only
    // when this has moved.
    static uint64_t changes() { return changes_; }
    // The last play of a clip by this name, or none.
    const Play* lastPlayOf(const std::string& clipName) const;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void end(bool byItself);
    // The one-shots' time moves on by a frame; those over end.
    void advanceShots(float dt);

    inline static uint64_t changes_ = 0;
    const AudioClip* seenClip_ = nullptr;  // clip at the last update or play

    float volume_ = 1;
    float pitch_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    int current_ = -1;  // index in plays_
    std::vector<Play> plays_;
    struct Shot {
        int index;
        float left;
    };
    std::vector<Shot> shots_;
};

}  // namespace engine
