// The walk scene's end of the map: the finish popup, the game end request and its
// answers, the leaving transition, and the answers of requests and popups.
#include "map/MapSceneController.h"

#include "map/MapSceneControllerShared.h"

using namespace mapscene;

// ---- the end of the map ---------------------------------------------------------------

void MapSceneController::reachedEndDistrict() {
    DebugHelper::Log("reachedEndDistrict");
    if (!inGameData || !inGameData->map) return;
    // Full exploration is tested first, so it ends the run without a question in automatic mode
    // too. Below that, a player is asked, while automatic mode marks the district as explored and
    // walks on, because nobody is there to answer a popup.
    if (inGameData->map->exploration > 99) {
        gameEnd();
    } else if (!autoMode) {
        showFinishMissionPopup();
    } else {
        onDistrictExlporated();
        autoMove();
    }
}

void MapSceneController::showFinishMissionPopup() {
    PopupGManager::CloseAllPopups(true);
    // The popup is made once and then shown again on later visits. The Ref goes empty if the popup
    // has been destroyed, and a new one is made then.
    if (!_finishMissionPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) {
            DebugHelper::LogError("showFinishMissionPopup: no \"GeneralPopup\" template.");
            return;
        }
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(gui::Localization::get("[[popup_game_exit]]"));
        // The sides matter: onPopupBtnClick ends the run on the right button and goes on exploring
        // on the left one, so the texts and the answers must be changed together.
        if (p->rightButtonText) p->rightButtonText->setText(gui::Localization::get("[[common_finish_mission]]"));
        if (p->leftButtonText) p->leftButtonText->setText(gui::Localization::get("[[common_continue_explore]]"));
        _finishMissionPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_finishMissionPopupController.get(), true);
}

GeneralPopupController* MapSceneController::finishMissionPopup() const { return _finishMissionPopupController.get(); }

std::shared_ptr<IPopupCallBack> MapSceneController::popupAnswers() {
    // The request gets this small object and not the scene itself, so an answer that comes after
    // the scene is gone ends in an empty Ref.
    if (!_popupAnswers) _popupAnswers = std::make_shared<MapSceneAnswerForwarder>(engine::Ref<MapSceneController>(this));
    return _popupAnswers;
}

void MapSceneController::gameEnd() {
    if (!inGameData || !inGameData->map) return;
    InGameData& run = *inGameData;
    // This is a reference, so the districts are taken out of the run's own list and not out of a
    // copy. With 1, 2, 5 and 6 explored, a living boss on 5 and 6 and the start at 1, the request
    // reports just 2.
    auto& explored = run.exploratedDistrictIdList;
    for (const auto& zone : run.map->bossZoneList) {
        if (!zone || zone->isBossDead()) continue;
        for (const auto& d : zone->bossZoneDistrictList)
            if (d) explored.erase(std::remove(explored.begin(), explored.end(), d->districtId), explored.end());
    }
    explored.erase(std::remove(explored.begin(), explored.end(), run.map->start_district_id), explored.end());
    std::shared_ptr<Reward> reward = run.getGainedReward();
    actionGameEnd = std::make_shared<ActionGameEnd>();
    actionGameEnd->setParams(run.userGameId, run.map->map_id, explored, run.chestOpenedList, reward, run.totalTurn, true,
                             run.usedAutoMode, run.statistics, run.team_id, run.friendAccountId, run.friendHeroId,
                             run.friendHeroLevel);
    actionGameEnd->setCallback(engine::Ref<MapSceneController>(this));
    // The answers can arrive when the scene has been left, so the callbacks hold a Ref and test it
    // before they call back.
    engine::Ref<MapSceneController> self(this);
    actionGameEnd->networkDisconnectedCallback = [self](ActionBase& action, const std::string& msg) {
        if (self) self->OnNetworkDisconnected(action, msg);
    };
    // A refusal gets the same retry popup, so the end transition's wait always has a way on.
    actionGameEnd->actionFailCallback = [self](ActionBase& action, const std::string&, const std::string& msg) {
        if (self) self->OnNetworkDisconnected(action, msg);
    };
    actionGameEnd->send();
    enableInput(false);
    int id = 0;
    // The id is read after a successful look-up alone, thanks to the order of each condition. Once
    // the stage battle tutorial is finished, the first two stages are no longer looked at, even
    // when the map isn't "stage_3".
    if (mapSceneTutorialDone(Tuto_Data::Finished_STAGE_BATTLE)) {
        if (mapSceneTutorialId("stage_3", id) && run.map->map_id == id)
            TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 31);
    } else if (mapSceneTutorialId("stage_1", id) && run.map->map_id == id) {
        TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 17);
    } else if (mapSceneTutorialId("stage_2", id) && run.map->map_id == id) {
        TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 23);
    }
    // The transition starts without waiting for the reply. It plays its effects first and then
    // waits for the flag that actionSuccess sets.
    startRoutine(playEndTransistion());
}

