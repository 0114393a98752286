/*
 * Carries a won fight to its end in one routine: it updates the run's counters, pays out the
 * rewards, clears what the fight left behind, moves to the next district and saves. After that it
 * either reloads the map scene or, when the mission is over, reports the result and plays the
 * ending. The report and the ending run side by side and meet at _gameEndApiSuccess, which
 * actionSuccess raises and playEndTransition waits for. A failed report opens an error popup whose
 * button sends it again. The steps in gameWin depend on their order, since the save and the report
 * read what the earlier ones wrote.
 */
#include "battle/GameWin_GameState.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleFlow.h"
#include "battle/BattleRewardPresentation.h"
#include "battle/BattleRoute.h"
#include "battle/EndGameTempData.h"
#include "battle/EnemyDeaths.h"
#include "battle/FightEndClearing.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/RoundCounters.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/DialogData.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/RoutineHelper.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/ActionGameEnd.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "ui/DialogPopup.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace {

using DistrictType = District::DistrictType;
using FileType = UserDefaultGManager::FileType;

bool contains(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}


}  // namespace

void GameWin_GameState::enterState(GameController& controller) {
    _gameController = engine::Ref<GameController>(&controller);
    BattleFlow::setInput(&controller, false, false);
    controller.startRoutine(gameWin(_gameController));
}

// Empty because no next state is built here: gameWin ends by loading a scene instead.
void GameWin_GameState::leaveState(GameController&) {}

engine::Vector3 GameWin_GameState::rewardStartPoint(GameController& ctrl) {
    // The enemy side's middle slot sits at the world origin of the battle stage.
    UIController* ui = ctrl.uiController();
    // Without a UI the rewards start from the origin itself.
    return ui ? ui->transformPointFrom3DWorldToUIWorld(engine::Vector3(0.0f), false) : engine::Vector3(0.0f);
}

engine::Routine GameWin_GameState::gameWin(engine::Ref<GameController> ctrl) {
    auto self = weakAs<GameWin_GameState>().lock();  // kept while the routine runs
    DebugHelper::Log("Game Win: all enemy is dead");
    if (!ctrl) co_return;
    std::shared_ptr<InGameData> run = ctrl->inGameData;
    if (!run) {
        DebugHelper::LogError("GameWin_GameState: the controller holds no run state");
        co_return;
    }
    // Has to be set before sendGameEnd, which reads it without a check.
    _inGameData = run;
    // The fight's last deaths, before this defeat of a boss is counted.
    EnemyDeaths::settleAll(*run);
    std::shared_ptr<District> currentDistrict = run->getCurrentDistrict();

    // A win over the boss itself clears the failed guesses and counts a kill; a win elsewhere
    // while a boss zone is current counts as one more failed guess. A boss still alive afterwards
    // then moves on from the district just won.
    if (auto zone = run->currentBossZone) {
        if (zone->fightingWithBoss) {
            zone->guessBossFailCount = 0;
            round_counters::countUp(zone->bossGetKilledCount);
        } else {
            round_counters::countUp(zone->guessBossFailCount);
        }
        if (!zone->isBossDead() && currentDistrict) zone->bossMoveToNextRandomDistrict(*currentDistrict);
    }
    // Added before the save and the report, which both take the total: 12 turns from earlier
    // fights and 5 from this one give 17.
    run->totalTurn = round_counters::sum(run->totalTurn, run->currentTurn);
    round_counters::countDown(run->turnRewardCount);
    run->updateDamageRecords();
    if (UIController* ui = ctrl->uiController()) ui->updateUI(true);

    auto presentation = doGameEndRewardPresentation(ctrl);
    co_await presentation;
    // The controller may be gone after the wait, so it is checked again before use; the run is
    // held by its own pointer.
    if (!ctrl) co_return;

    // Both values are taken now, because keyCoor is wiped just below and the current district
    // changes further down. loadMapScene receives them as copies.
    const bool l_chestExists = currentDistrict && currentDistrict->type == DistrictType::chest && !run->isChestOpened;
    const IntVector2 keyCoor = run->keyCoor;
    run->keyCoor = IntVector2{-1, -1};

    // Done ahead of the save, so that the stored run has already been through the clearing.
    FightEndClearing::clearHeroes(*run, true);
    if (run->globalSkillEffectData) FightEndClearing::clearBattleWideFixes(*run->globalSkillEffectData);

    // Without a dice controller the run keeps the board snapshot it had.
    if (DiceController* dice = DiceController::FindInstance())
        run->serializableGridInfoDict = std::make_shared<InGameData::GridSnapshot>(dice->getCurrentGridInfoDict(true));

    // The mission is over when there is no next district or when it is the end district.
    // updateExploration must run before setDistrict, since it credits the run's current district,
    // which has to be the one just won.
    std::shared_ptr<District> nextDistrict = run->getNextDistrict();
    const bool missionCompleted = !nextDistrict || nextDistrict->type == DistrictType::end;
    updateExploration(*run, missionCompleted);

    // Through the controller, whose district rules the tutorial's controller replaces.
    if (nextDistrict) ctrl->setDistrict(*nextDistrict);
    // Handed on and saved only now, so that rewards, exploration and the new district are stored
    // together. For a completed mission this also comes before the report goes out.
    InfoController::GetInstance()->setInstanceInfo(run);
    SerializationGManager::GetInstance()->SerializeInGameData(run, false);

    if (missionCompleted) {
        // Sent before the ending starts, so that the reply can arrive while the dialog and the
        // effect are playing.
        sendGameEnd();
        auto transition = playEndTransition();
        co_await transition;
    } else {
        auto reload = loadMapScene(l_chestExists, keyCoor);
        co_await reload;
    }
}

