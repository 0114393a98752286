#include "shell/LobbySceneController.h"

#include <set>

#include "battle/EndGameTempData.h"
#include "battle/InGameData.h"
#include "battle/cutscene/FXLManager.h"
#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractOptionsPopupController.h"
#include "foundation/TemplateGManager.h"
#include "shop/ShopLayer.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/FriendExtractLayer.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/HeroTeamSelectorPopupController.h"
#include "heroes/HeroMultipleSelectorPopupController.h"
#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/UI_TeamHeroNode.h"
#include "heroes/growth/HeroMergeLayer.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "map/MissionCompleteLayer.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/LockedMissionLayer.h"
#include "missions/MainMissionLayer.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/SpecialMission.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "rewards/DrawDailyRewardLayer.h"
#include "shell/AppDelegateGManager.h"
#include "shell/FrameTickBuffer.h"
#include "shell/LobbyLayer.h"
#include "shell/NotificationGManager.h"
#include "shell/OptionLayer.h"
#include "shell/DownloadPopupController.h"
#include "shell/TipsLayer.h"
#include "shell/TipsPopupController.h"
#include "shell/WebviewPopupController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/Shop2Layer.h"
#include "social/FriendListLayer.h"
#include "social/InviteFriendLayer.h"
#include "social/NotificationLayer.h"
#include "social/SearchFriendLayer.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/WidgetHelper.h"


namespace {

using FileType = UserDefaultGManager::FileType;
using RT = NotificationGManager::ReceiveType;

// The pool entries registered so far ("pool|template"), for the life of the pools.
std::set<std::string>& registeredPoolEntries() {
    static std::set<std::string> entries;
    return entries;
}

const int resetHook = engine::Engine::addResetHook([] {
    LobbySceneController::enableBackKey = true;
    LobbySceneController::shownPromotionOnAppStart = false;
    registeredPoolEntries().clear();
});

InfoController* lobbyStore() { return InfoController::GetInstance(); }

std::shared_ptr<LocalSettingData> settings() { return lobbyStore()->getInstanceInfo<LocalSettingData>(); }

std::string localized(const std::string& key) { return LocalizationHelper::GetLocalizedString(key); }

std::vector<std::string> splitFeatures(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    while (from <= text.size()) {
        size_t bar = text.find('|', from);
        std::string piece = text.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        if (!piece.empty()) out.push_back(piece);
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

std::string joinFeatures(const std::vector<std::string>& list) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) out += (i ? "|" : "") + list[i];
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// The run state's map and theme type, once the run state carries them.
template <typename D>
std::optional<LobbySceneController::LastMission> readLastMission(const D& d) {
    if constexpr (requires { d.map->map_id; d.missionThemeType; }) {
        if (!d.map) return std::nullopt;
        return LobbySceneController::LastMission{static_cast<MissionThemeType>(d.missionThemeType), d.map->theme_id, d.map->map_id};
    } else {
        (void)d;
        return std::nullopt;
    }
}

template <typename Info>
std::shared_ptr<Info> missionInfo(LobbySceneController* lobby, MissionThemeType themeType, int themeId, int mapId,
                                  bool gameEnd) {
    return std::make_shared<Info>(lobby, themeType, themeId, mapId, gameEnd);
}

bool isLockedThemeType(MissionThemeType t) {
    return t == MissionThemeType::Special_Locked || t == MissionThemeType::TimeLimit_Locked;
}
bool isSpecialThemeType(MissionThemeType t) {
    return t == MissionThemeType::Weekly || t == MissionThemeType::Special || t == MissionThemeType::TimeLimit;
}
// A theme row's kind.
MissionThemeType themeKind(const Theme& t) { return static_cast<MissionThemeType>(t.type); }

}  // namespace

// ---------------------------------------------------------------- pending routines

engine::RoutineHandle LobbySceneController::PendingRoutine::startOn(engine::Component* owner) {
    if (!started_ && owner) {
        started_ = true;
        handle_ = owner->startRoutine(std::move(routine_));
    }
    return handle_;
}

// ---------------------------------------------------------------- start routine

void LobbySceneController::start() {
    (void)resetHook;
    startRoutine("LobbyStart", startRoutine_(engine::Ref<LobbySceneController>(this)));
}

engine::Routine LobbySceneController::startRoutine_(engine::Ref<LobbySceneController> self) {
    self->startFirstStep();
    auto unload = engine::Application::unloadUnusedAssets();
    co_await engine::NextFrame{};
    auto unloaded = engine::waitFor(unload);
    co_await unloaded;
    if (!self) co_return;
    self->startSecondStep();
}

void LobbySceneController::startFirstStep() {
    engine::Application::setTargetFrameRate(QB_Setting::TARGET_FRAMERATE);
    AppDelegateGManager::GetInstance()->lobbySceneController = engine::Ref<LobbySceneController>(this);
    if (fadePanel) fadePanel->gameObject()->setActive(true);
    WebviewPopupController::registerTemplate();
    TipsPopupController::registerTemplate();
    HeroSingleSelectorPopupController::registerTemplate();
    HeroMultipleSelectorPopupController::registerTemplate();
    HeroSelectorPopupController::registerTemplate();
    HeroTeamSelectorPopupController::registerTemplate();
    // The hero management screen when the scene brought none.
    if (!heroEditLayerTemplate) heroEditLayerTemplate = HeroEditLayer::makeTemplate();
    // The options screen (and the tips screen it opens) when the scene brought none.
    if (!optionLayerTemplate)
        optionLayerTemplate = OptionLayer::buildTemplate(TipsLayer::buildTemplate(DownloadPopupController::kTipAtlases));
    // The notification and referral screens when the scene brought none.
    if (!notificationLayerTemplate) notificationLayerTemplate = NotificationLayer::buildTemplate();
    if (!inviteFriendLayerTemplate) inviteFriendLayerTemplate = InviteFriendLayer::buildTemplate();
    // The friend and friend-search screens when the scene brought none.
    if (!friendListLayerTemplate) friendListLayerTemplate = FriendListLayer::buildTemplate();
    if (!searchFriendLayerTemplate) searchFriendLayerTemplate = SearchFriendLayer::buildTemplate();
    // The mission selection screen when the scene brought none.
    if (!mainMissionLayerTemplate) mainMissionLayerTemplate = MainMissionLayer::buildTemplate();
    // The locked-theme mission screen when the scene brought none, and the popups both
    // mission screens open (the unlock and cannot-unlock ones are general popups).
    if (!lockedMissionLayerTemplate) lockedMissionLayerTemplate = LockedMissionLayer::buildTemplate();
    HeroLimitPopupController::registerTemplate();
    // The options popup the star map's extraction panel opens with "more".
    ExtractOptionsPopupController::registerTemplate();
    // The older shop screen the go-to-shop offers open by name (the lucky draw's among them).
    if (auto* registry = TemplateGManager::GetInstance(); registry && !registry->getTemplate<engine::PoolTemplate>(ShopLayer::kTemplateName))
        ShopLayer::registerTemplate();
    // The hero model node the team preload uses, when the scene brought none.
    if (!teamHeroNodeTemplate) teamHeroNodeTemplate = UI_TeamHeroNode::poolTemplate();
    // The hero icon the lists take from the pool, when the scene brought none.
    if (!heroIconNodeTemplate) heroIconNodeTemplate = UI_HeroIconNode::poolTemplate();
    // A scene left with input off must not start this lobby with the back key dead.
    enableBackKey = true;
}

void LobbySceneController::startSecondStep() {
    routineList = std::make_shared<std::vector<std::shared_ptr<PendingRoutine>>>();
    readUnlockedFeatures();
    LayerController::GetInstance()->init();
    initTopBarAndBotBar();
    wireBars();
    if (startTutorialStep()) return;
    if (startBattleResultStep()) return;
    startNormalFlow();
}

void LobbySceneController::readUnlockedFeatures() {
    std::string saved = UserDefaultGManager::GetInstance()->Load("FeatureUnLock", FileType::UserDefault, "");
    if (!saved.empty()) _unlockedFeatureList = splitFeatures(saved);
}

void LobbySceneController::initTopBarAndBotBar() {
    gui::UIRoot* root = gui::UIRoot::first();
    if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, topBarTemplate)) {
        topBarController = engine::Ref<TopBarController>(t->gameObject()->getComponent<TopBarController>());
        if (root) WidgetHelper::AddChild(root->gameObject(), t->gameObject());
        if (topBarController) topBarController->init();
    }
    if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, botBarTemplate)) {
        botBarController = engine::Ref<BotBarController>(t->gameObject()->getComponent<BotBarController>());
        if (root) WidgetHelper::AddChild(root->gameObject(), t->gameObject());
        if (botBarController) botBarController->init(this);
    }
}

