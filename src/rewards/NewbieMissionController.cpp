/*
 * Runs the newbie-mission tab: it asks for the list when its panel is enabled, turns the reply
 * into rows, and drops them all when the panel is disabled or despawned. Row buttons come back
 * through the links made for each row, either to claim a reward or to go to where the mission is
 * done. Replies and failures of both kinds of request arrive at actionSuccess and actionFail,
 * which tell them apart by the action object itself. The claim guard is begun before a claim is
 * sent and ended when it succeeds or is given up, so every path out of a claim has to end it.
 */
#include "rewards/NewbieMissionController.h"

#include "foundation/DebugHelper.h"
#include "net/ActionClaimNewbieMissionReward.h"
#include "net/ActionGetNewbieMissionList.h"
#include "net/NewbieMissionData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIScrollView.h"
#include "rewards/UI_NewbieMissionMsgNode.h"
#include "shell/LobbySceneController.h"
#include "ui/UIBetterGrid.h"

void NewbieMissionController::registerRowTemplates() {
    TaskTabHelper::registerRowTemplate<UI_NewbieMissionMsgNode>();
}

void NewbieMissionController::buildTemplate(engine::GameObject* root) {
    registerRowTemplates();
    auto* c = root->addComponent<NewbieMissionController>();
    TaskTabHelper::buildList(root, c->scrollView, c->bGrid);
    // Looked up by name, so the row template has to be registered first, as done at the top of
    // this method.
    c->messageNodeTemplate = engine::PoolTemplate::registered(UI_NewbieMissionMsgNode::kTemplateName);
}

void NewbieMissionController::init(LobbySceneController* lobby) {
    DebugHelper::Log("init: " + gameObject()->name());
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    // The placeholder is kept apart from messageNodeList, so it never takes part in claims; reset
    // removes it with the rest.
    if (TaskTabHelper::placeholderDue()) {
        UI_TaskMsgNode* row = TaskTabHelper::makePlaceholder(
            messageNodeTemplate, bGrid.get(), scrollView.get(), "[[common_tuto_newbie_mission_reward_title]]",
            "[[common_tuto_newbie_mission_reward_desc]]", "[[common_tuto_newbie_mission_reward_detail]]");
        newbieMissionTutoNode = engine::Ref<UI_TaskMsgNode>(row);
    }
    // This object also marks the controller as initialised: onEnable, GetNewbieMissionList and
    // ClaimMessageReward do nothing while it is null.
    actionGetNewbieMissionList = std::make_shared<ActionGetNewbieMissionList>();
    actionGetNewbieMissionList->setParams();
    TaskTabHelper::answerTo(*actionGetNewbieMissionList, this);
    actionClaimNewbieMissionReward.reset();
    _claimGuard.clear();
}

void NewbieMissionController::onEnable() {
    if (!actionGetNewbieMissionList) return;  // the template's first activation, before init
    DebugHelper::Log("NewbieMissionController OnEnable: " + gameObject()->name());
    GetNewbieMissionList();
}

void NewbieMissionController::onDisable() { reset(); }

void NewbieMissionController::onDespawned() {
    DebugHelper::Log("NewbieMissionController OnDespawned: " + gameObject()->name());
    reset();
}

// Can run twice in a row, on disable and again on despawn; the second time the links and rows are
// already gone. The links are released before the list is cleared, because dropping the Refs in
// messageNodeList alone would not release them.
void NewbieMissionController::reset() {
    _claimGuard.clear();
    for (auto& l : _missionLinks) TaskTabHelper::release(l);
    _missionLinks.clear();
    messageNodeList.clear();
    TaskTabHelper::despawn(newbieMissionTutoNode);
}

void NewbieMissionController::GetNewbieMissionList() {
    if (actionGetNewbieMissionList) actionGetNewbieMissionList->send();
}

UI_NewbieMissionMsgNode* NewbieMissionController::CreateMissionMsgNodes(const std::shared_ptr<NewbieMissionData>& mission) {
    auto* row = TaskTabHelper::spawnRow<UI_NewbieMissionMsgNode>(
        messageNodeTemplate, bGrid.get(), "NewbieMissionController: the mission template has no newbie row");
    // A template without the newbie row gives null here, before anything is linked, so no link is
    // kept for a row that does not exist.
    if (!row) return nullptr;
    row->init(mission);
    // The link ties the row's buttons to this controller and must be stored, since reset can only
    // release the links it finds in _missionLinks.
    _missionLinks.push_back(TaskTabHelper::link(row, this, &NewbieMissionController::OnClaimReward,
                                                &NewbieMissionController::OnGoForReward, scrollView.get()));
    return row;
}

