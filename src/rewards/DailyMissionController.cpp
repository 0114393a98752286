/*
 * Builds the list of payment-bonus rows followed by daily-mission rows and turns presses on them
 * into requests or lobby screens. init prepares the list request, onEnable sends it, and its reply
 * in actionSuccess spawns the rows, which reset takes away again. A claim press creates a request
 * that _claimGuard must accept before it is sent; the reply or a declined retry ends that hold.
 * Replies look for their row by id among the rows listed at that moment, so a claim may outlive
 * its row.
 */
#include "rewards/DailyMissionController.h"

#include "foundation/DebugHelper.h"
#include "net/ActionClaimDailyMissionReward.h"
#include "net/ActionClaimPaymentBonus.h"
#include "net/ActionGetDailyMissionList.h"
#include "net/DailyMissionData.h"
#include "net/PaymentBonusData.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIScrollView.h"
#include "rewards/UI_DailyMissionMsgNode.h"
#include "rewards/UI_PaymentBonusMsgNode.h"
#include "shell/LobbySceneController.h"
#include "ui/UIBetterGrid.h"

void DailyMissionController::registerRowTemplates() {
    TaskTabHelper::registerRowTemplate<UI_DailyMissionMsgNode>();
    TaskTabHelper::registerRowTemplate<UI_PaymentBonusMsgNode>();
}

void DailyMissionController::buildTemplate(engine::GameObject* root) {
    // The two lookups by kTemplateName at the end of this method need the row templates registered
    // first.
    registerRowTemplates();
    auto* c = root->addComponent<DailyMissionController>();
    TaskTabHelper::buildList(root, c->scrollView, c->bGrid);
    c->messageNodeTemplate = engine::PoolTemplate::registered(UI_DailyMissionMsgNode::kTemplateName);
    c->paymentBonusNodeTemplate = engine::PoolTemplate::registered(UI_PaymentBonusMsgNode::kTemplateName);
}

// Has to run before the tab is enabled for real: the request created here doubles as the
// "initialised" mark that onEnable and both claim methods test.
void DailyMissionController::init(LobbySceneController* lobby) {
    DebugHelper::Log("init: " + gameObject()->name());
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    // The placeholder is made here and not in onEnable, so once reset has despawned it, showing
    // the tab again does not bring it back.
    if (TaskTabHelper::placeholderDue()) {
        UI_TaskMsgNode* row = TaskTabHelper::makePlaceholder(
            messageNodeTemplate, bGrid.get(), scrollView.get(), "[[common_tuto_daily_mission_reward_title]]",
            "[[common_tuto_daily_mission_reward_desc]]", "[[common_tuto_daily_mission_reward_detail]]");
        dailyMissionTutoNode = engine::Ref<UI_TaskMsgNode>(row);
    }
    actionGetDailyMissionList = std::make_shared<ActionGetDailyMissionList>();
    actionGetDailyMissionList->setParams();
    TaskTabHelper::answerTo(*actionGetDailyMissionList, this);
    // Claims kept from an earlier opening are dropped, so these two pointers stay null until a
    // claim is sent.
    actionClaimDailyMissionReward.reset();
    actionClaimPaymentBonus.reset();
    _claimGuard.clear();
}

void DailyMissionController::onEnable() {
    if (!actionGetDailyMissionList) return;  // the template's first activation, before init
    DebugHelper::Log("DailyMissionController OnEnable: " + gameObject()->name());
    GetDailyMissionList();
}

// Hiding and despawning both end in reset, so it may run twice in a row; the second run finds the
// vectors empty.
void DailyMissionController::onDisable() { reset(); }

void DailyMissionController::onDespawned() {
    DebugHelper::Log("DailyMissionController OnDespawned: " + gameObject()->name());
    reset();
}

