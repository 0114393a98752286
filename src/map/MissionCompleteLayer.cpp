#include "map/MissionCompleteLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/EndGameTempData.h"
#include "battle/MissionThemeType.h"
#include "battle/view/ComboCounter.h"
#include "battle/view/DamageCounterNode.h"
#include "ui/UI_CounterDigitNode.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/Level.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "map/Map.h"
#include "map/UI_HeroRewardDetailNode.h"
#include "map/UI_RewardChallengeCell.h"
#include "map/UI_RewardChipCell.h"
#include "map/UI_RewardHeroCell.h"
#include "map/UI_RewardStoneCell.h"
#include "net/ActionClaimTurnLimitReward.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/rx/DisposeOnDestroy.h"
#include "platform/rx/Observables.h"
#include "platform/services/Share.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "social/AddFriendLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/DialogPopup.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/TapDisplayController.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

using MissionCompleteRules = MissionResultRules;

namespace {

InfoController* missionCompleteStore() { return InfoController::GetInstance(); }

void missionCompleteText(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (auto* l = label.get()) l->setText(text);
}

void missionCompleteShow(const engine::Ref<gui::UIWidget>& w, bool shown) {
    if (auto* p = w.get()) p->gameObject()->setActive(shown);
}

gui::UIPanel* missionCompletePanelOf(const engine::Ref<gui::UIScrollView>& view) {
    return view ? view->gameObject()->getComponent<gui::UIPanel>() : nullptr;
}

// Moves a transform's local x by dx at once.
void missionCompleteShiftX(engine::Transform* t, float dx) {
    if (!t) return;
    engine::Vector3 p = t->localPosition();
    p.x += dx;
    t->setLocalPosition(p);
}

float missionCompleteWidthOf(engine::Transform* t) {
    if (!t) return 0;
    auto* w = t->gameObject()->getComponent<gui::UIWidget>();
    return w ? static_cast<float>(w->width()) : 0.0f;
}

// A relative slide of the local x, with the library's default easing.
tween::TweenPtr missionCompleteSlide(engine::Transform* t, float dx, float seconds) {
    return tween::localMoveX(t, dx, seconds)->setRelative();
}

std::shared_ptr<engine::TextureAsset> missionCompleteIcon(const std::string& assetKey) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    return bundles ? bundles->Load<engine::TextureAsset>("#" + assetKey + "-icon", true) : nullptr;
}

int missionCompleteSlot(UserHeroTeam::JobRoll role) { return static_cast<int>(role) - 1; }

// A reward amount; a value that is not a whole number is logged and counts as absent.
bool missionCompleteAmount(const std::shared_ptr<Reward>& reward, bool (Reward::*get)(int32_t&) const, int32_t& out,
                           const char* what) {
    out = 0;
    if (!reward) return false;
    try {
        return (reward.get()->*get)(out);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("MissionCompleteLayer: the reward's ") + what + " is unreadable: " + e.what());
        out = 0;
        return false;
    }
}

}  // namespace

// ====================================================================== opening

TopBarController* MissionCompleteLayer::topBar() const {
    auto* lobby = lobbySceneController.get();
    return lobby ? lobby->GetTopBarController() : nullptr;
}

void MissionCompleteLayer::fail(const std::string& why) {
    failed_ = true;
    engine::Log::error("MissionCompleteLayer: " + why + "; leaving through the download scene");
    LoadScene("DownloadScene");
}

void MissionCompleteLayer::init(std::shared_ptr<LayerInfo> info) {
    failed_ = false;
    layerInfo = std::dynamic_pointer_cast<MissionCompleteLayerInfo>(info);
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
    for (const auto& b : record->bestComboBlockList)
        if (b) blocks.push_back(*b);
    _bestComboBlockDict = ComboBlock::getComboBlockDict(blocks);
    _best_oneElement_DiceCleared = record->best_oneElement_DiceCleared;
    _best_twoElement_DiceCleared = record->best_twoElement_DiceCleared;
    _best_threeElement_DiceCleared = record->best_threeElement_DiceCleared;
    _highest_totalDamageInOneTurn = record->highest_totalDamageInOneTurn;
    _currentStage = static_cast<int32_t>(CompleteStage::GameResultStage);
    _currentTransitionDone = false;
    _challengeEntered = _challengeSettled = false;
    if (!_completedMap) {
        fail("the record carries no completed map");
        return;
    }
    setupUI();
}

void MissionCompleteLayer::setupUI() {
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    setTitleAndDetailPart();
    setGameResultPart();
    setCoinAndExpPart();
    setItemRewardPart();
    if (_challengeSuccess) {
        missionCompleteText(textMsgLabel, LocalizationHelper::GetLocalizedString("[[common_challenge_reward_msg]]"));
        missionCompleteText(challengeTitleLable, LocalizationHelper::GetLocalizedString("[[common_choose_reward]]"));
        setChallengeRewardItem();
    }
    for (const auto* part : {&gameResultPart, &coinsAndExpPart, &heroExpNodePart, &itemRewardPart, &textMsgPart,
                             &challengePart})
        missionCompleteShow(*part, false);
}

void MissionCompleteLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* lobby = lobbySceneController.get()) {
        lobby->setTopBarBackBtnEnabled(false, nullptr);
        lobby->setTopBarOptionBtnEnabled(false);
        lobby->setBottomBarEnabled(false);
    }
    SoundGManager::PlayBGM("#bgm_2");
    const std::pair<const engine::Ref<gui::UILabel>*, const char*> texts[] = {
        {&requirementLabel, "[[common_energy_requirement]]"}, {&explorationLabel, "[[common_explore_rate_title]]"},
        {&highestTotalDamageLabel, "[[common_total_damage]]"}, {&newRecordLabel, "[[common_new_record]]"},
        {&diceClearLabel, "[[common_total_dice_clear]]"},      {&bestClearLabel, "[[common_best_block_clear]]"},
        {&coinLabel, "[[common_coin_get]]"},                   {&expLabel, "[[common_exp_get]]"},
        {&heroExpLabel, "[[common_hero_skill_exp_get]]"},      {&nextLvExpLabel, "[[common_next_level_exp]]"},
        {&stoneRewardLabel, "[[common_stone_get]]"},
    };
    for (const auto& [label, key] : texts) missionCompleteText(*label, LocalizationHelper::GetLocalizedString(key));
    OnShowDone();
}

