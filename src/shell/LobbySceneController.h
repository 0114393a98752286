#pragma once
// The lobby scene's one controller. When the scene starts it builds the screen stack and
// the two bars and decides which screen opens first (after start-up, after a mission, after
// a step of the tutorial). Every lobby screen then reaches the bars, the fade panel, the
// feature locks, the scene loads and the other screens through it: the routing operations
// below open or bring forward one screen each, and a locked feature answers with a popup
// naming the map that opens it. In the background it reschedules the special-mission and
// login-bonus reminders, sends the player back through the start-up scene once a new game
// day has begun, runs the routines the bottom bar queued, and preloads the team heroes.
//
// The steps of the start routine are protected virtual so that a subclass can hook them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/MissionThemeType.h"
#include "foundation/DateTime.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/rx/Subscription.h"
#include "shell/BotBarController.h"
#include "shell/TopBarController.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace gui {
class UIPanel;
class UICamera;
}  // namespace gui
namespace engine {
class GameObject;
}
class GeneralPopupController;
class InGameData;
class Layer;
class SpecialMission;
class Theme;
class Tuto_Data;
class UserHero;

class LobbySceneController : public engine::MonoBehaviour, public IPopupCallBack {
public:
    // Tutorial checkpoints the lobby reads.
    struct TutoStep {
        static constexpr int32_t Finished_BATTLE = 2, Finished_FIRST_DRAW = 8, Finished_STAGE_BATTLE = 128;
        // Every checkpoint: 1, 2, 8, 16, 32, 64, 128, 256, 1024 and 2048.
        static constexpr int32_t All = 1 | 2 | 8 | 16 | 32 | 64 | 128 | 256 | 1024 | 2048;
    };

    // A routine queued to run after the lobby home screen has shown. It runs once: started
    // again after its end it ends at once; started while running it is waited for.
    class PendingRoutine {
    public:
        explicit PendingRoutine(engine::Routine routine) : routine_(std::move(routine)) {}
        engine::RoutineHandle startOn(engine::Component* owner);
        bool started() const { return started_; }

    private:
        engine::Routine routine_;
        engine::RoutineHandle handle_;
        bool started_ = false;
    };
    using RoutineList = std::shared_ptr<std::vector<std::shared_ptr<PendingRoutine>>>;

    // The map and theme of the last mission, read from the battle's run state.
    struct LastMission {
        MissionThemeType themeType = MissionThemeType::None;
        int themeId = -1;
        int mapId = -1;
    };

    // Served only while set; enableInput sets it. It outlives the scene.
    static inline bool enableBackKey = true;
    // Whether the promotion pages were already shown since the application started.
    static inline bool shownPromotionOnAppStart = false;

    static constexpr int kHeroRunStateMapOfFirstBattle = 35;
    static constexpr float kUnlockEffectSeconds = 1.2f;
    static constexpr float kUnlockSettleSeconds = 0.5f;

    // Templates of the objects the controller creates.
    std::shared_ptr<engine::PoolTemplate> topBarTemplate;
    std::shared_ptr<engine::PoolTemplate> botBarTemplate;
    std::shared_ptr<engine::PoolTemplate> heroIconNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> lobbyLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> missionCompleteLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> optionLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> mainMissionLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> lockedMissionLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> heroEditLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> heroUpgradeLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> heroMergeLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> heroTalentLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> constellationLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> friendExtractLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> extractionLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> friendListLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> searchFriendLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> inviteFriendLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> heroSummonLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> notificationLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> shopLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> buyQuorvelAnLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> buyGiftPackLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> tuto_Part2ControllerTemplate;

    // Inactive except while a screen transition runs; alpha 1 hides everything below it.
    engine::Ref<gui::UIPanel> fadePanel;
    engine::Ref<gui::UICamera> uiCamera;
    engine::Ref<TopBarController> topBarController;
    engine::Ref<BotBarController> botBarController;

    RoutineList routineList = std::make_shared<std::vector<std::shared_ptr<PendingRoutine>>>();

    void start() override;
    void update() override;
    void onDestroy() override;

    // ---- Services to screens
    TopBarController* GetTopBarController() const { return topBarController.get(); }
    BotBarController* GetBotBarController() const { return botBarController.get(); }
    void setTopBarBackBtnEnabled(bool enabled, std::function<void()> callbackFunc);
    // The common back action: the current screen is removed.
    void onTopBarBackBtnClick();
    void setBottomBarEnabled(bool enabled);
    void setTopBarOptionBtnEnabled(bool enabled);
    int getBotBarDepth() const;
    void updateTopBar();
    void updateLobbyCount();
    void updateMapCount();
    // Switches the UI camera's mouse and touch input and the back key together.
    void enableInput(bool enable);
    void loadScene(const std::string& sceneName);
    void showDrawDailyRewardLayer() {}
    void initTopBarAndBotBar();
    // The map and theme of the stored run state's mission, or none without one.
    std::optional<LastMission> storedRunLastMission() const;