void LobbySceneController::wireBars() {
    engine::Ref<LobbySceneController> self(this);
    auto call = [self](void (LobbySceneController::*op)()) {
        return [self, op] {
            if (self) (self.get()->*op)();
        };
    };
    if (auto* top = topBarController.get()) top->optionBtnClickCallback = call(&LobbySceneController::onOptionBtnClick);
    if (auto* bot = botBarController.get()) {
        bot->lobbyBtnClickCallback = call(&LobbySceneController::OnLobbyBtnClick);
        bot->missionBtnClickCallBack = call(&LobbySceneController::OnMissionBtnClick);
        bot->lockedMissionBtnClickCallBack = call(&LobbySceneController::OnLockedMissionBtnClick);
        bot->heroBtnClickCallBack = call(&LobbySceneController::OnHeroBtnClick);
        bot->heroUpgradeBtnClickCallBack = call(&LobbySceneController::OnHeroUpgradeBtnClick);
        bot->heroMergeBtnClickCallBack = call(&LobbySceneController::OnHeroMergeBtnClick);
        bot->heroTalentBtnClickCallBack = call(&LobbySceneController::OnHeroTalentBtnClick);
        bot->constellationBtnClickCallBack = call(&LobbySceneController::OnConstellationBtnClick);
        bot->constellationLockedBtnClickCallBack = call(&LobbySceneController::OnConstellationLockedBtnClick);
        bot->cooperationBtnClickCallBack = call(&LobbySceneController::OnCooperationBtnClick);
        bot->extractionBtnClickCallBack = call(&LobbySceneController::OnExtractionBtnClick);
        bot->summonBtnClickCallBack = call(&LobbySceneController::OnSummonBtnClick);
        bot->friendBtnClickCallBack = call(&LobbySceneController::OnFriendBtnClick);
        bot->friendSearchBtnClickCallBack = call(&LobbySceneController::OnFriendSearchBtnClick);
        bot->friendEntertainBtnClickCallBack = call(&LobbySceneController::OnFriendEntertainBtnClick);
    }
}

bool LobbySceneController::startTutorialStep() {
    auto tuto = lobbyStore()->getInstanceInfo<Tuto_Data>(true);
    if (!tuto) {
        // The record is stored at login; without one there is no tour and no tutorial step.
        engine::Log::warning("LobbySceneController: no tutorial record stored; the lobby starts without the tutorial");
        return false;
    }
    if (!tuto->IsFinishedTutor(TutoStep::All)) {
        if (engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::Layer, tuto_Part2ControllerTemplate)) {
            t->setParent(nullptr, false);
            if (auto* tour = t->gameObject()->getComponent<Tuto_Part2Controller>()) tour->init(tuto, this);
        }
    }
    if (tuto->IsFinishedTutor(TutoStep::Finished_BATTLE) && tuto->current_phase == "5.15") {
        if (auto* top = topBarController.get()) top->gameObject()->setActive(false);
        if (auto* bot = botBarController.get()) bot->gameObject()->setActive(false);
        lobbyStore()->resetInstanceInfo<EndGameTempData>();
        tuto->current_phase = "6.1";
        lobbyStore()->setInstanceInfo(tuto);
        Loading::LoadScene("DownloadScene", false, true, true, nullptr);
        return true;
    }
    return false;
}

