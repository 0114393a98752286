/*
 * Supports task list tabs from building the scrolling list to showing a claimed reward. Rows come
 * from the UI pool, are linked to their handlers, laid out, and later released back to the pool,
 * which undoes the link first. A claim passes through a guard that admits one request at a time
 * and holds the rows' buttons off until that same request ends. A failed request can raise a retry
 * popup, which is later matched back to the request that raised it. A redirect object is turned
 * into one lobby click.
 */
#include "rewards/TaskTabHelper.h"

#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "net/ActionBase.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/RewardClaimAnimation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "rewards/UI_TaskMsgNode.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

namespace {

// The redirect's value as an integer; none (logged) when it is not one.
std::optional<int32_t> taskTabInt(const Value& value, const std::string& key) {
    try {
        // ToInt signals a bad value by throwing; catching it here means malformed redirect data
        // costs only the click.
        return ObjectExtensions::ToInt(value);
    } catch (const std::exception& e) {
        engine::Log::warning("TaskTabHelper: the redirect \"" + key + "\" is no integer (" + value.dump() + "): " + e.what());
        return std::nullopt;
    }
}

}  // namespace

// The first key found in this order decides, even if the object holds several. A matched key whose
// value is no integer ends the chain too: no later key is tried and no click is made.
void TaskTabHelper::goFor(LobbySceneController* lobby, const std::shared_ptr<Value>& redirect) {
    if (!lobby || !redirect || !redirect->is_object()) return;
    const Value& r = *redirect;
    auto has = [&](const char* key) { return r.contains(key); };
    if (has("hero_summon")) {
        // The value counts tabs from one and the lobby from zero: 3 opens index 2, 1 opens index
        // 0, and 0 is clamped to index 0 as well.
        if (auto n = taskTabInt(r["hero_summon"], "hero_summon")) lobby->OnHeroSummonTabClick(std::max(0, *n - 1));
    } else if (has("constellation")) {
        lobby->OnConstellationClick();
    } else if (has("theme_type")) {
        if (auto n = taskTabInt(r["theme_type"], "theme_type")) lobby->OnThemeTypeClick(*n);
    } else if (has("theme")) {
        if (auto n = taskTabInt(r["theme"], "theme")) lobby->OnThemeClick(*n);
    } else if (has("hero_upgrade")) {
        // For this key and those below only its presence counts; the value is never read. Upgrade,
        // evolve and swallow share one click handler and differ by tab index 0, 1 and 2.
        lobby->OnHeroUpgradeTabClick(0);
    } else if (has("hero_evolve")) {
        lobby->OnHeroUpgradeTabClick(1);
    } else if (has("hero_swallow")) {
        lobby->OnHeroUpgradeTabClick(2);
    } else if (has("hero_merge")) {
        lobby->OnHeroMergeBtnClick();
    } else if (has("lobby")) {
        lobby->OnLobbyBtnClick();
    }
}

// The action must already be owned by a shared_ptr, as shared_from_this requires. Only the latest
// failure is remembered, so a second call makes failedFor stop recognising the first popup.
void TaskTabHelper::RetryPopups::show(ActionBase& action, const std::string& errorMsg, Answer answer) {
    std::shared_ptr<ActionBase> failed = action.shared_from_this();
    _lastFailed = failed;
    // The strong capture keeps the request alive until the popup is answered, while _lastFailed
    // alone would not. An empty answer is allowed and the press then does nothing here.
    auto popupAnswer = std::make_shared<PopupAnswer>([answer = std::move(answer), failed](PopupBaseControllerV2*, PopupButton b) {
        if (answer) answer(failed.get(), b);
    });
    // The popup holds its answer, and the answer the failed request.
    action.ShowError(ErrorType::RETRY, errorMsg, popupAnswer);
}

// Gives null for a null popup, for a request already destroyed, or for a popup that belongs to
// another request. The returned pointer owns nothing, so it is valid only while something else
// holds the request.
ActionBase* TaskTabHelper::RetryPopups::failedFor(PopupBaseControllerV2* popup) const {
    std::shared_ptr<ActionBase> failed = _lastFailed.lock();
    return popup && failed && popup == failed->ErrorPopup() ? failed.get() : nullptr;
}