void GameWin_GameState::sendGameEnd() {
    const InGameData& run = *_inGameData;
    std::shared_ptr<Reward> gainedReward = run.getGainedReward();
    _actionGameEnd = std::make_shared<ActionGameEnd>();
    _actionGameEnd->setCallbackWeak(weakAs<GameWin_GameState>());
    // The state owns the request, so callbacks holding the state strongly would form a ring that
    // keeps both alive. If the state is gone, a late failure does nothing.
    std::weak_ptr<GameWin_GameState> weak = weakAs<GameWin_GameState>();
    _actionGameEnd->networkDisconnectedCallback = [weak](ActionBase&, const std::string& msg) {
        if (auto s = weak.lock()) s->onGameEndFailed(ErrorType::NETWORK_DISCONNECTED, msg);
    };
    _actionGameEnd->actionFailCallback = [weak](ActionBase&, const std::string&, const std::string& msg) {
        if (auto s = weak.lock()) s->onGameEndFailed(ErrorType::SKIP, msg);
    };
    // Without a map the id is sent as 0. The parameters stay in the action, which onPopupBtnClick
    // sends again as it is.
    _actionGameEnd->setParams(run.userGameId, run.map ? run.map->map_id : 0, run.exploratedDistrictIdList,
                              run.chestOpenedList, gainedReward, run.totalTurn, true, run.usedAutoMode,
                              run.statistics, run.team_id, run.friendAccountId, run.friendHeroId,
                              run.friendHeroLevel);
    _actionGameEnd->send();
}

void GameWin_GameState::onGameEndFailed(ErrorType kind, const std::string& message) {
    // The last flag is raised while the error popup waits for an answer and lowered again when the
    // report is resent.
    BattleFlow::setInput(_gameController.get(), false, true);
    if (!_actionGameEnd) return;
    std::shared_ptr<IPopupCallBack> me = weakAs<GameWin_GameState>().lock();
    _actionGameEnd->ShowError(kind, message, me);
}

void GameWin_GameState::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    // Only the error popup of this request counts; clicks from other popups are ignored. Which
    // button was pressed makes no difference.
    if (!_actionGameEnd || !popupController || popupController != _actionGameEnd->ErrorPopup()) return;
    BattleFlow::setInput(_gameController.get(), false, false);
    _actionGameEnd->send();
}