void MapSceneController::OnNetworkDisconnected(ActionBase& action, const std::string& errorMsg) {
    // gameEnd makes a new request each time, so an answer from an earlier one is told apart by its
    // address and dropped.
    if (&action != actionGameEnd.get()) return;
    // Input was switched off when the request was sent and has to come back, or the retry popup
    // couldn't be answered.
    enableInput(true);
    actionGameEnd->ShowError(ErrorType::NETWORK_DISCONNECTED, errorMsg, popupAnswers());
}

bool MapSceneController::isGameEndErrorPopup(PopupBaseControllerV2* popup) const {
    // The null tests keep a missing popup from matching a request that has no error popup.
    return popup && actionGameEnd && popup == actionGameEnd->ErrorPopup();
}

void MapSceneController::resendGameEnd() {
    if (!actionGameEnd) return;
    // Sends the same request again with the parameters it already has. Going through gameEnd
    // instead would start a second end transition beside the one still waiting.
    enableInput(false);
    actionGameEnd->send();
}

engine::Routine MapSceneController::playEndTransistion() {
    engine::WaitForSeconds first(0.2f);
    co_await first;
    if (inGameData && !inGameData->skipped_dialog && inGameData->map && inGameData->map->leaveMap_DialogDataList &&
        !inGameData->map->leaveMap_DialogDataList->empty()) {
        engine::Routine dialogs = showStoryDialogs(*inGameData->map->leaveMap_DialogDataList);
        co_await dialogs;
    }
    engine::GameObject* body = mapBodyPanel ? mapBodyPanel->gameObject() : nullptr;
    SoundGManager::Play("#sfx_032");
    FXLManager* fx = body ? FXLManager::playGFX("GFX0035", body, engine::Layers::nameToLayer("UI")) : nullptr;
    // The next part starts halfway through the first effect. A missing effect counts as 0 seconds,
    // so the sequence goes on without a gap.
    engine::WaitForSeconds half(mapSceneFxDuration(fx) / 2);
    co_await half;
    SoundGManager::Play("#sfx_022");
    // Stays 0 when the second effect can't be played, which makes both waits below empty. With an
    // effect of 2 seconds, the hero is hidden after 0.6, a further 0.8 pass, and then the fixed
    // second follows.
    float leave = 0;
    if (body)
        if (FXLManager* out = FXLManager::playGFX("GFX0165", body)) {
            if (UI_DistrictNode* current = inGameData ? districtNode(inGameData->currentDistrictId) : nullptr)
                out->transform()->setPosition(current->transform()->position());
            out->setSortingOrder(10000);
            leave = out->duration();
        }
    engine::WaitForSeconds leaveIn(0.3f * leave);
    co_await leaveIn;
    if (_hero2d_trans) _hero2d_trans->gameObject()->setActive(false);
    engine::WaitForSeconds leaveOut(0.4f * leave);
    co_await leaveOut;
    engine::WaitForSeconds settle(1.0f);
    co_await settle;
    // Looks once a second whether the game end was accepted, so the lobby loads up to a second
    // after the reply. When the request fails, the loop keeps waiting while the popup offers the
    // retry.
    while (!_gameEndApiSuccess) {
        engine::WaitForSeconds again(1.0f);
        co_await again;
    }
    Loading::LoadScene("LobbyScene", false, true, true, nullptr);
}

engine::Routine MapSceneController::showTutoDialogOrArrow(std::string phase) {
    engine::Transform* root = mapSceneFirstUIRoot();
    // The phase is a by-value parameter and so lives in the coroutine's own frame, which keeps
    // this reference good after the dialog's wait.
    auto finger = [this, &phase](engine::Transform* parent, float x, float y) {
        Tuto_ArrowHelper::showArrow(this, parent, engine::Vector3(x, y, 0), phase, false);
    };
    if (phase == "362_3") {
        engine::RoutineHandle dialog = Tuto_DialogHelper::WaitForDialog(this, phase);
        if (dialog) co_await dialog;
        finger(root, 345, 260);
    } else if (phase == "362_8") {
        finger(root, 355, 237);
    } else if (phase == "362_13") {
        finger(root, 356, 255);
    } else if (phase == "363_3") {
        finger(root, 350, 256);
    } else if (phase == "363_8") {
        finger(root, 355, 250);
    } else if (phase == "364_3") {
        // This arrow hangs on the scroll view and so moves with the map, unlike the others, which
        // hang on the UI root. Its offset is in the scroll view's space.
        finger(scrollView ? scrollView->transform() : nullptr, 368, -134);
    }
}

