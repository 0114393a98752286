#pragma once
// The skill cut-in: a frame over the battle with the hero's portrait (a picture, or an
// animated portrait model) and the skill's name. It opens ("SkillEvent00"), waits
// looping ("SkillEvent01") while the picture loads, closes ("SkillEvent02"), then starts
// the hero's skill sound cues and finishes. The player fills the portrait kind, asset
// key and skill name when it starts the node. Enemies get no cut-in.
#include <functional>
#include <memory>
#include <string>

#include "battle/cutscene/PCSStagingNode.h"
#include "battle/cutscene/SkillEventNode.h"
#include "foundation/AssetBundleLoadOperation.h"
#include "foundation/HeroData.h"
#include "platform/engine/Event.h"
#include "platform/engine/Routine.h"

class PCSSkillMovie final : public PCSStagingNode {
public:
    static constexpr const char* kSound = "#sfx_034";
    static constexpr float kPollSeconds = 0.1f;
    static constexpr int kLabelPolls = 3;    // the loading label shows from 0.3 s
    static constexpr int kGiveUpPolls = 30;  // the picture is given up at 3 s

    // Run time, set by the player.
    HeroData::PaperDollType _inGameHero_paperDollType = HeroData::PaperDollType::Image;
    std::string _inGameHero_AssetKey;
    std::string skillName;
    // Setting; not read in play.
    float offsetX = 0, offsetY = 0;
    // Run time.
    engine::Ref<SkillEventNode> _skillEventNode;
    bool _loadingPortrait = false;
    std::function<void()> _animationDoneCallback;

    // Starts the portrait picture's load (the bundle manager's asynchronous load when
    // unset); tests give loads that take their time.
    using PortraitLoad = std::function<std::shared_ptr<AssetBundleLoadAssetOperation>(const std::string&)>;
    static inline PortraitLoad portraitLoader;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    engine::Routine playPCSSkillMovie();
    engine::Routine LoadPortrait(std::string assetName);
    void playMiddleAnimation();
    void playFinalAnimation();
    void allDoneCallback();
    void afterAnimationCompleted();
    void onAnimationCompleteTrigger(skeleton::AnimationState& state, int trackIndex, int loopCount);
    void playSound(const std::string& sfxName);
    // The portrait widget's side for a picture of this width: 256, 642 or 870.
    static int portraitSizeFor(int textureWidth);

    std::string className() const override { return "PCSSkillMovie"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;

private:
    static engine::Routine movieRoutine(std::shared_ptr<PCSSkillMovie> self);
    static engine::Routine portraitRoutine(std::shared_ptr<PCSSkillMovie> self, std::string assetName);
    void runAnimation(const std::string& name, bool loop);
    void detachCompleteHandler();
    skeleton::SkeletonAnimation* frameSkeleton() const;

    engine::Ref<engine::Transform> _cutIn;  // the pooled cut-in object, from its spawn to onFinished
    std::weak_ptr<skeleton::TrackEntry> entry_;
    engine::EventToken completeToken_ = 0;
    bool finished_ = false;
};
