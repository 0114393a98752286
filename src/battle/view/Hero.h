/*
 * Label calls take effect between init, which spawns the label, and onDespawned, which returns it
 * to the pool and clears both refs. The public init and damaged pass a Ref of the hero to private
 * static routines, which can tell after a wait whether it still exists.
 */
#pragma once
// The battle view of one team hero: the attack-value label that counts up while the
// player clears dice, every hit passed on to the heroes' shared HP bar, and the hero's
// active-skill cut-scene.
#include <memory>

#include "battle/InGame_Hero.h"
#include "battle/view/BattleUnit.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIWidget.h"

class Hero : public BattleUnit {
public:
    // What the label is spawned from. It has to be set before init; when null, the hero runs
    // without a label.
    std::shared_ptr<engine::PoolTemplate> atkValueLabelTemplate;
    // The spawned label's root widget: shown, faded, scaled and moved as a whole. It belongs to
    // the pool, not to the hero.
    engine::Ref<gui::UIWidget> _atkValueLabelContainer;
    // The number inside the container. Its text is also the start value of the next count.
    engine::Ref<gui::UILabel> _atkValueLabel;
    // Local height before any pop, 300 once spawned. A label at rest after a pop stands 20 below
    // it.
    float _atkValueLabelContainer_orignY = 0;

    engine::Routine init(std::shared_ptr<InGame_Hero> inGameHero, engine::Transform* parentPanel,
                         engine::Vector3 spawnPos);
    engine::Routine damaged(BattleUnit* attackingSide, std::shared_ptr<InGameAttackData> inGameAttackData,
                            int damageValue, bool isFirstHit, bool isLastHit,
                            RoutineHelper::RoutineList before_EffectFuncList,
                            RoutineHelper::RoutineList after_EffectFuncList) override;
    void runActiveSkill(std::shared_ptr<PCSController::TargetDict> allTargetDict,
                        PCSController::DamageDataList makeDamageDataList,
                        std::shared_ptr<PCSController::EffectFuncDict> effectTriggerFuncDict,
                        PCSController::UnitCallback onActiveSkillDone,
                        PCSController::UnitCallback onTargetDamagedDone);
    // Expects the total to show, not an amount to add. Overrides replace both the count and the
    // pop.
    virtual void updateAttackValueLabel(int attackValue);
    // Returns the fade's length (0.2 s).
    float fadeOutAttackValueLabel();
    // Hides the label at once, without a fade, and makes the next count start from 0.
    void resetAttackValueLabel();
    void initAtkValueLabel();

    void onDespawned() override;

private:
    static engine::Routine initHero(engine::Ref<Hero> self, std::shared_ptr<InGame_Hero> hero,
                                    engine::Ref<engine::Transform> panel, engine::Vector3 spawnPos);
    static engine::Routine damagedHero(engine::Ref<Hero> self, BattleUnit* attackingSide,
                                       std::shared_ptr<InGameAttackData> data, int damageValue, bool isFirstHit,
                                       bool isLastHit, RoutineHelper::RoutineList before,
                                       RoutineHelper::RoutineList after);
};
