/*
 * Requests the achievement list, shows it as rows in a scrolling grid and swaps a claimed row for
 * its successor with a slide. Enabling sends the list request, whose reply builds the rows; a
 * row's claim event sends a request of its own, and that reply plays the reward, then waits in a
 * coroutine before the rows change places. messageNodeList, _links and activeSequence together
 * describe the live rows, and reset() empties them when the object is disabled or despawned.
 * init() must run before anything is sent, since it makes the list request.
 */
#include "rewards/AchievementController.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "net/AchievementData.h"
#include "net/ActionClaimAchievementReward.h"
#include "net/ActionGetAchievementList.h"
#include "net/Reward.h"
#include "net/RewardClaimAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "rewards/UI_AchievementMsgNode.h"
#include "shell/LobbySceneController.h"
#include "ui/UIBetterGrid.h"

void AchievementController::registerRowTemplates() { TaskTabHelper::registerRowTemplate<UI_AchievementMsgNode>(); }

// The row template is registered first because the last step looks it up by name.
void AchievementController::buildTemplate(engine::GameObject* root) {
    registerRowTemplates();
    auto* c = root->addComponent<AchievementController>();
    TaskTabHelper::buildList(root, c->scrollView, c->bGrid);
    // A replacement row takes the claimed row's place, not the end of the column.
    if (auto* grid = c->bGrid.get()) {
        grid->sorting = UIBetterGrid::Sorting::Vertical;
        grid->cellHeight = UI_AchievementMsgNode::kRowHeight;
    }
    c->messageNodeTemplate = engine::PoolTemplate::registered(UI_AchievementMsgNode::kTemplateName);
}

// A non-null actionGetAchievementList doubles as the sign that init has run: onEnable,
// GetAchievementList and ClaimMessageReward do nothing without it. With a null lobby the camera
// reference stays as it was.
void AchievementController::init(LobbySceneController* lobby) {
    DebugHelper::Log("init: " + gameObject()->name());
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    if (lobby) uiCamera = lobby->uiCamera;
    actionGetAchievementList = std::make_shared<ActionGetAchievementList>();
    actionGetAchievementList->setParams(1, 0);
    TaskTabHelper::answerTo(*actionGetAchievementList, this);
    actionClaimAchievementReward.reset();
    _claimGuard.clear();
}

void AchievementController::onEnable() {
    if (!actionGetAchievementList) return;  // the template's first activation, before init
    DebugHelper::Log("AchievementController OnEnable: " + gameObject()->name());
    GetAchievementList();
}

// The rows do not survive a disable; the next onEnable requests the list again and its reply
// rebuilds them.
void AchievementController::onDisable() { reset(); }

void AchievementController::onDespawned() {
    DebugHelper::Log("AchievementController OnDespawned: " + gameObject()->name());
    reset();
}

// Takes both handlers off the row by the tokens kept in its link, so a pooled row no longer calls
// this controller. The erase invalidates the iterator, hence the immediate return.
void AchievementController::unlink(UI_AchievementMsgNode* row) {
    if (!row) return;
    for (auto it = _links.begin(); it != _links.end(); ++it)
        if (it->row.get() == row) {
            row->OnReceiveItem.unsubscribe(it->receive);
            row->OnGo.unsubscribe(it->go);
            _links.erase(it);
            return;
        }
}

void AchievementController::reset() {
    _claimGuard.clear();
    // Its end step pools the slid-out row and places the new one.
    if (auto s = std::move(activeSequence)) s->kill(true);
    if (auto* grid = bGrid.get()) {
        // The walk uses its own copy of the child list, so despawning a row cannot change the
        // vector under the loop.
        std::vector<engine::Transform*> children = grid->transform()->children();
        for (engine::Transform* child : children) {
            auto* row = child->gameObject()->getComponent<UI_AchievementMsgNode>();
            if (!row) continue;
            unlink(row);
            // This reaches only top-level tweens on the body; the slide's moves sit inside a
            // sequence, which is why activeSequence had to be ended above. The kill does not
            // complete the tween, it just stops it from moving a pooled row.
            if (auto* body = row->body.get()) tween::Tweens::kill(tween::TweenId(body->transform()));
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row->gameObject());
        }
    }
    _links.clear();
    messageNodeList.clear();
    // A claim reply switched the lobby's input off until its replacement, which will not
    // run now: the lobby must not stay without input.
    if (_pendingReplacements > 0) {
        _pendingReplacements = 0;
        enableInput(true);
    }
}

