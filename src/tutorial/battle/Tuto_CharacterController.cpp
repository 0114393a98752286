/*
 * Runs the battle's characters under the tutorial's rules, adding lesson checks around the calls
 * it passes on to CharacterController. A spawn reads the stored progress once, refills HP and
 * clears a target where the progress asks for it, then awaits the base spawn. Marker clicks reach
 * the base only in phases that teach targeting, and in "362_8" only after the camera move. The
 * remaining methods change countdowns, info containers and layers on characters the battle already
 * holds.
 */
#include "tutorial/battle/Tuto_CharacterController.h"

#include <string>
#include <utility>

#include "battle/view/BattleUnit.h"
#include "battle/view/Enemy.h"
#include "battle/view/UIController.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Layers.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "ui/WidgetHelper.h"

engine::Routine Tuto_CharacterController::spawnCharacters(
    std::vector<std::shared_ptr<InGame_Hero>> inGameHeroTeam,
    std::vector<std::shared_ptr<InGame_Enemy>> inGameEnemyList, bool isStoryMode, int map_id) {
    return spawnRoutine(engine::Ref<Tuto_CharacterController>(this), std::move(inGameHeroTeam),
                        std::move(inGameEnemyList), isStoryMode, map_id);
}

// The qualified call skips the virtual override. A plain call to spawnCharacters from spawnRoutine
// would come back to spawnRoutine without end.
engine::Routine Tuto_CharacterController::baseSpawn(std::vector<std::shared_ptr<InGame_Hero>> heroes,
                                                    std::vector<std::shared_ptr<InGame_Enemy>> enemies,
                                                    bool isStoryMode, int map_id) {
    return CharacterController::spawnCharacters(std::move(heroes), std::move(enemies), isStoryMode, map_id);
}

// Static, with self and both lists taken by value, so they live in the coroutine's frame across
// each co_await.
engine::Routine Tuto_CharacterController::spawnRoutine(engine::Ref<Tuto_CharacterController> self,
                                                       std::vector<std::shared_ptr<InGame_Hero>> heroes,
                                                       std::vector<std::shared_ptr<InGame_Enemy>> enemies,
                                                       bool isStoryMode, int map_id) {
    auto tuto = TutorialProgress::read();
    const std::string phase = tuto ? tuto->current_phase : std::string();
    const int32_t mask = tuto ? tuto->tutor_step : 0;
    // Without stored progress the mask is 0, so the refill runs then too. Enemies are refilled in
    // any turn, the leader only outside turn 1.
    if ((mask & Tuto_Data::Finished_STAGE_BATTLE) == 0) {
        changeEnemyHpToMax(enemies);
        auto run = self ? self->runState() : nullptr;
        std::shared_ptr<InGame_Hero> leader = run ? run->leaderHero() : nullptr;
        if (leader && leader->currentHp() != leader->maxHp() && run->currentTurn != 1) {
            const int32_t max = leader->maxHp();
            // The argument is an amount to add: from 10 HP, adding the full maximum still ends at
            // the maximum, as the spawn test checks.
            leader->updateCurrentHp(max);
            if (UIController* ui = UIController::GetInstance()) {
                engine::Routine bar = ui->updateHpBar(max);
                if (bar.valid()) co_await std::move(bar);
            }
        }
    }
    // The controller may be gone after the wait for the HP bar, so self is tested again before
    // use.
    if (!self) co_return;
    if (phase == "362_13") {
        bool found = false;
        for (const auto& e : enemies)
            if (e && e->general_pos() == InGame_Character::General_Pos::P_3) {
                e->isTargeted = false;
                found = true;
                break;
            }
        if (!found)
            DebugHelper::LogWarning("Tuto_CharacterController: no enemy in P_3 to untarget in 362_13.");
    }
    engine::Routine base = self->baseSpawn(std::move(heroes), std::move(enemies), isStoryMode, map_id);
    co_await std::move(base);
    if (!self) co_return;
    // Hiding walks _enemies, so it waits for the base spawn to end. The phase is the one read at
    // the start, even if it has changed since.
    if (phase == "1.3") self->hideEnemyInfoContainer();
}

void Tuto_CharacterController::changeEnemyHpToMax(const std::vector<std::shared_ptr<InGame_Enemy>>& enemies) {
    for (const auto& e : enemies)
        if (e) e->updateCurrentHp(e->maxHp());
}

void Tuto_CharacterController::onTargetMarkerClick(TargetMarker* targetMarker) {
    std::shared_ptr<InGame_Enemy> enemy;
    if (targetMarker && _targetMarkerDoubleLookup.ContainsValue(ViewRef<TargetMarker>(targetMarker)))
        enemy = _targetMarkerDoubleLookup.GetKey(ViewRef<TargetMarker>(targetMarker));
    const std::string phase = tutoCurrentPhase();
    // Before the camera move is done, "362_8" falls through to the check below, matches neither
    // number there, and the click is dropped.
    if (phase == "362_8" && tuto_GameController && tuto_GameController->isCameraMoveDone) {
        if (!enemy || enemy->general_pos() != InGame_Character::General_Pos::P_4) return;
        // This moves the phase on to "362_8.01", so later clicks are ignored; the local copy of
        // the phase lets this one still reach the base.
        tuto_GameController->onSelectEnemySuccess();
        CharacterController::onTargetMarkerClick(targetMarker);
        return;
    }
    if (phase.find("363") != std::string::npos || phase.find("364") != std::string::npos)
        CharacterController::onTargetMarkerClick(targetMarker);
    // Any other phase: the lesson allows no choice.
}

void Tuto_CharacterController::updateHeroAttackValueLabel(const InGame_Hero* hero, int32_t value) {
    if (hero && hero->heroId == 0) return;
    CharacterController::updateHeroAttackValueLabel(hero, value);
}

// for_3_only wins when both flags are set; with neither, each enemy's countdown becomes 1.
void Tuto_CharacterController::changeEnemyCD(bool for_3_only, bool exclude_3_only) {
    for (const auto& [model, view] : _enemies) {
        if (!model) continue;
        const bool singled = model->enemy_id == kTutoCountdownEnemyId;
        if (for_3_only) {
            if (singled) model->current_CD = 1;
        } else if (exclude_3_only) {
            if (!singled) model->current_CD = 1;
        } else {
            model->current_CD = 1;
        }
    }
}

// targetValue is passed on as a change, not as the final countdown: from 5, -10000 ends at 0. Only
// the first hero found in pos is changed.
void Tuto_CharacterController::changeHeroCD(InGame_Character::Hero_Pos pos, int targetValue) {
    auto run = runState();
    if (!run) return;
    for (const auto& h : run->inGameHeroList)
        if (h && h->pos == pos) {
            h->updateActiveSkillCD(targetValue);
            return;
        }
}

void Tuto_CharacterController::hideEnemyInfoContainer() {
    viewCalls.push_back("hideEnemyInfoContainer " + std::to_string(_enemies.Count()));
    for (const auto& [model, view] : _enemies)
        if (view) view->__Tuto__hideInfoContainer();
}

void Tuto_CharacterController::moveEnemyUp_P_4() {
    Enemy* found = nullptr;
    for (const auto& [model, view] : _enemies)
        if (model && model->general_pos() == InGame_Character::General_Pos::P_4 && view) found = view.get();
    if (!found || !found->_2dTrans) {
        DebugHelper::LogWarning(
            "Tuto_CharacterController.moveEnemyUp_P_4: no enemy view in P_4; nothing is lifted.");
        return;
    }
    WidgetHelper::setLayerRecursively(found->_2dTrans.get(), engine::Layers::nameToLayer("Hero"));
}