bool TaskTabHelper::ClaimGuard::begin(const std::shared_ptr<ActionBase>& claim, const std::vector<UI_TaskMsgNode*>& rows) {
    if (!claim) return false;
    // The same claim may begin again, as on a retry. Returning before the loop keeps the list of
    // switched-off buttons from the first call.
    if (_claim == claim) return true;
    if (_claim) {
        DebugHelper::LogWarning("TaskTabHelper: a claim is still out; this press sends nothing");
        return false;
    }
    _claim = claim;
    for (UI_TaskMsgNode* row : rows) {
        gui::UIButton* b = row ? row->receiveButton.get() : nullptr;
        // Only buttons switched off here are recorded. With rows on, off, on, two are stored, and
        // end leaves the middle one off as it was.
        if (!b || !b->isEnabled()) continue;
        b->setIsEnabled(false);
        _switchedOff.emplace_back(b);
    }
    return true;
}

// A reply from any request but the current one is ignored, so it cannot release another claim's
// buttons. Comparing addresses is enough because _claim keeps the current request alive.
void TaskTabHelper::ClaimGuard::end(const ActionBase* claim) {
    if (!claim || claim != _claim.get()) return;
    _claim.reset();
    for (auto& b : _switchedOff)
        if (gui::UIButton* button = b.get()) button->setIsEnabled(true);
    _switchedOff.clear();
}

// Forgets the claim without switching buttons back on, unlike end. A reply arriving afterwards no
// longer matches and changes nothing.
void TaskTabHelper::ClaimGuard::clear() {
    _claim.reset();
    _switchedOff.clear();
}

// Needs a non-null root; the new view and grid are handed back through the two reference
// parameters.
void TaskTabHelper::buildList(engine::GameObject* root, engine::Ref<gui::UIScrollView>& scrollView,
                              engine::Ref<UIBetterGrid>& bGrid) {
    engine::GameObject* view = engine::GameObject::create("ScrollView", root->transform());
    auto* panel = view->addComponent<gui::UIPanel>();
    // Rows outside the clip region are switched off by the grid: room for a day's list.
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    panel->setBaseClipRegion(engine::Vector4(320, -700, 640, 1600));
    auto* scroll = view->addComponent<gui::UIScrollView>();
    scroll->movement = gui::UIScrollView::Movement::Vertical;
    scrollView = engine::Ref<gui::UIScrollView>(scroll);
    auto* grid = engine::GameObject::create("Grid", view->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Vertical;
    // place multiplies this height by the row index, so changing it also moves rows positioned
    // there.
    grid->cellHeight = 140;
    grid->cellWidth = 640;
    bGrid = engine::Ref<UIBetterGrid>(grid);
}

void TaskTabHelper::registerRowTemplate(const std::string& name, std::function<void(engine::GameObject*)> build) {
    // The first builder registered under a name stays; later calls with that name drop theirs, so
    // repeated set-up is harmless.
    if (!engine::Templates::has(name)) engine::Templates::registerTemplate(name, std::move(build));
}

// Null means the pool supplied nothing. Without a grid the object is returned but not reparented.
engine::GameObject* TaskTabHelper::spawnUnder(const std::shared_ptr<engine::PoolTemplate>& tpl, UIBetterGrid* grid) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
    if (!t) return nullptr;
    if (grid) WidgetHelper::AddChild(grid->gameObject(), t->gameObject());
    return t->gameObject();
}

void TaskTabHelper::logMissing(const std::string& missing) { DebugHelper::LogError(missing); }

void TaskTabHelper::place(UI_TaskMsgNode* row, int index, UIBetterGrid* grid) {
    const float cellHeight = grid ? grid->cellHeight : 0;
    // Rows run downwards: with a cell height of 140, index 0 sits at y 0 and index 3 at -420.
    // Without a grid the height is 0 and every row lands at the origin.
    row->transform()->setLocalPosition(engine::Vector3(0, -static_cast<float>(index) * cellHeight, 0));
}

bool TaskTabHelper::placeholderDue() {
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    // Missing tutorial data counts as unfinished, so the placeholder is due then too.
    return !tuto || !tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE);
}

