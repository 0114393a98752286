/*
 * Keeps the clock of a particle effect without simulating single particles: a start delay, then a
 * timed run, then a fade during which the last particles count as alive. Play, pause and stop
 * switch the playing and paused flags, and each frame's update feeds scaled time to one advance
 * step. A single pending flag, armed by a fresh play, lets the end handler run once per run, after
 * the fade is over.
 */
#include "platform/engine/ParticleSystem.h"

#include <algorithm>

#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineCore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
// Frame deltas are floats: a duration reached within this is reached.
constexpr float kEpsilon = 1e-5f;
}  // namespace

template <typename Fn>
void ParticleSystem::each(bool withChildren, Fn fn) {
    if (!withChildren || !gameObject()) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::configure(const ParticleEffectAsset& asset) {
    duration = asset.duration > 0 ? asset.duration : 0;
    loop = asset.looping;
}

void ParticleSystem::play(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) {
        // Resuming keeps the elapsed time, the delay left and the pending end, and does not count
        // as a new play.
        if (p.paused_) {
            p.paused_ = false;
            p.playing_ = true;
            EngineCore::get().resumeUpdatesInPlace(&p);
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.time_ = 0;
        p.delayLeft_ = p.startDelay;
        p.lingering_ = 0;
        p.endPending_ = true;
        ++p.playCount_;
        EngineCore::get().resumeUpdatesInPlace(&p);
    });
}

// The loop flag also changes on systems already playing, which the play call then leaves running:
// it takes effect when they next reach their duration.
void ParticleSystem::play(PlayMode mode, bool withChildren) {
    each(withChildren, [mode](ParticleSystem& p) {
        if (mode == PlayMode::Once) p.loop = false;
        if (mode == PlayMode::Loop) p.loop = true;
    });
    play(withChildren);
}

void ParticleSystem::pause(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) {
        if (p.playing_) {
            p.playing_ = false;
            p.paused_ = true;
        }
    });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
    each(withChildren, [clearParticles](ParticleSystem& p) {
        bool was = p.playing_ || p.paused_;
        p.playing_ = false;
        p.paused_ = false;
        if (clearParticles)
            p.lingering_ = 0;
        else if (was)
            p.lingering_ = p.startLifetime;
        // With nothing left to fade, the end handler runs here, inside the stop call.
        p.finishIfDone();
        // Particles left to fade, or an end still to tell: something to advance again.
        if (p.aliveParticles() || p.endPending_) EngineCore::get().resumeUpdatesInPlace(&p);
    });
}

void ParticleSystem::clear(bool withChildren) {
    each(withChildren, [](ParticleSystem& p) { p.lingering_ = 0; });
}

// Takes the seconds as given, without the simulation speed; a paused system does not move.
void ParticleSystem::simulate(float seconds, bool withChildren) {
    each(withChildren, [seconds](ParticleSystem& p) { p.advance(seconds); });
}

bool ParticleSystem::isAlive(bool withChildren) const {
    if (playing_ || paused_ || aliveParticles()) return true;
    if (!withChildren || !gameObject()) return false;
    for (ParticleSystem* p : gameObject()->getComponentsInChildren<ParticleSystem>(true))
        if (p != this && (p->playing_ || p->paused_ || p->aliveParticles())) return true;
    return false;
}

void ParticleSystem::onEnable() {
    // An enabled component joins the update list behind the others, as a system that left
    // it while idle does now.
    resumeUpdates();
    if (playOnAwake) play(false);
}

// Dropping the pending end means a run cut short by disabling never reaches its end handler.
void ParticleSystem::onDisable() {
    playing_ = false;
    paused_ = false;
    lingering_ = 0;
    endPending_ = false;
}

void ParticleSystem::update() {
    // A stopped system with no particle left and its end told has nothing to advance (most
    // of a scene's effects, most frames): it leaves the update list until play or stop wakes it.
    if (!playing_ && !aliveParticles() && !endPending_) {
        Component::update();
        return;
    }
    advance(Time::deltaTime() * simulationSpeed);
}

void ParticleSystem::advance(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        // Time beyond the delay counts at once: with 0.1 left and a step of 0.3, the run advances
        // by 0.2.
        if (delayLeft_ > 0) {
            float used = std::min(delayLeft_, dt);
            delayLeft_ -= used;
            dt -= used;
        }
        time_ += dt;
        if (time_ + kEpsilon >= duration) {
            if (loop) {
                // Keeps the overshoot, so 1.2 in a loop of 1 goes on from 0.2; a zero duration
                // must not reach fmod.
                time_ = duration > 0 ? std::fmod(time_, duration) : 0;
            } else {
                float over = time_ - duration;
                time_ = duration;
                playing_ = false;
                // The overshoot is taken from the fade: a duration of 1 passed at 1.2 with a
                // lifetime of 0.5 leaves 0.3.
                lingering_ = startLifetime - over > kEpsilon ? startLifetime - over : 0.0f;
            }
        }
    } else if (lingering_ > 0) {
        lingering_ = lingering_ - dt > kEpsilon ? lingering_ - dt : 0.0f;
    }
    finishIfDone();
}

void ParticleSystem::finishIfDone() {
    if (!endPending_ || playing_ || paused_ || lingering_ > 0) return;
    // Cleared before the call, so a handler that plays the system again keeps the newly armed end.
    endPending_ = false;
    Engine::guarded("particle end handler", [this] { ended.invoke(*this); });
}

}  // namespace engine