void NewbieMissionController::CreateNewbieMissionMsgNodes(const std::vector<std::shared_ptr<NewbieMissionData>>& missions) {
    TaskTabHelper::placeRows(
        NewbieMissionData::ordered(missions),
        [this](const std::shared_ptr<NewbieMissionData>& m) { return CreateMissionMsgNodes(m); }, messageNodeList,
        bGrid.get(), scrollView.get());
}

void NewbieMissionController::OnClaimReward(int missionId, std::shared_ptr<Value>) { ClaimMessageReward(missionId); }

void NewbieMissionController::ClaimMessageReward(int missionId) {
    if (!actionGetNewbieMissionList) return;  // before init
    // A request of its own per claim: its reply and its re-sends carry this claim's id.
    auto claim = std::make_shared<ActionClaimNewbieMissionReward>();
    TaskTabHelper::answerTo(*claim, this);
    claim->setParams(missionId);
    std::vector<UI_TaskMsgNode*> rows;
    for (const auto& r : messageNodeList) rows.push_back(r.get());
    // A refused claim is dropped unsent, and actionClaimNewbieMissionReward still points to the
    // last one that really went out.
    if (!_claimGuard.begin(claim, rows)) return;
    actionClaimNewbieMissionReward = claim;
    claim->send();
}

void NewbieMissionController::OnGoForReward(int, std::shared_ptr<Value> incompleteRedirectDict) {
    TaskTabHelper::goFor(lobbySceneController.get(), incompleteRedirectDict);
}

void NewbieMissionController::actionSuccess(ActionBase& action) {
    // There is one list request, so comparing addresses is enough. Claims are a new object each
    // time and are recognised by type instead.
    if (&action == actionGetNewbieMissionList.get()) {
        CreateNewbieMissionMsgNodes(actionGetNewbieMissionList->userMissionList);
        return;
    }
    if (auto* claim = dynamic_cast<ActionClaimNewbieMissionReward*>(&action)) {
        // The row is found by the id the claim carries, not by the latest claim: a reply for
        // mission 30 finds the row whose data has id 30. The row stays null if the list was
        // cleared while the claim was under way, and the reward is still passed on for presenting.
        UI_TaskMsgNode* row = nullptr;
        for (auto& r : messageNodeList)
            if (auto* m = r.get(); m && m->newbieMissionData && m->newbieMissionData->id == claim->mission_id) {
                row = m;
                break;
            }
        TaskTabHelper::presentClaim(this, row, claim->rewardClaimed, lobbySceneController.get(), onClaimRewardCallback);
        _claimGuard.end(claim);
    }
}

void NewbieMissionController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    engine::Ref<NewbieMissionController> self(this);
    // The popup may be answered after the controller is gone, so the callback holds a Ref and
    // checks it first.
    _retryPopups.show(action, errorMsg, [self](ActionBase* failed, PopupButton b) {
        if (auto* s = self.get()) s->onRetryAnswer(failed, b);
    });
}

void NewbieMissionController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    // A popup that belongs to no failed request is ignored.
    if (ActionBase* failed = _retryPopups.failedFor(popup)) onRetryAnswer(failed, button);
}

void NewbieMissionController::onRetryAnswer(ActionBase* action, PopupButton button) {
    if (!action) return;
    if (button != PopupButton::RIGHT) {
        _claimGuard.end(action);  // the claim is given up: the other buttons come back
        return;
    }
    if (action == actionGetNewbieMissionList.get()) {
        GetNewbieMissionList();
        return;
    }
    auto* claim = dynamic_cast<ActionClaimNewbieMissionReward*>(action);
    if (!claim) return;
    // The failed claim itself again, with its own id.
    std::vector<UI_TaskMsgNode*> rows;
    for (const auto& r : messageNodeList) rows.push_back(r.get());
    // The guard takes shared ownership of the same claim object, so the action must already be
    // held by a shared_ptr. No parameters are set again, as the claim still has its mission id. If
    // the guard refuses, nothing is sent.
    if (!_claimGuard.begin(action->shared_from_this(), rows)) return;
    claim->send();
}
