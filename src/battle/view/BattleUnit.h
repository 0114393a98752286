#pragma once
// The on-screen body of one battle participant: its skeletal model (the 2D node, kept
// over the unit's world position by a follow component), its normal attack through the
// cut-scene player, and what a hit shows (sound, floating number, recoil, state and
// skill effects). It decides nothing: callers pass every value.
#include <memory>
#include <optional>
#include <string>

#include "battle/InGameAttackData.h"
#include "battle/cutscene/PCSController.h"
#include "battle/skills/Effect.h"
#include "battle/skills/State.h"
#include "board/Element.h"
#include "foundation/RoutineHelper.h"
#include "platform/engine/Component.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "battle/cutscene/SkeletonLoader.h"

#include "platform/skeleton/SkeletonAnimation.h"

class InGame_Character;

class BattleUnit : public engine::MonoBehaviour {
public:
    struct Size2 {
        float width = 0, height = 0;
    };

    std::shared_ptr<engine::PoolTemplate> damageHudTextTemplate;
    std::string layerName = "Hero";

    // Places the unit at (x, -0.5, z), lays the model out and binds the cut-scene player.
    engine::Routine init(std::shared_ptr<InGame_Character> character, engine::Transform* parentPanel,
                         engine::Vector3 spawnPos, int displaySize);
    // Loads and lays out the model; ends one frame after the layout.
    virtual engine::Routine setupSkeletonObj(std::string asset_key, engine::Transform* parentPanel, int display_size);
    void init2dOriginalPos();
    Size2 getSkeletonObjSize() const;
    float getSkeletonObjGroundOffset() const;

    void normalAttack(std::shared_ptr<PCSController::TargetDict> allTargetDict,
                      PCSController::DamageDataList makeDamageDataList, PCSController::UnitCallback onNormalAttackDone,
                      PCSController::UnitCallback onTargetDamagedDone);
    // One hit on this unit; damageValue is negative for damage. The lists run before the
    // first and after the last hit of a damage group; either may be none.
    virtual engine::Routine damaged(BattleUnit* attackingSide, std::shared_ptr<InGameAttackData> inGameAttackData,
                                    int damageValue, bool isFirstHit, bool isLastHit,
                                    RoutineHelper::RoutineList before_EffectFuncList,
                                    RoutineHelper::RoutineList after_EffectFuncList);
    void createDamageLabel(int damageValue, std::optional<Element> damageElement, bool isCritical, bool isBreak);
    virtual void fadeTo(float alpha01);

    // Each plays at most one effect and returns its length in seconds (0 for none).
    float playStateInFx(State::StateType stateType);
    float playOnStateEffectFX(State::StateType stateType);
    float playStateOutFX();
    float playActiveSkillEffectFX(Effect::EffectType effectType, bool add);

    // The id of the recoil's return move.
    std::string damagedMoveId() const;

    // Read by the cut-scene nodes, the controllers and the tutorial.
    std::shared_ptr<InGame_Character> _character;
    engine::Ref<engine::Transform> _2dTrans;
    engine::Ref<skeleton::SkeletonAnimation> _skeletonObj;
    int _originalFlip = 1;
    engine::Vector3 _2dTransOriginLocalPos{0, 0, 0};
    engine::Vector3 _3dTransOriginWorldPos{0, 0, 0};

    SkeletonLoader* skeletonLoader() const { return _skeletonLoader.get(); }
    PCSController* pcsController() const { return _pcsController.get(); }

    void awake() override;

    // The scale factor of a display size (1 small, 2 medium, 3 large); 0 for others.
    static float sizeFactorOf(int displaySize);

protected:
    static engine::Routine initRoutine(engine::Ref<BattleUnit> self, std::shared_ptr<InGame_Character> character,
                                       engine::Ref<engine::Transform> parentPanel, engine::Vector3 spawnPos,
                                       int displaySize);
    static engine::Routine setupRoutine(engine::Ref<BattleUnit> self, std::string asset_key,
                                        engine::Ref<engine::Transform> parentPanel, int display_size);
    static engine::Routine damagedRoutine(engine::Ref<BattleUnit> self, std::shared_ptr<InGameAttackData> data,
                                          int damageValue, bool isFirstHit, bool isLastHit,
                                          RoutineHelper::RoutineList before, RoutineHelper::RoutineList after);
    static engine::Routine runList(engine::Ref<BattleUnit> self, RoutineHelper::RoutineList list);
    float playFx(const std::string& fxId);
    engine::Transform* modelTransform() const;

    engine::Ref<SkeletonLoader> _skeletonLoader;
    engine::Ref<PCSController> _pcsController;
};