bool LobbySceneController::startBattleResultStep() {
    auto result = lobbyStore()->getInstanceInfo<EndGameTempData>(true);
    if (!result) return false;
    auto* lc = LayerController::GetInstance();
    if (result->layerBtnChosen != 0) {
        DebugHelper::Log("Game Completed == false => optional flow: show lobbyLayer and show Upgrade/Hero/SummonLayer");
        updateNotification();
        switch (result->layerBtnChosen) {
            case 3: {
                auto info = std::make_shared<HeroSummonLayer::HeroSummonLayerInfo>(this);
                info->bannerTabIdx = -1;
                lc->addLayer(heroSummonLayerTemplate, info, false);
                break;
            }
            case 2:
                lc->addLayer(heroEditLayerTemplate, std::make_shared<HeroEditLayer::HeroEditLayerInfo>(this), false);
                break;
            case 1:
                lc->addLayer(heroUpgradeLayerTemplate, std::make_shared<HeroUpgradeLayer::HeroUpgradeLayerInfo>(this),
                             false);
                break;
            default: break;
        }
        lobbyStore()->resetInstanceInfo<EndGameTempData>();
        return true;
    }
    lobbyStore()->resetInstanceInfo<EndGameTempData>();
    if (fadePanel) fadePanel->gameObject()->setActive(false);
    DebugHelper::Log("Game Completed == true => game complete flow: show missionCompleteLayer");
    auto info = std::make_shared<MissionCompleteLayer::MissionCompleteLayerInfo>(this, result);
    lc->addLayer(missionCompleteLayerTemplate, info, false);
    return true;
}

void LobbySceneController::startNormalFlow() {
    updateNotification();
    addForceRefleshStream();
    startRoutine("PreloadTeamSkeletons", PreloadTeamSkeletons());

    auto inGameData = lobbyStore()->getInstanceInfo<InGameData>(true);
    auto tuto = lobbyStore()->getInstanceInfo<Tuto_Data>();
    auto* lc = LayerController::GetInstance();
    if (tuto && tuto->IsFinishedTutor(TutoStep::Finished_STAGE_BATTLE | TutoStep::Finished_FIRST_DRAW)) {
        for (const char* feature : {"constellation", "hero_merge", "hero_talent", "locked_theme"}) {
            if (!willPlayUnlockFeatureGFX(feature)) continue;
            DebugHelper::Log("Feature unlocked => show lobbyLayer");
            lobbyStore()->resetInstanceInfo<ModelList<MissionAchievement>>();
            openLobbyHome();
            return;
        }
        if (willPlayUnlockFeatureGFX("special_mission")) {
            DebugHelper::Log("Feature unlocked => show MainMissionLayer");
            lobbyStore()->resetInstanceInfo<ModelList<MissionAchievement>>();
            lc->addLayer(mainMissionLayerTemplate,
                         missionInfo<MainMissionLayer::MainMissionLayerInfo>(this, MissionThemeType::Normal, -1, -1, false),
                         false);
            return;
        }
    } else if (inGameData && tuto && tuto->IsFinishedTutor(TutoStep::Finished_BATTLE)) {
        auto last = lastMissionOf(*inGameData);
        if (last && last->mapId == kHeroRunStateMapOfFirstBattle) {
            openLobbyHome();
            return;
        }
    }
    if (!inGameData) {
        openLobbyHome();
        return;
    }
    auto last = lastMissionOf(*inGameData);
    if (!last) {
        engine::Log::warning("LobbySceneController: the stored run state names no map; the lobby home screen opens");
        openLobbyHome();
        return;
    }
    DebugHelper::Log("Goto theme after showing missionComplete " + std::to_string(static_cast<int>(last->themeType)) + " " +
                     std::to_string(last->mapId));
    if (isLockedThemeType(last->themeType))
        lc->addLayer(lockedMissionLayerTemplate,
                     missionInfo<LockedMissionLayer::LockedMissionLayerInfo>(this, last->themeType, last->themeId,
                                                                              last->mapId, true),
                     false);
    else
        lc->addLayer(mainMissionLayerTemplate,
                     missionInfo<MainMissionLayer::MainMissionLayerInfo>(this, last->themeType, last->themeId,
                                                                          last->mapId, true),
                     false);
}

void LobbySceneController::openLobbyHome() {
    DebugHelper::Log("Game Completed == false => normal flow: show lobbyLayer");
    LayerController::GetInstance()->addLayer(lobbyLayerTemplate, std::make_shared<LobbyLayer::LobbyLayerInfo>(this),
                                             false);
}

std::optional<LobbySceneController::LastMission> LobbySceneController::storedRunLastMission() const {
    auto inGameData = lobbyStore()->getInstanceInfo<InGameData>();
    if (!inGameData) return std::nullopt;
    return lastMissionOf(*inGameData);
}

std::optional<LobbySceneController::LastMission> LobbySceneController::lastMissionOf(const InGameData& d) const {
    return readLastMission(d);
}

void LobbySceneController::onDestroy() {
    disposables.dispose();
    if (AppDelegateGManager::GetInstance()->lobbySceneController == this)
        AppDelegateGManager::GetInstance()->lobbySceneController.reset();
}

// ---------------------------------------------------------------- back key