void AchievementController::GetAchievementList() {
    if (actionGetAchievementList) actionGetAchievementList->send();
}

// Spawns, fills and links one row, but leaves adding it to messageNodeList to the caller. Returns
// null when no row could be spawned.
UI_AchievementMsgNode* AchievementController::CreateAchievementMsgNode(const std::shared_ptr<AchievementData>& data) {
    auto* row = TaskTabHelper::spawnRow<UI_AchievementMsgNode>(
        messageNodeTemplate, bGrid.get(), "AchievementController: the row template has no achievement row");
    if (!row) return nullptr;
    row->init(data);
    // The handler holds a Ref instead of this, so an event arriving after the controller is gone
    // does nothing.
    engine::Ref<AchievementController> self(this);
    _links.push_back(TaskTabHelper::link(
        row,
        [self](int id, std::shared_ptr<Value>) {
            if (auto* s = self.get()) s->OnClaimReward(id);
        },
        [](int, std::shared_ptr<Value>) {}, scrollView.get()));
    return row;
}

void AchievementController::CreateAchievementMsgNodes(const std::vector<std::shared_ptr<AchievementData>>& list) {
    TaskTabHelper::placeRows(
        AchievementData::ordered(list), [this](const std::shared_ptr<AchievementData>& a) { return CreateAchievementMsgNode(a); },
        messageNodeList, bGrid.get(), scrollView.get());
}

void AchievementController::OnClaimReward(int mission_id) { ClaimMessageReward(mission_id); }

// The rows as base pointers for the claim guard, in list order; an entry is null where the row no
// longer exists.
std::vector<UI_TaskMsgNode*> AchievementController::claimRows() const {
    std::vector<UI_TaskMsgNode*> rows;
    for (const auto& r : messageNodeList) rows.push_back(r.get());
    return rows;
}

void AchievementController::ClaimMessageReward(int mission_id) {
    if (!actionGetAchievementList) return;  // before init
    // A request of its own per claim: its reply and its re-sends carry this claim's ids.
    auto claim = std::make_shared<ActionClaimAchievementReward>();
    TaskTabHelper::answerTo(*claim, this);
    claim->setParams({mission_id});
    // When the guard refuses, the new request is dropped unsent and actionClaimAchievementReward
    // keeps the earlier claim.
    if (!_claimGuard.begin(claim, claimRows())) return;
    actionClaimAchievementReward = claim;
    claim->send();
}

void AchievementController::actionSuccess(ActionBase& action) {
    if (&action == actionGetAchievementList.get()) {
        CreateAchievementMsgNodes(actionGetAchievementList->userAchievementList);
        return;
    }
    // Claims are recognised by type, not by comparing with actionClaimAchievementReward, which
    // holds just the latest one. The guard is released only after the reply has been handled.
    if (auto* claim = dynamic_cast<ActionClaimAchievementReward*>(&action)) {
        handleClaimReply(*claim);
        _claimGuard.end(claim);
    }
}

