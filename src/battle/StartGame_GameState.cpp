/*
 * Takes a battle from the loading screen to its first turn through three states in a row: the
 * scene is built, the map's story dialog is shown if one is due, and the opening effects and start
 * skills are played. A state with work to do starts one coroutine, which keeps the state alive,
 * tests the controller after waits and normally ends in leaveState. What must last from one state
 * to the next lies in the run data of the controller. Its checkedInGame flag tells a resumed fight
 * from a fresh one and keeps the start skills from running twice.
 */
#include "battle/StartGame_GameState.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "battle/BattleFlow.h"
#include "battle/GameController.h"
#include "battle/TurnStart_GameState.h"
#include "battle/skills/OneShotRoutine.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "battle/cutscene/FXLManager.h"
#include "board/DecorationController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
#include "board/Zone.h"
#include "board/ZoneController.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/DialogData.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/InfoController.h"
#include "platform/engine/Layers.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "ui/DialogPopup.h"
#include "ui/Loading.h"
#include "ui/SoundGManager.h"

namespace {

// False in the minion part of a boss zone as well as outside boss zones.
bool bossFight(const InGameData& run) { return run.currentBossZone && run.currentBossZone->fightingWithBoss; }

// Only living enemies are searched, so the answer turns false once the enemy is dead.
bool enemyAlive(const InGameData& run, int32_t enemyId) {
    for (const auto& e : run.allAlivesInGameEnemyList())
        if (e && e->enemy_id == enemyId) return true;
    return false;
}

// A run without a map gives 0, which matches neither of the map ids that bgmKeyFor tests.
int mapIdOf(const InGameData& run) { return run.map ? run.map->map_id : 0; }

// Waits the seconds of an effect (0 when none was played).
engine::Routine waitEffect(float seconds) {
    if (seconds <= 0) co_return;
    auto wait = engine::WaitForSeconds(seconds);
    co_await wait;
}

}  // namespace

// ---------------------------------------------------------------- StartGame

void StartGame_GameState::enterState(GameController& controller) {
    BattleFlow::setInput(controller, false, false);
    controller.startRoutine(startGame(controller, engine::Routine(), engine::Routine()));
}

void StartGame_GameState::leaveState(GameController& controller) {
    controller.setGameState(std::make_shared<StartupStory_GameState>());
}

// Hands the routine back to the caller to start. The two hooks run just before and just after the
// first dice are spawned, and enterState passes empty ones.
engine::Routine StartGame_GameState::startGame(GameController& controller, engine::Routine beforeIntialDicesSpawn,
                                               engine::Routine afterIntialDicesSpawn) {
    return run(selfAs<StartGame_GameState>(), engine::Ref<GameController>(&controller),
               std::move(beforeIntialDicesSpawn), std::move(afterIntialDicesSpawn));
}

StartGame_GameState::DicesParamDict StartGame_GameState::initMultiElementDiceSetting(const InGameData& run,
                                                                                     int activeZoneCount) {
    float percentage = 0;
    int two = 0;
    int three = 0;
    // A boss zone takes precedence over the district and has separate limits for the boss and for
    // its minions. With neither a boss zone nor a district, the share and both limits stay 0.
    if (const auto& zone = run.currentBossZone) {
        if (zone->fightingWithBoss) {
            percentage = zone->boss_maxDicePercentage;
            two = zone->boss_two_ElementDice_limit;
            three = zone->boss_three_ElementDice_limit;
        } else {
            percentage = zone->boss_minion_maxDicePercentage;
            two = zone->boss_minion_two_ElementDice_limit;
            three = zone->boss_minion_three_ElementDice_limit;
        }
    } else if (auto district = run.getCurrentDistrict()) {
        percentage = district->maxDicePercentage;
        two = district->two_ElementDice_limit;
        three = district->three_ElementDice_limit;
    }
    // The map's reader refuses a share outside 0 to 1; a save may still hold any float.
    percentage = percentage >= 0.0f ? std::min(percentage, 1.0f) : 0.0f;
    // The share lies between 0 and 1 here, since a value that is not a number fails the comparison
    // above and becomes 0. The product is rounded down: 30 active zones at a share of 0.25 give
    // 7.5, so 7.
    return {{"max_ActiveDices_Count", static_cast<int>(std::floor(static_cast<float>(activeZoneCount) * percentage))},
            {"two_ElementDice_limit", two},
            {"three_ElementDice_limit", three}};
}

