#pragma once
// The daily-mission tab: the payment bonuses and the day's missions in one list, asked for
// each time the tab shows and cleared each time it hides. A finished task's button claims
// (the reward flies to the top bar), an unfinished mission's go button opens the screen
// where it is done, an unfinished bonus's opens the shop; a tap opens the detail popup.
// Before the first stage battle of the tutorial a placeholder row explains the tab.
#include <functional>
#include <memory>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "rewards/TaskTabHelper.h"
#include "ui/IPopupCallBack.h"

class ActionBase;
class ActionClaimDailyMissionReward;
class ActionClaimPaymentBonus;
class ActionGetDailyMissionList;
class DailyMissionData;
class LobbySceneController;
class PaymentBonusData;
class UIBetterGrid;
class UI_DailyMissionMsgNode;
class UI_PaymentBonusMsgNode;
class UI_TaskMsgNode;
namespace engine {
class GameObject;
}
namespace gui {
class UIScrollView;
}

class DailyMissionController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    using OnClaimRewardCallBack = std::function<void()>;

    engine::Ref<LobbySceneController> lobbySceneController;
    OnClaimRewardCallBack onClaimRewardCallback;
    std::shared_ptr<ActionGetDailyMissionList> actionGetDailyMissionList;
    // The last claim of each kind sent (a request per claim); none before the first.
    std::shared_ptr<ActionClaimDailyMissionReward> actionClaimDailyMissionReward;
    std::shared_ptr<ActionClaimPaymentBonus> actionClaimPaymentBonus;
    std::vector<engine::Ref<UI_DailyMissionMsgNode>> messageNodeList;
    std::vector<engine::Ref<UI_PaymentBonusMsgNode>> paymentBonusNodeList;
    engine::Ref<UI_TaskMsgNode> dailyMissionTutoNode;
    std::shared_ptr<engine::PoolTemplate> messageNodeTemplate;
    std::shared_ptr<engine::PoolTemplate> paymentBonusNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;

    void init(LobbySceneController* lobby);
    void onEnable() override;
    void onDisable() override;
    void onDespawned() override;
    void reset();
    void GetDailyMissionList();

    UI_DailyMissionMsgNode* CreateMissionMsgNodes(const std::shared_ptr<DailyMissionData>& mission);
    void CreateMissionMsgNodes(const std::vector<std::shared_ptr<DailyMissionData>>& missions);
    void CreatePaymentBonusMsgNodes(const std::vector<std::shared_ptr<PaymentBonusData>>& bonuses);

    void OnClaimReward(int missionId, std::shared_ptr<Value> incompleteRedirectDict);
    void ClaimMessageReward(int missionId);
    void OnClaimPaymentBonus(int paymentBonusId, std::shared_ptr<Value> incompleteRedirectDict);
    void ClaimPaymentBonusMessageReward(int paymentBonusId);
    void OnGoForReward(int missionId, std::shared_ptr<Value> incompleteRedirectDict);
    void OnGoForPayment(int paymentBonusId, std::shared_ptr<Value> incompleteRedirectDict);

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    // The retry popup of a failed request was answered: RIGHT sends that request again
    // (with the same id for a claim); any other answer does nothing.
    void onRetryAnswer(ActionBase* action, PopupButton button);
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;

    // The tab's own objects under root: a scroll view with the row grid, and the two row
    // templates.
    static void buildTemplate(engine::GameObject* root);
    static void registerRowTemplates();

private:
    std::vector<UI_TaskMsgNode*> claimRows() const;

    std::vector<TaskTabHelper::RowLink> _missionLinks;
    std::vector<TaskTabHelper::RowLink> _bonusLinks;
    TaskTabHelper::RetryPopups _retryPopups;
    TaskTabHelper::ClaimGuard _claimGuard;
};
