// The result screen: its opening, the stage taps and the leaving.
#include "map/MissionCompleteLayer.h"

#include "map/MissionCompleteLayerShared.h"
#include "ui/WidgetSet.h"

using namespace missioncomplete;

// ====================================================================== opening

TopBarController* MissionCompleteLayer::topBar() const {
    // The lobby reference can be empty, for instance when init got an info that carried none, so
    // the answer may be null and callers have to check it.
    auto* lobby = lobbySceneController.get();
    return lobby ? lobby->GetTopBarController() : nullptr;
}

// Marks the screen as failed and asks for the scene change at once. It does not stop the caller,
// so init returns right after each call. The flag then keeps OnShowDone from starting the first
// stage and keeps a tap from reaching the stage rules.
void MissionCompleteLayer::fail(const std::string& why) {
    failed_ = true;
    engine::Log::error("MissionCompleteLayer: " + why + "; leaving through the download scene");
    LoadScene("DownloadScene");
}

void MissionCompleteLayer::init(std::shared_ptr<LayerInfo> info) {
    // Cleared first, so a failure from an earlier opening of the same object does not block this
    // one; reset leaves the flag alone.
    failed_ = false;
    layerInfo = std::dynamic_pointer_cast<MissionCompleteLayerInfo>(info);
    // The lobby is taken through the base info type before the exact type is checked. If the info
    // is a LobbyScreenInfo of another kind, fail can still leave through that lobby. A null info
    // makes both casts null and ends in the failure below.
    if (auto* lobbyInfo = dynamic_cast<LobbyScreenInfo*>(info.get())) lobbySceneController = lobbyInfo->lobbySceneController;
    if (!layerInfo) {
        fail("the screen was opened without a MissionCompleteLayerInfo");
        return;
    }
    lobbySceneController = layerInfo->lobbySceneController;
    const auto& record = layerInfo->endGameTempData;
    if (!record) {
        fail("the open info carries no EndGameTempData");
        return;
    }
    _completedGameId = record->completedGameId;
    _challengeSuccess = record->challengeSuccess;
    _completedAchievementCount = record->completedAchievementCount;
    _completedMap = record->completedMap;
    _usedEnergy = record->usedEnergy;
    _usedTeam = record->usedTeam;
    _gainedReward = record->gainedReward;
    _userFriend = record->lastGameFriend;
    std::vector<ComboBlock> blocks;
    // Null entries are dropped here because the dictionary is built from plain ComboBlock values,
    // and copying through a null pointer would crash.
    for (const auto& b : record->bestComboBlockList)
        if (b) blocks.push_back(*b);
    _bestComboBlockDict = ComboBlock::getComboBlockDict(blocks);
    _best_oneElement_DiceCleared = record->best_oneElement_DiceCleared;
    _best_twoElement_DiceCleared = record->best_twoElement_DiceCleared;
    _best_threeElement_DiceCleared = record->best_threeElement_DiceCleared;
    _highest_totalDamageInOneTurn = record->highest_totalDamageInOneTurn;
    // The tap state starts over before any widget is filled: first stage, nothing finished,
    // challenge neither entered nor settled. Taps are judged from these fields, so values left
    // from an earlier mission would send the player to the wrong stage.
    _currentStage = static_cast<int32_t>(CompleteStage::GameResultStage);
    _currentTransitionDone = false;
    _challengeEntered = _challengeSettled = false;
    // By now the plain fields are already copied, but no widget has been touched. Returning here
    // keeps setupUI from running without a map.
    if (!_completedMap) {
        fail("the record carries no completed map");
        return;
    }
    setupUI();
}

// Fills the parts while the screen opens and then hides them, so later stages mostly need to
// switch parts on and animate them. Being virtual, it can be replaced as a whole or through the
// setters it calls.
void MissionCompleteLayer::setupUI() {
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    setTitleAndDetailPart();
    setGameResultPart();
    setCoinAndExpPart();
    setItemRewardPart();
    // The challenge texts and reward cells are prepared just for a met challenge. Otherwise
    // _challengeCellList gets nothing from here, and the tap rules are told whether that list is
    // empty.
    if (_challengeSuccess) {
        WidgetSet::setText(textMsgLabel, LocalizationHelper::GetLocalizedString("[[common_challenge_reward_msg]]"));
        WidgetSet::setText(challengeTitleLable, LocalizationHelper::GetLocalizedString("[[common_choose_reward]]"));
        setChallengeRewardItem();
    }
    // Runs after the setters, so whatever they switched on ends up hidden. The title part is not
    // in the list and keeps its state.
    for (const auto* part : {&gameResultPart, &coinsAndExpPart, &heroExpNodePart, &itemRewardPart, &textMsgPart,
                             &challengePart})
        WidgetSet::setActive(*part, false);
}