// The two pairs of map and enemy are tested first and count only while that enemy lives. On map
// 102 without a living enemy 200052, the choice falls back to the boss track or the ordinary one.
std::string StartGame_GameState::bgmKeyFor(const InGameData& run) {
    int mapId = mapIdOf(run);
    if ((mapId == 102 && enemyAlive(run, 200052)) || (mapId == 103 && enemyAlive(run, 200061))) return "#bgm_7";
    return bossFight(run) ? "#bgm_6" : "#bgm_5";
}

void StartGame_GameState::initBGM(const InGameData& run) {
    std::string key = bgmKeyFor(run);
    auto* sound = SoundGManager::GetInstance();
    if (sound && sound->checkIfBGMIsPlaying(key)) return;  // the music goes on across districts
    SoundGManager::PlayBGM(key);
}

// Follows the same precedence as the dice limits: boss zone first, then district. It gives 0 when
// the run has neither.
int StartGame_GameState::zoneIdFor(const InGameData& run) {
    if (const auto& zone = run.currentBossZone) return zone->fightingWithBoss ? zone->bossZoneId : zone->minionsZoneId;
    auto district = run.getCurrentDistrict();
    return district ? district->zone_id : 0;
}

// An empty result means that there is no phase to set, and the caller then leaves the tutorial
// data as it is.
std::string StartGame_GameState::tutorialPhaseFor(const InGameData& run, int32_t tutorStep) {
    return TutorialProgress::stageMapPhase(mapIdOf(run), run.currentDistrictId, tutorStep);
}

engine::Routine StartGame_GameState::checkIfLeaderSkillTrigger(engine::Ref<GameController> controller) {
    if (!controller) co_return;
    engine::Routine pass =
        BattleFlow::passiveRoutine(controller, TriggerEvent::OnFirstTimeInMapScene, nullptr, nullptr);
    co_await pass;
    if (!controller || !controller->inGameData) co_return;
    if (BattleFlow::consoleOn())
        BattleFlow::console("Map Start after leader skill trigger. \n" +
                            controller->inGameData->getAllCharacterDetailString(false) +
                            controller->inGameData->getAllCharacterStatusString(false));
}