void MissionCompleteLayer::OnShowDone() {
    Layer::OnShowDone();
    if (failed_) return;
    startRoutine("showGameResultPart_Transition", showGameResultPart_Transition());
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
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

void MissionCompleteLayer::reset() {
    if (auto* t = table.get()) {
        std::vector<engine::Transform*> rows;
        for (engine::Transform* c : t->transform()->children()) {
            engine::GameObject* go = c->gameObject();
            if ((stoneTitleContainer && go == stoneTitleContainer->gameObject()) ||
                (chipsTitleContainer && go == chipsTitleContainer->gameObject()) ||
                (heroTitleContainer && go == heroTitleContainer->gameObject()))
                continue;
            rows.push_back(c);
        }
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

bool MissionCompleteLayer::checkIfLastMissionTheme() const {
    auto settings = missionCompleteStore()->getInstanceInfo<LocalSettingData>();
    if (!settings || !settings->themeList || !settings->mapList || !_completedMap) return false;
    int lastNormalTheme = -1;
    for (const auto& t : *settings->themeList)
        if (t && static_cast<MissionThemeType>(t->type) == MissionThemeType::Normal) lastNormalTheme = t->theme_id;
    int lastMap = -1;
    for (const auto& m : *settings->mapList)
        if (m && m->theme_id == lastNormalTheme) lastMap = m->map_id;
    return lastMap != -1 && lastMap == _completedMap->map_id;
}

// ====================================================================== taps and leaving

void MissionCompleteLayer::onLayerButtonClick() {
    DebugHelper::Log("onLayerButtonClick");
    tween::Tweens::completeAll();
    for (auto& c : _chipCellList)
        if (auto* cell = c.get(); cell && cell->isOpening) cell->skipOpenTransition();
    for (auto& c : _heroCellList)
        if (auto* cell = c.get(); cell && cell->isOpening) cell->skipOpenTransition();
    _isHighestTotalDamagePart_Tweening = _isTotalDiceClearPart_Tweening = _isBestBlockClearPart_Tweening = false;
    if (failed_) return;
    const bool hasCells = !_stoneCellList.empty() || !_chipCellList.empty() || !_heroCellList.empty();
    const auto t = MissionCompleteRules::tap(_currentStage, _currentTransitionDone, hasCells, _challengeSuccess,
                                             !_challengeCellList.empty(), _challengeEntered && !_challengeSettled);
    using A = MissionCompleteRules::TapAction;
    if (t.hideCoinsPart) {
        missionCompleteShow(coinsAndExpPart, false);
        missionCompleteShow(heroExpNodePart, false);
    }
    if (t.clearChallengeSuccess) _challengeSuccess = false;
    switch (t.action) {
        case A::None: return;
        case A::ShowCoinsAndExp:
            missionCompleteShow(gameResultPart, false);
            if (auto* b = shareBtn.get()) b->gameObject()->setActive(false);
            SoundGManager::Play("#sfx_001");
            startRoutine("doShowCoinsAndExpPart_Transition", doShowCoinsAndExpPart_Transition());
            break;
        case A::ShowItemsAndHeroes:
            missionCompleteShow(coinsAndExpPart, false);
            missionCompleteShow(heroExpNodePart, false);
            SoundGManager::Play("#sfx_001");
            missionCompleteShow(itemRewardPart, true);
            if (auto* p = missionCompletePanelOf(scrollView)) p->setAlpha(0);
            startRoutine("doShowItemAndHeroPart_Transition", doShowItemAndHeroPart_Transition());
            break;
        case A::ShowChallenge:
            missionCompleteShow(coinsAndExpPart, false);
            missionCompleteShow(heroExpNodePart, false);
            missionCompleteShow(itemRewardPart, false);
            SoundGManager::Play("#sfx_001");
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
    _currentStage = t.stageAfter;
}

void MissionCompleteLayer::moveToNextLayer() {
    DebugHelper::Log("moveToNextLayer");
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    MissionCompleteRules::LeaveInput in;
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
            engine::Log::error("MissionCompleteLayer: no screen stack for the add-friend screen");
            LoadScene("DownloadScene");
            return;
        case MissionCompleteRules::LeaveTo::DownloadScene:
            LoadScene("DownloadScene");
            return;
    }
}

void MissionCompleteLayer::LoadScene(const std::string& sceneName) {
    if (auto* lobby = lobbySceneController.get())
        lobby->loadScene(sceneName);
    else
        Loading::LoadScene(sceneName, false, true, true, nullptr);
}

void MissionCompleteLayer::showTutorialDialog() {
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
    popup->popupName = PopupName::POPUP_DIALOG;
    popup->callBack = PopupCallBackHandle(this);
    popup->dialogDataList = {data};
    popup->enableSkipBtn = false;
    if (auto* queue = PopupQueueController::GetInstance()) queue->addPopupNow(popup, true, true);
}

void MissionCompleteLayer::onLeftBtnClick(std::shared_ptr<Popup> popupObject) {
    if (popupObject && popupObject->popupName != PopupName::POPUP_DIALOG) return;
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    if (tuto) {
        tuto->current_phase = "6.1";
        missionCompleteStore()->setInstanceInfo(tuto);
    }
    moveToNextLayer();
}

void MissionCompleteLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (popupController && popupController == _heroFirstTimeAppearPopupController.get() &&
        (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK))
        _isFirstTimeAppearPopupClosed = true;
}

// ====================================================================== title and game result

void MissionCompleteLayer::setTitleAndDetailPart() {
    auto settings = missionCompleteStore()->getInstanceInfo<LocalSettingData>();
    std::optional<std::string> themeName;
    if (settings && settings->themeList)
        for (const auto& t : *settings->themeList)
            if (t && static_cast<MissionThemeType>(t->type) != MissionThemeType::Normal &&
                t->theme_id == _completedMap->theme_id) {
                themeName = LocalizationHelper::GetLocalizedString(t->name);
                break;
            }
    missionCompleteText(missionNameLabel,
                        MissionCompleteRules::title(themeName, LocalizationHelper::GetLocalizedString(_completedMap->name)));
    const auto layout = MissionCompleteRules::titleLayout(_completedAchievementCount);
    auto place = [](const engine::Ref<gui::UIWidget>& w, float x) {
        if (auto* p = w.get()) p->transform()->setLocalPosition({x, MissionCompleteRules::TitleLayout::y, 0});
    };
    missionCompleteShow(missionAchievementPartContainer, layout.achievementShown);
    if (layout.achievementShown) place(missionAchievementPartContainer, layout.achievementX);
    place(requirementPartContainer, layout.requirementX);
    place(explorationPartContainer, layout.explorationX);
    auto tuto = missionCompleteStore()->getInstanceInfo<Tuto_Data>(true);
    if (_completedAchievementCount > 0 && tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_FIRST_DRAW))
        for (auto& star : missionAchievementStarList)
            if (auto* s = star ? star->getComponentInChildren<gui::UISprite>(true) : nullptr)
                s->setColor(gui::Color(1, 1, 1, 0));
    missionCompleteText(requirementValueLabel, std::to_string(_usedEnergy));
    int explored = 0;
    if (auto* files = UserDefaultGManager::GetInstance())
        explored = files->Load<int>(std::to_string(_completedMap->map_id), UserDefaultGManager::FileType::MapExploration, 0);
    missionCompleteText(ExplorationValueLabel, std::to_string(explored) + "%");
}

void MissionCompleteLayer::setGameResultPart() {
    for (auto& a : iconAnchorList)
        if (auto* go = a.get()) go->setActive(false);
    auto fillSlot = [this](int slot, const std::shared_ptr<UserHero>& hero) {
        if (slot < 0 || slot >= static_cast<int>(iconAnchorList.size())) return;
        if (auto* a = iconAnchorList[static_cast<size_t>(slot)].get()) a->setActive(true);
        if (!hero || !hero->heroData) return;
        auto tex = missionCompleteIcon(hero->heroData->asset_key);
        if (!tex || slot >= static_cast<int>(iconTextureList.size())) return;
        if (auto* t = iconTextureList[static_cast<size_t>(slot)].get()) t->setMainTexture(tex);
    };
    if (_usedTeam)
        for (const auto& [role, hero] : _usedTeam->teamHeroDict) fillSlot(missionCompleteSlot(role), hero);
    if (_userFriend && _userFriend->userHero) fillSlot(missionCompleteSlot(UserHeroTeam::JobRoll::Friend), _userFriend->userHero);
    if (auto* d = damageCounter.get()) d->init(MissionCompleteRules::decimalDigits(_highest_totalDamageInOneTurn));
    missionCompleteShow(newRecordContainer, false);
    if (auto* c = oneElementComboCounter.get()) c->updateLabelText(0);
    if (auto* c = twoElementComboCounter.get()) c->updateLabelText(0);
    _comboCounterNodeDict.clear();
    for (const auto& [block, count] : _bestComboBlockDict) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, comboCounterNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<ComboCounterNode>() : nullptr;
        if (!node) {
            engine::Log::error("MissionCompleteLayer: no combo counter node template; the block rows are left out");
            break;
        }
        if (auto* w = t->gameObject()->getComponent<gui::UIWidget>()) w->setDimensions(1080, 100);
        if (auto* dice = node->diceSpriteContainer.get()) dice->setLocalPosition({-343, 0, 0});
        if (auto* digit = node->firstDigitContainer.get(); digit && digit->parent())
            digit->parent()->setLocalPosition({292, MissionCompleteRules::blockDigitY(block.blockSize), 0});
        node->init(block.blockSize, block.countOfTwoElementDice, true, true);
        node->updateLabelText(0);
        _comboCounterNodeDict.emplace_back(block.blockSize, engine::Ref<ComboCounterNode>(node));
        if (auto* tbl = gameResultTable.get()) WidgetHelper::AddChild(tbl->gameObject(), t->gameObject());
    }
    if (auto* tbl = gameResultTable.get()) tbl->reposition();
    if (auto* v = gameResultScrollView.get()) {
        v->updatePosition();
        v->resetPosition();
    }
}

