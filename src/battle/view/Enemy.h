#pragma once
// The battle view of one enemy: its info container over the model, the model turned
// to face the heroes, the preamble of an enemy skill, and the enemy's end (death with
// the boss-killed dialog, a boss's escape while HP divisions are left, revival). The
// battle rules settle each death (kill count, escape) through the scene controller.
#include <functional>
#include <memory>
#include <string>

#include "battle/InGame_Enemy.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/InfoContainer.h"

class Enemy : public BattleUnit {
public:
    std::shared_ptr<engine::PoolTemplate> infoContainerTemplate;
    std::shared_ptr<engine::PoolTemplate> enemySkillNameLabelTemplate;
    // The enemy skill's cut-scene tree about to play.
    std::shared_ptr<PCSTree> enemySkillTreeContainer_pcsTreeSkill;
    engine::Ref<InfoContainer> _infoContainer;
    int _displaySize = 1;

    Enemy() { layerName = "Enemy"; }

    engine::Routine init(std::shared_ptr<InGame_Enemy> inGameEnemy, engine::Transform* parentPanel,
                         engine::Vector3 spawnPos);
    engine::Routine setupSkeletonObj(std::string asset_key, engine::Transform* parentPanel, int display_size) override;
    void fadeTo(float alpha01) override;
    engine::Routine damaged(BattleUnit* attackingSide, std::shared_ptr<InGameAttackData> inGameAttackData,
                            int damageValue, bool isFirstHit, bool isLastHit,
                            RoutineHelper::RoutineList before_EffectFuncList,
                            RoutineHelper::RoutineList after_EffectFuncList) override;
    engine::Routine tryDestroy(std::function<void()> onTryDestroyDone);
    engine::Routine destroy();
    engine::Routine doBossEscape();
    engine::Routine revival();
    void runEnemySkill(std::shared_ptr<PCSController::TargetDict> allTargetDict,
                       PCSController::DamageDataList makeDamageDataList,
                       std::shared_ptr<PCSController::EffectFuncDict> effectTriggerFuncDict,
                       PCSController::UnitCallback onActiveSkillDone, PCSController::UnitCallback onTargetDamagedDone,
                       std::string skillName, std::shared_ptr<PCSTree> skillTree,
                       std::string soundAssetBundleInfo_activeSkill);
    engine::Routine runEnemySkillPreprocess(std::string skillName, std::function<void()> onPreprocessEnded);

    InfoContainer* getInfoContainer() const { return _infoContainer.get(); }
    void initInfoContainer();
    void __Tuto__hideInfoContainer();
    void fadeInfoContainer(bool isFadeOut);
    void updateInfoContainerArrowEnabled(bool enabled);
    void updateInfoContainerCurrentCD(int remainCD);
    engine::Routine updateInfoContainerHpBarMaxAndCurrent(int newMaxHp, int newCurrentHp);
    engine::Routine updateInfoContainerHpBarValue(int targetValue);
    engine::Routine updateInfoContainerState(std::vector<std::shared_ptr<State>> stateList);
    engine::Routine updateInfoContainerShield(std::shared_ptr<InGame_Enemy> inGameEnemy);

    std::shared_ptr<InGame_Enemy> enemy() const { return std::dynamic_pointer_cast<InGame_Enemy>(_character); }
    // True from a settled death until the next revival.
    bool deathSettled() const { return _deathSettled; }

private:
    static engine::Routine initEnemy(engine::Ref<Enemy> self, std::shared_ptr<InGame_Enemy> e,
                                     engine::Ref<engine::Transform> panel, engine::Vector3 spawnPos);
    static engine::Routine setupEnemy(engine::Ref<Enemy> self, std::string asset_key,
                                      engine::Ref<engine::Transform> panel, int display_size);
    static engine::Routine damagedEnemy(engine::Ref<Enemy> self, BattleUnit* attackingSide,
                                        std::shared_ptr<InGameAttackData> data, int damageValue, bool isFirstHit,
                                        bool isLastHit, RoutineHelper::RoutineList before,
                                        RoutineHelper::RoutineList after);
    static engine::Routine tryDestroyRoutine(engine::Ref<Enemy> self, std::function<void()> done);
    static engine::Routine destroyRoutine(engine::Ref<Enemy> self);
    static engine::Routine escapeRoutine(engine::Ref<Enemy> self);
    static engine::Routine revivalRoutine(engine::Ref<Enemy> self);
    static engine::Routine preprocessRoutine(engine::Ref<Enemy> self, std::string skillName,
                                             std::function<void()> onEnded);
    static engine::Routine noWait();
    void fadeWidget(float alpha);

    bool _deathSettled = false;  // a death is being presented or was
    bool _deathDone = false;     // ... and its settlement has run
};