// Also runs to its end after a failed init; the check for that sits in OnShowDone. The lobby's
// bars are switched off so that the player moves on by tapping this screen, and Hide gives back
// the option button and the bottom bar.
void MissionCompleteLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* lobby = lobbySceneController.get()) {
        lobby->setTopBarBackBtnEnabled(false, nullptr);
        lobby->setTopBarOptionBtnEnabled(false);
        lobby->setBottomBarEnabled(false);
    }
    SoundGManager::PlayBGM("#bgm_2");
    // The table holds addresses of the label members, not copies, which is fine because it is used
    // up in the loop below, while the screen is alive.
    const std::pair<const engine::Ref<gui::UILabel>*, const char*> texts[] = {
        {&requirementLabel, "[[common_energy_requirement]]"}, {&explorationLabel, "[[common_explore_rate_title]]"},
        {&highestTotalDamageLabel, "[[common_total_damage]]"}, {&newRecordLabel, "[[common_new_record]]"},
        {&diceClearLabel, "[[common_total_dice_clear]]"},      {&bestClearLabel, "[[common_best_block_clear]]"},
        {&coinLabel, "[[common_coin_get]]"},                   {&expLabel, "[[common_exp_get]]"},
        {&heroExpLabel, "[[common_hero_skill_exp_get]]"},      {&nextLvExpLabel, "[[common_next_level_exp]]"},
        {&stoneRewardLabel, "[[common_stone_get]]"},
    };
    for (const auto& [label, key] : texts) WidgetSet::setText(*label, LocalizationHelper::GetLocalizedString(key));
    // Called directly, so the first stage is started within Show itself.
    OnShowDone();
}

void MissionCompleteLayer::OnShowDone() {
    Layer::OnShowDone();
    if (failed_) return;
    startRoutine("showGameResultPart_Transition", showGameResultPart_Transition());
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    // Read once at opening and kept. moveToNextLayer reads the other tutorial values afresh when
    // the player leaves, but uses this one as it stood when the result appeared.
    _finishStageBattleTuto = tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
}

void MissionCompleteLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) {
        lobby->setTopBarBackBtnEnabled(false, nullptr);
        lobby->setTopBarOptionBtnEnabled(true);
        lobby->setBottomBarEnabled(true);
    }
    OnHideDone();
}

void MissionCompleteLayer::OnHideDone() { Layer::OnHideDone(); }

void MissionCompleteLayer::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

// Hands spawned objects back to the UI pool first and empties the lists afterwards. The order
// matters because the combo counters can be reached only through their dictionary, so clearing
// that first would leave them behind.
void MissionCompleteLayer::reset() {
    if (auto* t = table.get()) {
        std::vector<engine::Transform*> rows;
        for (engine::Transform* c : t->transform()->children()) {
            engine::GameObject* go = c->gameObject();
            // The three title containers are children of the same table but belong to the screen,
            // not to the pool, so they are passed over and stay for the next opening.
            if ((stoneTitleContainer && go == stoneTitleContainer->gameObject()) ||
                (chipsTitleContainer && go == chipsTitleContainer->gameObject()) ||
                (heroTitleContainer && go == heroTitleContainer->gameObject()))
                continue;
            rows.push_back(c);
        }
        // Rows and cells are copied into vectors before anything is despawned, so the loops do not
        // walk a child list that despawning may change. Cells go before their row, so that the row
        // does not take them along into the pool.
        for (engine::Transform* row : rows) {
            std::vector<engine::Transform*> cells(row->children().begin(), row->children().end());
            for (engine::Transform* cell : cells) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell);
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row);
        }
    }
    if (auto* grid = challengeItemGrid.get()) {
        std::vector<engine::Transform*> cells(grid->transform()->children().begin(), grid->transform()->children().end());
        for (engine::Transform* cell : cells) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell);
    }
    for (auto& [size, node] : _comboCounterNodeDict)
        if (auto* n = node.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, n->gameObject());
    _comboCounterNodeDict.clear();
    // These lists refer to objects the pool may hand out again. Tap handling also reads whether
    // they are empty, so old entries would make it believe that this mission brought rewards.
    _stoneCellList.clear();
    _chipCellList.clear();
    _heroCellList.clear();
    _stoneGridList.clear();
    _chipGridList.clear();
    _heroGridList.clear();
    _challengeCellList.clear();
    _selectedChallengeCell.reset();
    if (_heroFirstTimeAppearPopupController) PopupGManager::DespawnPopup(_heroFirstTimeAppearPopupController);
}

