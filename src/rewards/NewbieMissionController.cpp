#include "rewards/NewbieMissionController.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "net/ActionClaimNewbieMissionReward.h"
#include "net/ActionGetNewbieMissionList.h"
#include "net/ErrorType.h"
#include "net/NewbieMissionData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "rewards/UI_NewbieMissionMsgNode.h"
#include "shell/LobbySceneController.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

void NewbieMissionController::registerRowTemplates() {
    if (!engine::Templates::has(UI_NewbieMissionMsgNode::kTemplateName))
        engine::Templates::registerTemplate(UI_NewbieMissionMsgNode::kTemplateName, UI_NewbieMissionMsgNode::buildTemplate);
}

void NewbieMissionController::buildTemplate(engine::GameObject* root) {
    registerRowTemplates();
    auto* c = root->addComponent<NewbieMissionController>();
    engine::GameObject* view = engine::GameObject::create("ScrollView", root->transform());
    auto* panel = view->addComponent<gui::UIPanel>();
    // Rows outside the clip region are switched off by the grid: room for a day's list.
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    panel->setBaseClipRegion(engine::Vector4(320, -700, 640, 1600));
    auto* scroll = view->addComponent<gui::UIScrollView>();
    scroll->movement = gui::UIScrollView::Movement::Vertical;
    c->scrollView = engine::Ref<gui::UIScrollView>(scroll);
    auto* grid = engine::GameObject::create("Grid", view->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Vertical;
    grid->cellHeight = 140;
    grid->cellWidth = 640;
    c->bGrid = engine::Ref<UIBetterGrid>(grid);
    c->messageNodeTemplate = engine::PoolTemplate::registered(UI_NewbieMissionMsgNode::kTemplateName);
}

void NewbieMissionController::init(LobbySceneController* lobby) {
    DebugHelper::Log("init: " + gameObject()->name());
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    if (TaskTabHelper::placeholderDue()) {
        UI_TaskMsgNode* row = TaskTabHelper::makePlaceholder(
            messageNodeTemplate, bGrid.get(), scrollView.get(), "[[common_tuto_newbie_mission_reward_title]]",
            "[[common_tuto_newbie_mission_reward_desc]]", "[[common_tuto_newbie_mission_reward_detail]]");
        newbieMissionTutoNode = engine::Ref<UI_TaskMsgNode>(row);
    }
    engine::Ref<NewbieMissionController> self(this);
    auto fail = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    actionGetNewbieMissionList = std::make_shared<ActionGetNewbieMissionList>();
    actionGetNewbieMissionList->setParams();
    actionGetNewbieMissionList->setCallback(self);
    actionGetNewbieMissionList->actionFailCallback = fail;
    actionClaimNewbieMissionReward = std::make_shared<ActionClaimNewbieMissionReward>();
    actionClaimNewbieMissionReward->setCallback(self);
    actionClaimNewbieMissionReward->actionFailCallback = fail;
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

void NewbieMissionController::reset() {
    for (auto& l : _missionLinks) TaskTabHelper::release(l);
    _missionLinks.clear();
    messageNodeList.clear();
    TaskTabHelper::despawn(newbieMissionTutoNode);
}

void NewbieMissionController::GetNewbieMissionList() {
    if (actionGetNewbieMissionList) actionGetNewbieMissionList->send();
}

UI_NewbieMissionMsgNode* NewbieMissionController::CreateMissionMsgNodes(const std::shared_ptr<NewbieMissionData>& mission) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, messageNodeTemplate);
    if (!t) return nullptr;
    if (auto* grid = bGrid.get()) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
    auto* row = t->gameObject()->getComponent<UI_NewbieMissionMsgNode>();
    if (!row) {
        DebugHelper::LogError("NewbieMissionController: the mission template has no newbie row");
        return nullptr;
    }
    row->init(mission);
    engine::Ref<NewbieMissionController> self(this);
    _missionLinks.push_back(TaskTabHelper::link(
        row,
        [self](int id, std::shared_ptr<Value> r) {
            if (auto* s = self.get()) s->OnClaimReward(id, std::move(r));
        },
        [self](int id, std::shared_ptr<Value> r) {
            if (auto* s = self.get()) s->OnGoForReward(id, std::move(r));
        },
        scrollView.get()));
    return row;
}

void NewbieMissionController::CreateNewbieMissionMsgNodes(const std::vector<std::shared_ptr<NewbieMissionData>>& missions) {
    const float cellHeight = bGrid ? bGrid->cellHeight : 0;
    int i = 0;
    for (const auto& mission : NewbieMissionData::ordered(missions)) {
        UI_NewbieMissionMsgNode* row = CreateMissionMsgNodes(mission);
        if (!row) continue;
        row->transform()->setLocalPosition(engine::Vector3(0, -static_cast<float>(i) * cellHeight, 0));
        messageNodeList.emplace_back(row);
        ++i;
    }
    TaskTabHelper::relayout(bGrid.get(), scrollView.get());
}

void NewbieMissionController::OnClaimReward(int missionId, std::shared_ptr<Value>) { ClaimMessageReward(missionId); }

void NewbieMissionController::ClaimMessageReward(int missionId) {
    if (!actionClaimNewbieMissionReward) return;
    actionClaimNewbieMissionReward->setParams(missionId);
    actionClaimNewbieMissionReward->send();
}

void NewbieMissionController::OnGoForReward(int, std::shared_ptr<Value> incompleteRedirectDict) {
    TaskTabHelper::goFor(lobbySceneController.get(), incompleteRedirectDict);
}

void NewbieMissionController::actionSuccess(ActionBase& action) {
    if (&action == actionGetNewbieMissionList.get()) {
        CreateNewbieMissionMsgNodes(actionGetNewbieMissionList->userMissionList);
        return;
    }
    if (&action == actionClaimNewbieMissionReward.get()) {
        UI_TaskMsgNode* row = nullptr;
        for (auto& r : messageNodeList)
            if (auto* m = r.get();
                m && m->newbieMissionData && m->newbieMissionData->id == actionClaimNewbieMissionReward->mission_id) {
                row = m;
                break;
            }
        TaskTabHelper::presentClaim(this, row, actionClaimNewbieMissionReward->rewardClaimed, lobbySceneController.get(),
                                    onClaimRewardCallback);
    }
}

void NewbieMissionController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    engine::Ref<NewbieMissionController> self(this);
    ActionBase* failed = &action;
    _lastFailed = failed;
    auto answer = std::make_shared<TaskTabHelper::PopupAnswer>([self, failed](PopupBaseControllerV2*, PopupButton b) {
        if (auto* s = self.get()) s->onRetryAnswer(failed, b);
    });
    // The popup holds its answer.
    action.ShowError(ErrorType::RETRY, errorMsg, answer);
}

void NewbieMissionController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (popup && _lastFailed && popup == _lastFailed->ErrorPopup()) onRetryAnswer(_lastFailed, button);
}

void NewbieMissionController::onRetryAnswer(ActionBase* action, PopupButton button) {
    if (!action || button != PopupButton::RIGHT) return;
    if (action == actionGetNewbieMissionList.get())
        GetNewbieMissionList();
    else if (action == actionClaimNewbieMissionReward.get())
        ClaimMessageReward(actionClaimNewbieMissionReward->mission_id);
}