engine::Routine MissionCompleteLayer::showGameResultPart_Transition() {
    return showGameResultPart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

engine::Routine MissionCompleteLayer::showGameResultPart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_currentTransitionDone = false;
    missionCompleteShow(self->gameResultPart, true);
    if (auto* p = missionCompletePanelOf(self->gameResultScrollView)) p->setAlpha(0);
    if (auto* b = self->shareBtn.get()) b->setIsEnabled(false);
    if (auto* s = self->shareBtnSprite.get()) s->setAlpha(0);
    engine::Transform* titleT = self->titleAndDetailPart ? self->titleAndDetailPart->transform() : nullptr;
    engine::Transform* iconsT = self->iconContainer ? self->iconContainer->transform() : nullptr;
    const float titleW = missionCompleteWidthOf(titleT), iconsW = missionCompleteWidthOf(iconsT);
    missionCompleteShiftX(titleT, -titleW);
    missionCompleteShiftX(iconsT, iconsW);
    missionCompleteShow(self->titleAndDetailPart, true);
    if (titleT) {
        auto slide = missionCompleteSlide(titleT, titleW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    for (int i = 0; i < self->_completedAchievementCount && i < static_cast<int>(self->missionAchievementStarList.size());
         ++i)
        if (auto* star = self->missionAchievementStarList[static_cast<size_t>(i)].get())
            if (auto* s = star->getComponentInChildren<gui::UISprite>(true)) {
                FXLManager::playGFX("GFX0186", s->gameObject());
                s->setColor(gui::Color(1, 1, 1, 1));
            }
    engine::Transform* tableT = self->gameResultTable ? self->gameResultTable->transform() : nullptr;
    const int rows = tableT ? tableT->childCount() : 0;
    for (int i = 0; i < rows; ++i) {
        engine::Transform* c = tableT->getChild(i);
        if (i == 0 || i == 2 || i == 4) missionCompleteShiftX(c, -missionCompleteWidthOf(c));
        if (i == 3) missionCompleteShiftX(c, missionCompleteWidthOf(c));
        if (i >= 5) missionCompleteShiftX(c, 1080);
    }
    if (auto* p = missionCompletePanelOf(self->gameResultScrollView)) p->setAlpha(1);
    if (iconsT) {
        auto slide = missionCompleteSlide(iconsT, -iconsW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    for (int i = 0; self && tableT && i < tableT->childCount(); ++i) {
        engine::Transform* c = tableT->getChild(i);
        if (i == 0) {
            int record = 0;
            auto* files = UserDefaultGManager::GetInstance();
            if (files) record = files->Load<int>("HighestDamage", UserDefaultGManager::FileType::UserDefault, 0);
            if (MissionCompleteRules::isNewDamageRecord(record, self->_highest_totalDamageInOneTurn)) {
                if (files)
                    files->Save(self->_highest_totalDamageInOneTurn, "HighestDamage",
                                UserDefaultGManager::FileType::UserDefault);
                missionCompleteShow(self->newRecordContainer, true);
            }
            auto slide = missionCompleteSlide(c, missionCompleteWidthOf(c), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
        } else if (i == 1) {
            co_await highestTotalDamage_Tweening(self);
        } else if (i == 2 || i == 4) {
            auto slide = missionCompleteSlide(c, missionCompleteWidthOf(c), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
        } else if (i == 3) {
            auto slide = missionCompleteSlide(c, -missionCompleteWidthOf(c), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
            if (!self) co_return;
            co_await totalDiceClearPart_Tweening(self);
        } else {
            missionCompleteSlide(c, -1080, kSlideSeconds);
        }
    }
    if (!self) co_return;
    co_await engine::WaitForSeconds(0.2f);
    if (!self) co_return;
    co_await bestBlockClearPart_Tweening(self);
    if (!self) co_return;
    if (auto* s = self->shareBtnSprite.get()) {
        engine::Ref<gui::UISprite> sprite(s);
        auto fade = tween::to<float>([sprite] { return sprite ? sprite->alpha() : 1.0f; },
                                     [sprite](const float& a) {
                                         if (auto* p = sprite.get()) p->setAlpha(a);
                                     },
                                     1.0f, kSlideSeconds);
        fade->setTarget(s->gameObject());
        auto faded = engine::waitFor(fade);
        co_await faded;
        if (!self) co_return;
    }
    if (auto* b = self->shareBtn.get()) b->setIsEnabled(true);
    if (auto* v = self->gameResultScrollView.get()) v->setEnabled(true);
    self->_currentTransitionDone = true;
}

engine::Routine MissionCompleteLayer::highestTotalDamage_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_isHighestTotalDamagePart_Tweening = true;
    const int h = self->_highest_totalDamageInOneTurn;
    const double d = 0.5;
    double t = 0;
    int v = 0;
    while (v < h && t < d) {
        t = std::min(d, t + static_cast<double>(engine::Time::deltaTime()));
        v = MissionCompleteRules::damageAt(h, t, d);
        if (auto* c = self->damageCounter.get()) c->updateText(v);
        SoundGManager::Play("#sfx_004");
        co_await engine::WaitForSeconds(0.1f);
        if (!self) co_return;
        if (!self->_isHighestTotalDamagePart_Tweening) break;
    }
    if (auto* c = self->damageCounter.get()) c->updateText(h);
    self->_isHighestTotalDamagePart_Tweening = false;
    co_await engine::NextFrame{};
}

engine::Routine MissionCompleteLayer::totalDiceClearPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_isTotalDiceClearPart_Tweening = true;
    const int a = self->_best_oneElement_DiceCleared, b = self->_best_twoElement_DiceCleared;
    for (int i = 1; i <= std::max(a, b); ++i) {
        if (a >= i)
            if (auto* c = self->oneElementComboCounter.get()) c->updateLabelText(i);
        if (b >= i)
            if (auto* c = self->twoElementComboCounter.get()) c->updateLabelText(i);
        SoundGManager::Play("#sfx_004");
        co_await engine::WaitForSeconds(0.1f);
        if (!self) co_return;
        if (!self->_isTotalDiceClearPart_Tweening) {
            if (auto* c = self->oneElementComboCounter.get()) c->updateLabelText(a);
            if (auto* c = self->twoElementComboCounter.get()) c->updateLabelText(b);
            co_return;
        }
    }
    self->_isTotalDiceClearPart_Tweening = false;
}

engine::Routine MissionCompleteLayer::bestBlockClearPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_isBestBlockClearPart_Tweening = true;
    std::vector<int> counts;
    for (const auto& [block, count] : self->_bestComboBlockDict) counts.push_back(count);
    const int m = counts.empty() ? -1 : *std::max_element(counts.begin(), counts.end());
    auto nodeAt = [&self](size_t i) -> ComboCounterNode* {
        return i < self->_comboCounterNodeDict.size() ? self->_comboCounterNodeDict[i].second.get() : nullptr;
    };
    for (int k = 1; k <= m; ++k) {
        for (size_t i = 0; i < counts.size(); ++i)
            if (counts[i] >= k)
                if (auto* n = nodeAt(i)) n->updateLabelText(k);
        SoundGManager::Play("#sfx_004");
        co_await engine::WaitForSeconds(0.1f);
        if (!self) co_return;
        if (!self->_isBestBlockClearPart_Tweening) {
            for (size_t i = 0; i < counts.size(); ++i)
                if (auto* n = nodeAt(i)) n->updateLabelText(counts[i]);
            co_return;
        }
    }
    self->_isBestBlockClearPart_Tweening = false;
}

void MissionCompleteLayer::onFacebookShareBtnClick() {
    DebugHelper::Log("On Facebook Btn click");
    SoundGManager::Play("#sfx_001");
    if (auto* b = shareBtn.get()) b->gameObject()->setActive(false);
    startRoutine("PostFBScreenshot", PostFBScreenshot(engine::Ref<MissionCompleteLayer>(this)));
}

engine::Routine MissionCompleteLayer::PostFBScreenshot(engine::Ref<MissionCompleteLayer> self) {
    if (auto* taps = TapDisplayController::GetInstance()) taps->forceRemoveAllTapGFX();
    co_await engine::WaitForEndOfFrame{};
    if (!self) co_return;
    auto image = engine::ScreenCapture::readScreen();
    services::Share::get().shareImage(image, "", "", "facebook.katana");
    co_await engine::WaitForEndOfFrame{};
    if (!self) co_return;
    if (auto* b = self->shareBtn.get()) b->gameObject()->setActive(true);
    image.reset();
}

// ====================================================================== coins, experience, items and heroes

void MissionCompleteLayer::setCoinAndExpPart() {
    auto user = missionCompleteStore()->getInstanceInfo<User>(true);
    int32_t coin = 0, exp = 0;
    if (missionCompleteAmount(_gainedReward, &Reward::TryGetCoin, coin, "coin") && user) {
        _fakeCoinValue = static_cast<int32_t>(user->coin) - coin;
        if (auto* top = topBar()) top->setUserCoin(_fakeCoinValue);
    }
    _uppedLevelStack = MissionCompleteRules::LevelStack();
    if (missionCompleteAmount(_gainedReward, &Reward::TryGetExp, exp, "experience") && user) {
        auto rowExp = [](int level) -> std::optional<int> {
            auto row = missionCompleteStore()->getDBInfo<Level>(DatabaseGManager::QueryEnum::GetLevelDetail, {level});
            if (!row) return std::nullopt;
            return row->exp;
        };
        _uppedLevelStack = MissionCompleteRules::levelStack(user->level, user->exp, exp, rowExp, "MissionCompleteLayer: player level");
        _fakeUserLevel = _uppedLevelStack.startLevel;
        _fakeUserExp = _uppedLevelStack.startExp;
        if (!_uppedLevelStack.rowExps.empty()) {
            const int top = _uppedLevelStack.rowExps.front();
            const float value = top > 0 ? static_cast<float>(_fakeUserExp) / static_cast<float>(top) : 1.0f;
            if (auto* bar = userExpBar.get()) bar->setValue(value);
            missionCompleteText(nextLvExpValueLabel, std::to_string(top - _fakeUserExp));
            if (auto* bar = topBar()) {
                bar->setUserExpBarValue(value);
                bar->setUserLevel(_fakeUserLevel, false);
            }
        }
    }
    std::optional<std::map<int32_t, int32_t>> skillExp;
    if (_gainedReward) {
        try {
            _gainedReward->TryGetHeroActiveSkill(skillExp);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("MissionCompleteLayer: the reward's skill experience is unreadable: ") +
                                  e.what());
            skillExp.reset();
        }
    }
    for (auto& n : heroRewardDetailNodeList)
        if (auto* node = n.get()) node->gameObject()->setActive(false);
    size_t next = 0;
    if (_usedTeam)
        for (const auto& [role, hero] : _usedTeam->teamHeroDict) {
            if (role == UserHeroTeam::JobRoll::Friend || !hero || !hero->heroData || hero->heroData->active_skill_id == 0)
                continue;
            if (next >= heroRewardDetailNodeList.size()) {
                engine::Log::warning("MissionCompleteLayer: more team heroes than hero rows; the rest are not shown");
                break;
            }
            auto* node = heroRewardDetailNodeList[next++].get();
            if (!node) continue;
            int32_t added = 0;
            if (skillExp)
                if (auto it = skillExp->find(hero->userHeroId); it != skillExp->end()) added = it->second;
            node->gameObject()->setActive(true);
            node->init(hero, added);
        }
}

engine::Routine MissionCompleteLayer::doShowCoinsAndExpPart_Transition() {
    return doShowCoinsAndExpPart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

engine::Routine MissionCompleteLayer::doShowCoinsAndExpPart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_currentTransitionDone = false;
    engine::Transform* part = self->coinsAndExpPart ? self->coinsAndExpPart->transform() : nullptr;
    const float w = missionCompleteWidthOf(part);
    missionCompleteShiftX(part, w);
    missionCompleteShow(self->coinsAndExpPart, true);
    if (part) {
        auto slide = missionCompleteSlide(part, -w, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    co_await coinAndExpPart_Tweening(self);
    if (!self) co_return;
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    bool anyNode = false;
    for (auto& n : self->heroRewardDetailNodeList)
        if (n && n->gameObject()->activeSelf()) anyNode = true;
    missionCompleteShow(self->heroExpNodePart, anyNode);
    co_await heroRewardDetailNode_Tweening(self);
    if (!self) co_return;
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    co_await heroSkillExpPart_Tweening(self);
    if (!self) co_return;
    self->_currentTransitionDone = true;
}

engine::Routine MissionCompleteLayer::coinAndExpPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    int32_t coin = 0, gained = 0;
    if (missionCompleteAmount(self->_gainedReward, &Reward::TryGetCoin, coin, "coin")) {
        engine::Ref<MissionCompleteLayer> layer = self;
        tween::to<int>([layer] { return layer ? layer->_fakeCoinValue : 0; },
                       [layer](const int& v) {
                           auto* l = layer.get();
                           if (!l) return;
                           l->_fakeCoinValue = v;
                           if (auto* top = l->topBar()) top->setUserCoin(v);
                       },
                       self->_fakeCoinValue + coin, 0.2f)
            ->setTarget(self->gameObject());
        co_await WidgetHelper::updateLabelWithNewValue(self->coinValueLabel, coin, 0.2f, std::nullopt, std::nullopt);
        if (!self) co_return;
    }
    co_await engine::WaitForSeconds(0.3f);
    if (!self) co_return;
    if (!missionCompleteAmount(self->_gainedReward, &Reward::TryGetExp, gained, "experience")) co_return;
    const auto steps = MissionCompleteRules::playerFill(self->_uppedLevelStack, gained);
    const float total = static_cast<float>(MissionCompleteRules::totalSeconds(steps));
    self->startRoutine("ExpValueCount", WidgetHelper::updateLabelWithNewValue(self->expValueLabel, gained, total,
                                                                               std::nullopt, std::nullopt));
    for (const auto& s : steps) {
        if (!self) co_return;
        engine::Ref<MissionCompleteLayer> layer = self;
        const int rowExp = s.rowExp;
        auto fill = tween::to<int>([layer] { return layer ? layer->_fakeUserExp : 0; },
                                   [layer, rowExp](const int& v) {
                                       auto* l = layer.get();
                                       if (!l) return;
                                       l->_fakeUserExp = v;
                                       SoundGManager::Play("#sfx_004");
                                       const float value = rowExp > 0 ? static_cast<float>(v) / rowExp : 1.0f;
                                       if (auto* bar = l->userExpBar.get()) bar->setValue(value);
                                       missionCompleteText(l->nextLvExpValueLabel, std::to_string(rowExp - v));
                                       if (auto* top = l->topBar()) top->setUserExpBarValue(value);
                                   },
                                   s.to, static_cast<float>(s.seconds));
        fill->setTarget(self->gameObject());
        auto filled = engine::waitFor(fill);
        co_await filled;
        if (!self) co_return;
        self->_fakeUserExp = s.to;
        if (s.levelUp) {
            SoundGManager::Play("#sfx_005");
            SoundGManager::Play("#sfx_1015");
            self->_fakeUserExp = 0;
            self->_fakeUserLevel += 1;
            if (auto* top = self->topBar()) top->setUserLevel(self->_fakeUserLevel, true);
            if (auto* bar = self->userExpBar.get()) FXLManager::playGFX("GFX0011", bar->gameObject());
        }
    }
}

engine::Routine MissionCompleteLayer::heroRewardDetailNode_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    auto seq = tween::Sequence::create();
    float delay = 0.1f;
    const float screenWidth = self->mPanel ? self->mPanel->width() : 0.0f;
    for (auto& n : self->heroRewardDetailNodeList) {
        auto* node = n.get();
        if (!node || !node->body) continue;
        engine::Transform* body = node->body->transform();
        missionCompleteShiftX(body, screenWidth);
        seq->insert(delay, tween::moveX(body, 0, 0.5f)->setEase(tween::Ease::OutCubic));
        delay += 0.16f;
    }
    seq->setTarget(self->gameObject());
    // Refreshes the rows' widgets once they have all arrived; ends with the screen.
    engine::Ref<MissionCompleteLayer> layer = self;
    auto* bag = self->gameObject()->getComponent<rx::DisposeOnDestroy>();
    if (!bag) bag = self->gameObject()->addComponent<rx::DisposeOnDestroy>();
    bag->add(rx::timer(delay + 0.16f).subscribe(
        [layer](const int64_t&) {
            if (auto* l = layer.get())
                for (auto& n : l->heroRewardDetailNodeList)
                    if (auto* node = n.get(); node && node->body) node->body->markAsChanged();
        },
        [](std::exception_ptr) { engine::Log::error("MissionCompleteLayer: the hero rows' refresh timer failed"); }));
    auto done = engine::waitFor(seq);
    co_await done;
}

engine::Routine MissionCompleteLayer::heroSkillExpPart_Tweening(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    const auto nodes = self->heroRewardDetailNodeList;
    for (const auto& n : nodes) {
        if (!self) co_return;
        if (!n || !n->gameObject()->activeSelf()) continue;
        co_await UI_HeroRewardDetailNode::updateActiveSkillExp(n);
    }
}

void MissionCompleteLayer::setItemRewardPart() {
    const int mapId = _completedMap ? _completedMap->map_id : 0;
    auto* analytics = GoogleAnalyticsGManager::GetInstance();
    auto labelOf = [](const char* format, int a, int b) {
        std::string s = format;
        auto put = [&s](const std::string& token, const std::string& v) {
            if (auto p = s.find(token); p != std::string::npos) s.replace(p, token.size(), v);
        };
        put("{0}", std::to_string(a));
        put("{1}", std::to_string(b));
        return s;
    };
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    // A malformed reward shows none of that kind and loses nothing else.
    try {
        if (_gainedReward) _gainedReward->TryGetItem(items);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("MissionCompleteLayer: the reward's items are unreadable: ") + e.what());
        items.reset();
    }
    try {
        if (_gainedReward) _gainedReward->TryGetHero(heroes);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("MissionCompleteLayer: the reward's heroes are unreadable: ") + e.what());
        heroes.reset();
    }
    if (items)
        for (const auto& [item, qty] : *items) {
            if (!item) continue;
            if (analytics)
                analytics->sendEventTracking(GA_Contents::ACTION_STAGE_GET_REWARD,
                                             labelOf(GA_Contents::LABEL_MID_ITEMID, mapId, item->item_id),
                                             GA_Contents::CATEGORY_STAGE, qty);
            if (item->itemType == Item::ItemType::Chip) {
                engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardChipCell);
                if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardChipCell>() : nullptr) {
                    cell->initWithItem(item, qty);
                    _chipCellList.emplace_back(cell);
                }
            } else if (item->itemType == Item::ItemType::Stone) {
                engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardStoneCell);
                if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardStoneCell>() : nullptr) {
                    cell->initWithItem(item, qty);
                    _stoneCellList.emplace_back(cell);
                }
            }
        }
    if (heroes)
        for (const auto& hero : *heroes) {
            if (!hero) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardHeroCell);
            if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardHeroCell>() : nullptr) {
                cell->initWithHeroData(hero);
                _heroCellList.emplace_back(cell);
            }
            if (analytics)
                analytics->sendEventTracking(GA_Contents::ACTION_STAGE_GET_REWARD,
                                             labelOf(GA_Contents::LABEL_MID_HEROID, mapId, hero->hero_id),
                                             GA_Contents::CATEGORY_STAGE, 1);
        }
    // Rows of cells, the last one filled up with hidden cells of the same kind.
    auto pack = [](const auto& cells, int perRow, const std::shared_ptr<engine::PoolTemplate>& rowTpl,
                   const std::shared_ptr<engine::PoolTemplate>& cellTpl, std::vector<engine::Ref<engine::GameObject>>& rows) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i % static_cast<size_t>(perRow) == 0) {
                engine::Transform* r = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rowTpl);
                if (!r) return;
                rows.emplace_back(r->gameObject());
            }
            if (auto* cell = cells[i].get(); cell && rows.back())
                WidgetHelper::AddChild(rows.back().get(), cell->gameObject());
        }
        const auto plan = MissionCompleteRules::packRows(static_cast<int>(cells.size()), perRow);
        if (rows.empty() || !rows.back()) return;
        for (int f = 0; f < plan.fillers; ++f) {
            engine::Transform* filler = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, cellTpl);
            if (!filler) break;
            WidgetHelper::AddChild(rows.back().get(), filler->gameObject());
            filler->gameObject()->setActive(false);
        }
    };
    pack(_stoneCellList, kStonesPerRow, rewardStoneGrid, rewardStoneCell, _stoneGridList);
    pack(_chipCellList, kChipsPerRow, rewardChipsGrid, rewardChipCell, _chipGridList);
    pack(_heroCellList, kHeroesPerRow, rewardHeroGrid, rewardHeroCell, _heroGridList);
    auto* tbl = table.get();
    if (!tbl) return;
    std::vector<engine::Transform*> order(tbl->transform()->children().begin(), tbl->transform()->children().end());
    auto placeAfterTitle = [&order](const engine::Ref<gui::UIWidget>& title,
                                    const std::vector<engine::Ref<engine::GameObject>>& rows) {
        if (!title) return;
        title->gameObject()->setActive(!rows.empty());
        if (rows.empty()) return;
        auto it = std::find(order.begin(), order.end(), title->transform());
        if (it == order.end()) return;
        ++it;
        for (const auto& r : rows)
            if (r) it = std::next(order.insert(it, r->transform()));
    };
    // Rows already listed (a reused screen) move to their place after their title.
    auto unlist = [&order](const std::vector<engine::Ref<engine::GameObject>>& rows) {
        for (const auto& r : rows)
            if (r) order.erase(std::remove(order.begin(), order.end(), r->transform()), order.end());
    };
    unlist(_stoneGridList);
    unlist(_chipGridList);
    unlist(_heroGridList);
    placeAfterTitle(stoneTitleContainer, _stoneGridList);
    placeAfterTitle(chipsTitleContainer, _chipGridList);
    placeAfterTitle(heroTitleContainer, _heroGridList);
    for (engine::Transform* c : order) c->setParent(nullptr, false);
    for (engine::Transform* c : order) c->setParent(tbl->transform(), false);
    tbl->reposition();
    if (auto* v = scrollView.get()) {
        v->updatePosition();
        v->resetPosition();
    }
}

