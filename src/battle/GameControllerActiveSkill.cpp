// GameController's active-skill trigger, kept apart from the damage rules in
// GameController.cpp.
#include <memory>
#include <utility>

#include "battle/GameController.h"
#include "battle/GameWin_GameState.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/InGame_Hero.h"
#include "battle/skills/SkillSeal.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
#include "foundation/DebugHelper.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/GameObject.h"
#include "ui/SoundGManager.h"

// Checks everything that can refuse the call before the first change, so a refused trigger leaves
// input, countdown and counters as they were and drops onDone unstarted.
void GameController::onActiveSkillTrigger(std::shared_ptr<InGame_Hero> inGameHero, engine::Routine onDone) {
    if (!inGameHero || !inGameData) return;
    if (!inGameHero->isActiveSkillCD_Ready()) return;
    // A seal blocks the skill while it covers active skills and has turns left; one at 0 turns is
    // ignored even if still listed.
    for (const auto& seal : inGameHero->skillSealList)
        if (seal && seal->activeSkillSeal && seal->remainTurn > 0) return;

    if (InputController* input = inputController())
        input->enableInput(InputController::EnableMode::Set_3D_2D, {false, false});
    // Passes the full countdown plus the current value: a maximum of 8 with 0 left gives 8.
    inGameHero->updateActiveSkillCD(inGameHero->activeSkill_Max_CD + inGameHero->activeSkill_Current_CD);
    if (UIController* ui = uiController()) startRoutine(ui->updateHeroesActiveSkillCD_usingCurrentValue());

    // The borrowed Friend hero is not counted; the dictionary is made at the first counted use.
    if (inGameHero->pos != InGame_Character::Hero_Pos::Friend) {
        if (!inGameData->heroActiveSkillUsedCountDict)
            inGameData->heroActiveSkillUsedCountDict = std::make_shared<InGameData::SkillUseDict>();
        ++(*inGameData->heroActiveSkillUsedCountDict)[inGameHero];  // a new hero enters with 1
    }
    std::string voice = HeroAttack_GameState::pickVoice(inGameHero->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space);
    if (!voice.empty()) {
        SoundGManager::Play("#" + voice);
        DebugHelper::Log("SFX: play activeSkill VO: " + voice);
    }

    SkillSys_Controller* sys = skillSystem();
    // The skill may outlast the controller, so the callback asks this reference again.
    engine::Ref<GameController> self(this);
    // Held by shared pointer so that copies of the callback share one routine.
    auto followUp = std::make_shared<engine::Routine>(std::move(onDone));
    auto done = [self, followUp] {
        GameController* c = self.get();
        if (!c || !c->inGameData) return;
        DebugHelper::Log("onActiveSkillTriggerDone");
        if (c->inGameData->statistics) ++c->inGameData->statistics->active_skill_use;
        if (UIController* ui = c->uiController()) ui->updateUI(true);
        // The board is captured before the save below, so the saved run holds the grid as the
        // skill left it.
        if (auto boards = engine::findObjectsOfType<DiceController>(true); !boards.empty())
            c->inGameData->serializableGridInfoDict =
                std::make_shared<InGameData::GridSnapshot>(boards.front()->getCurrentGridInfoDict(false));
        SerializationGManager::GetInstance()->SerializeInGameData(c->inGameData, false);
        // On a win, input stays off here.
        if (c->inGameData->allAlivesInGameEnemyList().empty()) {
            c->setGameState(std::make_shared<GameWin_GameState>());
        } else if (InputController* input = c->inputController()) {
            input->enableInput(InputController::EnableMode::Set_3D_2D, {true, true});
        }
        if (followUp->valid()) c->startRoutine(std::move(*followUp));
    };
    // Without a skill system the skill counts as finished at once, so input still comes back.
    if (!sys) {
        done();
        return;
    }
    sys->checkIfHeroActiveSkillTrigger(inGameHero, inGameData, this, std::move(done));
}
