#include "rewards/DailyMissionController.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "net/ActionClaimDailyMissionReward.h"
#include "net/ActionClaimPaymentBonus.h"
#include "net/ActionGetDailyMissionList.h"
#include "net/DailyMissionData.h"
#include "net/ErrorType.h"
#include "net/PaymentBonusData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "rewards/UI_DailyMissionMsgNode.h"
#include "rewards/UI_PaymentBonusMsgNode.h"
#include "shell/LobbySceneController.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

void DailyMissionController::registerRowTemplates() {
    if (!engine::Templates::has(UI_DailyMissionMsgNode::kTemplateName))
        engine::Templates::registerTemplate(UI_DailyMissionMsgNode::kTemplateName, UI_DailyMissionMsgNode::buildTemplate);
    if (!engine::Templates::has(UI_PaymentBonusMsgNode::kTemplateName))
        engine::Templates::registerTemplate(UI_PaymentBonusMsgNode::kTemplateName, UI_PaymentBonusMsgNode::buildTemplate);
}

void DailyMissionController::buildTemplate(engine::GameObject* root) {
    registerRowTemplates();
    auto* c = root->addComponent<DailyMissionController>();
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
    c->messageNodeTemplate = engine::PoolTemplate::registered(UI_DailyMissionMsgNode::kTemplateName);
    c->paymentBonusNodeTemplate = engine::PoolTemplate::registered(UI_PaymentBonusMsgNode::kTemplateName);
}

void DailyMissionController::init(LobbySceneController* lobby) {
    DebugHelper::Log("init: " + gameObject()->name());
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    if (TaskTabHelper::placeholderDue()) {
        UI_TaskMsgNode* row = TaskTabHelper::makePlaceholder(
            messageNodeTemplate, bGrid.get(), scrollView.get(), "[[common_tuto_daily_mission_reward_title]]",
            "[[common_tuto_daily_mission_reward_desc]]", "[[common_tuto_daily_mission_reward_detail]]");
        dailyMissionTutoNode = engine::Ref<UI_TaskMsgNode>(row);
    }
    engine::Ref<DailyMissionController> self(this);
    auto fail = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    actionGetDailyMissionList = std::make_shared<ActionGetDailyMissionList>();
    actionGetDailyMissionList->setParams();
    actionGetDailyMissionList->setCallback(self);
    actionGetDailyMissionList->actionFailCallback = fail;
    actionClaimDailyMissionReward = std::make_shared<ActionClaimDailyMissionReward>();
    actionClaimDailyMissionReward->setCallback(self);
    actionClaimDailyMissionReward->actionFailCallback = fail;
    actionClaimPaymentBonus = std::make_shared<ActionClaimPaymentBonus>();
    actionClaimPaymentBonus->setCallback(self);
    actionClaimPaymentBonus->actionFailCallback = fail;
}

void DailyMissionController::onEnable() {
    if (!actionGetDailyMissionList) return;  // the template's first activation, before init
    DebugHelper::Log("DailyMissionController OnEnable: " + gameObject()->name());
    GetDailyMissionList();
}

void DailyMissionController::onDisable() { reset(); }

void DailyMissionController::onDespawned() {
    DebugHelper::Log("DailyMissionController OnDespawned: " + gameObject()->name());
    reset();
}

void DailyMissionController::reset() {
    for (auto& l : _bonusLinks) TaskTabHelper::release(l);
    _bonusLinks.clear();
    paymentBonusNodeList.clear();
    for (auto& l : _missionLinks) TaskTabHelper::release(l);
    _missionLinks.clear();
    messageNodeList.clear();
    TaskTabHelper::despawn(dailyMissionTutoNode);
}

void DailyMissionController::GetDailyMissionList() {
    if (actionGetDailyMissionList) actionGetDailyMissionList->send();
}

UI_DailyMissionMsgNode* DailyMissionController::CreateMissionMsgNodes(const std::shared_ptr<DailyMissionData>& mission) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, messageNodeTemplate);
    if (!t) return nullptr;
    if (auto* grid = bGrid.get()) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
    auto* row = t->gameObject()->getComponent<UI_DailyMissionMsgNode>();
    if (!row) {
        DebugHelper::LogError("DailyMissionController: the mission template has no mission row");
        return nullptr;
    }
    row->init(mission);
    engine::Ref<DailyMissionController> self(this);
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

void DailyMissionController::CreateMissionMsgNodes(const std::vector<std::shared_ptr<DailyMissionData>>& missions) {
    const float cellHeight = bGrid ? bGrid->cellHeight : 0;
    int i = 0;
    for (const auto& mission : DailyMissionData::ordered(missions)) {
        UI_DailyMissionMsgNode* row = CreateMissionMsgNodes(mission);
        if (!row) continue;
        row->transform()->setLocalPosition(engine::Vector3(0, -static_cast<float>(i) * cellHeight, 0));
        messageNodeList.emplace_back(row);
        ++i;
    }
    TaskTabHelper::relayout(bGrid.get(), scrollView.get());
}