UI_TaskMsgNode* TaskTabHelper::makePlaceholder(const std::shared_ptr<engine::PoolTemplate>& tpl, UIBetterGrid* grid,
                                               gui::UIScrollView* scrollView, const std::string& titleKey,
                                               const std::string& descKey, const std::string& detailKey) {
    auto* row = spawnRow<UI_TaskMsgNode>(tpl, grid, "TaskTabHelper: the row template has no task row");
    if (!row) return nullptr;
    if (auto* l = row->titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(titleKey));
    if (auto* l = row->msgLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(descKey));
    if (auto* l = row->rewardLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(detailKey));
    if (auto* i = row->icon.get()) {
        i->setSpriteName("item2");
        i->gameObject()->setActive(true);
    }
    if (auto* b = row->receiveButton.get()) {
        // Set explicitly because despawn does not reset the button, so a pooled row may return
        // with it disabled or hidden.
        b->setIsEnabled(true);
        b->gameObject()->setActive(true);
    }
    relayout(grid, scrollView);
    return row;
}

// The row must not be null. Keep the returned link and pass it to release: its tokens are what
// detach these handlers, and a reused row would otherwise still call them.
TaskTabHelper::RowLink TaskTabHelper::link(UI_TaskMsgNode* row, std::function<void(int, std::shared_ptr<Value>)> onReceive,
                                           std::function<void(int, std::shared_ptr<Value>)> onGo, gui::UIScrollView* scrollView) {
    RowLink l;
    l.row = engine::Ref<UI_TaskMsgNode>(row);
    l.receive = row->OnReceiveItem.subscribe(std::move(onReceive));
    l.go = row->OnGo.subscribe(std::move(onGo));
    if (auto* drag = row->dragScrollView.get()) drag->scrollView = engine::Ref<gui::UIScrollView>(scrollView);
    return l;
}

void TaskTabHelper::release(RowLink& link) {
    if (auto* r = link.row.get()) {
        // Unsubscribing comes before despawn, which empties link.row. A second release of the same
        // link finds no row and does nothing.
        r->OnReceiveItem.unsubscribe(link.receive);
        r->OnGo.unsubscribe(link.go);
    }
    despawn(link.row);
}

void TaskTabHelper::despawn(engine::Ref<UI_TaskMsgNode>& row) {
    if (auto* r = row.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, r->gameObject());
    row = engine::Ref<UI_TaskMsgNode>();
}

void TaskTabHelper::relayout(UIBetterGrid* grid, gui::UIScrollView* scrollView) {
    // The grid moves the rows first, so the scroll view resets against their new positions.
    if (grid) grid->Reposition();
    if (scrollView) scrollView->resetPosition();
}

// The callback runs exactly once on either path if it is set, but Claimed is called only when both
// a row and a reward bundle exist.
void TaskTabHelper::presentClaim(engine::MonoBehaviour* owner, UI_TaskMsgNode* row, const std::shared_ptr<Reward>& reward,
                                 LobbySceneController* lobby, const std::function<void()>& onClaimRewardCallback) {
    if (row && reward && reward->rewardDict) {
        gui::UISprite* icon = row->icon.get();
        engine::GameObject* startPt = row->startPt.get();
        engine::GameObject* endPt = row->endPt.get();
        const std::string sprite = icon ? icon->spriteName() : std::string();
        bool flying = false;
        engine::Vector3 at = icon ? icon->transform()->position() : engine::Vector3(0, 0, 0);
        // These two icons get a flying sprite: the effect position moves from the icon to the end
        // point, and the top bar routine receives 0.5 instead of 0.
        if (sprite == "MailItem001" || sprite == "MailGift001") {
            at = endPt ? endPt->transform()->position() : engine::Vector3(0, 0, 0);
            RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, reward, startPt, row->itemCellTemplate);
            flying = true;
        }
        // The routine needs an owner to run on; without one it is skipped, while the callback and
        // Claimed still follow.
        if (owner)
            owner->startRoutine(RewardClaimAnimation::waitForUpdateTopBar(reward, flying ? 0.5f : 0.0f, reward, at, at, at, 0.8f,
                                                                          engine::Ref<engine::GameObject>(startPt)));
        if (onClaimRewardCallback) onClaimRewardCallback();
        row->Claimed();
        return;
    }
    engine::Log::warning(row ? "TaskTabHelper: the claim reply carries no reward bundle; nothing plays"
                                : "TaskTabHelper: the claimed task is no longer listed; nothing plays");
    // With nothing to animate, the top bar is updated directly instead of through the routine.
    if (lobby) lobby->updateTopBar();
    if (onClaimRewardCallback) onClaimRewardCallback();
}