// Sets up the scene behind the loading screen, then reveals it and spawns the first dice. The run,
// the zone layout and the saved turn counts are checked before the scene's controllers are
// initialised here, so a refused start returns without having set them up.
engine::Routine StartGame_GameState::run(std::shared_ptr<StartGame_GameState> self,
                                         engine::Ref<GameController> controller, engine::Routine before,
                                         engine::Routine after) {
    if (!controller) co_return;
    // Holding the run by shared pointer keeps it valid through all the waits below.
    std::shared_ptr<InGameData> runState = controller->inGameData;
    if (!runState) {
        DebugHelper::LogError("[StartGame_GameState] No run state; the battle cannot start.");
        co_return;
    }
    // Shown only after the run was found, so a start without one leaves no loading screen behind.
    Loading::Show(true, false, true);
    {
        // The short wait gives the engine a chance to draw the loading screen before the setup
        // work begins.
        auto wait = engine::WaitForSeconds(0.01f);
        co_await wait;
    }
    if (!controller) co_return;

    // Route and district on the first visit after the battle tutorial.
    auto* info = InfoController::GetInstance();
    std::shared_ptr<Tuto_Data> tuto = info ? info->getInstanceInfo<Tuto_Data>(true) : nullptr;
    int32_t tutorStep = tuto ? tuto->tutor_step : Tuto_Data::AllTutorSteps;
    // Copied before the member is cleared, because the leader skill pass further down still needs
    // the answer. While the battle tutorial is unfinished the member stays true, so the route is
    // made on a later visit.
    const bool firstVisit = runState->firstTimeInGameScene;
    if (firstVisit && (tutorStep & Tuto_Data::Finished_BATTLE) != 0) {
        runState->firstTimeInGameScene = false;
        // The argument is true as long as the Finished_STAGE_BATTLE bit is not set. The route is
        // stored before the next district is asked for.
        runState->battleRoute = controller->generateBattleRoute((tutorStep & Tuto_Data::Finished_STAGE_BATTLE) == 0);
        if (auto next = runState->getNextDistrict()) controller->setDistrict(*next);
    }

    // Tutorial phase.
    std::string phase = tutorialPhaseFor(*runState, tutorStep);
    // The phase depends on the current district, so it is worked out after the district step above
    // and not before it.
    if (!phase.empty() && tuto && info) {
        tuto->current_phase = phase;
        info->setInstanceInfo(tuto);
        // This phase fixes the key's cell. It has to be set before generateKeyGrid and the dice
        // spawn read keyCoor.
        if (phase == "362_13") runState->keyCoor = IntVector2(4, 2);
    }

    // Zone.
    int zoneId = zoneIdFor(*runState);
    std::shared_ptr<Zone> zone = info ? Zone::fromContent(zoneId) : nullptr;
    std::shared_ptr<ZoneLayout> layout = zone ? zone->getParsedZoneDataDict() : nullptr;
    // A missing InfoController, an unknown zone and an unusable layout all end here, so the code
    // below may use both the zone and the layout without a test.
    if (!layout) {
        controller->failBattleStart("zone " + std::to_string(zoneId) + " of district " +
                                    std::to_string(runState->currentDistrictId) + " has no usable layout");
        co_return;
    }

    // A fresh fight (a resumed one keeps its counters and chest flag).
    const bool resuming = runState->globalSkillEffectData && runState->globalSkillEffectData->checkedInGame;
    // A fight counts its turns from 1 and the run its finished ones from 0, both stopping at
    // the greatest value: a saved count below that comes from no battle.
    if (resuming && (runState->currentTurn < 1 || runState->totalTurn < 0)) {
        // A resumed fight with turn 0 lands here, while turn 1 after 0 earlier turns passes. A
        // fresh fight is not tested, since its turn is set to 1 below.
        controller->failBattleStart("the save's turn " + std::to_string(runState->currentTurn) + " after " +
                                    std::to_string(runState->totalTurn) + " earlier turns is no count a battle reaches");
        co_return;
    }
    auto district = runState->getCurrentDistrict();
    const bool chestDistrict = district && district->type == District::DistrictType::chest;
    // totalTurn is left alone, as it counts across the run's fights.
    if (!resuming) {
        runState->currentTurn = 1;
        runState->totalDamageInOneTurn = 0;
        // In a district without a chest the flag reads as opened, so chestExist becomes false and
        // no key is generated.
        runState->isChestOpened = !chestDistrict;
    }
    // A resumed fight keeps its flag, so a chest that was already opened brings no second key.
    const bool chestExist = chestDistrict && !runState->isChestOpened;
    DicesParamDict dicesParam = initMultiElementDiceSetting(*runState, zone->activeZoneCount);

    // The scene's controllers, in order.
    UIController* ui = controller->uiController();
    ZoneController* zones = ZoneController::GetInstance();
    InputController* input = controller->inputController();
    CharacterController* characters = controller->characterController();
    DiceController* dice = DiceController::GetInstance();
    // A controller that the scene lacks is passed over, and the start goes on without it.
    if (ui) ui->init();
    if (zones) zones->init(*layout);
    if (input) input->init(*layout, controller->diceHelper);
    if (characters) characters->init(*layout);
    if (dice) dice->init(*layout, dicesParam);
    controller->initSkillSystem();
    initBGM(*runState);
    if (zones) {
        // The grid load is awaited because the game zone is generated right after it.
        engine::Routine load = zones->loadGridAsync();
        co_await load;
    }
    if (!controller) co_return;

    // Filled by generateGameZone, so the decorations can be set up only after that call. Without a
    // ZoneController the list stays empty.
    std::vector<Grid*> decorationGrids;
    if (zones) zones->generateGameZone(*layout, static_cast<int>(zone->real_type), decorationGrids);
    if (auto* decorations = DecorationController::GetInstance()) decorations->init(decorationGrids);
    // The wanted cell goes in and the cell in use comes back. Storing it keeps the run in step
    // with the dice spawn, which gets the same coordinate.
    if (chestExist && zones) runState->keyCoor = zones->generateKeyGrid(runState->keyCoor);

    if (characters) {
        // The story flag comes from the same test that StartupStory_GameState makes when it is
        // entered, so the spawn and the story follow one rule.
        engine::Routine spawn =
            characters->spawnCharacters(runState->inGameHeroList, runState->inGameEnemyList,
                                        StartupStory_GameState::shouldPresentStory(*runState), mapIdOf(*runState));
        engine::Routine guarded = BattleFlow::guarded(std::move(spawn), "The characters' spawn");
        co_await guarded;
    }
    if (!controller) co_return;
    // The camera takes its starting position while the loading screen is still up, so the scene is
    // revealed from there.
    if (ui) ui->initCameraStartUpPos();
    // Runs after the spawn and reads the local copy, since the member may have been cleared above.
    if (firstVisit) {
        engine::Routine leader = checkIfLeaderSkillTrigger(controller);
        co_await leader;
    }
    if (!controller) co_return;

    Loading::Hide();
    {
        auto wait = engine::WaitForSeconds(0.1f);
        co_await wait;
    }
    if (!controller) co_return;
    if (ui) {
        // The animation call returns its length in seconds, and the wait lasts as long.
        engine::Routine camera = waitEffect(ui->runCameraStartUpAnimation());
        co_await camera;
    }
    if (!controller) co_return;

    // Comes after the camera animation has been waited out, so the positions are taken with the
    // camera at rest.
    if (characters) characters->initEachCharacter2dOriginalPos();
    {
        engine::Routine hook = BattleFlow::guarded(std::move(before), "The hook before the first dice");
        co_await hook;
    }
    if (dice) {
        engine::Routine spawn =
            dice->spawnInitialDices(runState->serializableGridInfoDict, chestExist, runState->keyCoor, resuming);
        co_await spawn;
    }
    {
        engine::Routine hook = BattleFlow::guarded(std::move(after), "The hook after the first dice");
        co_await hook;
    }
    if (!controller) co_return;

    // In a fresh fight checkedInGame has not been set yet at this point. The start skills run
    // later, in BeforeFirstTimeStartTurn_GameState, which sets the flag and saves again.
    BattleFlow::save(*controller, true);
    if (BattleFlow::consoleOn()) BattleFlow::console("Game Start. \n" + runState->getAllCharacterStatusString(true));
    self->leaveState(*controller);
}

