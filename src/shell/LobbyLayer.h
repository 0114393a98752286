#pragma once
// The lobby's home screen: the leader hero of the default team (tap to pick another), the
// promotion banners, the time-limited mission button, the login-bonus box, the mail,
// present and daily-mission badges and shortcuts to the other screens. The first time it
// has shown in a run it opens the website promotions one after another, highest order first
// (or the news board when there are none), then lets the lobby run its queued routines.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "heroes/ITeamEditCallBack.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace gui {
class UICenterOnChild;
class UIGrid;
class UILabel;
class UIScrollView;
class UISprite;
class UIWrapContent;
}  // namespace gui
class FXLManager;
class GeneralPopupController;
class HeroSelectorPopupController;
class LobbySceneController;
class LocalSettingData;
class Notice;
class UI_BannerNode;
class UI_LoginBonus;
class UI_PageControl;
class UI_SpecialMissionTimer;
class UI_TeamHeroNode;
class User;
class UserHero;
class UserHeroTeam;
class WebviewPopupController;

class LobbyLayer : public Layer, public ActionCallBack, public ITeamEditCallBack {
public:
    class LobbyLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> mainMissionLayerTemplate, heroEditLayerTemplate, shopTemplate,
        dailyMissionTemplate, missionLayerTemplate, quorvelAndroidTemplate, giftPackTemplate, heroSummonLayerTemplate;
    std::shared_ptr<engine::PoolTemplate> pageControlTemplate;
    std::shared_ptr<engine::PoolTemplate> bannerNodeTemplate;
    engine::Ref<engine::GameObject> pageControlContainer;
    engine::Ref<engine::GameObject> shopBanner;
    engine::Ref<gui::UILabel> shopLabel, mailLabel, noticeLabel, chapterLabel, dailyMissionLabel, missionLabel;
    engine::Ref<UI_SpecialMissionTimer> specialMissionTimer;
    engine::Ref<gui::UISprite> challengeGem;
    engine::Ref<FXLManager> challengePortal;
    engine::Ref<engine::GameObject> presentBox;
    engine::Ref<gui::UISprite> mailBoxSprite, mailRedIcon, dailyMissionRedIcon;
    engine::Ref<UI_LoginBonus> loginBonus;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<gui::UIGrid> uiGrid;
    engine::Ref<gui::UICenterOnChild> centerOnChild;
    engine::Ref<gui::UIWrapContent> uiWrapContent;

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<LocalSettingData> localSettingData;
    std::shared_ptr<User> user;
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> userHeroList;
    std::shared_ptr<std::vector<std::shared_ptr<UserHeroTeam>>> userHeroTeamList;
    std::shared_ptr<UserHeroTeam> userHeroTeam;
    std::shared_ptr<Notice> noticeInfo;
    engine::Ref<UI_TeamHeroNode> teamHeroNode;
    int latestThemeID = 0;
    bool welcome = false;
    engine::Ref<WebviewPopupController> webViewPopupController;
    engine::Ref<HeroSelectorPopupController> heroSelectorPopupController;
    std::vector<engine::Ref<UI_BannerNode>> bannerNodeList;
    engine::Ref<UI_PageControl> pageControl;

    // The website promotion popups not yet closed in this run, shown from the last.
    static inline std::vector<engine::Ref<WebviewPopupController>> promotionWebViewList;

    // Builds the screen's widgets under root (the screen's template); the screen templates
    // and the banner and leader templates stay for the caller to set.
    static void buildTemplate(engine::GameObject* root);

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void OnHideDone() override;
    void onDespawned() override;
    void actionSuccess(ActionBase& action) override;
    bool IsUserHeroHasJobRoll(int32_t userHeroId, UserHeroTeam::JobRoll jobRoll) override;
    void OnUpdateHeroInTeam(UserHeroTeam::JobRoll jobRoll, std::shared_ptr<UserHero> hero) override;

    void showNewsBoard();
    void onGaChaClick();
    void onMailBoxClick();
    void onLobbyShipClick();
    void onShopClick();
    void onGoddessClick();
    void onTimeLimitMissionBtnClick();
    void onEditTeamClick();
    void onBoardClick();
    void onMissionClick();
    void onClickLobbyHero();
    void showFeatureLockedPopup();
    void showQuorvelProduct();
    void showGiftPackProduct();

    void getInstanceInfo();
    void generateCharacter();
    void CheckTimeLimitMission();
    void CheckLastestTheme();
    void reset();
    void despawnAllPopups();

    // Banners.
    void CreateBanners();
    void removeBanners();
    void onBannerNodeBtnClick(UI_BannerNode* banner);
    void onBannerNodeBtnPress();
    void onBannerNodeBtnRelease();
    void OnCenterCallback(engine::GameObject* centred);
    // The address with its "account_id" query parameter set to accountId (added, or
    // replacing the existing value, the other parameters kept in their order).
    static std::string withAccountId(const std::string& url, int64_t accountId);
    // http or https with a host: the only addresses a banner may open.
    static bool isOpenableAddress(const std::string& url);

private:
    static engine::Routine doShowLayer(engine::Ref<LobbyLayer> self);
    static engine::Routine checkNotices(engine::Ref<LobbyLayer> self);
    static engine::Routine autoScrollBanner(engine::Ref<LobbyLayer> self);
    void startAutoScroll();
    void refreshStrip();
    void onPromotionClosed(engine::Ref<WebviewPopupController> popup);
    void startLobbyPendingRoutines();
    std::shared_ptr<UserHeroTeam> defaultTeam() const;
    template <typename L, typename Info>
    void addScreen(const std::shared_ptr<engine::PoolTemplate>& tpl);
    std::shared_ptr<LobbyLayerInfo> info_;
    std::shared_ptr<UserHeroTeam> pendingTeam_;  // the edited default team while its save runs
    engine::RoutineHandle autoScroll_;
    engine::RoutineHandle notices_;
};

using LobbyLayerInfo = LobbyLayer::LobbyLayerInfo;
