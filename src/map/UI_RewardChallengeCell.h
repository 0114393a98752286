#pragma once
// One possible reward of a map's turn-limit challenge, on the mission result screen: a
// closed box that shakes now and then until the player picks a cell, then opens to show
// the reward it was given.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Sequence.h"

namespace gui {
class UIEventTrigger;
class UILabel;
class UITexture;
class UIWidget;
}  // namespace gui
namespace skeleton {
class AnimationState;
class SkeletonAnimation;
struct Event;
}  // namespace skeleton
class HeroData;
class Item;
class Reward;

class UI_RewardChallengeCell : public engine::MonoBehaviour {
public:
    // How long the box model takes to open; the reward shows half-way.
    static constexpr float kBoxOpenSeconds = 0.8f;
    engine::Ref<skeleton::SkeletonAnimation> challengeSkeleton;
    engine::Ref<gui::UITexture> challengeTexture_Known;
    engine::Ref<gui::UIEventTrigger> eventTrigger;
    engine::Ref<gui::UIWidget> countLabelContainer;
    engine::Ref<gui::UILabel> countLabel, nameLabel;
    std::shared_ptr<Item> _rewardItem;
    std::shared_ptr<HeroData> _rewardHeroData;
    bool _isSkeletonAnimationCompleted = false;
    tween::SequencePtr _shakeSeq;

    static UI_RewardChallengeCell* build(engine::Transform* parent);
    // A random pause of 2 to 6 s (presentation stream), then a short shake, for ever.
    void doShakeTweening();
    void setKnownTextureByReward(const std::shared_ptr<Reward>& reward);
    static engine::Routine doOpenTransition(engine::Ref<UI_RewardChallengeCell> self);
    void onAnimationEventTrigger(skeleton::AnimationState& state, int trackIndex, const skeleton::Event& e);
    void onAnimationCompleteTrigger(skeleton::AnimationState* state, int trackIndex);
    void onDespawned() override;

private:
    void showRewardPicture();
    engine::EventToken eventToken_ = 0, completeToken_ = 0;
};