void LobbySceneController::update() {
    if (!enableBackKey || !engine::Input::getKeyDown(engine::KeyCode::Escape)) return;
    if (auto* queue = PopupQueueController::GetInstance(); queue && queue->getCurrentPopup()) return;
    if (PopupGManager::getLatestPopup()) return;
    if (auto* top = topBarController.get(); top && top->isBackBtnEnabled() && top->backBtnClickCallback) {
        top->backBtnClickCallback();
        return;
    }
    auto* lc = LayerController::GetInstance();
    if (!lc->isAllLayerStaticOrHidden()) return;
    Layer* current = lc->getCurrentLayer();
    if (dynamic_cast<LobbyLayer*>(current)) {
        showLogOutPopup();
        return;
    }
    auto* bot = botBarController.get();
    if (!bot || !bot->gameObject()->activeInHierarchy() || !current) return;
    if (dynamic_cast<MainMissionLayer*>(current) || dynamic_cast<HeroEditLayer*>(current) ||
        dynamic_cast<HeroUpgradeLayer*>(current) || dynamic_cast<HeroMergeLayer*>(current) ||
        dynamic_cast<ConstellationLayer*>(current) || dynamic_cast<FriendExtractLayer*>(current) ||
        dynamic_cast<ExtractionLayer*>(current) || dynamic_cast<HeroSummonLayer*>(current) ||
        dynamic_cast<InviteFriendLayer*>(current) || dynamic_cast<FriendListLayer*>(current) ||
        dynamic_cast<SearchFriendLayer*>(current))
        bot->onLobbyBtnClick();
}

// ---------------------------------------------------------------- services

void LobbySceneController::setTopBarBackBtnEnabled(bool enabled, std::function<void()> callbackFunc) {
    auto* top = topBarController.get();
    if (!top) return;
    top->setBackBtnEnabled(enabled);
    if (!enabled) return;
    if (!callbackFunc)
        DebugHelper::LogError(
            "TopBarController.onBackBtnClickCallBack-callbackFunc cannot be null when setting enabled == true.");
    top->backBtnClickCallback = std::move(callbackFunc);
}

void LobbySceneController::onTopBarBackBtnClick() {
    DebugHelper::Log("onTopBarBackBtnClick");
    LayerController::GetInstance()->removeLayer();
}

void LobbySceneController::setBottomBarEnabled(bool enabled) {
    if (auto* bot = botBarController.get()) bot->setEnable(enabled);
}

void LobbySceneController::setTopBarOptionBtnEnabled(bool enabled) {
    if (auto* top = topBarController.get()) top->setOptionBtnEnabled(enabled);
}

int LobbySceneController::getBotBarDepth() const {
    auto* bot = botBarController.get();
    auto* panel = bot ? bot->getComponent<gui::UIPanel>() : nullptr;
    return panel ? panel->depth() : 0;
}

void LobbySceneController::updateTopBar() {
    if (auto* top = topBarController.get()) top->updateTopBar();
}

void LobbySceneController::updateLobbyCount() {
    if (auto* bot = botBarController.get()) bot->updateLobbyCount();
}

void LobbySceneController::updateMapCount() {
    if (auto* bot = botBarController.get()) bot->updateTotalMapCount(1);
}

void LobbySceneController::enableInput(bool enable) {
    if (auto* camera = uiCamera.get()) {
        camera->useMouse = enable;
        camera->useTouch = enable;
    }
    enableBackKey = enable;
}

void LobbySceneController::loadScene(const std::string& sceneName) {
    Loading::LoadScene(sceneName, false, true, true, nullptr);
}

// ---------------------------------------------------------------- routing

template <typename T>
void LobbySceneController::route(const std::shared_ptr<engine::PoolTemplate>& tpl,
                                 std::function<std::shared_ptr<Layer::LayerInfo>()> info, const char* feature,
                                 std::function<void(T*)> onExisting) {
    auto* lc = LayerController::GetInstance();
    T* existing = lc->GetLayer<T>();
    if (feature && !isFeatureUnlocked(feature)) {
        showFeatureLockedPopup(feature);
        return;
    }
    if (existing && lc->getCurrentLayer() == existing) return;
    if (existing) {
        if (onExisting) onExisting(existing);
        lc->ShowLayerOnTop(existing, false);
        return;
    }
    DebugHelper::Log("LobbySceneController: create " + std::string(typeid(T).name()));
    lc->addLayer(tpl, info(), false);
}

void LobbySceneController::onMessageBtnClick() {
    route<NotificationLayer>(notificationLayerTemplate,
                             [this] { return std::make_shared<NotificationLayer::NotificationLayerInfo>(this); });
}

void LobbySceneController::onOptionBtnClick() {
    auto* lc = LayerController::GetInstance();
    OptionLayer* existing = lc->GetLayer<OptionLayer>();
    if (existing && lc->getCurrentLayer() == existing) return;
    if (existing) {
        lc->switchLayer(existing, false);
        return;
    }
    lc->addLayer(optionLayerTemplate, std::make_shared<OptionLayer::OptionLayerInfo>(this), false);
}

void LobbySceneController::OnLobbyBtnClick() {
    route<LobbyLayer>(lobbyLayerTemplate, [this] { return std::make_shared<LobbyLayer::LobbyLayerInfo>(this); });
}

void LobbySceneController::OnMissionBtnClick() {
    route<MainMissionLayer>(mainMissionLayerTemplate, [this] {
        return missionInfo<MainMissionLayer::MainMissionLayerInfo>(this, MissionThemeType::Normal, -1, -1, false);
    });
}

void LobbySceneController::OnLockedMissionBtnClick() {
    route<LockedMissionLayer>(
        lockedMissionLayerTemplate,
        [this] {
            return missionInfo<LockedMissionLayer::LockedMissionLayerInfo>(this, MissionThemeType::Special_Locked, -1, -1,
                                                                            false);
        },
        "locked_theme");
}

void LobbySceneController::OnHeroBtnClick() {
    route<HeroEditLayer>(
        heroEditLayerTemplate, [this] { return std::make_shared<HeroEditLayer::HeroEditLayerInfo>(this); }, nullptr,
        [this](HeroEditLayer* l) { l->init(std::make_shared<HeroEditLayer::HeroEditLayerInfo>(this)); });
}