// Plays the reward for each claimed id that still has a row and schedules that row's replacement.
// The callback at the end runs once per reply, even if no row was found.
void AchievementController::handleClaimReply(ActionClaimAchievementReward& claim) {
    const std::vector<int32_t> ids = claim.achievementIdList;
    for (int32_t id : ids) {
        UI_AchievementMsgNode* row = nullptr;
        for (size_t i = 0; i < messageNodeList.size(); ++i) {
            UI_AchievementMsgNode* r = messageNodeList[i].get();
            if (r && r->achievementData && r->achievementData->id == id) {
                row = r;
                break;
            }
        }
        if (!row) {
            DebugHelper::LogWarning("AchievementController: the claimed achievement " + std::to_string(id) +
                                    " is no longer listed; nothing plays");
            continue;
        }
        std::shared_ptr<Reward> reward = claim.rewardClaimed;
        gui::UISprite* icon = row->icon.get();
        engine::GameObject* endPt = row->endPt.get();
        engine::Vector3 at = icon ? icon->transform()->position() : row->transform()->position();
        bool flying = false;
        const std::string sprite = icon ? icon->spriteName() : std::string();
        // For these two icons the reward starts from the end point, and both waits below take
        // their flying values, such as 0.5 instead of 0 for the top bar. That timing depends on
        // the icon alone, even when there is no reward.
        if (sprite == "MailItem001" || sprite == "MailGift001") {
            if (endPt) at = endPt->transform()->position();
            if (reward) RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, reward, row->startPt.get(), row->itemCellTemplate);
            flying = true;
        }
        startRoutine(RewardClaimAnimation::waitForUpdateTopBar(reward, flying ? 0.5f : 0.0f, reward, at, at, at, 0.8f,
                                                               row->startPt));
        // The count tells reset() that input is off on account of a waiting replacement and has to
        // be switched back on.
        ++_pendingReplacements;
        startRoutine(moveToLeft(engine::Ref<AchievementController>(this), flying ? kReplaceWaitFlying : kReplaceWait,
                                engine::Ref<UI_AchievementMsgNode>(row), claim.nextAchievementData));
        enableInput(false);
    }
    if (onClaimRewardCallback) onClaimRewardCallback();
}

// The parameters are taken by value because the coroutine outlives the call: references to the
// caller's temporaries would dangle after the wait. The controller and the row may both be gone by
// then, so each is checked again.
engine::Routine AchievementController::moveToLeft(engine::Ref<AchievementController> self, float timeToWait,
                                                  engine::Ref<UI_AchievementMsgNode> row,
                                                  std::shared_ptr<AchievementData> data) {
    co_await engine::WaitForSeconds(timeToWait);
    AchievementController* s = self.get();
    if (!s) co_return;
    // The row's place now: an earlier replacement may have moved it in the list.
    int idx = -1;
    for (size_t i = 0; i < s->messageNodeList.size(); ++i)
        if (row && s->messageNodeList[i].get() == row.get()) idx = static_cast<int>(i);
    // An index of -1, for a row no longer listed, is logged and ignored there. Its failure cases
    // return normally, so input is restored below either way.
    s->ClaimAndHandleNewAchievement(idx, data);
    if (s->_pendingReplacements > 0) --s->_pendingReplacements;
    s->enableInput(true);
}

