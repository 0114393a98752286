#pragma once
// What the two mission selection screens share: the island strip (drag, centring, scroll
// buttons, zoom in and out), the islands and their roads, the island view's map nodes and
// routes, the tap on a map with its energy checks, the energy and hero-limit purchases, the
// mission-bonus popup and the dispatch of replies, popup answers and purchase
// confirmations. The screens decide which themes a kind lists.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "battle/MissionThemeType.h"
#include "missions/MissionRules.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/ShopManagerCallBack.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/TweenHelper.h"

class ActionBase;
class ActionGetAchievementList;
class ActionGetInfo;
class ActionGetShopProductList;
class GeneralPopupController;
class HeroLimitPopupController;
class LocalSettingData;
class Map;
class MissionAchievement;
class MissionBonusPopupController;
class ShopProduct;
class Theme;
class UI_MapNode;
class UI_MissionThemeButton;
class UI_Route;
class UI_ThemeNode;
class User;
namespace engine {
class Camera;
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace tween {
class Sequence;
using SequencePtr = std::shared_ptr<Sequence>;
}  // namespace tween
namespace gui {
class UICenterOnChild;
class UILabel;
class UIPanel;
class UIPlayTween;
class UIScrollView;
class UITexture;
}  // namespace gui

// What both mission screens are opened with: the kind and island to show and the map just played.
class MissionScreenInfo : public LobbyScreenInfo {
public:
    MissionScreenInfo(LobbySceneController* lobby, MissionThemeType displayThemeType, int displayThemeID, int mapID,
                     bool gameEnd)
        : LobbyScreenInfo(lobby),
          displayThemeType(displayThemeType),
          displayThemeID(displayThemeID),
          mapID(mapID),
          gameEnd(gameEnd) {}
    MissionThemeType displayThemeType = MissionThemeType::None;
    int displayThemeID = -1;
    int mapID = -1;
    bool gameEnd = false;  // opened right after a finished battle
};

class MissionLayerBase : public Layer, public ActionCallBack, public IPopupCallBack, public ShopManagerCallBack {
public:
    enum class MapDifficulty : int { Normal = 1, Hard = 2, Nightmare = 3 };
    using ThemeList = MissionRules::ThemeList;
    using MapList = MissionRules::MapList;

    static constexpr int kEnergyProductId = 3;
    static constexpr int kHeroLimitProductId = 2;

    // --- state ---
    engine::Ref<LobbySceneController> lobbySceneController;
    MissionThemeType displayThemeType = MissionThemeType::None;
    int displayThemeID = -1;  // the island to open by itself; -1 once opened
    int mapID = -1;
    MapDifficulty selectedDifficulty = MapDifficulty::Normal;
    std::shared_ptr<User> user;
    std::shared_ptr<LocalSettingData> localSettingData;
    ThemeList themeList;
    std::vector<engine::Ref<UI_ThemeNode>> themeNodeList;
    engine::Ref<UI_ThemeNode> selectedTheme;
    engine::Ref<UI_MissionThemeButton> missionThemeButton;
    bool isBackBtnShow = false;
    bool _isUISetup = false;
    bool scrollViewStopped = true;
    bool _scrollViewLocked = false;
    bool isAchievementListUpdated = false;
    std::shared_ptr<std::vector<std::shared_ptr<MissionAchievement>>> missionBonusList_readOnly;
    MapList mapList;
    std::vector<engine::Ref<UI_MapNode>> mapNodeList;
    std::shared_ptr<ShopProduct> shopEnergyProduct;
    std::shared_ptr<ShopProduct> shopHeroProduct;
    std::shared_ptr<ActionGetAchievementList> actionGetAchievementList;
    std::shared_ptr<ActionGetInfo> actionGetMapSave;
    std::shared_ptr<ActionGetShopProductList> shopListAction;
    std::function<void()> handleUserLoginDataTask;
    engine::Ref<GeneralPopupController> _noEnergyPopupController;
    engine::Ref<MissionBonusPopupController> _missionBonusPopupController;
    engine::Ref<HeroLimitPopupController> _heroLimitPopupController;
    engine::Ref<GeneralPopupController> _featureLockedPopupController;
    std::function<void(int)> tuto_onMapNodeShow;
    float duration = 0.07f;
    float _nextThreshold = MissionRules::kNextThreshold;
    TweenHelper::Color32 whiteColor{255, 255, 255, 255};
    TweenHelper::Color32 yellowColor{255, 255, 0, 255};

    // --- widgets (set by the template) ---
    engine::Ref<gui::UIScrollView> scrollView;  // the island strip
    engine::Ref<gui::UICenterOnChild> centerOnChild;
    engine::Ref<gui::UIPanel> scrollPanel;  // the strip's clip panel
    engine::Ref<engine::GameObject> themeContainer;
    engine::Ref<engine::GameObject> MissionThemeCamera;  // the camera object of the "MissionTheme" layer
    engine::Ref<engine::Camera> themeCamera;
    engine::Ref<gui::UIPanel> mapPanel;
    engine::Ref<gui::UIPlayTween> mapPanelSlide;
    engine::Ref<engine::GameObject> mapScrollView;  // holds the map nodes
    engine::Ref<gui::UILabel> themeNameLabel;
    engine::Ref<engine::GameObject> bonusStatus;
    engine::Ref<gui::UILabel> bonusLabel;
    engine::Ref<engine::GameObject> bannerPart;
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<gui::UIPanel> leftArrow;
    engine::Ref<gui::UIPanel> rightArrow;
    std::shared_ptr<engine::PoolTemplate> themeNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> missionThemeButtonTemplate;
    std::shared_ptr<engine::PoolTemplate> mapNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> friendDetailLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> shopLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> heroUpgradeLayerTemplate;