engine::Routine MissionCompleteLayer::doShowItemAndHeroPart_Transition() {
    return doShowItemAndHeroPart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

engine::Routine MissionCompleteLayer::doShowItemAndHeroPart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_currentTransitionDone = false;
    co_await engine::NextFrame{};
    if (!self) co_return;
    if (auto* t = self->table.get()) t->reposition();
    for (const auto* title : {&self->stoneTitleContainer, &self->chipsTitleContainer, &self->heroTitleContainer})
        if (auto* w = title->get()) missionCompleteShiftX(w->transform(), -static_cast<float>(w->width()));
    for (const auto* rows : {&self->_stoneGridList, &self->_chipGridList, &self->_heroGridList})
        for (const auto& r : *rows)
            if (r) missionCompleteShiftX(r->transform(), missionCompleteWidthOf(r->transform()));
    if (auto* p = missionCompletePanelOf(self->scrollView)) p->setAlpha(1);

    // One kind's title and rows; chips and heroes then open cell by cell.
    struct Kind {
        engine::Ref<gui::UIWidget> title;
        std::vector<engine::Ref<engine::GameObject>> rows;
        float waitAfterTitle;
    };
    const Kind kinds[] = {{self->stoneTitleContainer, self->_stoneGridList, 0.2f},
                          {self->chipsTitleContainer, self->_chipGridList, 0.1f},
                          {self->heroTitleContainer, self->_heroGridList, 0.1f}};
    for (int k = 0; k < 3; ++k) {
        if (!self) co_return;
        const Kind& kind = kinds[k];
        if (!kind.title || !kind.title->gameObject()->activeSelf()) {
            co_await engine::WaitForSeconds(0.1f);
            continue;
        }
        {
            auto* tt = kind.title->transform();
            auto slide = missionCompleteSlide(tt, static_cast<float>(kind.title->width()), kSlideSeconds);
            auto slid = engine::waitFor(slide);
            co_await slid;
        }
        if (!self) co_return;
        co_await engine::WaitForSeconds(kind.waitAfterTitle);
        if (!self) co_return;
        for (const auto& r : kind.rows)
            if (r) missionCompleteSlide(r->transform(), -missionCompleteWidthOf(r->transform()), kSlideSeconds);
        if (k == 0) {
            co_await engine::NextFrame{};
            if (!self) co_return;
        }
        if (!kind.rows.empty() && kind.rows.back())
            self->moveScrollViewToShowWidget(kind.rows.back()->getComponent<gui::UIWidget>());
        co_await engine::WaitForSeconds(0.2f);
        if (!self) co_return;
        if (k == 1) {
            const auto cells = self->_chipCellList;
            for (const auto& c : cells) {
                if (!self) co_return;
                if (!c) continue;
                engine::Ref<UI_RewardOpeningCell> opening(c.get());
                co_await UI_RewardOpeningCell::doOpenTransition(opening);
            }
        } else if (k == 2) {
            self->_isFirstTimeAppearPopupClosed = true;
            std::vector<int32_t> newHeroIds;
            const auto cells = self->_heroCellList;
            for (const auto& c : cells) {
                if (!self) co_return;
                if (!c) continue;
                engine::Ref<UI_RewardOpeningCell> opening(c.get());
                co_await UI_RewardOpeningCell::doOpenTransition(opening);
                if (!self || !c || !c->rewardHeroData) continue;
                const int32_t heroId = c->rewardHeroData->hero_id;
                bool isNew = false;
                try {
                    isNew = HeroCollectionHelper::IsNewHero(heroId);
                } catch (const std::exception& e) {
                    engine::Log::error(std::string("MissionCompleteLayer: the seen-hero list is unreadable: ") +
                                          e.what());
                }
                if (!isNew || std::find(newHeroIds.begin(), newHeroIds.end(), heroId) != newHeroIds.end()) continue;
                newHeroIds.push_back(heroId);
                if (!self->_heroFirstTimeAppearPopupController) {
                    HeroFirstTimeAppearPopupController::registerTemplate();
                    auto* p = PopupGManager::Create<HeroFirstTimeAppearPopupController>("HeroFirstTimeAppearPopup");
                    if (p) {
                        p->popupName = PopupName::POPUP_HERO_FIRST_TIME_APPEAR;
                        p->popupCallBack = PopupCallBackRef(self.get());
                    }
                    self->_heroFirstTimeAppearPopupController = engine::Ref<HeroFirstTimeAppearPopupController>(p);
                }
                auto* popup = self->_heroFirstTimeAppearPopupController.get();
                if (!popup) {
                    engine::Log::error("MissionCompleteLayer: no first-appearance popup; the new hero is not presented");
                    continue;
                }
                popup->heroDataList = {c->rewardHeroData};
                PopupGManager::ShowPopUp(popup, true);
                self->_isFirstTimeAppearPopupClosed = false;
                while (self && !self->_isFirstTimeAppearPopupClosed) co_await engine::NextFrame{};
            }
            if (!self) co_return;
            if (!newHeroIds.empty()) HeroCollectionHelper::SaveHeroes(newHeroIds);
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    if (!self) co_return;
    self->_currentTransitionDone = true;
}

void MissionCompleteLayer::moveScrollViewToShowWidget(gui::UIWidget* widget) {
    if (!widget || widget->isVisible()) return;
    auto* view = scrollView.get();
    if (!view) return;
    const auto bounds = view->bounds();
    const float h = bounds ? bounds->size().y : 0.0f;
    const float yw = widget->transform()->localPosition().y;
    const float targetY = -(yw - static_cast<float>(widget->height()) / 2 - 50) - h / 2;
    gui::SpringPanel::begin(view->gameObject(), {0, targetY, 0}, 8);
}

// ====================================================================== the turn-limit challenge

void MissionCompleteLayer::setChallengeRewardItem() {
    _challengeCellList.clear();
    if (!_completedMap || !_completedMap->challengeRewardList) {
        engine::Log::warning("MissionCompleteLayer: the challenge was met but the map lists no challenge rewards");
        return;
    }
    for (size_t i = 0; i < _completedMap->challengeRewardList->size(); ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, rewardChallengeCell);
        auto* cell = t ? t->gameObject()->getComponent<UI_RewardChallengeCell>() : nullptr;
        if (!cell) {
            engine::Log::error("MissionCompleteLayer: no challenge cell template; the challenge has no cells");
            return;
        }
        if (auto* trigger = cell->eventTrigger.get()) {
            trigger->onClick.clear();
            engine::Ref<MissionCompleteLayer> layer(this);
            engine::Ref<UI_RewardChallengeCell> picked(cell);
            gui::EventDelegate::add(trigger->onClick, gui::EventDelegate(this, "onChallengeBtnClick", [layer, picked] {
                                        if (auto* l = layer.get()) l->onChallengeBtnClick(picked.get());
                                    }));
            trigger->gameObject()->setActive(true);
        }
        if (auto* grid = challengeItemGrid.get()) WidgetHelper::AddChild(grid->gameObject(), cell->gameObject());
        _challengeCellList.emplace_back(cell);
    }
    if (auto* grid = challengeItemGrid.get()) grid->Reposition();
}

void MissionCompleteLayer::setAllChallengeCellBtnEnabled(bool enabled) {
    auto* grid = challengeItemGrid.get();
    if (!grid) return;
    for (engine::Transform* t : grid->GetChildList())
        if (auto* cell = t ? t->gameObject()->getComponent<UI_RewardChallengeCell>() : nullptr)
            if (auto* trigger = cell->eventTrigger.get()) trigger->gameObject()->setActive(enabled);
}

engine::Routine MissionCompleteLayer::doShowChallengePart_Transition() {
    return doShowChallengePart_Transition_(engine::Ref<MissionCompleteLayer>(this));
}

engine::Routine MissionCompleteLayer::doShowChallengePart_Transition_(engine::Ref<MissionCompleteLayer> self) {
    if (!self) co_return;
    self->_currentTransitionDone = false;
    co_await engine::NextFrame{};
    if (!self) co_return;
    engine::Transform* title = self->challengeTitleContainer ? self->challengeTitleContainer->transform() : nullptr;
    engine::Transform* box = self->textMsgBoxContainer ? self->textMsgBoxContainer->transform() : nullptr;
    engine::Transform* grid = self->challengeItemGrid ? self->challengeItemGrid->transform() : nullptr;
    engine::Transform* character =
        self->messageCharacterContainer ? self->messageCharacterContainer->transform() : nullptr;
    const float titleW = missionCompleteWidthOf(title), boxW = missionCompleteWidthOf(box),
                gridW = missionCompleteWidthOf(grid), characterW = missionCompleteWidthOf(character);
    missionCompleteShiftX(title, -titleW);
    missionCompleteShiftX(box, -boxW);
    missionCompleteShiftX(grid, gridW);
    missionCompleteShiftX(character, characterW);
    missionCompleteShow(self->challengePart, true);
    missionCompleteShow(self->textMsgPart, true);
    if (title) {
        auto slide = missionCompleteSlide(title, titleW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    if (grid) {
        auto slide = missionCompleteSlide(grid, -gridW, kSlideSeconds);
        auto slid = engine::waitFor(slide);
        co_await slid;
    }
    co_await engine::WaitForSeconds(0.1f);
    if (!self) co_return;
    if (box) missionCompleteSlide(box, boxW, kSlideSeconds);
    if (character) missionCompleteSlide(character, -characterW, kSlideSeconds);
    co_await engine::WaitForSeconds(0.2f);
    if (!self) co_return;
    for (auto& c : self->_challengeCellList)
        if (auto* cell = c.get()) cell->doShakeTweening();
    self->setAllChallengeCellBtnEnabled(true);
    self->_currentTransitionDone = true;
}

void MissionCompleteLayer::onChallengeBtnClick(UI_RewardChallengeCell* cell) {
    DebugHelper::Log(std::string("onChallengeBtnClick: ") + (cell ? cell->gameObject()->name() : std::string("none")));
    if (!cell || _selectedChallengeCell) return;  // one claim per screen
    setAllChallengeCellBtnEnabled(false);
    if (auto* t = touchPanel.get()) t->setActive(false);
    _selectedChallengeCell = engine::Ref<UI_RewardChallengeCell>(cell);
    SoundGManager::Play("#sfx_001");
    callClaimRewardAPI();
}

void MissionCompleteLayer::callClaimRewardAPI() {
    auto action = std::make_shared<ActionClaimTurnLimitReward>();
    action->setParams(_completedGameId, _completedMap ? _completedMap->map_id : 0);
    action->setCallback(engine::Ref<MissionCompleteLayer>(this));
    engine::Ref<MissionCompleteLayer> layer(this);
    // The request base still shows its error popup; the screen then lets itself be left.
    action->actionFailCallback = [layer](ActionBase& a, const std::string&, const std::string& msg) {
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
        if (auto* l = layer.get()) l->onClaimFailed();
    };
    action->networkDisconnectedCallback = [layer](ActionBase& a, const std::string& msg) {
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());
        if (auto* l = layer.get()) l->onClaimFailed();
    };
    action->send();
}

void MissionCompleteLayer::onClaimFailed() {
    engine::Log::warning("MissionCompleteLayer: the challenge claim failed; the screen can be left");
    _challengeSettled = true;
    if (auto* t = touchPanel.get()) t->setActive(true);
}

void MissionCompleteLayer::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() != ActionName::ACTION_CLAIM_TURN_LIMIT_REWARD) return;
    auto* claim = dynamic_cast<ActionClaimTurnLimitReward*>(&action);
    if (!claim) return;
    startRoutine("challengePart_Tweening", challengePart_Tweening(claim->drawnRewardIdx));
}