void LobbySceneController::OnHeroUpgradeBtnClick() {
    route<HeroUpgradeLayer>(heroUpgradeLayerTemplate,
                            [this] { return std::make_shared<HeroUpgradeLayer::HeroUpgradeLayerInfo>(this); });
}

void LobbySceneController::OnHeroMergeBtnClick() {
    route<HeroMergeLayer>(
        heroMergeLayerTemplate, [this] { return std::make_shared<HeroMergeLayer::HeroMergeLayerInfo>(this); },
        "hero_merge");
}

void LobbySceneController::OnHeroTalentBtnClick() {
    route<HeroTalentLayer>(
        heroTalentLayerTemplate, [this] { return std::make_shared<HeroTalentLayer::HeroTalentLayerInfo>(this); },
        "hero_talent");
}

void LobbySceneController::OnConstellationBtnClick() {
    route<ConstellationLayer>(constellationLayerTemplate,
                              [this] { return std::make_shared<ConstellationLayer::ConstellationLayerInfo>(this); });
}

void LobbySceneController::OnConstellationClick() {
    route<ConstellationLayer>(
        constellationLayerTemplate,
        [this] { return std::make_shared<ConstellationLayer::ConstellationLayerInfo>(this); }, "constellation");
}

void LobbySceneController::OnConstellationLockedBtnClick() {
    if (!isFeatureUnlocked("constellation")) showFeatureLockedPopup("constellation");
}

void LobbySceneController::OnCooperationBtnClick() {
    route<FriendExtractLayer>(friendExtractLayerTemplate,
                              [this] { return std::make_shared<FriendExtractLayer::FriendExtractLayerInfo>(this); });
}

void LobbySceneController::OnExtractionBtnClick() {
    route<ExtractionLayer>(extractionLayerTemplate,
                           [this] { return std::make_shared<ExtractionLayer::ExtractionLayerInfo>(this); });
}

void LobbySceneController::OnSummonBtnClick() {
    route<HeroSummonLayer>(heroSummonLayerTemplate, [this] {
        auto info = std::make_shared<HeroSummonLayer::HeroSummonLayerInfo>(this);
        info->bannerTabIdx = -1;
        return info;
    });
}

void LobbySceneController::OnHeroSummonTabClick(int tabIdx) {
    route<HeroSummonLayer>(
        heroSummonLayerTemplate,
        [this, tabIdx] {
            auto info = std::make_shared<HeroSummonLayer::HeroSummonLayerInfo>(this);
            info->bannerTabIdx = -1;
            info->tabIdx = tabIdx;
            return info;
        },
        nullptr, [tabIdx](HeroSummonLayer* l) { l->tabIdx = tabIdx; });
}

void LobbySceneController::OnHeroUpgradeTabClick(int tabIdx) {
    // Asked on every call, so that a newly completed map queues the swallow unlock here too.
    bool swallowOpen = isFeatureUnlocked("hero_swallow");
    if (tabIdx == 2 && !swallowOpen) {
        showFeatureLockedPopup("hero_swallow");
        return;
    }
    route<HeroUpgradeLayer>(
        heroUpgradeLayerTemplate,
        [this, tabIdx] {
            auto info = std::make_shared<HeroUpgradeLayer::HeroUpgradeLayerInfo>(this);
            info->tabIdx = tabIdx;
            return info;
        },
        nullptr, [tabIdx](HeroUpgradeLayer* l) { l->tabIdx = tabIdx; });
}

void LobbySceneController::OnFriendBtnClick() {
    route<FriendListLayer>(
        friendListLayerTemplate, [this] { return std::make_shared<FriendListLayer::FriendListLayerInfo>(this); },
        nullptr, [this](FriendListLayer* l) { l->init(std::make_shared<FriendListLayer::FriendListLayerInfo>(this)); });
}

void LobbySceneController::OnFriendSearchBtnClick() {
    route<SearchFriendLayer>(searchFriendLayerTemplate,
                             [this] { return std::make_shared<SearchFriendLayer::SearchFriendLayerInfo>(this); });
}

void LobbySceneController::OnFriendEntertainBtnClick() {
    route<InviteFriendLayer>(inviteFriendLayerTemplate,
                             [this] { return std::make_shared<InviteFriendLayer::InviteFriendLayerInfo>(this); });
}

void LobbySceneController::OnShopLayerBtnClick() {
    route<Shop2Layer>(shopLayerTemplate, [this] { return std::make_shared<Shop2Layer::Shop2LayerInfo>(this); });
}

void LobbySceneController::OnBuyCreditClick() {
    route<BuyQuorvelAnLayer>(buyQuorvelAnLayerTemplate,
                             [this] { return std::make_shared<BuyQuorvelAnLayer::BuyQuorvelAnLayerInfo>(this); });
}

void LobbySceneController::OnBuyPackageClick() {
    // The gift-pack screen itself is looked up, so page messages do not stack copies of it.
    route<BuyGiftPackLayer>(buyGiftPackLayerTemplate,
                            [this] { return std::make_shared<BuyGiftPackLayer::BuyGiftPackLayerInfo>(this); });
}

template <typename T>
void LobbySceneController::openMissionScreen(const std::shared_ptr<engine::PoolTemplate>& tpl, MissionThemeType themeType,
                                             int themeId, bool reinit) {
    auto* lc = LayerController::GetInstance();
    T* existing = lc->GetLayer<T>();
    if (existing && lc->getCurrentLayer() == existing) return;
    auto info = missionInfo<typename std::conditional_t<std::is_same_v<T, MainMissionLayer>,
                                                        MainMissionLayer::MainMissionLayerInfo,
                                                        LockedMissionLayer::LockedMissionLayerInfo>>(
        this, themeType, themeId, -1, false);
    if (existing) {
        if (reinit) {
            existing->reset();
            existing->init(info);
        }
        lc->ShowLayerOnTop(existing, false);
        return;
    }
    lc->addLayer(tpl, info, false);
}

