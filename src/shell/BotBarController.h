#pragma once
// The lobby's bottom navigation bar: main buttons, three of which open a panel of
// sub-buttons upward, lock overlays on entries whose feature is still locked, red badges
// with counters for what waits for the player, a one-time unlock animation when a feature
// opens, and the lobby music. It decides nothing about screens: each button runs a callback
// that the lobby wires to one of its routing operations.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "foundation/Value.h"

namespace gui {
class UILabel;
class UISprite;
class UIWidget;
}  // namespace gui
class LobbySceneController;
class LocalSettingData;
class Notice;
class UI_DropUpButton;
class UserLoginBonusInfo;

class BotBarController : public engine::MonoBehaviour {
public:
    using OnButtonClickCallBack = std::function<void()>;

    engine::Ref<gui::UIWidget> bodyContainer;
    bool canCancelBtn = true;
    bool lockedMissionIsLocked = true;
    bool initiated = false;

    // The buttons' objects (the reward fly-to effect aims at the first four's positions).
    engine::Ref<engine::GameObject> battleBtn;
    engine::Ref<engine::GameObject> heroBtn;
    engine::Ref<engine::GameObject> constellationBtn;
    engine::Ref<engine::GameObject> summonBtn;
    engine::Ref<engine::GameObject> friendBtn;
    engine::Ref<engine::GameObject> mainMissionBtn;
    engine::Ref<engine::GameObject> lockedMissionBtn;
    engine::Ref<engine::GameObject> heroMergeBtn;
    engine::Ref<engine::GameObject> heroTalentBtn;

    engine::Ref<UI_DropUpButton> battleDropUpButton;
    engine::Ref<UI_DropUpButton> constellationDropUpButton;
    engine::Ref<UI_DropUpButton> friendDropUpButton;
    // Every drop-up panel: index 0 holds the hero merge and talent entries, index 3 the
    // locked-mission entry.
    std::vector<engine::Ref<UI_DropUpButton>> dropUpButtonList;
    engine::Ref<engine::GameObject> friendReferralMark;

    engine::Ref<gui::UISprite> lobbyNoticeSprite;
    engine::Ref<gui::UILabel> lobbyCountLabel;
    engine::Ref<gui::UISprite> friendExNoticeSprite;
    engine::Ref<gui::UILabel> friendExCountLabel;
    engine::Ref<gui::UISprite> coopNoticeSprite;
    engine::Ref<gui::UILabel> coopCountLabel;
    engine::Ref<gui::UISprite> friendReqRedIcon;
    engine::Ref<gui::UISprite> manageReqRedIcon;
    engine::Ref<gui::UISprite> mapNoticeSprite;
    engine::Ref<gui::UILabel> mapCountLabel;
    engine::Ref<gui::UISprite> missionMapNoticeSprite;
    engine::Ref<gui::UILabel> missionMapCountLabel;
    engine::Ref<gui::UISprite> lockedMissionMapNoticeSprite;
    engine::Ref<gui::UILabel> lockedMissionMapCountLabel;

    engine::Ref<engine::GameObject> heroMergerLock;
    engine::Ref<gui::UILabel> heroMergerLockLabel;
    engine::Ref<engine::GameObject> heroTalentLock;
    engine::Ref<gui::UILabel> heroTalentLockLabel;
    engine::Ref<engine::GameObject> constellationLock;
    engine::Ref<gui::UILabel> constellationLockLabel;
    engine::Ref<engine::GameObject> lockedMissionLock;
    engine::Ref<gui::UILabel> lockedMissionLockLabel;

    std::shared_ptr<Notice> noticeInfo;
    std::shared_ptr<LocalSettingData> localSettingData;
    std::shared_ptr<Value> _loginBonusRewardDict;
    std::shared_ptr<UserLoginBonusInfo> _userLoginBonusInfo;
    engine::Ref<LobbySceneController> _lobbySceneController;

    OnButtonClickCallBack lobbyBtnClickCallback;
    OnButtonClickCallBack missionBtnClickCallBack;
    OnButtonClickCallBack lockedMissionBtnClickCallBack;
    OnButtonClickCallBack worldBossBtnClickCallBack;
    OnButtonClickCallBack heroBtnClickCallBack;
    OnButtonClickCallBack heroUpgradeBtnClickCallBack;
    OnButtonClickCallBack heroMergeBtnClickCallBack;
    OnButtonClickCallBack heroTalentBtnClickCallBack;
    OnButtonClickCallBack constellationBtnClickCallBack;
    OnButtonClickCallBack constellationLockedBtnClickCallBack;
    OnButtonClickCallBack cooperationBtnClickCallBack;
    OnButtonClickCallBack extractionBtnClickCallBack;
    OnButtonClickCallBack summonBtnClickCallBack;
    OnButtonClickCallBack friendBtnClickCallBack;
    OnButtonClickCallBack friendSearchBtnClickCallBack;
    OnButtonClickCallBack friendEntertainBtnClickCallBack;

    // Builds the bar's buttons, four drop-up panels, badges and locks under root.
    static void buildTemplate(engine::GameObject* root);

    void init(LobbySceneController* lobbySceneController);
    void onEnable() override;
    void onDisable() override;

    virtual void onLobbyBtnClick();
    void onMissionBtnClick();
    void onLockedMissionBtnClick();
    void onWorldBossBtnClick();
    void onHeroBtnClick();
    void onHeroUpgradeBtnClick();
    void onHeroMergeBtnClick();
    void onHeroTalentBtnClick();
    void onConstellationBtnClick();
    void onConstellationLockedBtnClick();
    void onCOOPBtnClick();
    void onExtractionBtnClick();
    void onSummonBtnClick();
    void onFriendBtnClick();
    void onFriendSearchBtnClick();
    void onFriendEntertainBtnClick();

    // Closes the panels unless the lobby tour blocks touch or canCancelBtn is cleared.
    virtual void onCloseAllBtnPanels(engine::GameObject* clicked);
    void closeAllBtnPanel();
    void updateTotalMapCount(int type);
    void updateLobbyCount();
    void setEnable(bool enabled);
    void updateBGM(bool isConstellClicked);

    engine::Routine unLockConstellation(engine::Ref<LobbySceneController> lobby);
    engine::Routine unLockHeroMerge(engine::Ref<LobbySceneController> lobby);
    engine::Routine unLockHeroTalent(engine::Ref<LobbySceneController> lobby);
    engine::Routine unLockLockedTheme(engine::Ref<LobbySceneController> lobby);

private:
    static engine::Routine checkAllRedIcon(engine::Ref<BotBarController> self);
    static engine::Routine unlockRoutine(engine::Ref<BotBarController> self, engine::Ref<LobbySceneController> lobby,
                                         int panel, std::string feature, engine::Ref<engine::GameObject> parent,
                                         std::function<void()> done);
    void press(const OnButtonClickCallBack& callback, bool isConstellClicked);
    void onPanelEvent(UI_DropUpButton* panel, bool opened);

    engine::RoutineHandle redIconRoutine_;
    // The open and close notices of the three panels that move badges, subscribed afresh.
    void subscribePanels();
    void unsubscribePanels();
    engine::EventToken clickToken_ = 0;
    std::vector<std::pair<engine::Ref<UI_DropUpButton>, std::pair<engine::EventToken, engine::EventToken>>> panelTokens_;
};