// Goes by list order, not by the size of the ids: the last Normal theme wins, then the last map of
// that theme. With Normal themes 1 and 2, a theme 3 of another type, and maps 21 and 22 in theme
// 2, the answer is true for map 22 alone.
bool MissionCompleteLayer::checkIfLastMissionTheme() const {
    auto settings = missionCompleteStore()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->themeList || !settings->mapList || !_completedMap) return false;
    int lastNormalTheme = -1;
    for (const auto& t : *settings->themeList)
        if (t && static_cast<MissionThemeType>(t->type) == MissionThemeType::Normal) lastNormalTheme = t->theme_id;
    int lastMap = -1;
    for (const auto& m : *settings->mapList)
        if (m && m->theme_id == lastNormalTheme) lastMap = m->map_id;
    // Without the test for -1, a theme that has no maps would match a completed map whose id is
    // -1.
    return lastMap != -1 && lastMap == _completedMap->map_id;
}

// ====================================================================== taps and leaving

void MissionCompleteLayer::onLayerButtonClick() {
    DebugHelper::Log("onLayerButtonClick");
    // Completes the running tweens first, so a tap during an animation brings it to its end state
    // before the stage rules are asked.
    tween::Tweens::completeAll();
    for (auto& c : _chipCellList)
        if (auto* cell = c.get(); cell && cell->isOpening) cell->skipOpenTransition();
    for (auto& c : _heroCellList)
        if (auto* cell = c.get(); cell && cell->isOpening) cell->skipOpenTransition();
    // Lowering these flags tells the game result's count-ups to end; completing tweens alone does
    // not change them.
    _isHighestTotalDamagePart_Tweening = _isTotalDiceClearPart_Tweening = _isBestBlockClearPart_Tweening = false;
    if (failed_) return;
    const bool hasCells = !_stoneCellList.empty() || !_chipCellList.empty() || !_heroCellList.empty();
    // The rules get plain values and return a decision, which is carried out below. The last
    // argument is true from the moment the challenge stage is entered until its claim is revealed
    // or refused, so the rules can tell that a claim is still open.
    const auto t = MissionCompleteRules::tap(_currentStage, _currentTransitionDone, hasCells, _challengeSuccess,
                                             !_challengeCellList.empty(), _challengeEntered && !_challengeSettled);
    using A = MissionCompleteRules::TapAction;
    // This and the next flag are applied before the action is looked at, so they take effect even
    // when the action is None.
    if (t.hideCoinsPart) {
        WidgetSet::setActive(coinsAndExpPart, false);
        WidgetSet::setActive(heroExpNodePart, false);
    }
    if (t.clearChallengeSuccess) _challengeSuccess = false;
    switch (t.action) {
        // Returns past the assignment at the end, so a tap without an action leaves _currentStage
        // as it was.
        case A::None: return;
        case A::ShowCoinsAndExp:
            WidgetSet::setActive(gameResultPart, false);
            if (auto* b = shareBtn.get()) b->gameObject()->setActive(false);
            SoundGManager::Play("#sfx_001");
            startRoutine("doShowCoinsAndExpPart_Transition", doShowCoinsAndExpPart_Transition());
            break;
        case A::ShowItemsAndHeroes:
            WidgetSet::setActive(coinsAndExpPart, false);
            WidgetSet::setActive(heroExpNodePart, false);
            SoundGManager::Play("#sfx_001");
            WidgetSet::setActive(itemRewardPart, true);
            // The part has to be active for its routine, but its content should not flash up
            // first, so the panel starts fully transparent. A missing scroll view simply skips
            // this.
            if (auto* p = missionCompletePanelOf(scrollView)) p->setAlpha(0);
            startRoutine("doShowItemAndHeroPart_Transition", doShowItemAndHeroPart_Transition());
            break;
        case A::ShowChallenge:
            WidgetSet::setActive(coinsAndExpPart, false);
            WidgetSet::setActive(heroExpNodePart, false);
            WidgetSet::setActive(itemRewardPart, false);
            SoundGManager::Play("#sfx_001");
            // Set before the routine starts, so a tap during the opening of the challenge already
            // counts as one with an open claim.
            _challengeEntered = true;
            startRoutine("doShowChallengePart_Transition", doShowChallengePart_Transition());
            break;
        case A::Leave:
            moveToNextLayer();
            break;
        case A::LeaveWithSound:
            SoundGManager::Play("#sfx_001");
            moveToNextLayer();
            break;
    }
    // Written last, so the branches above, including moveToNextLayer, still run with the old
    // stage.
    _currentStage = t.stageAfter;
}