engine::Routine MissionCompleteLayer::challengePart_Tweening(int drawnIdx) {
    return challengePart_Tweening_(engine::Ref<MissionCompleteLayer>(this), drawnIdx);
}

engine::Routine MissionCompleteLayer::challengePart_Tweening_(engine::Ref<MissionCompleteLayer> self, int drawnIdx) {
    if (!self) co_return;
    const auto& rewards = self->_completedMap ? self->_completedMap->challengeRewardList : std::nullopt;
    const int n = rewards ? static_cast<int>(rewards->size()) : 0;
    int picked = -1;
    for (size_t i = 0; i < self->_challengeCellList.size(); ++i)
        if (self->_challengeCellList[i] == self->_selectedChallengeCell) picked = static_cast<int>(i);
    const auto indexes = MissionCompleteRules::revealIndexes(static_cast<int>(self->_challengeCellList.size()), picked, drawnIdx, n,
                                              engine::Random::presentation());
    if (!indexes) {
        self->onClaimFailed();
        co_return;
    }
    for (size_t i = 0; i < self->_challengeCellList.size(); ++i)
        if (auto* cell = self->_challengeCellList[i].get()) {
            const int idx = (*indexes)[i];
            cell->setKnownTextureByReward(idx >= 0 ? (*rewards)[static_cast<size_t>(idx)] : nullptr);
        }
    engine::Ref<UI_RewardChallengeCell> chosen = self->_selectedChallengeCell;
    if (auto* c = chosen.get()) {
        auto rise = tween::localMoveY(c->transform(), 50, 1.0f)->setRelative();
        auto risen = engine::waitFor(rise);
        co_await risen;
        if (!self) co_return;
        co_await UI_RewardChallengeCell::doOpenTransition(chosen);
        if (!self) co_return;
    }
    co_await engine::WaitForSeconds(1.0f);
    if (!self) co_return;
    for (auto& c : self->_challengeCellList)
        if (c && c != chosen) self->startRoutine(UI_RewardChallengeCell::doOpenTransition(c));
    co_await engine::WaitForSeconds(0.5f);
    if (!self) co_return;
    if (auto* t = self->touchPanel.get()) t->setActive(true);
    self->_challengeSettled = true;
}