// Gathers the rewards of the district, the enemies and a dead boss, books them to the run, then
// shows them flying. It must run once per win, since a second call would add the same rewards
// again.
engine::Routine GameWin_GameState::doGameEndRewardPresentation(engine::Ref<GameController> ctrl) {
    auto self = weakAs<GameWin_GameState>().lock();
    if (!ctrl || !ctrl->inGameData) co_return;
    std::shared_ptr<InGameData> run = ctrl->inGameData;
    // A fresh object collects the sum, so the rewards held by the district, the enemies and the
    // zone are not added to.
    auto reward = std::make_shared<Reward>();
    if (auto district = run->getCurrentDistrict(); district && district->districtReward)
        reward->addReward(district->districtReward);
    for (const auto& enemy : run->inGameEnemyList)
        if (enemy && enemy->dropReward) reward->addReward(enemy->dropReward);
    // Relies on gameWin having counted the boss's defeat already.
    if (run->currentBossZone && run->currentBossZone->isBossDead() && run->currentBossZone->bossReward)
        reward->addReward(run->currentBossZone->bossReward);
    // Booked before the flights start, so the run's total does not depend on the presentation
    // reaching its end.
    if (!run->allDistrictGainedReward) run->allDistrictGainedReward = std::make_shared<Reward>();
    run->allDistrictGainedReward->addReward(reward);

    engine::Vector3 start = rewardStartPoint(*ctrl);
    auto flights = BattleRewardPresentation::generalRewardPresentation(engine::Ref<engine::Component>(ctrl.get()), run,
                                                                       start, reward, false, false);
    co_await flights;
}

engine::Routine GameWin_GameState::loadMapScene(bool l_chestExists, IntVector2 keyCoor) {
    auto self = weakAs<GameWin_GameState>().lock();
    co_await engine::WaitForSeconds(0.1f);
    // Captures plain values and not the state, so the callback does not need this state to be
    // alive. An unopened chest left behind in the won district has its key grid turned back to
    // normal.
    Loading::LoadScene("GameScene", true, true, true, [l_chestExists, keyCoor] {
        ZoneController* zone = BattleFlow::existingZone();
        if (!zone) return;
        if (l_chestExists) zone->setKeyGridToNormal(keyCoor);
        zone->hideGrids();
    });
}

engine::Routine GameWin_GameState::playEndTransition() {
    auto self = weakAs<GameWin_GameState>().lock();
    std::shared_ptr<InGameData> run = _inGameData;
    if (run && !run->skipped_dialog && run->map && run->map->leaveMap_DialogDataList &&
        !run->map->leaveMap_DialogDataList->empty()) {
        // Shared between this routine and the dialog's callback, so the flag stays valid even if
        // the dialog closes after the routine has moved on.
        auto closed = std::make_shared<bool>(false);
        DialogPopup::ShowDialog(*run->map->leaveMap_DialogDataList, true, [closed] { *closed = true; },
                                nullptr);
        auto dialogDone = RoutineHelper::WaitForFlagUp([closed] { return *closed; }, 0.5f,
                                                       QB_Setting::inGameDialogMaxShowDuration);
        co_await dialogDone;
    }
    SoundGManager::Play("#sfx_032");
    engine::GameObject* fxParent = nullptr;
    if (GameController* ctrl = _gameController.get())
        if (UIController* ui = ctrl->uiController(); ui && ui->fixPosFxPanel) fxParent = ui->fixPosFxPanel->gameObject();
    FXLManager::playGFX("GFX0036", fxParent, -1);
    co_await engine::WaitForSeconds(2.0f);
    // Passes at once if the reply came during the dialog or the two seconds of the effect. After a
    // failed report it goes on waiting until a resend succeeds. Using this in the lambda is fine
    // because self holds the state.
    auto replied = engine::WaitUntil([this] { return _gameEndApiSuccess; });
    co_await replied;
    Loading::LoadScene("LobbyScene", true, true, true, [] {
        // Leaving for the lobby destroys the grids, where the map reload only hides them.
        if (ZoneController* zone = BattleFlow::existingZone()) zone->destroyAllGrids();
    });
}

