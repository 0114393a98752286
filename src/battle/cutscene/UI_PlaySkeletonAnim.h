#pragma once
// Plays a model's attack and walk animations one after the other, one per tap, and says
// one of the hero's voice lines. A walk runs three passes; then the model idles again.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/BoxCollider.h"
#include "platform/skeleton/SkeletonAnimation.h"

class UserHero;

class UI_PlaySkeletonAnim : public engine::MonoBehaviour {
public:
    engine::Ref<skeleton::SkeletonAnimation> animator;
    engine::Ref<engine::BoxCollider> boxCollider;
    std::vector<std::string> animations;
    std::string defaultAnimation = "idle00";
    std::vector<std::string> playableAnims{"attack", "walk"};
    std::shared_ptr<UserHero> userHero;
    bool playing = false;
    bool looping = false;
    int animIdx = 0;

    void init(skeleton::SkeletonAnimation* model, bool fitSize);
    // The tap.
    void PlayAnimation();
    void Play(const std::string& name);
    void OnAnimationComplete(skeleton::AnimationState& state, int track, int loopCount);
    void reset();
    void onDespawned() override { reset(); }

private:
    skeleton::TrackEntryPtr trackEntry;
    engine::EventToken completeToken_{};
};