// ====================================================================== the template

namespace {

engine::GameObject* missionCompleteChild(engine::Transform* parent, const char* name) {
    return engine::GameObject::create(name, parent);
}

engine::Ref<gui::UIWidget> missionCompleteBox(engine::Transform* parent, const char* name, int w, int h) {
    auto* widget = missionCompleteChild(parent, name)->addComponent<gui::UIWidget>();
    widget->setDimensions(w, h);
    return engine::Ref<gui::UIWidget>(widget);
}

engine::Ref<gui::UILabel> missionCompleteLabel(engine::Transform* parent, const char* name) {
    return engine::Ref<gui::UILabel>(missionCompleteChild(parent, name)->addComponent<gui::UILabel>());
}

// A block counter row of the result table: the entry of the battle's combo display, with
// its digit places grouped so the row can lower them for blocks of more than eight dice.
engine::GameObject* missionCompleteComboRow(engine::Transform* parent) {
    ComboCounterNode* node = ComboCounterNode::build(parent);
    engine::GameObject* go = node->gameObject();
    go->addComponent<gui::UIWidget>()->setDimensions(1080, 100);
    engine::GameObject* group = missionCompleteChild(go->transform(), "DigitGroup");
    for (auto* place : {&node->firstDigitContainer, &node->secondDigitContainer})
        if (auto* t = place->get()) t->setParent(group->transform(), false);
    return go;
}

// A reward row: a grid of cells one cell width apart.
std::shared_ptr<engine::PoolTemplate> missionCompleteRowTemplate(const char* name, float cellWidth, int width) {
    return engine::PoolTemplate::fromFactory(name, [name, cellWidth, width](engine::Transform* p) {
        engine::GameObject* row = engine::GameObject::create(name, p);
        row->addComponent<gui::UIWidget>()->setDimensions(width, 160);
        auto* grid = row->addComponent<gui::UIGrid>();
        grid->cellWidth = cellWidth;
        return row;
    });
}

}  // namespace

