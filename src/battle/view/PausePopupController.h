#pragma once
// The battle's pause popup ("PausePopup", POPUP_PAUSE_GAME): pages of one horizontally
// scrolling dialog - the mission (name, exploration, turn challenge, the displayed boss
// and the mission reward), the hero team's leader and borrowed hero with their leader
// skills, the element guide and the state guide - a check box for the board's match help,
// and the base's left (quit) and right (continue) buttons, answered by the opener (HUD).
//
// The pages wrap: left on the first page centres the last, right on the last the first.
// Closing away from the mission page brings the next opening back to it. When the run's
// team is not among the player's teams any more, the leader comes from the run's heroes.
#include <memory>
#include <string>
#include <vector>

#include "net/UserFriend.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "platform/gui/UIWrapContent.h"
#include "ui/PopupBaseControllerV2.h"

class InGameData;
class Map;
class SkillData;
class Theme;
class UIBetterCenterOnChild;
class UIBetterGrid;
class UI_BossInfoNode;
class UI_MissionRewardNode;
class UI_PageControl;
class UI_TeamHeroNode;
class UI_TeamHeroNode_v2;
class UserHero;
class UserHeroTeam;

class PausePopupController : public PopupBaseControllerV2 {
public:
    static constexpr const char* kTemplateName = "PausePopup";
    // Where both hero widgets stand in their slots, and the sorting order of their models
    // and star panels.
    static constexpr float kHeroNodeY = -50;
    static constexpr int kHeroSortingOrder = 11;

    // Set by the opener before the first show.
    std::shared_ptr<InGameData> inGameData;
    bool isInGameScene = false;

    // Labels.
    engine::Ref<gui::UILabel> missionLabel, missionLabel2, exploreLabel, challengeLabel, challengeValueLabel;
    engine::Ref<gui::UILabel> continueLabel, quitLabel;
    engine::Ref<gui::UILabel> leaderSkillNameLabel, leaderSkillDescLabel, friendSkillNameLabel, friendSkillDescLabel;
    engine::Ref<gui::UILabel> inhibitionTitleLabel, inhibitionLabel;
    engine::Ref<gui::UILabel> angryLabel, tiredLabel, poisonLabel, sleepLabel;
    // Optional: a template may lack any of these.
    engine::Ref<gui::UILabel> diceCountLabel, blockCountLabel, criticalLabel, angryShieldLabel, exhaustShieldLabel,
        poisonShieldLabel, stunShieldLabel;

    // The match-help toggle (helpCheckBox is the HUD's name for it).
    engine::Ref<gui::UIToggle> checkbox;
    engine::Ref<gui::UIToggle>& helpCheckBox = checkbox;

    // Paging.
    engine::Ref<engine::GameObject> missionInfoDialog;
    engine::Ref<gui::UIScrollView> missionInfoDialogScrollView;
    engine::Ref<UIBetterGrid> missionInfoDialogGrid;
    engine::Ref<UIBetterCenterOnChild> centerOnChild_Mission;
    engine::Ref<gui::UIWrapContent> missionInfoWrapContent;  // may be none
    engine::Ref<gui::UIWidget> missionInfoTouchPanel;
    engine::Ref<engine::GameObject> missionInfoScrollBtnPanel;
    engine::Ref<gui::UIButton> scrollLeftBtn, scrollRightBtn;
    std::vector<engine::Ref<engine::GameObject>> containerList;  // the pages in page order
    engine::Ref<engine::Transform> pageControlContainer;
    std::shared_ptr<engine::PoolTemplate> pageControlTemplate;
    engine::Ref<UI_PageControl> pageControl;
    std::vector<engine::Ref<gui::UISprite>> pagingSpriteList;

    // Pages.
    engine::Ref<engine::GameObject> missionInfoContainer, teamInfoContainer, inhibitionInfoContainer,
        stateInfoContainer;
    engine::Ref<UI_BossInfoNode> bossInfoNode;
    engine::Ref<UI_MissionRewardNode> missionRewardNode;
    std::vector<engine::Ref<engine::Transform>> userHeroContainerList;  // 0 leader, 1 borrowed hero
    std::shared_ptr<engine::PoolTemplate> teamHeroNodeTemplate, teamHeroNode2Template;
    engine::Ref<UI_TeamHeroNode> leaderNode;
    engine::Ref<UI_TeamHeroNode_v2> friendNode;
    // The shader of both hero models (the template's choice; the popup's models draw over its panels).
    std::string heroShader = "Spine/SkeletonUI";

    // Looked up when shown.
    std::shared_ptr<std::vector<std::shared_ptr<UserHeroTeam>>> _userHeroTeamList;
    std::shared_ptr<UserHeroTeam> selectedTeam;
    std::vector<std::shared_ptr<UserFriend>> _friendList;
    std::shared_ptr<UserFriend> userFriend;
    std::shared_ptr<UserHero> userFriendHero;
    UserFriend::FriendStatus friendStatus = UserFriend::FriendStatus::NotFriend;
    std::vector<std::shared_ptr<SkillData>> allTeam_skillDataList;
    // The leader shown: the selected team's, or the run's own when the team is gone.
    std::shared_ptr<UserHero> leaderUserHero;

    // Fixed texts and the stored match-help setting (once, at creation).
    void init() override;
    // The opener's part: its callback, the run state and whether this is the battle scene.
    void init(PopupCallBackRef callBack, std::shared_ptr<InGameData> data, bool inGameScene);
    // The match-help check box's value (on when the popup has none).
    bool helpCheckBoxValue() const { return !checkbox || checkbox->value(); }

    void showPopUp() override;
    void closeComplete() override;
    void onDespawned() override;

    void OnHelpCheckBoxClick();
    void onScrollLeftBtnClick();
    void onScrollRightBtnClick();
    void onScrollViewDragStarted();
    void onCenterCallBack(engine::GameObject* centered);
    void onCenterOnChildFinished();
    void setScrollBtnActive(bool active);
    // Returns both hero widgets to the UI pool.
    void clear();
    void updateLeaderFriendNode();

    // The grid index of the centred page (0 before any centring).
    int centredPageIndex() const;
    int pageCount() const;

    // The mission's name: "theme - map" for a map of a theme whose kind is not Normal,
    // else the map's name alone.
    static std::string missionNameOf(const Map& map, const std::vector<std::shared_ptr<Theme>>* themes);

    static void buildTemplate(engine::GameObject* root);
    // Makes "PausePopup" known to the popup manager (idempotent).
    static void registerTemplate();

private:
    void fillMissionPage();
    void lookUpTeamAndFriend();
    void hookPaging();
    void unhookPaging();
    void makePageControl();
    std::shared_ptr<UserHero> leaderFromRun() const;

    engine::EventToken _dragStartedToken = 0;
};