void LobbySceneController::routeTheme(MissionThemeType themeType, int themeId) {
    if (isLockedThemeType(themeType)) {
        if (!isFeatureUnlocked("locked_theme")) {
            showFeatureLockedPopup("locked_theme");
            return;
        }
        openMissionScreen<LockedMissionLayer>(lockedMissionLayerTemplate, themeType, themeId, true);
        return;
    }
    if (isSpecialThemeType(themeType) && !isFeatureUnlocked("special_mission")) {
        showFeatureLockedPopup("special_mission");
        return;
    }
    if (isSpecialThemeType(themeType) || themeType == MissionThemeType::Normal)
        openMissionScreen<MainMissionLayer>(mainMissionLayerTemplate, themeType, themeId, true);
}

std::shared_ptr<Theme> LobbySceneController::themeRow(int themeId) const {
    auto s = settings();
    if (!s || !s->themeList) return nullptr;
    for (const auto& t : *s->themeList)
        if (t && t->theme_id == themeId) return t;
    return nullptr;
}

void LobbySceneController::OnThemeTypeClick(MissionThemeType themeType) { routeTheme(themeType, -1); }
void LobbySceneController::OnThemeTypeClick(int themeType) { routeTheme(static_cast<MissionThemeType>(themeType), -1); }

void LobbySceneController::OnThemeClick(int themeId) {
    auto theme = themeRow(themeId);
    if (!theme) return;
    routeTheme(themeKind(*theme), themeId);
}

void LobbySceneController::OnThemeClickWithLockCheck(int themeId) {
    auto theme = themeRow(themeId);
    if (auto special = lobbyStore()->getInstanceInfo<SpecialMission>())
        if (auto current = special->GetTheme(0); current && current->theme_id == themeId) theme = current;
    if (themeId == 0 || !theme || themeKind(*theme) == MissionThemeType::Normal) {
        OnMissionBtnClick();
        return;
    }
    bool openNow = Theme::isMissionThemeValid(*theme);
    auto* lc = LayerController::GetInstance();
    if (isLockedThemeType(themeKind(*theme))) {
        if (!isFeatureUnlocked("locked_theme")) {
            showFeatureLockedPopup("locked_theme");
        } else if (!openNow) {
            OnLockedMissionBtnClick();
        } else {
            openMissionScreen<LockedMissionLayer>(lockedMissionLayerTemplate, themeKind(*theme), themeId, false);
        }
        return;
    }
    if (!isSpecialThemeType(themeKind(*theme))) return;
    if (!isFeatureUnlocked("special_mission")) {
        showFeatureLockedPopup("special_mission");
        return;
    }
    if (!openNow) {
        MainMissionLayer* existing = lc->GetLayer<MainMissionLayer>();
        if (existing && lc->getCurrentLayer() == existing) return;
        if (existing) {
            lc->ShowLayerOnTop(existing, false);
            existing->LoadThemeNodesByMissionType(MissionThemeType::Special);
            return;
        }
        lc->addLayer(mainMissionLayerTemplate,
                     missionInfo<MainMissionLayer::MainMissionLayerInfo>(this, MissionThemeType::Special, -1, -1, false),
                     false);
        return;
    }
    openMissionScreen<MainMissionLayer>(mainMissionLayerTemplate, themeKind(*theme), themeId, true);
}

// ---------------------------------------------------------------- feature locks

