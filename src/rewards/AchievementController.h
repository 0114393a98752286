#pragma once
// The achievement tab: one row per step of the player's achievement chains, asked for each
// time the tab shows and cleared each time it hides. An unlocked step's button claims it:
// the reward flies to the top bar and, when the chain goes on, the claimed row slides out
// to the left while the next step's row slides in at its place. The lobby takes no input
// from a claim reply until the replacement is done. A tap opens the detail popup.
#include <functional>
#include <memory>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/tween/Sequence.h"
#include "rewards/TaskTabHelper.h"
#include "ui/IPopupCallBack.h"

class AchievementData;
class ActionBase;
class ActionClaimAchievementReward;
class ActionGetAchievementList;
class LobbySceneController;
class UIBetterGrid;
class UI_AchievementMsgNode;
class UI_TaskMsgNode;
namespace gui {
class UICamera;
class UIScrollView;
}  // namespace gui

class AchievementController : public engine::MonoBehaviour, public ActionCallBack, public IPopupCallBack {
public:
    using OnClaimRewardCallBack = std::function<void()>;

    // The replacement's timing: the slide's moves and the new body's delay, and the wait
    // from a claim reply to the replacement (longer while the envelope opens).
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kSlideInDelay = 0.2f;
    static constexpr float kReplaceWait = 0.85f;
    static constexpr float kReplaceWaitFlying = 1.35f;

    engine::Ref<LobbySceneController> lobbySceneController;
    OnClaimRewardCallBack onClaimRewardCallback;
    std::shared_ptr<ActionGetAchievementList> actionGetAchievementList;
    // The last claim sent (a request per claim); none before the first.
    std::shared_ptr<ActionClaimAchievementReward> actionClaimAchievementReward;
    std::vector<engine::Ref<UI_AchievementMsgNode>> messageNodeList;
    tween::SequencePtr activeSequence;
    std::shared_ptr<engine::PoolTemplate> messageNodeTemplate;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> bGrid;
    engine::Ref<gui::UICamera> uiCamera;

    void init(LobbySceneController* lobby);
    void onEnable() override;
    void onDisable() override;
    void onDespawned() override;
    void reset();
    void GetAchievementList();

    UI_AchievementMsgNode* CreateAchievementMsgNode(const std::shared_ptr<AchievementData>& data);
    void CreateAchievementMsgNodes(const std::vector<std::shared_ptr<AchievementData>>& list);

    void OnClaimReward(int mission_id);
    void ClaimMessageReward(int mission_id);

    void actionSuccess(ActionBase& action) override;
    void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    // The retry popup of a failed request was answered: RIGHT sends that request again
    // (with the same ids for a claim); any other answer does nothing.
    void onRetryAnswer(ActionBase* action, PopupButton button);
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override;

    void enableInput(bool enable);
    void ClaimAndHandleNewAchievement(int idx, const std::shared_ptr<AchievementData>& data);
    // Claim replies whose replacement has not run yet (the lobby's input is off meanwhile).
    int pendingReplacements() const { return _pendingReplacements; }

    static void buildTemplate(engine::GameObject* root);
    static void registerRowTemplates();

private:
    static engine::Routine moveToLeft(engine::Ref<AchievementController> self, float timeToWait,
                                      engine::Ref<UI_AchievementMsgNode> row, std::shared_ptr<AchievementData> data);
    void handleClaimReply(ActionClaimAchievementReward& claim);
    std::vector<UI_TaskMsgNode*> claimRows() const;
    void unlink(UI_AchievementMsgNode* row);

    std::vector<TaskTabHelper::RowLink> _links;
    TaskTabHelper::RetryPopups _retryPopups;
    TaskTabHelper::ClaimGuard _claimGuard;
    int _pendingReplacements = 0;
};