void GameWin_GameState::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() != ActionName::ACTION_GAMEEND) return;
    auto* end = dynamic_cast<ActionGameEnd*>(&action);
    if (!end || !_inGameData) return;
    const InGameData& run = *_inGameData;
    // Stored before the flag goes up, so the result is in place when playEndTransition goes on to
    // load the lobby.
    EndGameTempData::storeWonMission(run, *end);
    PopupGManager::CloseAllPopups(true);
    engine::Time::setTimeScale(1.0f);
    _gameEndApiSuccess = true;
    GoogleAnalyticsGManager::GetInstance()->sendEventTracking(
        "Stage Complete", StringFormat::format("(Map Id: {0})", run.map ? run.map->map_id : 0), "Stage", 0);
}

// Updates the list of explored districts and the map's percentage. A completed mission replaces
// the list with every district except the start and end ones and sets 100, whatever was visited;
// otherwise the won district is added and the share is worked out anew.
void GameWin_GameState::updateExploration(InGameData& run, bool missionCompleted) {
    if (!run.map) return;
    Map& map = *run.map;
    if (missionCompleted) {
        std::vector<int32_t> ids;
        for (const auto& [key, district] : map.districtDict) {
            if (!district) continue;
            int32_t id = district->districtId;
            if (id == map.start_district_id || contains(map.end_district_id_List, id)) continue;
            ids.push_back(id);
        }
        run.exploratedDistrictIdList = std::move(ids);
        map.exploration = 100;
        return;
    }
    auto current = run.getCurrentDistrict();
    std::vector<std::shared_ptr<District>> allDistrictList;
    for (const auto& [key, district] : map.districtDict) {
        if (!district) continue;
        DistrictType t = district->type;
        // These types are left out of the percentage, though a chest district can still enter the
        // explored list.
        if (t == DistrictType::start || t == DistrictType::end || t == DistrictType::next || t == DistrictType::chest)
            continue;
        allDistrictList.push_back(district);
    }
    // The check keeps the list free of duplicates. Winning in a boss or boss zone district also
    // adds the other districts of that zone; if the current one is already listed, the zone is not
    // gone through again.
    if (current && !contains(run.exploratedDistrictIdList, current->districtId)) {
        run.exploratedDistrictIdList.push_back(current->districtId);
        if (current->type == DistrictType::boss || current->type == DistrictType::bosszone)
            if (auto zone = BattleRoute::bossZoneOf(map, current->districtId))
                for (const auto& d : zone->bossZoneDistrictList)
                    if (d && !contains(run.exploratedDistrictIdList, d->districtId))
                        run.exploratedDistrictIdList.push_back(d->districtId);
    }
    // Avoids a division by zero below.
    if (allDistrictList.empty()) return;
    size_t explored = 0;
    for (const auto& d : allDistrictList) {
        if (!contains(run.exploratedDistrictIdList, d->districtId)) continue;
        // Explored districts of a zone whose boss still lives do not count yet. With 10 districts,
        // 3 explored and 1 of those in such a zone, the share is 2 of 10, so 20.
        bool inLivingBossZone = false;
        for (const auto& zone : map.bossZoneList)
            if (zone && !zone->isBossDead() && zone->containsDistrict(d->districtId)) inLivingBossZone = true;
        if (!inLivingBossZone) ++explored;
    }
    float share = static_cast<float>(explored) / static_cast<float>(allDistrictList.size()) * 100.0f;
    // 1 of 8 gives 12.5 and becomes 12, while 3 of 8 gives 37.5 and becomes 38.
    float exploration = std::nearbyint(share);  // to the nearest, a tie to the even one
    // The stored percentage only rises here; a lower result leaves it as it was.
    if (exploration > map.exploration) map.exploration = exploration;
}