void MissionCompleteLayer::buildTemplate(engine::GameObject* root) {
    auto* panel = root->addComponent<gui::UIPanel>();
    panel->setBaseClipRegion({0, 0, 1280, 720});
    auto* layer = root->addComponent<MissionCompleteLayer>();
    engine::Transform* r = root->transform();

    // The full-screen tap and the touch panel in front of it.
    engine::GameObject* button = missionCompleteChild(r, "LayerButton");
    button->addComponent<gui::UIWidget>()->setDimensions(1280, 720);
    auto* ui = button->addComponent<gui::UIButton>();
    engine::Ref<MissionCompleteLayer> self(layer);
    gui::EventDelegate::add(ui->onClick, gui::EventDelegate(layer, "onLayerButtonClick", [self] {
                                if (auto* l = self.get()) l->onLayerButtonClick();
                            }));
    layer->layerButton = engine::Ref<engine::GameObject>(button);
    layer->touchPanel = engine::Ref<engine::GameObject>(missionCompleteChild(r, "TouchPanel"));

    // Title part.
    layer->titleAndDetailPart = missionCompleteBox(r, "TitleAndDetailPart", 1280, 160);
    engine::Transform* title = layer->titleAndDetailPart->transform();
    layer->missionNameLabel = missionCompleteLabel(title, "MissionNameLabel");
    layer->missionAchievementPartContainer = missionCompleteBox(title, "MissionAchievementPartContainer", 300, 80);
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* star = missionCompleteChild(layer->missionAchievementPartContainer->transform(),
                                                        ("Star" + std::to_string(i)).c_str());
        missionCompleteChild(star->transform(), "StarSprite")->addComponent<gui::UISprite>();
        layer->missionAchievementStarList.emplace_back(star);
    }
    layer->requirementPartContainer = missionCompleteBox(title, "RequirementPartContainer", 300, 80);
    layer->requirementLabel = missionCompleteLabel(layer->requirementPartContainer->transform(), "RequirementLabel");
    layer->requirementValueLabel = missionCompleteLabel(layer->requirementPartContainer->transform(), "RequirementValueLabel");
    layer->explorationPartContainer = missionCompleteBox(title, "ExplorationPartContainer", 300, 80);
    layer->explorationLabel = missionCompleteLabel(layer->explorationPartContainer->transform(), "ExplorationLabel");
    layer->ExplorationValueLabel = missionCompleteLabel(layer->explorationPartContainer->transform(), "ExplorationValueLabel");
    layer->iconContainer = missionCompleteBox(r, "IconContainer", 700, 140);
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* anchor =
            missionCompleteChild(layer->iconContainer->transform(), ("IconAnchor" + std::to_string(i)).c_str());
        anchor->transform()->setLocalPosition({-280.0f + 140.0f * static_cast<float>(i), 0, 0});
        layer->iconAnchorList.emplace_back(anchor);
        layer->iconTextureList.emplace_back(missionCompleteChild(anchor->transform(), "IconTexture")->addComponent<gui::UITexture>());
    }

    // Game result part: a scroll view over the result table.
    layer->gameResultPart = missionCompleteBox(r, "GameResultPart", 1280, 520);
    engine::GameObject* resultView = missionCompleteChild(layer->gameResultPart->transform(), "GameResultScrollView");
    auto* resultPanel = resultView->addComponent<gui::UIPanel>();
    resultPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
    resultPanel->setBaseClipRegion({0, 0, 1080, 420});
    auto* resultScroll = resultView->addComponent<gui::UIScrollView>();
    resultScroll->movement = gui::UIScrollView::Movement::Vertical;
    layer->gameResultScrollView = engine::Ref<gui::UIScrollView>(resultScroll);
    engine::GameObject* resultTable = missionCompleteChild(resultView->transform(), "GameResultTable");
    layer->gameResultTable = engine::Ref<gui::UITable>(resultTable->addComponent<gui::UITable>());
    layer->gameResultTable->columns = 1;
    engine::Transform* rt = resultTable->transform();
    layer->highestTotalDamageTitleContainer = missionCompleteBox(rt, "0_HighestTotalDamageTitleContainer", 1080, 60);
    layer->highestTotalDamageLabel =
        missionCompleteLabel(layer->highestTotalDamageTitleContainer->transform(), "HighestTotalDamageLabel");
    layer->newRecordContainer = missionCompleteBox(layer->highestTotalDamageTitleContainer->transform(), "NewRecordContainer", 200, 50);
    layer->newRecordLabel = missionCompleteLabel(layer->newRecordContainer->transform(), "NewRecordLabel");
    engine::GameObject* damageRow = missionCompleteChild(rt, "1_DamageCounterRow");
    damageRow->addComponent<gui::UIWidget>()->setDimensions(1080, 100);
    auto* damage = damageRow->addComponent<DamageCounterNode>();
    damage->uiGrid = engine::Ref<gui::UIGrid>(missionCompleteChild(damageRow->transform(), "Digits")->addComponent<gui::UIGrid>());
    damage->digitTemplate = engine::PoolTemplate::fromFactory("MissionResultDamageDigit", [](engine::Transform* p) {
        engine::GameObject* d = engine::GameObject::create("Digit", p);
        d->addComponent<gui::UIWidget>()->setDimensions(50, 70);
        auto* node = d->addComponent<UI_CounterDigitNode>();
        for (int i = 0; i < 10; ++i) {
            engine::GameObject* face = engine::GameObject::create(std::to_string(i), d->transform());
            face->addComponent<gui::UISprite>()->setSpriteName("DamageDigit_" + std::to_string(i));
            face->setActive(false);
            node->digitList.emplace_back(face->transform());
        }
        return d;
    });
    layer->damageCounter = engine::Ref<DamageCounterNode>(damage);
    layer->totalDiceClearTitleContainer = missionCompleteBox(rt, "2_TotalDiceClearTitleContainer", 1080, 60);
    layer->diceClearLabel = missionCompleteLabel(layer->totalDiceClearTitleContainer->transform(), "DiceClearLabel");
    layer->comboCountersParent = missionCompleteBox(rt, "3_ComboCounters", 1080, 100);
    for (auto* counter : {&layer->oneElementComboCounter, &layer->twoElementComboCounter}) {
        ComboCounterNode* node = ComboCounterNode::build(layer->comboCountersParent->transform());
        node->init(1, counter == &layer->twoElementComboCounter ? 1 : 0, true, true);
        *counter = engine::Ref<ComboCounterNode>(node);
    }
    layer->twoElementComboCounter->transform()->setLocalPosition({400, 0, 0});
    layer->bestBlockClearTitleContainer = missionCompleteBox(rt, "4_BestBlockClearTitleContainer", 1080, 60);
    layer->bestClearLabel = missionCompleteLabel(layer->bestBlockClearTitleContainer->transform(), "BestClearLabel");
    layer->comboCounterNodeTemplate =
        engine::PoolTemplate::fromFactory("MissionResultComboCounterNode", missionCompleteComboRow);
    engine::GameObject* share = missionCompleteChild(layer->gameResultPart->transform(), "ShareBtn");
    layer->shareBtnSprite = engine::Ref<gui::UISprite>(share->addComponent<gui::UISprite>());
    auto* shareButton = share->addComponent<gui::UIButton>();
    gui::EventDelegate::add(shareButton->onClick, gui::EventDelegate(layer, "onFacebookShareBtnClick", [self] {
                                if (auto* l = self.get()) l->onFacebookShareBtnClick();
                            }));
    layer->shareBtn = engine::Ref<gui::UIButton>(shareButton);

    // Coins and experience, and the heroes' rows.
    layer->coinsAndExpPart = missionCompleteBox(r, "CoinsAndExpPart", 1280, 200);
    engine::Transform* coins = layer->coinsAndExpPart->transform();
    layer->coinLabel = missionCompleteLabel(coins, "CoinLabel");
    layer->coinValueLabel = missionCompleteLabel(coins, "CoinValueLabel");
    layer->coinValueLabel->setText("0");
    layer->expLabel = missionCompleteLabel(coins, "ExpLabel");
    layer->expValueLabel = missionCompleteLabel(coins, "ExpValueLabel");
    layer->expValueLabel->setText("0");
    layer->nextLvExpLabel = missionCompleteLabel(coins, "NextLvExpLabel");
    layer->nextLvExpValueLabel = missionCompleteLabel(coins, "NextLvExpValueLabel");
    engine::GameObject* expBar = missionCompleteChild(coins, "UserExpBar");
    auto* bar = expBar->addComponent<gui::UIProgressBar>();
    bar->foregroundWidget =
        engine::Ref<gui::UIWidget>(missionCompleteChild(expBar->transform(), "Foreground")->addComponent<gui::UIWidget>());
    layer->userExpBar = engine::Ref<gui::UIProgressBar>(bar);
    layer->heroExpNodePart = missionCompleteBox(r, "HeroExpNodePart", 1280, 500);
    layer->heroExpLabel = missionCompleteLabel(layer->heroExpNodePart->transform(), "HeroExpLabel");
    for (int i = 0; i < 4; ++i) {
        auto* node = UI_HeroRewardDetailNode::build(layer->heroExpNodePart->transform());
        node->transform()->setLocalPosition({0, 150.0f - 120.0f * static_cast<float>(i), 0});
        layer->heroRewardDetailNodeList.emplace_back(node);
    }

    // Items and heroes: a scroll view over the table of titles and rows.
    layer->itemRewardPart = missionCompleteBox(r, "ItemRewardPart", 1280, 560);
    engine::GameObject* itemView = missionCompleteChild(layer->itemRewardPart->transform(), "ScrollView");
    auto* itemPanel = itemView->addComponent<gui::UIPanel>();
    itemPanel->setClipping(gui::UIPanel::Clipping::SoftClip);
    itemPanel->setBaseClipRegion({0, 0, 1080, 500});
    auto* itemScroll = itemView->addComponent<gui::UIScrollView>();
    itemScroll->movement = gui::UIScrollView::Movement::Vertical;
    layer->scrollView = engine::Ref<gui::UIScrollView>(itemScroll);
    engine::GameObject* itemTable = missionCompleteChild(itemView->transform(), "Table");
    layer->table = engine::Ref<gui::UITable>(itemTable->addComponent<gui::UITable>());
    layer->table->columns = 1;
    layer->stoneTitleContainer = missionCompleteBox(itemTable->transform(), "StoneTitleContainer", 1080, 60);
    layer->stoneRewardLabel = missionCompleteLabel(layer->stoneTitleContainer->transform(), "StoneRewardLabel");
    layer->chipsTitleContainer = missionCompleteBox(itemTable->transform(), "ChipsTitleContainer", 1080, 60);
    layer->heroTitleContainer = missionCompleteBox(itemTable->transform(), "HeroTitleContainer", 1080, 60);
    layer->rewardStoneCell = engine::PoolTemplate::fromFactory(
        "RewardStoneCell", [](engine::Transform* p) { return UI_RewardStoneCell::build(p)->gameObject(); });
    layer->rewardChipCell = engine::PoolTemplate::fromFactory(
        "RewardChipCell", [](engine::Transform* p) { return UI_RewardChipCell::build(p)->gameObject(); });
    layer->rewardHeroCell = engine::PoolTemplate::fromFactory(
        "RewardHeroCell", [](engine::Transform* p) { return UI_RewardHeroCell::build(p)->gameObject(); });
    layer->rewardStoneGrid = missionCompleteRowTemplate("RewardStoneGrid", 250, 1000);
    layer->rewardChipsGrid = missionCompleteRowTemplate("RewardChipsGrid", 200, 1000);
    layer->rewardHeroGrid = missionCompleteRowTemplate("RewardHeroGrid", 200, 1000);

    // The challenge.
    layer->challengePart = missionCompleteBox(r, "ChallengePart", 1280, 400);
    layer->challengeTitleContainer = missionCompleteBox(layer->challengePart->transform(), "ChallengeTitleContainer", 800, 60);
    layer->challengeTitleLable = missionCompleteLabel(layer->challengeTitleContainer->transform(), "ChallengeTitleLable");
    engine::GameObject* cells = missionCompleteChild(layer->challengePart->transform(), "ChallengeItemGrid");
    cells->addComponent<gui::UIWidget>()->setDimensions(1000, 200);
    auto* cellGrid = cells->addComponent<UIBetterGrid>();
    cellGrid->cellWidth = 200;
    layer->challengeItemGrid = engine::Ref<UIBetterGrid>(cellGrid);
    layer->rewardChallengeCell = engine::PoolTemplate::fromFactory(
        "RewardChallengeCell", [](engine::Transform* p) { return UI_RewardChallengeCell::build(p)->gameObject(); });
    layer->textMsgPart = missionCompleteBox(r, "TextMsgPart", 1280, 200);
    layer->textMsgBoxContainer = missionCompleteBox(layer->textMsgPart->transform(), "TextMsgBoxContainer", 900, 160);
    layer->textMsgLabel = missionCompleteLabel(layer->textMsgBoxContainer->transform(), "TextMsgLabel");
    layer->messageCharacterContainer = missionCompleteBox(layer->textMsgPart->transform(), "MessageCharacterContainer", 300, 300);
}
