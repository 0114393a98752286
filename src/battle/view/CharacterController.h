#pragma once
// The battle's hero views, as the board sees them until the battle presentation provides
// the real ones: the fade of every hero while a touch rests on the board. Here the fade
// is only recorded as the alpha the heroes would show.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "battle/GamePlayStatistics.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/skills/Effect.h"
#include "battle/skills/OneShotRoutine.h"
#include "board/Zone.h"
#include "foundation/OrderedMap.h"
#include "battle/skills/State.h"
#include "battle/view/TargetMarker.h"
#include "foundation/Value.h"
#include "map/BossZone.h"
#include "platform/engine/Routine.h"

class Enemy;
class InGameAttackData;
class InGame_Character;
class InGame_Hero;
class SkillEffectOutput;

class CharacterController : public InGameControllerBase<CharacterController> {
public:
    virtual void fadeOutAllHero() { heroAlpha_ = 0.4f; }
    virtual void fadeInAllHero() { heroAlpha_ = 1.0f; }
    float heroAlpha() const { return heroAlpha_; }
    // The attack value shown over a hero; recorded here (hero, value) in call order.
    virtual void updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value) {
        heroAttackValueLabels.emplace_back(hero, value);
    }
    std::vector<std::pair<const InGame_Hero*, int32_t>> heroAttackValueLabels;

protected:
    float heroAlpha_ = 1.0f;

public:
    // The enemies' display routines and the state effects on any participants, as the
    // battle rules call them. Stand-in: each records its call in viewCalls and ends at once.
    virtual engine::Routine updateCharacterStateDisplay(std::shared_ptr<InGame_Enemy> enemy,
                                                        std::vector<std::shared_ptr<State>> stateList);
    virtual engine::Routine updateCharacterShieldDisplay(std::shared_ptr<InGame_Enemy> enemy);
    virtual engine::Routine playCharactersStateInFx(std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                    State::StateType stateType);
    virtual engine::Routine playCharactersStateOutFx(std::vector<std::shared_ptr<InGame_Character>> targetList);
    virtual engine::Routine updateCharacterHpBarMaxAndCurrent(std::shared_ptr<InGame_Enemy> enemy, int newMax,
                                                              int newCurrent);
    virtual engine::Routine updateCharacterHpBarValue(std::shared_ptr<InGame_Enemy> enemy, int diffValue);
    std::vector<std::string> viewCalls;

    // What the skill engine asks of the views: the stat-change effect on targets, an
    // enemy's revival, and the enemy and hero skill plays. Stand-in: each records its call
    // in viewCalls when called; the skill plays call `done` when played.
    virtual engine::Routine playCharacterActiveSkillEffectFX(std::vector<std::shared_ptr<InGame_Character>> targetList,
                                                             Effect::EffectType type, bool add);
    virtual engine::Routine enemyRevival(std::shared_ptr<InGame_Enemy> enemy);
    virtual engine::Routine enemySkillTrigger(std::shared_ptr<InGame_Enemy> enemy,
                                              std::shared_ptr<SkillEffectOutput> output, std::string assetKey,
                                              int skillId, std::string sound, std::function<void()> done);
    virtual engine::Routine heroActiveSkillTrigger(std::shared_ptr<InGame_Hero> hero,
                                                   std::shared_ptr<SkillEffectOutput> output,
                                                   std::function<void()> done);

    // --- what the unit views call (recorded until the real controller lands) ---
public:
    // Each enemy view's marker, as the marker set-up registers them.
    std::map<const Enemy*, engine::Ref<TargetMarker>> targetMarkerOf;
    void registerTargetMarker(const Enemy* enemy, TargetMarker* marker) {
        targetMarkerOf[enemy] = engine::Ref<TargetMarker>(marker);
    }
    virtual void disableTargetMarker(Enemy* enemy) {
        viewCalls.push_back("disableTargetMarker");
        auto it = targetMarkerOf.find(enemy);
        if (it != targetMarkerOf.end() && it->second) it->second->disableTargetMarker();
    }
    virtual void enableTargetMarker(Enemy* enemy) {
        viewCalls.push_back("enableTargetMarker");
        auto it = targetMarkerOf.find(enemy);
        if (it != targetMarkerOf.end() && it->second) it->second->enableTargetMarker();
    }
    // Stand-in for the battle rules' settlement of an enemy's death (kill count and boss
    // escape), which the death presentation calls once per death: true when the boss
    // escapes because its zone has HP divisions left; otherwise the kill is counted
    // unless the enemy was revived.
    virtual bool settleEnemyDeath(const std::shared_ptr<InGame_Enemy>& enemy,
                                  const std::shared_ptr<InGameData>& inGameData) {
        viewCalls.push_back("settleEnemyDeath");
        ++settledDeaths;
        if (!enemy || !inGameData) return false;
        const auto& zone = inGameData->currentBossZone;
        if (zone && enemy->isBoss &&
            zone->bossGetKilledCount + 1 < static_cast<int32_t>(zone->bossHpDivideList.size()))
            return true;
        if (!enemy->revived && inGameData->statistics) inGameData->statistics->enemyKill(enemy->enemy_id, 1);
        return false;
    }
    // Shows the boss-killed story dialog; onClose runs when it closes. Recorded here.
    virtual void showBossKilledDialog(std::shared_ptr<Value> dialogDataList, std::function<void()> onClose) {
        viewCalls.push_back("showBossKilledDialog");
        (void)dialogDataList;
        pendingDialogClose = std::move(onClose);
    }
    std::function<void()> pendingDialogClose;
    int settledDeaths = 0;

    // --- what the battle flow's states call (stand-in: each records its call and ends at once) ---
public:
    using AttackDataDict = OrderedMap<std::shared_ptr<InGame_Character>, std::shared_ptr<InGameAttackData>>;
    using SkillEffectDict = OrderedMap<std::string, std::vector<OneShotRoutine>>;
    virtual void init(const ZoneLayout&) { viewCalls.push_back("init"); }
    virtual engine::Routine spawnCharacters(std::vector<std::shared_ptr<InGame_Hero>> heroes,
                                            std::vector<std::shared_ptr<InGame_Enemy>> enemies, bool isStoryMode,
                                            int mapId) {
        viewCalls.push_back("spawnCharacters " + std::to_string(heroes.size()) + " " + std::to_string(enemies.size()) +
                            (isStoryMode ? " story " : " ") + std::to_string(mapId));
        return engine::Routine();
    }
    virtual void initEachCharacter2dOriginalPos() { viewCalls.push_back("initEachCharacter2dOriginalPos"); }
    virtual void moveAllEnemiesLayerUp() { viewCalls.push_back("moveAllEnemiesLayerUp"); }
    virtual void moveAllEnemiesLayerDown() { viewCalls.push_back("moveAllEnemiesLayerDown"); }
    virtual void resetAllHeroAttackValueLabel() { viewCalls.push_back("resetAllHeroAttackValueLabel"); }
    // The state damage of a round end on one side; the skill-effect maps only for heroes.
    virtual engine::Routine runCharacterStateDamagedPeriod(bool heroOrEnemy, std::shared_ptr<AttackDataDict> attackData,
                                                           std::shared_ptr<SkillEffectDict> beforeAtk,
                                                           std::shared_ptr<SkillEffectDict> afterAtk) {
        viewCalls.push_back(std::string("runCharacterStateDamagedPeriod ") + (heroOrEnemy ? "heroes " : "enemies ") +
                            std::to_string(attackData ? attackData->size() : 0));
        (void)beforeAtk;
        (void)afterAtk;
        return engine::Routine();
    }
};