// ---------------------------------------------------------------- StartupStory

bool StartupStory_GameState::shouldPresentStory(const InGameData& run) {
    // The map and its list are tested before the list is read. A true result therefore also
    // guarantees that both can be dereferenced, which story relies on.
    return run.isFirstBattleFirstTurn() && !run.skipped_dialog && run.map && run.map->enterMap_DialogDataList &&
           !run.map->enterMap_DialogDataList->empty();
}

void StartupStory_GameState::enterState(GameController& controller) {
    // With nothing to tell, the state passes on at once and starts no routine.
    if (!controller.inGameData || !shouldPresentStory(*controller.inGameData)) {
        leaveState(controller);
        return;
    }
    BattleFlow::setInput(controller, false, true);
    controller.startRoutine(story(selfAs<StartupStory_GameState>(), engine::Ref<GameController>(&controller)));
}

void StartupStory_GameState::leaveState(GameController& controller) {
    controller.setGameState(std::make_shared<BeforeFirstTimeStartTurn_GameState>());
}

engine::Routine StartupStory_GameState::story(std::shared_ptr<StartupStory_GameState> self,
                                              engine::Ref<GameController> controller) {
    if (!controller) co_return;
    // A copy, because showStoryDialogAndWait moves the rows out of the list it gets and the map
    // must keep its own.
    BossZone::DialogList rows = *controller->inGameData->map->enterMap_DialogDataList;
    engine::Routine dialog = showStoryDialogAndWait(controller, std::move(rows));
    co_await dialog;
    if (controller) self->leaveState(*controller);
}