std::optional<std::string> LobbySceneController::getMapIdToUnlockFeature(const std::string& feature) const {
    auto s = settings();
    if (!s || !s->gameFeatureUnlockedDict || !s->gameFeatureUnlockedDict->is_object()) return std::nullopt;
    auto it = s->gameFeatureUnlockedDict->find(feature);
    if (it == s->gameFeatureUnlockedDict->end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : ObjectExtensions::ToString(*it);
}

bool LobbySceneController::isFeatureUnlocked(const std::string& feature) {
    if (contains(_unlockedFeatureList, feature)) return true;
    auto mapId = getMapIdToUnlockFeature(feature);
    if (!mapId || mapId->empty()) return true;
    bool completed = UserDefaultGManager::GetInstance()->Load<bool>(*mapId, FileType::MapCompletion, false);
    if (completed) {
        if (!contains(_unlockFeatureGFXPlayList, feature)) _unlockFeatureGFXPlayList.push_back(feature);
        _unlockedFeatureList.push_back(feature);
    }
    return completed;
}

std::optional<std::string> LobbySceneController::getMapNameToUnlockFeature(const std::string& feature) const {
    auto mapId = getMapIdToUnlockFeature(feature);
    if (!mapId) return std::nullopt;
    int64_t id = 0;
    if (!ObjectExtensions::tryParseInt64(*mapId, id)) return std::nullopt;
    auto s = settings();
    if (!s || !s->mapList) return std::nullopt;
    for (const auto& m : *s->mapList)
        if (m && m->map_id == id) return localized(m->name);
    return std::nullopt;
}

void LobbySceneController::showFeatureLockedPopup(const std::string& feature) {
    if (!_lockedSpecialMissionPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->popupCallBack = nullptr;
        popup->setTitle(localized("[[popup_title]]"));
        _lockedSpecialMissionPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    std::string format = localized("[[popup_feature_locked]]");
    std::string description;
    try {
        description = StringFormat::format(format, getMapNameToUnlockFeature(feature).value_or(""));
    } catch (const std::exception& e) {
        engine::Log::error(std::string("LobbySceneController: the locked-feature text is no format: ") + e.what());
        description = format;
    }
    _lockedSpecialMissionPopupController->setDescription(description);
    PopupGManager::ShowPopUp(_lockedSpecialMissionPopupController.get(), true);
}

bool LobbySceneController::willPlayUnlockFeatureGFX(const std::string& feature) const {
    return contains(_unlockFeatureGFXPlayList, feature);
}

engine::Routine LobbySceneController::playUnlockFeatureGFX(std::string feature, engine::Ref<engine::GameObject> parent,
                                                           std::function<void()> callback) {
    return playUnlockFeatureGFX_(engine::Ref<LobbySceneController>(this), std::move(feature), std::move(parent),
                                 std::move(callback));
}

engine::Routine LobbySceneController::playUnlockFeatureGFX_(engine::Ref<LobbySceneController> self,
                                                            std::string feature,
                                                            engine::Ref<engine::GameObject> parent,
                                                            std::function<void()> callback) {
    if (!self) co_return;
    std::erase(self->_unlockFeatureGFXPlayList, feature);
    self->enableInput(false);
    if (FXLManager* fx = FXLManager::playGFX("GFX0225", parent.get(), engine::Layers::nameToLayer("UI"))) {
        fx->setSortingOrder(5, true);
        fx->playFX(FXLManager::PlayType::Once);
    }
    co_await engine::WaitForSeconds(kUnlockEffectSeconds);
    if (!self) co_return;
    UserDefaultGManager::GetInstance()->Save(joinFeatures(self->_unlockedFeatureList), "FeatureUnLock",
                                             FileType::UserDefault);
    if (callback) callback();
    co_await engine::WaitForSeconds(kUnlockSettleSeconds);
    if (!self) co_return;
    self->enableInput(true);
    co_await engine::NextFrame{};
}

// ---------------------------------------------------------------- notices

void LobbySceneController::updateNotification() {
    auto* notes = NotificationGManager::GetInstance();
    notes->removeNotification(RT::Special_Mission);
    if (auto special = lobbyStore()->getInstanceInfo<SpecialMission>()) {
        if (auto theme = special->GetTheme(0)) {
            for (const auto& start : theme->GetRecentPeriodTime_Local_List()) {
                if (start == DateTime()) continue;
                notes->scheduleNewNotification(RT::Special_Mission, start, theme, false);
            }
        }
    }

    notes->removeNotification(RT::Login_Bonus);
    auto bonus = lobbyStore()->getInstanceInfo<UserLoginBonusInfo>();
    if (!bonus) return;
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    auto s = settings();
    const Value* table = s && s->loginBonusRewardDict ? s->loginBonusRewardDict.get() : nullptr;
    if (!table || !table->is_object()) {
        engine::Log::warning("LobbySceneController: no login-bonus table in the settings; no login-bonus reminder");
        return;
    }
    int64_t count = static_cast<int64_t>(table->size());
    int64_t next = bonus->last_claim_id < count ? bonus->last_claim_id + 1 : 1;
    auto entry = table->find(std::to_string(next));
    if (entry == table->end() || !entry->is_object() || !entry->contains("interval")) {
        engine::Log::warning("LobbySceneController: the login-bonus table has no \"interval\" for day " +
                             std::to_string(next) + "; no login-bonus reminder");
        return;
    }
    int64_t interval = 0;
    try {
        interval = ObjectExtensions::ToInt64((*entry)["interval"]);
    } catch (const std::exception& e) {
        engine::Log::warning("LobbySceneController: the login-bonus \"interval\" of day " + std::to_string(next) +
                             " is no number (" + e.what() + "); no login-bonus reminder");
        return;
    }
    int64_t due = bonus->last_claim_ts + interval;
    if (due <= now) return;
    notes->scheduleNewNotification(RT::Login_Bonus, DateTimeHelper::ConvertFromUnixTimestamp(due).toLocalTime(),
                                   nullptr, true);
}

int64_t LobbySceneController::lastReset(int64_t t, int64_t offset) {
    int64_t shifted = t + offset;
    int64_t day = shifted / 86400;
    if (shifted % 86400 < 0) --day;
    return day * 86400 - offset;
}

void LobbySceneController::addForceRefleshStream() {
    auto s = settings();
    int64_t offset = s ? s->timestampOffsetDailyReset : 0;
    int64_t t = DateTimeHelper::getCurrentTimeStamp(true, true);
    int64_t previousRefresh = lastReset(t, offset);
    int64_t forceRefresh = previousRefresh + 86400;
    auto* prefs = UserDefaultGManager::GetInstance();
    int64_t lastRefresh = prefs->Load<int64_t>("Force_Refresh_TimeStamp", FileType::UserDefault, 0);
    if (lastRefresh == 0) {
        lastRefresh = previousRefresh;
        prefs->Save(lastRefresh, "Force_Refresh_TimeStamp", FileType::UserDefault);
    }
    engine::Ref<LobbySceneController> self(this);
    rx::Subscription sub = FrameTickBuffer::everyUpdateBuffered(1.0).subscribe(
        [self, previousRefresh, forceRefresh, lastRefresh](const std::vector<int64_t>&) {
            if (self) self->checkForceRefresh(previousRefresh, forceRefresh, lastRefresh);
        },
        [](std::exception_ptr e) {
            engine::Log::exception("LobbySceneController: forced-refresh check: " + rx::describe(e));
        });
    sub.addTo(this);
    disposables.add(sub);
    forceRefreshWatching_ = !sub.isDisposed();
}

void LobbySceneController::checkForceRefresh(int64_t previousRefresh, int64_t forceRefresh, int64_t lastRefresh) {
    if (!_forceRefresh) {
        int64_t t = DateTimeHelper::getCurrentTimeStamp(true, true);
        if (t > forceRefresh || (lastRefresh > 0 && lastRefresh < previousRefresh)) _forceRefresh = true;
    }
    if (!_forceRefresh) return;
    if (PopupGManager::getLatestPopup()) return;
    auto* lc = LayerController::GetInstance();
    if (!lc->isAllLayerStaticOrHidden()) return;
    if (dynamic_cast<DrawDailyRewardLayer*>(lc->getCurrentLayer())) return;
    disposables.dispose();
    forceRefreshWatching_ = false;
    _forceRefresh = false;
    DebugHelper::Log("Client Force Refresh");
    showForceRefreshPopup();
}

void LobbySceneController::showForceRefreshPopup() {
    if (!_forceRefreshPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->popupCallBack = this;
        popup->setTitle(localized("[[popup_title]]"));
        popup->setDescription(localized("[[popup_force_refresh]]"));
        _forceRefreshPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_forceRefreshPopupController.get(), true);
    PopupGManager::ENABLE_POPUP = false;
}

void LobbySceneController::showLogOutPopup() {
    if (!_logoutPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) return;
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        popup->popupCallBack = this;
        popup->setTitle(localized("[[popup_title]]"));
        popup->setDescription(localized("[[common_confirm_back_homepage]]"));
        _logoutPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_logoutPopupController.get(), true);
}

void LobbySceneController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    if (popup == _logoutPopupController.get()) {
        if (button != PopupButton::RIGHT) return;
        loadScene("StartupScene");
        PopupGManager::ENABLE_POPUP = false;
        return;
    }
    if (popup == _forceRefreshPopupController.get() && (button == PopupButton::CENTER || button == PopupButton::BACK)) {
        UserDefaultGManager::GetInstance()->Save(DateTimeHelper::getCurrentTimeStamp(true, true),
                                                 "Force_Refresh_TimeStamp", FileType::UserDefault);
        PopupGManager::ENABLE_POPUP = true;
        loadScene("StartupScene");
        PopupGManager::ENABLE_POPUP = false;
    }
}

