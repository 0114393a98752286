#pragma once
// The newbie-mission tab: the daily tab's pattern with one list. Asked for each time the
// tab shows and cleared each time it hides; a finished mission's button claims, an
// unfinished one's goes where it is done, a tap opens the detail popup; before the first
// stage battle of the tutorial a placeholder row explains the tab.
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
class ActionClaimNewbieMissionReward;
class ActionGetNewbieMissionList;
class LobbySceneController;
class NewbieMissionData;
class UIBetterGrid;
class UI_NewbieMissionMsgNode;
class UI_TaskMsgNode;
namespace engine {
class GameObject;
}
namespace gui {
class UIScrollView;
}

class NewbieMissionController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    using OnClaimRewardCallBack = std::function<void()>;

    engine::Ref<LobbySceneController> lobbySceneController;
    OnClaimRewardCallBack onClaimRewardCallback;  // the mission screen sets none
    std::shared_ptr<ActionGetNewbieMissionList> actionGetNewbieMissionList;
    // The last claim sent (a request per claim); none before the first.
    std::shared_ptr<ActionClaimNewbieMissionReward> actionClaimNewbieMissionReward;
    std::vector<engine::Ref<UI_NewbieMissionMsgNode>> messageNodeList;
    engine::Ref<UI_TaskMsgNode> newbieMissionTutoNode;
    std::shared_ptr<engine::PoolTemplate> messageNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;

    void init(LobbySceneController* lobby);
    void onEnable() override;
    void onDisable() override;
    void onDespawned() override;
    void reset();
    void GetNewbieMissionList();

    UI_NewbieMissionMsgNode* CreateMissionMsgNodes(const std::shared_ptr<NewbieMissionData>& mission);
    void CreateNewbieMissionMsgNodes(const std::vector<std::shared_ptr<NewbieMissionData>>& missions);

    void OnClaimReward(int missionId, std::shared_ptr<Value> incompleteRedirectDict);
    void ClaimMessageReward(int missionId);
    void OnGoForReward(int missionId, std::shared_ptr<Value> incompleteRedirectDict);

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    // The retry popup of a failed request was answered: RIGHT sends that request again
    // (with the same id for a claim); any other answer does nothing.
    void onRetryAnswer(ActionBase* action, PopupButton button);
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;

    static void buildTemplate(engine::GameObject* root);
    static void registerRowTemplates();

private:
    std::vector<TaskTabHelper::RowLink> _missionLinks;
    TaskTabHelper::RetryPopups _retryPopups;
    TaskTabHelper::ClaimGuard _claimGuard;
};