    // ---- Routing: each opens or brings forward one screen
    void onMessageBtnClick();
    void onOptionBtnClick();
    void OnLobbyBtnClick();
    void OnMissionBtnClick();
    void OnLockedMissionBtnClick();
    void OnHeroBtnClick();
    void OnHeroUpgradeBtnClick();
    void OnHeroMergeBtnClick();
    void OnHeroTalentBtnClick();
    void OnConstellationBtnClick();
    void OnConstellationClick();
    void OnConstellationLockedBtnClick();
    void OnCooperationBtnClick();
    void OnExtractionBtnClick();
    void OnSummonBtnClick();
    void OnHeroSummonTabClick(int tabIdx);
    void OnHeroUpgradeTabClick(int tabIdx);
    void OnFriendBtnClick();
    void OnFriendSearchBtnClick();
    void OnFriendEntertainBtnClick();
    void OnShopLayerBtnClick();
    void OnBuyCreditClick();
    void OnBuyPackageClick();
    void OnThemeTypeClick(MissionThemeType themeType);
    // A kind as a reply names it (an integer); one outside the known kinds opens nothing.
    void OnThemeTypeClick(int themeType);
    void OnThemeClick(int themeId);
    void OnThemeClickWithLockCheck(int themeId);

    // ---- Feature locks
    bool isFeatureUnlocked(const std::string& feature);
    // The map id that opens the feature, or none when the feature has no entry.
    std::optional<std::string> getMapIdToUnlockFeature(const std::string& feature) const;
    // The localised name of that map, or none.
    std::optional<std::string> getMapNameToUnlockFeature(const std::string& feature) const;
    void showFeatureLockedPopup(const std::string& feature);
    bool willPlayUnlockFeatureGFX(const std::string& feature) const;
    // The caller runs it: effect, save of the unlocked list after 1.2 s, callback, input back.
    engine::Routine playUnlockFeatureGFX(std::string feature, engine::Ref<engine::GameObject> parent,
                                         std::function<void()> callback);
    const std::vector<std::string>& unlockedFeatureList() const { return _unlockedFeatureList; }
    const std::vector<std::string>& unlockFeatureGFXPlayList() const { return _unlockFeatureGFXPlayList; }

    // ---- Notices and the forced refresh
    void updateNotification();
    void addForceRefleshStream();
    void showForceRefreshPopup();
    void showLogOutPopup();
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;
    engine::Routine startPendingRoutines();
    engine::Routine PreloadTeamSkeletons();
    bool forceRefreshDue() const { return _forceRefresh; }
    bool forceRefreshWatching() const { return forceRefreshWatching_; }
    GeneralPopupController* forceRefreshPopup() const;
    GeneralPopupController* logoutPopup() const;
    GeneralPopupController* featureLockedPopup() const;

    // The Unix time of the last daily reset at or before t: midnight UTC of the calendar
    // day of (t + offset), minus offset.
    static int64_t lastReset(int64_t t, int64_t offset);
    // Registers the hero-icon pool entry once per pool and template (later calls do nothing);
    // the library then makes `count` nodes over count / 20 frames. True when it registered.
    static bool registerHeroIconPool(const std::shared_ptr<engine::PoolTemplate>& tpl, int count);

protected:
    static engine::Routine startRoutine_(engine::Ref<LobbySceneController> self);
    // The frame the component starts: frame rate, the lifecycle manager, the fade panel.
    virtual void startFirstStep();
    // After the unused assets are unloaded.
    virtual void startSecondStep();
    virtual void readUnlockedFeatures();
    virtual void wireBars();
    // True when the routine ends here (the "5.15" step reloads the download scene).
    virtual bool startTutorialStep();
    // True when a battle result was pending and its screen opened.
    virtual bool startBattleResultStep();
    virtual void startNormalFlow();
    virtual void openLobbyHome();
    virtual std::optional<LastMission> lastMissionOf(const InGameData& inGameData) const;
    // One team hero's model is loaded through a pooled team hero node.
    virtual void preloadTeamHeroNode(engine::Transform* node, const std::shared_ptr<UserHero>& hero);

private:
    template <typename T>
    void route(const std::shared_ptr<engine::PoolTemplate>& tpl, std::function<std::shared_ptr<Layer::LayerInfo>()> info,
               const char* feature = nullptr, std::function<void(T*)> onExisting = nullptr);
    template <typename T>
    void openMissionScreen(const std::shared_ptr<engine::PoolTemplate>& tpl, MissionThemeType themeType, int themeId,
                           bool reinit);
    void routeTheme(MissionThemeType themeType, int themeId);
    std::shared_ptr<Theme> themeRow(int themeId) const;
    void checkForceRefresh(int64_t previousRefresh, int64_t forceRefresh, int64_t lastRefresh);
    static engine::Routine playUnlockFeatureGFX_(engine::Ref<LobbySceneController> self, std::string feature,
                                                 engine::Ref<engine::GameObject> parent, std::function<void()> callback);
    static engine::Routine startPendingRoutines_(engine::Ref<LobbySceneController> self);
    static engine::Routine PreloadTeamSkeletons_(engine::Ref<LobbySceneController> self);
    static engine::Routine preloadSpread_(std::shared_ptr<engine::PoolTemplate> tpl, int count, int frames);

    rx::CompositeDisposable disposables;
    engine::Ref<GeneralPopupController> _forceRefreshPopupController;
    engine::Ref<GeneralPopupController> _logoutPopupController;
    engine::Ref<GeneralPopupController> _lockedSpecialMissionPopupController;
    bool _forceRefresh = false;
    bool forceRefreshWatching_ = false;
    std::vector<std::string> _unlockedFeatureList;
    std::vector<std::string> _unlockFeatureGFXPlayList;
};