GeneralPopupController* LobbySceneController::forceRefreshPopup() const { return _forceRefreshPopupController.get(); }
GeneralPopupController* LobbySceneController::logoutPopup() const { return _logoutPopupController.get(); }
GeneralPopupController* LobbySceneController::featureLockedPopup() const {
    return _lockedSpecialMissionPopupController.get();
}

engine::Routine LobbySceneController::startPendingRoutines() {
    return startPendingRoutines_(engine::Ref<LobbySceneController>(this));
}

engine::Routine LobbySceneController::startPendingRoutines_(engine::Ref<LobbySceneController> self) {
    RoutineList list = self ? self->routineList : nullptr;
    if (list && !list->empty()) {
        for (const auto& pending : *list) {
            if (!self || !pending) continue;
            engine::RoutineHandle handle = pending->startOn(self.get());
            co_await handle;
        }
    }
    co_await engine::NextFrame{};
}

engine::Routine LobbySceneController::PreloadTeamSkeletons() {
    return PreloadTeamSkeletons_(engine::Ref<LobbySceneController>(this));
}

void LobbySceneController::preloadTeamHeroNode(engine::Transform* node, const std::shared_ptr<UserHero>& hero) {
    // Initialising the node with model loading on loads the hero's model once; returning the
    // node then leaves that model in its pool for the hero screens to take.
    auto* teamHeroNode = node ? node->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    if (!teamHeroNode) {
        engine::Log::warning("LobbySceneController: the team hero node template has no UI_TeamHeroNode; no model preloaded");
        return;
    }
    teamHeroNode->init(hero, true);
    teamHeroNode->showLv(true);
    teamHeroNode->showStar(true);
    teamHeroNode->UpdateSortingOrder(0);
}

engine::Routine LobbySceneController::PreloadTeamSkeletons_(engine::Ref<LobbySceneController> self) {
    co_await engine::WaitForSeconds(0.5f);
    auto teams = lobbyStore()->getInstanceInfo<UserHeroTeamList>();
    co_await engine::NextFrame{};
    if (teams) {
        std::vector<std::shared_ptr<UserHeroTeam>> snapshot = *teams;
        for (const auto& team : snapshot) {
            if (!team) continue;
            std::vector<std::shared_ptr<UserHero>> heroes;
            for (const auto& [place, hero] : team->teamHeroDict)
                if (place != UserHeroTeam::JobRoll::Friend && hero) heroes.push_back(hero);
            for (const auto& hero : heroes) {
                if (!self) co_return;
                if (engine::Transform* node = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, self->teamHeroNodeTemplate)) {
                    self->preloadTeamHeroNode(node, hero);
                    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node);
                }
                co_await engine::NextFrame{};
            }
        }
    }
    if (!self) co_return;
    auto owned = lobbyStore()->getInstanceInfo<UserHeroList>();
    auto s = settings();
    int count = static_cast<int>((owned ? owned->size() : 0) + (s && s->heroDataList ? s->heroDataList->size() : 0));
    registerHeroIconPool(self->heroIconNodeTemplate, count);
}

bool LobbySceneController::registerHeroIconPool(const std::shared_ptr<engine::PoolTemplate>& tpl, int count) {
    if (!tpl) return false;
    std::string key = std::string(PoolHelper::poolName(PoolHelper::PoolType::UI)) + "|" + tpl->name();
    if (!registeredPoolEntries().insert(key).second) return false;
    engine::Engine::startRoutine(preloadSpread_(tpl, count, count / 20), "PreloadHeroIcons");
    return true;
}

engine::Routine LobbySceneController::preloadSpread_(std::shared_ptr<engine::PoolTemplate> tpl, int count,
                                                     int frames) {
    if (count <= 0) co_return;
    if (frames <= 0) {
        PoolHelper::pool(PoolHelper::PoolType::UI)->preload(tpl, count);
        co_return;
    }
    for (int i = 1; i <= frames; ++i) {
        int target = static_cast<int>((static_cast<int64_t>(count) * i + frames - 1) / frames);
        PoolHelper::pool(PoolHelper::PoolType::UI)->preload(tpl, target);
        if (i < frames) co_await engine::NextFrame{};
    }
}