void DailyMissionController::CreatePaymentBonusMsgNodes(const std::vector<std::shared_ptr<PaymentBonusData>>& bonuses) {
    engine::Ref<DailyMissionController> self(this);
    for (const auto& bonus : PaymentBonusData::ordered(bonuses)) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, paymentBonusNodeTemplate);
        if (!t) continue;
        if (auto* grid = bGrid.get()) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
        auto* row = t->gameObject()->getComponent<UI_PaymentBonusMsgNode>();
        if (!row) {
            DebugHelper::LogError("DailyMissionController: the payment-bonus template has no payment-bonus row");
            continue;
        }
        row->init(bonus);
        _bonusLinks.push_back(TaskTabHelper::link(
            row,
            [self](int id, std::shared_ptr<Value> r) {
                if (auto* s = self.get()) s->OnClaimPaymentBonus(id, std::move(r));
            },
            [self](int id, std::shared_ptr<Value> r) {
                if (auto* s = self.get()) s->OnGoForPayment(id, std::move(r));
            },
            scrollView.get()));
        paymentBonusNodeList.emplace_back(row);
    }
    TaskTabHelper::relayout(bGrid.get(), scrollView.get());
}

void DailyMissionController::OnClaimReward(int missionId, std::shared_ptr<Value>) { ClaimMessageReward(missionId); }

void DailyMissionController::ClaimMessageReward(int missionId) {
    if (!actionClaimDailyMissionReward) return;
    actionClaimDailyMissionReward->setParams(missionId);
    actionClaimDailyMissionReward->send();
}

void DailyMissionController::OnClaimPaymentBonus(int paymentBonusId, std::shared_ptr<Value>) {
    ClaimPaymentBonusMessageReward(paymentBonusId);
}

void DailyMissionController::ClaimPaymentBonusMessageReward(int paymentBonusId) {
    if (!actionClaimPaymentBonus) return;
    actionClaimPaymentBonus->setParams(paymentBonusId);
    actionClaimPaymentBonus->send();
}

void DailyMissionController::OnGoForReward(int, std::shared_ptr<Value> incompleteRedirectDict) {
    TaskTabHelper::goFor(lobbySceneController.get(), incompleteRedirectDict);
}

void DailyMissionController::OnGoForPayment(int, std::shared_ptr<Value>) {
    if (auto* lobby = lobbySceneController.get()) lobby->OnShopLayerBtnClick();
}

void DailyMissionController::actionSuccess(ActionBase& action) {
    if (&action == actionGetDailyMissionList.get()) {
        CreatePaymentBonusMsgNodes(actionGetDailyMissionList->paymentBonusList);
        CreateMissionMsgNodes(actionGetDailyMissionList->userMissionList);
        TaskTabHelper::relayout(bGrid.get(), scrollView.get());
        return;
    }
    if (&action == actionClaimDailyMissionReward.get()) {
        UI_TaskMsgNode* row = nullptr;
        for (auto& r : messageNodeList)
            if (auto* m = r.get(); m && m->dailyMissionData && m->dailyMissionData->id == actionClaimDailyMissionReward->mission_id) {
                row = m;
                break;
            }
        TaskTabHelper::presentClaim(this, row, actionClaimDailyMissionReward->rewardClaimed, lobbySceneController.get(),
                                    onClaimRewardCallback);
        return;
    }
    if (&action == actionClaimPaymentBonus.get()) {
        UI_TaskMsgNode* row = nullptr;
        for (auto& r : paymentBonusNodeList)
            if (auto* m = r.get();
                m && m->paymentBonusData && m->paymentBonusData->paymentBonusID == actionClaimPaymentBonus->payment_bonus_id) {
                row = m;
                break;
            }
        TaskTabHelper::presentClaim(this, row, actionClaimPaymentBonus->rewardClaimed, lobbySceneController.get(),
                                    onClaimRewardCallback);
    }
}

void DailyMissionController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    engine::Ref<DailyMissionController> self(this);
    ActionBase* failed = &action;
    _lastFailed = failed;
    auto answer = std::make_shared<TaskTabHelper::PopupAnswer>([self, failed](PopupBaseControllerV2*, PopupButton b) {
        if (auto* s = self.get()) s->onRetryAnswer(failed, b);
    });
    // The popup holds its answer.
    action.ShowError(ErrorType::RETRY, errorMsg, answer);
}

void DailyMissionController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (popup && _lastFailed && popup == _lastFailed->ErrorPopup()) onRetryAnswer(_lastFailed, button);
}

void DailyMissionController::onRetryAnswer(ActionBase* action, PopupButton button) {
    if (!action || button != PopupButton::RIGHT) return;
    if (action == actionGetDailyMissionList.get()) {
        GetDailyMissionList();
    } else if (action == actionClaimDailyMissionReward.get()) {
        ClaimMessageReward(actionClaimDailyMissionReward->mission_id);
    } else if (action == actionClaimPaymentBonus.get()) {
        // Decision: the bonus claim's retry re-sends it with the same id, as the mission claims do.
        ClaimPaymentBonusMessageReward(actionClaimPaymentBonus->payment_bonus_id);
    }
}
