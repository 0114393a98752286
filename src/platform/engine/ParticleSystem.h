#pragma once
// A particle effect, recorded: it plays for its duration in game time (scaled by the
// time scale and its simulation speed). A non-looping system stops by itself when the
// duration has passed, then stays alive for its particles' lifetime, and raises
// `ended` once it is neither playing nor alive. A looping one plays until stopped.
// Deactivating the object stops and clears it without the notice.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

namespace engine {

struct ParticleEffectAsset;

class ParticleSystem : public Component {
public:
    enum class PlayMode { Default, Once, Loop };  // Default keeps the loop flag

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
    };

    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;
    float startDelay = 0;
    float startLifetime = 0;  // how long particles outlive the end of emission
    float simulationSpeed = 1;
    EmissionModule& emission() { return emission_; }
    const EmissionModule& emission() const { return emission_; }

    // Duration and loop flag from an effect record out of an asset bundle.
    void configure(const ParticleEffectAsset& asset);

    void play(bool withChildren = true);
    void play(PlayMode mode, bool withChildren = true);
    void pause(bool withChildren = true);
    // Stops emitting; live particles fade out over their lifetime (or vanish with clear).
    void stop(bool withChildren = true, bool clearParticles = false);
    void clear(bool withChildren = true);
    void simulate(float seconds, bool withChildren = true);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && !aliveParticles(); }
    // Playing, or particles still alive.
    bool isAlive(bool withChildren = true) const;
    // Seconds played in the current cycle.
    float time() const { return time_; }
    int playCount() const { return playCount_; }

    // Once per play, when the system has finished (not for a clear or a deactivation).
    Event<ParticleSystem&> ended;

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    template <typename Fn>
    void each(bool withChildren, Fn fn);
    bool aliveParticles() const { return lingering_ > 0; }
    void advance(float dt);
    void finishIfDone();

    EmissionModule emission_;
    bool playing_ = false;
    bool paused_ = false;
    bool endPending_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float lingering_ = 0;
    int playCount_ = 0;
};

}  // namespace engine