engine::Routine showStoryDialogAndWait(engine::Ref<GameController> controller, BossZone::DialogList rows) {
    // The map's reading already dropped the ids without a row.
    std::vector<std::shared_ptr<DialogData>> list;
    // Null rows are dropped, and a list left empty ends the routine without opening a popup.
    for (auto& d : rows)
        if (d) list.push_back(std::move(d));
    if (list.empty() || !controller) co_return;
    // The flag lives on the heap and both lambdas share it, so the popup can still set it safely
    // after this routine has ended.
    auto closed = std::make_shared<bool>(false);
    DialogPopup::ShowDialog(std::move(list), true, [closed] { *closed = true; },
                            PopupCallBackHandle(controller.get()));
    // The maximum duration bounds the wait, so a dialog that never reports its closing does not
    // hold up the battle.
    engine::Routine wait = RoutineHelper::WaitForFlagUp([closed] { return *closed; }, 0.5f,
                                                        QB_Setting::inGameDialogMaxShowDuration,
                                                        RoutineHelper::closeStoryDialog());
    co_await wait;
}

// ---------------------------------------------------------------- BeforeFirstTimeStartTurn

void BeforeFirstTimeStartTurn_GameState::enterState(GameController& controller) {
    BattleFlow::setInput(controller, false, false);
    controller.startRoutine(
        opening(selfAs<BeforeFirstTimeStartTurn_GameState>(), engine::Ref<GameController>(&controller)));
}

void BeforeFirstTimeStartTurn_GameState::leaveState(GameController& controller) {
    // As at the round's end, the live scene instance is preferred to the controller passed in.
    GameController* scene = GameController::GetInstance();
    (scene ? *scene : controller).setGameState(nextState());
}

// Serves leaveState and also the defeat at the end of opening, so a fight continued after that
// defeat goes on to the same state.
std::shared_ptr<GameState> BeforeFirstTimeStartTurn_GameState::nextState() {
    return std::make_shared<TurnStart_GameState>();
}

