#pragma once
// The graph's effect and animation nodes: PCSPlayFX (a particle effect on the attacker,
// on each target or at a fixed place, once or looping), PCSStopFX (ends a looping one of
// the same tree), PCSSkeletonAnimation (an animation of the attacker's model whose events
// start listener nodes) and PCSAnimationEvent (a listener: its children form the branch
// timed to the event).
#include <cstdint>
#include <string>
#include <vector>

#include "battle/cutscene/PCSStagingNode.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Event.h"
#include "platform/skeleton/AnimationState.h"

class FXLManager;
class PCSAnimationEvent;

class PCSPlayFX final : public PCSStagingNode {
public:
    enum class PlayType : int32_t { Once = 0, Loop = 1 };

    engine::Ref<FXLManager> fxInstance;        // run time: the (last) effect this play started
    engine::Ref<engine::Transform> fxAnchor;   // run time: the anchor of a fixed-position effect
    std::shared_ptr<engine::PoolTemplate> FXTemplate;
    std::string FXTemplateId;  // content form: the effect id ("GFX0070") of the template
    PCSBase::SpawnOn spawnOn = PCSBase::SpawnOn::Self;
    PCSBase::FixPosition fixPosition = PCSBase::FixPosition::Pos_Center;
    std::string spawnBoneName;
    PlayType playType = PlayType::Once;
    bool spawnBehind = false;
    int32_t spawnBoneIdx = 0;  // the editor's drop-down index

    // Every effect and anchor of this play (one per carrier): a stop node ends them all,
    // and a once-played node finishes when the last of them has ended.
    std::vector<engine::Ref<FXLManager>> fxInstances;
    std::vector<engine::Ref<engine::Transform>> fxAnchors;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    // The end callback of a once-played effect.
    void onFXEnd(FXLManager* fx);
    std::string className() const override { return "PCSPlayFX"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;

private:
    int pendingEnds_ = 0;
    bool finished_ = false;
};

class PCSStopFX final : public PCSStagingNode {
public:
    std::shared_ptr<PCSPlayFX> fxToStop;  // run time: the running copy of the looping play node
    int32_t fxToStopPCSId = 0;
    int32_t playFXIDIdx = 0;  // the editor's drop-down index

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSStopFX"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
};

class PCSSkeletonAnimation final : public PCSStagingNode {
public:
    std::string animationName;
    bool looping = false;
    std::vector<PCSAnimationEvent*> eventListenerList;  // listener nodes of the same tree
    int32_t animationIdx = 0, eventIdx = 0;              // editor drop-down indices
    std::string eventName;                               // editor only

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    void onAnimationEventTrigger(skeleton::AnimationState& state, int trackIndex, const skeleton::Event& e);
    void onAnimationCompleteTrigger(skeleton::AnimationState& state, int trackIndex, int loopCount);
    void afterAnimationCompleted();
    // The entry ended without completing (another animation replaced it, or the track was
    // cleared): the node finishes, leaving the new animation alone.
    void onAnimationEnded();
    std::string className() const override { return "PCSSkeletonAnimation"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
    bool readLinks(const Value& node, const LinkLookup& byId, std::string& error) override;

private:
    std::weak_ptr<skeleton::TrackEntry> entry_;  // the model's state owns it
    engine::EventToken eventToken_ = 0, completeToken_ = 0, endToken_ = 0;
    bool finished_ = false;
};

class PCSAnimationEvent final : public PCSStagingNode {
public:
    std::string eventName;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSAnimationEvent"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
    bool isAnimationEventListener() const override { return true; }
};
