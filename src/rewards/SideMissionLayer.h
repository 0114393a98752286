#pragma once
// The side mission: a server-assigned task of three sub-tasks on one screen with two faces
// in one clipped panel framed by two rolls. The mission face shows the title, difficulty,
// reward and the three rows, with a claim button once all three are done and a pay button
// that replaces the mission; the waiting face counts down to the next assignment and offers
// to pay for it at once. Switching faces rolls the panel shut and open again. The server
// decides everything; the screen shows its state and sends the four requests.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "rewards/TaskTabHelper.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

class ActionBase;
class ActionClaimSideMissionReward;
class ActionGetNextSideMission;
class ActionGetSideMissionList;
class GeneralPopupController;
class LobbySceneController;
class UserSideMissionInfo;
namespace gui {
class UIAtlas;
class UIButton;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace gui

class SideMissionLayer : public Layer, public ActionCallBack, public IPopupCallBack {
public:
    class SideMissionLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };
    using OnClaimRewardCallBack = std::function<void(SideMissionLayer*)>;

    static constexpr const char* kTemplateName = "SideMissionLayer";
    // The clip heights of the open faces, and the roll speed in pixels a second.
    static constexpr int kMissionFaceHeight = 1010;
    static constexpr int kWaitingFaceHeight = 700;
    static constexpr float kRollSpeed = 2300.0f;

    std::shared_ptr<SideMissionLayerInfo> layerInfo;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<ActionGetSideMissionList> actionGetSideMissionList;
    std::shared_ptr<ActionClaimSideMissionReward> actionClaimSideMissionReward;
    std::shared_ptr<ActionGetNextSideMission> actionGetNextSideMission;
    OnClaimRewardCallBack onClaimRewardCallback;

    engine::Ref<gui::UISprite> subMissionIcon1, subMissionIcon2, subMissionIcon3;
    engine::Ref<gui::UISprite> completeSprite1, completeSprite2, completeSprite3;
    engine::Ref<gui::UILabel> subMissionBaseCount1, subMissionBaseCount2, subMissionBaseCount3;
    engine::Ref<gui::UILabel> subMissionCount1, subMissionCount2, subMissionCount3;
    engine::Ref<gui::UILabel> subMIssionContent1, subMIssionContent2, subMIssionContent3;
    // Each row's own object, hidden when the record has no sub-task for it.
    engine::Ref<engine::GameObject> subMissionRow1, subMissionRow2, subMissionRow3;
    int32_t subMission1Step = 0, subMission2Step = 0, subMission3Step = 0;
    engine::Ref<gui::UILabel> subMissionTitle, difficultyLabel;
    engine::Ref<gui::UISprite> star1, star2, star3;
    engine::Ref<gui::UISprite> coinIcon, expIcon, giftIcon;
    engine::Ref<gui::UILabel> coinCount, expCount, giftCount;
    engine::Ref<gui::UIButton> payBtn;
    engine::Ref<gui::UILabel> payRequirment;
    int32_t itemRequired_payBtn = 0;
    engine::Ref<gui::UIButton> claimBtn;
    engine::Ref<gui::UIButton> refreshNowBtn;
    engine::Ref<gui::UILabel> refreshNowRequirement;
    int32_t itemRequired_refreshBtn = 0;
    engine::Ref<gui::UIPanel> popUpPanel;
    engine::Ref<engine::GameObject> sideMissionContainer, gachaContainer, gacha, timeContainer;
    engine::Ref<gui::UILabel> timeLabel;
    engine::Ref<gui::UIAtlas> mission3Atlas, icon4Atlas, icon1Atlas;
    engine::Ref<engine::GameObject> topRoll, botRoll;

    int64_t expiryTime = 0;
    int32_t refresh = 0;
    bool inProgress = false;
    bool collapsed = false;
    bool openSideMission = false;
    bool _claimedReward = false;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);

    void onEnable() override;
    void onDisable() override;
    void onDespawned() override;
    void reset();
    void despawnPopup();

    void CreateSideMission(const std::shared_ptr<UserSideMissionInfo>& record);
    void changePanelSmallSize(float delay, const std::shared_ptr<UserSideMissionInfo>& record);
    void changePanelBigSize(float delay, const std::shared_ptr<UserSideMissionInfo>& record);
    void showDataOnScroll(const std::shared_ptr<UserSideMissionInfo>& record);

    void onBtnClickToReceiveReward();
    void OnClaimReward(int count);
    void ClaimMessageReward(int count);
    void showPopUpPayForNext();
    void showPopUpPayToRefresh();
    void clearSubTaskCompleteData();
    void updateCredit_PayBtn();
    void updateCredit_RefreshNowBtn();
    void setExpiryTime(int64_t ts) { expiryTime = ts; }
    bool isExpired() const;
    void GetSideMissionList() {}

    GeneralPopupController* payForNextPopup() const;
    GeneralPopupController* payAndGiveUpPopup() const;
    GeneralPopupController* payToRefreshNowPopup() const;
    // The clip height of the panel now.
    float panelHeight() const;

    static engine::Routine runShowCompleteSprite(engine::Ref<gui::UISprite> stamp);
    static engine::Routine waitForUpdateList(engine::Ref<SideMissionLayer> self, float timeToWait);

    static void buildTemplate(engine::GameObject* root);
    static std::shared_ptr<engine::PoolTemplate> makeTemplate();
    // Makes the screen known to the template registry under kTemplateName.
    static void registerTemplate();

private:
    static engine::Routine collapsePanel(engine::Ref<SideMissionLayer> self, float delay,
                                         std::shared_ptr<UserSideMissionInfo> record);
    static engine::Routine updatePanelBigSize(engine::Ref<SideMissionLayer> self, std::shared_ptr<UserSideMissionInfo> record);
    static engine::Routine updatePanelSmallSize(engine::Ref<SideMissionLayer> self,
                                                std::shared_ptr<UserSideMissionInfo> record);
    static engine::Routine updateTime(engine::Ref<SideMissionLayer> self, std::shared_ptr<UserSideMissionInfo> record);

    void startRoll(bool toMissionFace, float delay, const std::shared_ptr<UserSideMissionInfo>& record);
    void setPanelHeight(float height);
    void setRolls(float topY, float botY);
    void markPanelChanged();
    void showReward(const std::shared_ptr<UserSideMissionInfo>& record);
    void showRow(int index, const Value* task);
    void showConfirm(engine::Ref<GeneralPopupController>& slot, const std::string& descriptionKey, int32_t price);
    void sendGetNext(int type);
    // The retry popup's RIGHT: the failed list or claim request goes again.
    void resendFailed(ActionBase* failed);
    void sendFreshList();
    std::shared_ptr<ActionGetSideMissionList> makeListRequest();

    engine::Ref<GeneralPopupController> _payForNextPopupController;
    engine::Ref<GeneralPopupController> _payAndGiveUpPopupController;
    engine::Ref<GeneralPopupController> _payToRefreshNowPopupController;
    TaskTabHelper::RetryPopups _retryPopups;
};