void AchievementController::ClaimAndHandleNewAchievement(int idx, const std::shared_ptr<AchievementData>& data) {
    if (idx < 0 || messageNodeList.empty() || idx >= static_cast<int>(messageNodeList.size())) {
        DebugHelper::LogError("Fail to replace new Achievement.");
        return;
    }
    UI_AchievementMsgNode* old = messageNodeList[static_cast<size_t>(idx)].get();
    if (!old) {
        DebugHelper::LogError("Achievement Msg Node not found.");
        return;
    }
    old->Claimed();
    // A claimed row must not send another claim. Its link stays in _links until unlink() or
    // reset() removes it.
    if (auto l = std::find_if(_links.begin(), _links.end(), [old](const TaskTabHelper::RowLink& k) { return k.row.get() == old; });
        l != _links.end())
        old->OnReceiveItem.unsubscribe(l->receive);
    // With no successor the claimed row simply stays in the list and on screen.
    if (!data) return;

    messageNodeList.erase(messageNodeList.begin() + idx);
    gui::UIWidget* oldWidget = old->gameObject()->getComponent<gui::UIWidget>();
    gui::UIWidget* oldBody = old->body.get();
    // The slide distance comes from the row's own widget, else from its body, else it is 0, which
    // still leaves the 100 of margin.
    const float w = static_cast<float>(oldWidget ? oldWidget->width() : (oldBody ? oldBody->width() : 0));
    const float x0 = oldBody ? oldBody->transform()->localPosition().x : 0.0f;
    UI_AchievementMsgNode* row = CreateAchievementMsgNode(data);
    if (!row) {
        // The pool gave nothing: the claimed row stays listed where it was.
        messageNodeList.insert(messageNodeList.begin() + idx, engine::Ref<UI_AchievementMsgNode>(old));
        return;
    }
    // The new row sits exactly on the old one and only the bodies move. With w = 600 and x0 = 0,
    // the old body slides from 0 to -700 while the new one comes in from 700 to 0.
    row->transform()->setLocalPosition(old->transform()->localPosition());
    if (auto* b = row->body.get()) b->transform()->setLocalPosition(engine::Vector3(w + 100, 0, 0));
    // The new row goes to the end of the list although it shows in the old one's place: replacing
    // A in [A, B, C] gives [B, C, A2]. List order is therefore not column order, and indexes must
    // be looked up afresh.
    messageNodeList.emplace_back(row);

    // activeSequence holds one slide, so an earlier one is jumped to its end first; that runs its
    // completion step, which pools its old row.
    if (auto running = std::move(activeSequence)) running->kill(true);
    auto seq = tween::Sequence::create();
    if (oldBody) seq->append(tween::localMoveX(oldBody->transform(), x0 - (w + 100), kSlideSeconds));
    if (auto* b = row->body.get()) seq->insert(kSlideInDelay, tween::localMoveX(b->transform(), x0, kSlideSeconds));
    engine::Ref<AchievementController> self(this);
    engine::Ref<UI_AchievementMsgNode> oldRef(old), newRef(row);
    // The old row is unlinked before it is pooled, so its next use starts without these handlers.
    // Each Ref is checked on its own: the old row is still despawned if the controller has gone.
    seq->onComplete([self, oldRef, newRef] {
        if (auto* o = oldRef.get()) {
            if (auto* s = self.get()) s->unlink(o);
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, o->gameObject());
        }
        if (auto* n = newRef.get())
            if (auto* b = n->body.get()) b->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
        if (auto* s = self.get())
            if (auto* grid = s->bGrid.get()) grid->Reposition();
    });
    activeSequence = seq;
}

// The back key flag is static, so it is switched even when there is no camera.
void AchievementController::enableInput(bool enable) {
    if (auto* camera = uiCamera.get()) {
        camera->useMouse = enable;
        camera->useTouch = enable;
    }
    LobbySceneController::enableBackKey = enable;
}

void AchievementController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    engine::Ref<AchievementController> self(this);
    _retryPopups.show(action, errorMsg, [self](ActionBase* failed, PopupButton b) {
        if (auto* s = self.get()) s->onRetryAnswer(failed, b);
    });
}

// A second way to the same answer as the callback in actionFail; here the failed request is found
// from its popup.
void AchievementController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (ActionBase* failed = _retryPopups.failedFor(popup)) onRetryAnswer(failed, button);
}

// RIGHT sends the failed request again; any other button gives it up.
void AchievementController::onRetryAnswer(ActionBase* action, PopupButton button) {
    if (!action) return;
    if (button != PopupButton::RIGHT) {
        _claimGuard.end(action);  // the claim is given up: the other buttons come back
        return;
    }
    if (action == actionGetAchievementList.get()) {
        GetAchievementList();
        return;
    }
    auto* claim = dynamic_cast<ActionClaimAchievementReward*>(action);
    if (!claim) return;
    // The failed claim itself again, with its own ids; the pressed buttons stay disabled meanwhile.
    if (!_claimGuard.begin(action->shared_from_this(), claimRows())) return;
    claim->setParams(claim->achievementIdList);
    claim->send();
}
