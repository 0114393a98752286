#pragma once
// All sound of the game: music on one dedicated source, and effects, each on its own
// source taken from the Sound pool and routed to the effects mixer. Sounds are named by
// asset key ("#bgm_..." music, "#sfx_..." effects); clips come from the content bundles.
//
// An effect source is in sfxList from the moment it is taken until it goes back. A
// non-looping effect goes back by itself once its clip has played: after the clip's
// length divided by its pitch, in real time, or earlier when the source has stopped, so
// a raised time scale (battle speed) does not cut the sound short. A looping one stays
// until StopAndDestroy.
//
// The scene object sets audioBGM, audioTemplate and sfxMixer; a manager created without
// them makes its own (a looping music source on a child object, a one-source template,
// a mixer with one output group).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Assets.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Event.h"
#include "platform/engine/PoolTemplate.h"

class SoundGManager : public Singleton<SoundGManager> {
public:
    engine::Ref<engine::AudioSource> audioBGM;
    std::shared_ptr<engine::PoolTemplate> audioTemplate;
    engine::AudioMixerPtr sfxMixer;
    float bgmVolume = 1;
    float soundVolume = 1;
    // Read-only: the manager alone changes the list, so its late update knows when to look.
    const std::vector<engine::Ref<engine::AudioSource>>& sfxList = sfxList_;

    // Static entry points; each goes to the instance (and does nothing without one).
    static engine::AudioSource* Play(const std::string& key, bool loop = false);
    static engine::AudioSource* Play(const engine::AudioClipPtr& clip, bool loop = false);
    static engine::AudioSource* PlayWithVaryPitch(const std::string& key, float min, float max);
    static engine::AudioSource* PlayWithVaryPitch(const engine::AudioClipPtr& clip, float min, float max);
    static engine::AudioClipPtr GetClip(const std::string& key);
    static engine::AudioSource* GetSource();
    static void StopAndDestroy(engine::AudioSource* source);
    static void PlayBGM(const std::string& key);
    static void PlayBGM(const engine::AudioClipPtr& clip);

    engine::AudioSource* PlaySFX(const std::string& key, bool loop);
    // Takes a source and starts its playback routine; the source is returned at once.
    // None for a null clip.
    engine::AudioSource* PlaySFX(const engine::AudioClipPtr& clip, bool loop, float min, float max);
    engine::AudioSource* PlaySFXWithVaryPitch(const std::string& key, float min, float max);
    engine::AudioClipPtr GetSFXClip(const std::string& key) { return LoadSoundClip(key); }
    engine::AudioSource* GetAudioSource();
    void StopAndDestroySFX(engine::AudioSource* source);
    void PlaySFXBGM(const std::string& key);
    void PlaySFXBGM(const engine::AudioClipPtr& clip);
    void StopBGM();
    void PauseBGM();
    void UnpauseBGM();
    void UpdateVolume(float soundVolume, float bgmVolume);
    bool checkIfBGMExist(const std::string& key) { return LoadSoundClip(key) != nullptr; }
    bool checkIfBGMIsPlaying(const std::string& key) const;
    // From the bundles' cache first; a clip whose bundle let go of it is loaded afresh.
    engine::AudioClipPtr LoadSoundClip(const std::string& key);
    // The clip of a sound record (one clip per record).
    engine::AudioClipPtr clipOf(const std::shared_ptr<engine::AudioClipAsset>& asset);

    // Subscribes the click sound to the UI's global click event.
    void init();
    void OnButtonClick(engine::GameObject* clicked);

    void awake() override;
    void onDestroy() override;
    void lateUpdate() override;

private:
    // A non-looping sound past its first frame: returned once its time is up or its
    // source has stopped by itself.
    struct Playing {
        engine::Ref<engine::AudioSource> source;
        engine::AudioClipPtr clip;
        double until = 0;  // real time
        size_t at = 0;     // where the source was last seen in sfxList
    };
    // Still playing: true. Returned by someone else meanwhile, or stopped by itself (then
    // returned here): false.
    bool lookAt(Playing& p);
    std::vector<Playing> playing_;
    // The late update looks at the sounds again only when an answer may have changed: the
    // manager took or returned a source or handed over a sound (dirty_), a source's play
    // ended or its clip was changed (AudioSource::changes), or a sound's time is up.
    bool dirty_ = false;
    uint64_t changesSeen_ = 0;
    double nextUntil_ = 0;
    std::vector<engine::Ref<engine::AudioSource>> sfxList_;

    engine::Routine playRoutine(engine::Ref<engine::AudioSource> source, engine::AudioClipPtr clip, bool loop,
                                float pitch);
    bool listed(const engine::AudioSource* source) const;
    // The same answer, looking first at and below `hint` (updated to where it was found).
    bool listed(const engine::AudioSource* source, size_t& hint) const;

    std::map<const engine::AudioClipAsset*, std::pair<std::weak_ptr<engine::AudioClipAsset>, engine::AudioClipPtr>>
        clips_;
    bool clickSubscribed_ = false;
    engine::EventToken clickToken_{};
    bool duplicate_ = false;
};
