#pragma once
// The component of the skill cut-in template: the frame's skeletal animation (which
// plays "SkillEvent00" to "SkillEvent02"), the skill-name label, the portrait texture
// with its loader for an animated portrait, and the label shown while it loads. The
// template sets every field; the skill movie node plays it.
#include "battle/cutscene/SkeletonLoader.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SkillEventNode : public engine::MonoBehaviour {
public:
    engine::Ref<skeleton::SkeletonAnimation> skeletonObj;
    engine::Ref<gui::UILabel> skillNameLabel;
    engine::Ref<engine::GameObject> heroPos_helper;  // not read in play
    engine::Ref<gui::UITexture> heroPortrait;
    engine::Ref<SkeletonLoader> skeletonLoader;
    engine::Ref<gui::UILabel> loadingLabel;
};