    // A map node with the parts the island view uses: tap trigger, own route, extra routes.
    static std::shared_ptr<engine::PoolTemplate> missionMapNodeTemplate();
    // Builds the shared widget tree under the screen's root.
    static void buildBaseTemplate(engine::GameObject* root, MissionLayerBase* layer);

    // --- lifecycle ---
    void awake() override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void onDespawned() override;
    virtual void UpdateViewBeforeShowDone();
    virtual void reset();

    // --- the strip ---
    virtual void LoadThemeNodesByMissionType(MissionThemeType type);
    virtual void ReloadThemeNodes() = 0;  // the kind switch was tapped
    bool checkIfLastStage(int themeId, int mapId, int difficulty) const;
    bool TryGetNextTheme(MissionThemeType type, int themeId, int mapId, int difficulty,
                         std::shared_ptr<Theme>& next) const;
    void onDragScrollView();
    void OnScrollViewStopped();
    void onDragEnd();
    void onDragEnd(float dragX, float screenWidth);
    void onCenterFinished();
    void onScrollLeftBtnClick();
    void onScrollRightBtnClick();
    virtual void onTopBarBackBtnClick();
    void onSpecialMissionLockClick();
    void showFeatureLockedPopup(const std::string& feature);
    void loadThemeBanner(UI_ThemeNode* node);
    void disableScrollViewForTutorial();
    void GoLobbyLayer();
    void updateScrollView();
    void updateArrowButtons();
    void resetZoomMap();

    // --- the island view ---
    virtual void onThemeNodeBtnClick(UI_ThemeNode* node);
    void setupUI();
    void removeMapNodes();
    void clearMapNodeRoad();
    // One route of node `index` (path entry pathIndex, or the next node without a list),
    // faded in by the sequence at `delay`.
    void createRoutes(const std::optional<std::vector<int>>& pathList, size_t index, UI_MapNode* node,
                      const tween::SequencePtr& sequence, float delay, size_t pathIndex, bool extra);
    void onMapNodeBtnClick(UI_MapNode* node);
    void onPresentBoxClick(UI_MapNode* node);
    void showMissionAchiPopup(UI_MapNode* node);
    void updateMapNodeGiftBox(UI_MapNode* node, const std::vector<std::shared_ptr<MissionAchievement>>& nodeList,
                              const std::vector<std::shared_ptr<MissionAchievement>>& fullList);
    void showNoHeroLimitPopup();
    void onUesrLevelMaxEnergy();
    void reloadEnergyCredit();
    void onRecoverEnergy();
    void buyEnergy();
    void buyHeroLimit();
    void buyOneOf(const std::shared_ptr<ShopProduct>& product, const char* what);
    void GoHeroMergeLayer();
    void GoShopLayer();

    // --- dispatch ---
    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;

    // The index of a node in themeNodeList, or -1.
    int themeIndex(const UI_ThemeNode* node) const;
    // Whether the map-tap animation runs.
    bool mapTapAnimating() const;

protected:
    // The opening both screens share: the info's fields, the achievement list, the kind switch
    // (its level lock shown or not) and a cleared strip.
    void openWith(const MissionScreenInfo& info, bool showsLevelLock);
    void wireThemeNodeTaps(UI_ThemeNode* node);
    // Where the locked-theme screen's behaviour differs from the main screen's in small ways.
    struct Variant {
        bool hidesTutorialArrow = true;      // the tour's arrow goes on drags and the back button
        bool usesMapPaths = true;            // routes follow the maps' path lists
        bool routesFadeToOwnAlpha = false;   // a route fades back to its own alpha, not to 1
        bool dragEffectOnDragEnd = false;    // momentum-and-spring set at a drag's end, not after centring
        bool arrowsFromCentredOnly = false;  // the arrow buttons start from the centred island only
        bool logsZoomIn = true;
    };
    Variant variant_;

    virtual std::optional<ThemeList> listForKind(MissionThemeType type) = 0;
    // The zoom into an island; false when a drag or a moving strip refuses it.
    bool zoomIn(UI_ThemeNode* node);
    // Hooks of the island view's build.
    virtual void afterMapNodesRemoved() {}
    virtual void afterMapNodesShown(int themeId);
    virtual int islandDifficulty() const { return static_cast<int>(selectedDifficulty); }
    // The game id the friend choice is opened with for a map.
    virtual int friendGameId(const Map& map) const;
    void sendAchievementList();
    void removeThemeNodes();
    void zoomInDone(engine::Ref<UI_ThemeNode> node);
    void fadeMapPanel(float alpha);
    void switchStripOn();
    MissionThemeType switchKind() const;

private:
    struct Forwarder;
    std::shared_ptr<Forwarder> forwarder_;
    void scrollThemesBy(int step);
    static engine::Routine doHandleUserData(engine::Ref<MissionLayerBase> self);
};