engine::Routine BeforeFirstTimeStartTurn_GameState::opening(std::shared_ptr<BeforeFirstTimeStartTurn_GameState> self,
                                                            engine::Ref<GameController> controller) {
    if (!controller || !controller->inGameData) co_return;
    std::shared_ptr<InGameData> runState = controller->inGameData;
    UIController* ui = controller->uiController();
    // Stays null without a UI or its panel, and the effects are then requested with a null parent.
    engine::GameObject* panel = ui && ui->fixPosFxPanel ? ui->fixPosFxPanel->gameObject() : nullptr;

    // The battle-start effect on the mission's first turn.
    if (runState->isFirstBattleFirstTurn()) {
        // Remains 0 when no effect could be played, and waitEffect then returns at once.
        float seconds = 0;
        if (FXLManager* fx = FXLManager::playGFX("GFX0057", panel, engine::Layers::nameToLayer("UI"))) {
            fx->setSortingOrder(10000);
            // Only four fifths of the effect are waited out: after 1.6 of 2 seconds the opening
            // goes on while the effect finishes.
            seconds = fx->duration() * 0.8f;
        }
        SoundGManager::Play("#sfx_023");
        engine::Routine wait = waitEffect(seconds);
        co_await wait;
        if (!controller) co_return;
    }

    // The boss introduction at the first meeting.
    if (const auto& zone = runState->currentBossZone; zone && zone->fightingWithBoss && zone->firstTimeMeetThisBoss) {
        // Cleared before the first wait, so the introduction counts as given even when its dialog
        // is left out.
        zone->firstTimeMeetThisBoss = false;
        // A skipped dialog or auto mode drops only the dialog; the sound and the effect below
        // still play.
        if (!runState->skipped_dialog && !runState->autoMode && zone->enterBossZone_DialogDataList) {
            engine::Routine dialog = showStoryDialogAndWait(controller, *zone->enterBossZone_DialogDataList);
            co_await dialog;
            if (!controller) co_return;
        }
        SoundGManager::Play("#sfx_033");
        float seconds = 0;
        if (FXLManager* fx = FXLManager::playGFX("GFX0058", panel, -1)) seconds = fx->duration();
        engine::Routine wait = waitEffect(seconds);
        co_await wait;
        if (!controller) co_return;
    }

    // The start skills, once per fight.
    if (runState->globalSkillEffectData && !runState->globalSkillEffectData->checkedInGame) {
        // Set before the skills run, so the save at the end marks the fight as begun and a resumed
        // one passes over this whole block.
        runState->globalSkillEffectData->checkedInGame = true;
        {
            engine::Routine pass = BattleFlow::passiveRoutine(controller, TriggerEvent::OnGameStart, nullptr, nullptr);
            co_await pass;
        }
        if (!controller) co_return;
        {
            // Follows the start skills because they may have changed the team's hit points.
            engine::Routine pass =
                BattleFlow::passiveRoutine(controller, TriggerEvent::OnHeroTeamHpChanged, nullptr, nullptr);
            co_await pass;
        }
        {
            auto wait = engine::WaitForSeconds(0.1f);
            co_await wait;
        }
        if (!controller) co_return;
        // Enemies act one after another: each one's skills are played to the end before the next
        // enemy is checked, so later checks see what earlier skills did.
        for (const auto& enemy : runState->allAlivesInGameEnemyList()) {
            if (!controller) co_return;
            OneShotRoutine::List list;
            SkillSys_Controller* skills = controller->skillSystem();
            // An exception costs only this enemy its pre-emptive skills. The list may be half
            // filled by then, so it is emptied, and the loop goes on with the next enemy.
            try {
                if (skills)
                    skills->checkIfEnemyActiveSkillTrigger(TriggerEvent::OnEnemyPreemptive, enemy, runState,
                                                           controller.get(), list);
            } catch (const std::exception& e) {
                DebugHelper::LogError(std::string("[BeforeFirstTimeStartTurn_GameState] A pre-emptive skill failed: ") +
                                      e.what());
                list.clear();
            }
            // An enemy without a triggered skill leaves the board and the layers untouched.
            if (list.empty()) continue;
            DiceController* dice = DiceController::GetInstance();
            CharacterController* characters = controller->characterController();
            // The dice sink and the enemies' layer moves up for the skills. Both are turned back
            // after the camera has returned to its size, so the two halves must stay paired.
            if (dice) {
                engine::Routine sink = dice->sinkAllDices();
                co_await sink;
            }
            if (characters) characters->moveAllEnemiesLayerUp();
            {
                // The list is moved into shared ownership for playback and is not used afterwards;
                // the next enemy starts with a new one.
                engine::Routine played = BattleFlow::playInOrder(std::make_shared<OneShotRoutine::List>(std::move(list)));
                co_await played;
            }
            {
                auto wait = engine::WaitForSeconds(0.1f);
                co_await wait;
            }
            if (!controller) co_return;
            if (UIController* view = controller->uiController()) {
                engine::Routine zoom = waitEffect(view->cameraZoomToOriginalSize(0.2f));
                co_await zoom;
            }
            if (!controller) co_return;
            if (CharacterController* c = controller->characterController()) c->moveAllEnemiesLayerDown();
            // The views are asked for again here, since the playback and the zoom may have taken
            // many frames.
            if (DiceController* d = DiceController::GetInstance()) {
                engine::Routine rise = d->floatAllDices();
                co_await rise;
            }
        }
    }
    if (!controller) co_return;

    // Taken after the start skills, which may have changed the board, and before the save, so that
    // the save holds the board as the first turn will find it.
    if (DiceController* dice = DiceController::GetInstance())
        runState->serializableGridInfoDict =
            std::make_shared<InGameData::GridSnapshot>(dice->getCurrentGridInfoDict(false));
    BattleFlow::save(*controller, false);
    // Pre-emptive skills can already defeat the team, so the loss is checked before the first
    // turn. The defeat gets the turn start as the state to go on with.
    if (controller->checkIfGameLose()) controller->setGameState(controller->makeGameLoseState(self->nextState()));
    else self->leaveState(*controller);
}