// Releases the links before emptying the row lists. A claim already sent is not cancelled: its
// reply still reaches actionSuccess, which then finds no row.
void DailyMissionController::reset() {
    _claimGuard.clear();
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

// Spawns and links one row without adding it to messageNodeList; the overload for a whole list
// hands that vector to placeRows.
UI_DailyMissionMsgNode* DailyMissionController::CreateMissionMsgNodes(const std::shared_ptr<DailyMissionData>& mission) {
    auto* row = TaskTabHelper::spawnRow<UI_DailyMissionMsgNode>(
        messageNodeTemplate, bGrid.get(), "DailyMissionController: the mission template has no mission row");
    if (!row) return nullptr;
    row->init(mission);
    // The link is kept so that reset can release it; it carries the row's claim and go handlers.
    _missionLinks.push_back(TaskTabHelper::link(row, this, &DailyMissionController::OnClaimReward,
                                                &DailyMissionController::OnGoForReward, scrollView.get()));
    return row;
}

void DailyMissionController::CreateMissionMsgNodes(const std::vector<std::shared_ptr<DailyMissionData>>& missions) {
    TaskTabHelper::placeRows(
        DailyMissionData::ordered(missions),
        [this](const std::shared_ptr<DailyMissionData>& m) { return CreateMissionMsgNodes(m); }, messageNodeList,
        bGrid.get(), scrollView.get());
}

void DailyMissionController::CreatePaymentBonusMsgNodes(const std::vector<std::shared_ptr<PaymentBonusData>>& bonuses) {
    for (const auto& bonus : PaymentBonusData::ordered(bonuses)) {
        auto* row = TaskTabHelper::spawnRow<UI_PaymentBonusMsgNode>(
            paymentBonusNodeTemplate, bGrid.get(),
            "DailyMissionController: the payment-bonus template has no payment-bonus row");
        // A bonus whose row cannot be spawned is skipped, and the bonuses after it are still
        // listed.
        if (!row) continue;
        row->init(bonus);
        _bonusLinks.push_back(TaskTabHelper::link(row, this, &DailyMissionController::OnClaimPaymentBonus,
                                                  &DailyMissionController::OnGoForPayment, scrollView.get()));
        paymentBonusNodeList.emplace_back(row);
    }
    TaskTabHelper::relayout(bGrid.get(), scrollView.get());
}

void DailyMissionController::OnClaimReward(int missionId, std::shared_ptr<Value>) { ClaimMessageReward(missionId); }

// Gathers mission and bonus rows together, because one claim of either kind blocks both kinds. The
// placeholder is not in these lists and so is not included.
std::vector<UI_TaskMsgNode*> DailyMissionController::claimRows() const {
    std::vector<UI_TaskMsgNode*> rows;
    for (const auto& r : messageNodeList) rows.push_back(r.get());
    for (const auto& r : paymentBonusNodeList) rows.push_back(r.get());
    return rows;
}

void DailyMissionController::ClaimMessageReward(int missionId) {
    if (!actionGetDailyMissionList) return;  // before init
    // A request of its own per claim: its reply and its re-sends carry this claim's id.
    auto claim = std::make_shared<ActionClaimDailyMissionReward>();
    TaskTabHelper::answerTo(*claim, this);
    claim->setParams(missionId);
    // A refused claim is dropped unsent. The field is assigned after this test, so it keeps
    // pointing at the claim that was really sent.
    if (!_claimGuard.begin(claim, claimRows())) return;
    actionClaimDailyMissionReward = claim;
    claim->send();
}

void DailyMissionController::OnClaimPaymentBonus(int paymentBonusId, std::shared_ptr<Value>) {
    ClaimPaymentBonusMessageReward(paymentBonusId);
}

void DailyMissionController::ClaimPaymentBonusMessageReward(int paymentBonusId) {
    if (!actionGetDailyMissionList) return;  // before init
    auto claim = std::make_shared<ActionClaimPaymentBonus>();
    TaskTabHelper::answerTo(*claim, this);
    claim->setParams(paymentBonusId);
    // This is the same guard the mission claims use, so a bonus claim is refused while a mission
    // claim is out, and the other way round.
    if (!_claimGuard.begin(claim, claimRows())) return;
    actionClaimPaymentBonus = claim;
    claim->send();
}

void DailyMissionController::OnGoForReward(int, std::shared_ptr<Value> incompleteRedirectDict) {
    TaskTabHelper::goFor(lobbySceneController.get(), incompleteRedirectDict);
}

// Both arguments go unused: an unfinished bonus leads to the shop whatever its id.
void DailyMissionController::OnGoForPayment(int, std::shared_ptr<Value>) {
    if (auto* lobby = lobbySceneController.get()) lobby->OnShopLayerBtnClick();
}

// The list request is recognised by address, since init makes one and keeps it. Claims are
// recognised by type, since several may have been created and an older one can still answer.
void DailyMissionController::actionSuccess(ActionBase& action) {
    if (&action == actionGetDailyMissionList.get()) {
        // Bonuses go first because rows are parented in the order they are spawned, which puts
        // them above the missions.
        CreatePaymentBonusMsgNodes(actionGetDailyMissionList->paymentBonusList);
        CreateMissionMsgNodes(actionGetDailyMissionList->userMissionList);
        TaskTabHelper::relayout(bGrid.get(), scrollView.get());
        return;
    }
    if (auto* claim = dynamic_cast<ActionClaimDailyMissionReward*>(&action)) {
        UI_TaskMsgNode* row = nullptr;
        // The claim carries an id and no row pointer, so the row is searched now. If the tab was
        // hidden meanwhile the list is empty and row stays null; presentClaim is called all the
        // same.
        for (auto& r : messageNodeList)
            if (auto* m = r.get(); m && m->dailyMissionData && m->dailyMissionData->id == claim->mission_id) {
                row = m;
                break;
            }
        TaskTabHelper::presentClaim(this, row, claim->rewardClaimed, lobbySceneController.get(), onClaimRewardCallback);
        _claimGuard.end(claim);
        return;
    }
    if (auto* claim = dynamic_cast<ActionClaimPaymentBonus*>(&action)) {
        UI_TaskMsgNode* row = nullptr;
        for (auto& r : paymentBonusNodeList)
            if (auto* m = r.get(); m && m->paymentBonusData && m->paymentBonusData->paymentBonusID == claim->payment_bonus_id) {
                row = m;
                break;
            }
        TaskTabHelper::presentClaim(this, row, claim->rewardClaimed, lobbySceneController.get(), onClaimRewardCallback);
        _claimGuard.end(claim);
    }
}

void DailyMissionController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // The popup's answer can come after this controller is gone, so the callback holds a Ref and
    // checks it instead of capturing this.
    engine::Ref<DailyMissionController> self(this);
    _retryPopups.show(action, errorMsg, [self](ActionBase* failed, PopupButton b) {
        if (auto* s = self.get()) s->onRetryAnswer(failed, b);
    });
}

void DailyMissionController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (ActionBase* failed = _retryPopups.failedFor(popup)) onRetryAnswer(failed, button);
}

void DailyMissionController::onRetryAnswer(ActionBase* action, PopupButton button) {
    if (!action) return;
    auto* missionClaim = dynamic_cast<ActionClaimDailyMissionReward*>(action);
    auto* bonusClaim = dynamic_cast<ActionClaimPaymentBonus*>(action);
    if (button != PopupButton::RIGHT) {
        _claimGuard.end(action);  // the claim is given up: the other buttons come back
        return;
    }
    // Asking for the list again does not pass through the claim guard.
    if (action == actionGetDailyMissionList.get()) {
        GetDailyMissionList();
        return;
    }
    // Past this point exactly one of the two pointers is set, which the choice of send at the end
    // relies on.
    if (!missionClaim && !bonusClaim) return;
    // The failed claim itself again, with its own id (a bonus claim too, by decision).
    if (!_claimGuard.begin(action->shared_from_this(), claimRows())) return;
    if (missionClaim)
        missionClaim->send();
    else
        bonusClaim->send();
}
