#pragma once
// The legacy clip player, recorded. Clips are added under names; play(name) starts one
// from its beginning. A clip that does not loop (wrap mode Once, or Default with a clip
// that does not loop either) plays for its length in game time and then stops, so
// isPlaying turns false on the frame its length has passed. Loop, PingPong and
// ClampForever keep playing until stopped. The end of a clip that stops is one of the
// engine's deadlines (Engine::advanceUntilIdle has a frame there).
//
// crossFade(name, fadeLength) starts the clip like play and records the fade length (0
// allowed, a cut); nothing is blended headless, so the clip's own time starts at once.
#include <string>
#include <vector>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"

namespace engine {

class Animation : public Component {
public:
    ~Animation() override;
    // The default clip (played by play() and on enable when playAutomatically).
    AnimationClipPtr clip;
    WrapMode wrapMode = WrapMode::Default;
    bool playAutomatically = true;

    // Adds (or replaces) the clip under the name; a null clip is ignored.
    void addClip(const AnimationClipPtr& clip, const std::string& name);
    void removeClip(const std::string& name);
    AnimationClipPtr getClip(const std::string& name) const;
    int getClipCount() const { return static_cast<int>(clips_.size()); }

    // False (and nothing plays) when there is no such clip.
    bool play();
    bool play(const std::string& name);
    // False (and nothing changes) when there is no such clip; a negative length counts as 0.
    bool crossFade(const std::string& name, float fadeLength = 0.3f);
    void stop();
    void stop(const std::string& name);
    bool isPlaying() const { return !playing_.empty(); }
    bool isPlaying(const std::string& name) const { return playing_ == name; }
    const std::string& playingClip() const { return playing_; }
    float time() const { return time_; }
    // Every clip name played, in order.
    const std::vector<std::string>& history() const { return history_; }
    struct CrossFade {
        std::string name;
        float fadeLength = 0;
    };
    // Every cross-fade asked for, in order.
    const std::vector<CrossFade>& crossFades() const { return crossFades_; }

    // Unscaled seconds until the first playing clip that ends reaches its end (infinity
    // when none): a time source of the engine, so that end is a deadline.
    static double secondsToNextEnd();

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Named {
        std::string name;
        AnimationClipPtr clip;
    };
    WrapMode effectiveWrap(const AnimationClip& c) const;

    std::vector<Named> clips_;
    std::string playing_;
    AnimationClipPtr playingClip_;
    float time_ = 0;
    std::vector<std::string> history_;
    std::vector<CrossFade> crossFades_;
};

}  // namespace engine