void MissionCompleteLayer::moveToNextLayer() {
    DebugHelper::Log("moveToNextLayer");
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    MissionCompleteRules::LeaveInput in;
    // Without tutorial data or a lender, the matching fields keep their defaults, and the two
    // has-flags tell the rules not to rely on them.
    in.hasTutorial = tuto != nullptr;
    if (tuto) {
        in.finishedBattle = tuto->IsFinishedTutor(Tuto_Data::Finished_BATTLE);
        in.currentPhase = tuto->current_phase;
    }
    in.hasLender = _userFriend != nullptr;
    if (_userFriend) in.lenderFriendStatus = static_cast<int>(_userFriend->friendStatus);
    in.finishStageBattleTuto = _finishStageBattleTuto;
    switch (MissionCompleteRules::leaveTo(in)) {
        case MissionCompleteRules::LeaveTo::GoddessDialog:
            // Does not leave yet. The dialog's answer arrives in onLeftBtnClick, which advances
            // the phase and calls moveToNextLayer a second time.
            showTutorialDialog();
            return;
        case MissionCompleteRules::LeaveTo::AddFriend:
            if (auto* lc = LayerController::GetInstance()) {
                lc->addLayer(addFriendLayerTemplate,
                             std::make_shared<AddFriendLayer::AddFriendLayerInfo>(lobbySceneController.get(), _userFriend,
                                                                                  lobbyLayerTemplate, _completedMap),
                             false);
                return;
            }
            // Reached when there is no LayerController; the download scene is loaded instead, so
            // the player is not stuck on the result.
            engine::Log::error("MissionCompleteLayer: no screen stack for the add-friend screen");
            LoadScene("DownloadScene");
            return;
        case MissionCompleteRules::LeaveTo::DownloadScene:
            LoadScene("DownloadScene");
            return;
    }
}

void MissionCompleteLayer::LoadScene(const std::string& sceneName) {
    // Prefers the lobby's own loading while the lobby exists and falls back to the global loader,
    // which lets fail work even before a lobby was set.
    if (auto* lobby = lobbySceneController.get())
        lobby->loadScene(sceneName);
    else
        Loading::LoadScene(sceneName, false, true, true, nullptr);
}

void MissionCompleteLayer::showTutorialDialog() {
    // Sentences and emotions are parallel lists of three and have to keep the same length and
    // order.
    showDialog({LocalizationHelper::GetLocalizedString("[[dialog_tuto_89_content]]"),
                LocalizationHelper::GetLocalizedString("[[dialog_tuto_90_content]]"),
                LocalizationHelper::GetLocalizedString("[[dialog_tuto_91_content]]")},
               {DialogData::Emotion::Shock, DialogData::Emotion::None, DialogData::Emotion::Evil},
               DialogData::Position::P_3);
}

void MissionCompleteLayer::showDialog(std::vector<std::string> sentenceList, std::vector<DialogData::Emotion> emotionList,
                                      DialogData::Position pos) {
    auto data = std::make_shared<DialogData>();
    data->assetKey = QB_Setting::goddessNPC_assetKey;
    data->backgroundDim = true;
    data->real_Direction = DialogData::Direction::Left;
    data->real_Position = pos;
    data->displayName = LocalizationHelper::GetLocalizedString("[[common_goddess]]");
    data->sentenceList = std::move(sentenceList);
    data->emotionList = std::move(emotionList);
    auto popup = std::make_shared<DialogPopup>();
    // onLeftBtnClick compares this name to recognise the dialog, so the two places have to agree.
    popup->popupName = PopupName::POPUP_DIALOG;
    popup->callBack = PopupCallBackHandle(this);
    popup->dialogDataList = {data};
    popup->enableSkipBtn = false;
    if (auto* queue = PopupQueueController::GetInstance()) queue->addPopupNow(popup, true, true);
}

void MissionCompleteLayer::onLeftBtnClick(std::shared_ptr<Popup> popupObject) {
    // Ignores answers from other popups. A null popup passes and is treated as the dialog's
    // answer.
    if (popupObject && popupObject->popupName != PopupName::POPUP_DIALOG) return;
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    if (tuto) {
        // The new phase is stored before moveToNextLayer reads it back; with the old phase the
        // rules would get the same input and could choose the dialog again.
        tuto->current_phase = "6.1";
        missionCompleteStore()->setInstanceInfo(tuto);
    }
    moveToNextLayer();
}

void MissionCompleteLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // The null test matters once the held popup is gone: two null pointers would otherwise compare
    // equal and mark it closed. Buttons other than CENTER and BACK leave the flag alone.
    if (popupController && popupController == _heroFirstTimeAppearPopupController.get() &&
        (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK))
        _isFirstTimeAppearPopupClosed = true;
}