void MapSceneController::showTips(std::shared_ptr<InGameData>, int tips) {
    TipsPopupController::registerTemplate();
    auto* popup = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!popup) {
        DebugHelper::LogError("showTips: no \"TipsPopup\" template.");
        return;
    }
    popup->popupCallBack = PopupCallBackRef(this);
    popup->showSpecifiedTipsIdList = std::vector<int>{tips};
    popup->showTipsCount = 1;
    popup->isTipsRandom = false;
    PopupGManager::ShowPopUp(popup, true);
}

void MapSceneController::preloadGameScene() {
    if (hud && hud->menuButton) hud->menuButton->setIsEnabled(false);
    DebugHelper::Log("Preload GameScene");
    // Holds the loaded scene back, so that the walk can finish before the battle scene takes over.
    // loadGameScene lets it go.
    if (_op) _op->allowSceneActivation = false;
}

engine::Routine MapSceneController::loadGameScene() {
    // Keeps its own share of the operation, so it stays alive over the waits even if the member is
    // replaced meanwhile.
    std::shared_ptr<engine::AsyncOperation> op = _op;
    if (op) Loading::Show(true, true, false);
    engine::WaitForSeconds wait(0.2f);
    co_await wait;
    if (!op) co_return;
    // Activation is still held back at this point, so 0.9 is taken as loaded; the line after the
    // wait releases the rest.
    engine::WaitUntil loaded([op] { return op->progress() >= 0.9f; });
    co_await loaded;
    op->allowSceneActivation = true;
}

// ---- request and popup answers --------------------------------------------------------

void MapSceneController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_GAMEEND) {
        DebugHelper::Log("actionSuccess");
        return;
    }
    auto* end = dynamic_cast<ActionGameEnd*>(&action);
    if (!end || !inGameData || !inGameData->map) return;
    const InGameData& run = *inGameData;
    // The result is stored before the flag below is set, because the flag lets the transition go
    // on to the lobby.
    EndGameTempData::storeWonMission(run, *end);
    auto zones = engine::findObjectsOfType<ZoneController>(true);
    if (!zones.empty()) zones.front()->destroyAllGrids();
    PopupGManager::CloseAllPopups(true);
    engine::Time::setTimeScale(1.0f);
    _gameEndApiSuccess = true;
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking("Stage Complete", StringFormat::format("(Map Id: {0})", run.map->map_id), "Stage", 0);
}

void MapSceneController::onLeftBtnClick(std::shared_ptr<Popup> popup) {
    if (!popup || popup->popupName != PopupName::POPUP_GENERAL_CONFIRM) return;
    DebugHelper::Log("onEndPointReachedPopup No Btn click");
    onDistrictExlporated();
}

void MapSceneController::onRightBtnClick(std::shared_ptr<Popup> popup) {
    if (!popup || popup->popupName != PopupName::POPUP_GENERAL_CONFIRM) return;
    DebugHelper::Log("onEndPointReachedPopup Yes Btn click");
    gameEnd();
}

void MapSceneController::onCenterBtnClick(std::shared_ptr<Popup> popup) {
    if (!popup || popup->popupName != PopupName::POPUP_FIND_NETWORK || !actionGameEnd) return;
    resendGameEnd();
}

void MapSceneController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController) return;
    if (popupController == _finishMissionPopupController.get()) {
        // The back key counts as the left button: it goes on exploring and never ends the run.
        if (popupButton == PopupButton::LEFT || popupButton == PopupButton::BACK) {
            DebugHelper::Log("onEndPointReachedPopup No Btn click");
            onDistrictExlporated();
        } else if (popupButton == PopupButton::RIGHT) {
            DebugHelper::Log("onEndPointReachedPopup Yes Btn click");
            gameEnd();
        }
        return;
    }
    // Whichever button closes the retry popup, the request is sent again; the transition is still
    // waiting and has no other way on.
    if (isGameEndErrorPopup(popupController)) {
        resendGameEnd();
        return;
    }
    if (auto* tips = dynamic_cast<TipsPopupController*>(popupController)) {
        engine::Ref<TipsPopupController> ref(tips);
        // The popup is given back once it has closed, not while it is still handling this click.
        // The Ref covers the case that it was destroyed before that.
        tips->onPopupDidClose = [ref]() mutable {
            if (ref) {
                TipsPopupController* p = ref.get();
                PopupGManager::DespawnPopup(p);
            }
        };
    }
}
