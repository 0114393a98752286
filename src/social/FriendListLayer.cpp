/*
 * Runs the friends screen, in which three tabs show friends, incoming requests and sent
 * invitations, each with its own grid, scroll view, player list and row list but all sharing one
 * filter. A list reply is split into the three player lists, and rebuildTab then turns each list
 * into pooled rows whose buttons lead back into the layer. Removing a friend or cancelling an
 * invitation goes through a confirm popup, takes the row away at once and keeps the request in a
 * posting list until its reply comes. While such requests are pending, hiding and reloading are
 * put off to a routine that polls every frame. The tab index, the order of the toggles and the Tab
 * enum have to agree, because the code casts between them.
 */
#include "social/FriendListLayer.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "heroes/FilterHelper.h"
#include "heroes/FilterViewController.h"
#include "net/ActionAcceptInvite.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionCancelInviteFriend.h"
#include "net/ActionDeleteFriend.h"
#include "net/ActionFriendList.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "net/ResponseParserHelper.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "social/FriendRequestConfirmLayer.h"
#include "social/UI_FriendListNode.h"
#include "social/UserFriendFilterController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetSet.h"

// --- opening, showing, hiding ----------------------------------------------------------

void FriendListLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null when the info is of another type, and the layer then keeps the lobby
    // controller it already had.
    layerInfo = std::dynamic_pointer_cast<FriendListLayerInfo>(info);
    if (layerInfo) lobbySceneController = layerInfo->lobbySceneController;
    // The first Show after init fetches the list; later shows reuse the rows until init runs
    // again.
    reloadOnShow = true;
    postingDeleteFriendActionList.clear();
    postingCancelInviteFriendList.clear();
    postedDeleteFriendAccountIdList.clear();
    postedCancelInviteAccountIdList.clear();
    updateRedIcon();
    WidgetSet::setText(amountLabel, gui::Localization::get("[[common_amount]]"));
    WidgetSet::setText(sortLabel, gui::Localization::get("[[common_sort]]"));
    WidgetSet::setText(tabFrdListLabel, gui::Localization::get("[[common_frd_list]]"));
    WidgetSet::setText(tabFrdRequestLabel, gui::Localization::get("[[common_frd_request]]"));
    WidgetSet::setText(tabFrdInvitedLabel, gui::Localization::get("[[common_frd_invited]]"));
    _shopFriendProduct = FriendListRules::friendLimitProduct();
    // Finishing the filter dialog rebuilds nothing here. It raises a flag that onTabChange reads
    // the next time a tab is switched on.
    if (auto* f = filter.get()) {
        engine::Ref<FriendListLayer> self(this);
        f->OnComplete = [self] {
            if (auto* s = self.get()) s->filterChanged = true;
        };
    }
}

// Shows the layer and switches on the tab that was open when it was last hidden. On the first show
// the lists are still empty, so onTabChange finds nothing to animate and the slide-in starts from
// the list reply instead.
void FriendListLayer::Show() {
    AssignTransition(lobbySceneController.get());
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    if (reloadOnShow) {
        onReloadFriendList();
        reloadOnShow = false;
    }
    // From here on one tab has to stay on, so tapping the active tab cannot leave the screen
    // without content. afterHide lifts this rule again.
    for (auto& t : tabs)
        if (auto* toggle = t.get()) toggle->optionCanBeNone = false;
    // tabIdx is -1 when no tab was on at the last hide, so the range check comes before the cast
    // to an unsigned index.
    if (tabIdx >= 0 && static_cast<size_t>(tabIdx) < tabs.size())
        if (auto* toggle = tabs[static_cast<size_t>(tabIdx)].get()) toggle->setValue(true);
}

// Hides at once when nothing is pending. Otherwise the routine finishes the hide later, and the
// flag keeps repeated calls from starting a second routine.
void FriendListLayer::Hide() {
    if (hasPending()) {
        if (!waitingToHide_) {
            waitingToHide_ = true;
            startRoutine(WaitAPICallFinish(engine::Ref<FriendListLayer>(this)));
        }
        return;
    }
    Layer::Hide();
    afterHide();
}

// The common end of both ways to hide, the direct one and the one after a wait. It runs after
// Layer::Hide and leaves the layer ready for the next Show.
void FriendListLayer::afterHide() {
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    // This has to be read before the toggles are switched off below, or the result would be -1 and
    // the next show would not know which tab to open.
    tabIdx = selectedTab();
    // With the flags cleared, each tab plays its slide-in again when it is next opened, and the
    // request and invitation tabs rebuild their rows as well.
    _showTab1AnimatinoPlayed = _showTab2AnimatinoPlayed = _showTab3AnimatinoPlayed = false;
    PopupGManager::DespawnPopup(_removeFriendPopupController);
    PopupGManager::DespawnPopup(_cancelInvitedPopupController);
    // The tabs are switched off while hidden, so the next show switches one on again.
    for (auto& t : tabs)
        if (auto* toggle = t.get()) {
            // Having no tab on must be allowed first, since the group would otherwise hold on to
            // its last active toggle.
            toggle->optionCanBeNone = true;
            toggle->setValue(false);
        }
}

// Takes the layer as a Ref and not through this, because the layer may be gone by the time a later
// frame resumes the routine. The loop ends either when nothing is pending or when the layer no
// longer exists.
engine::Routine FriendListLayer::WaitAPICallFinish(engine::Ref<FriendListLayer> self) {
    Loading::Show();
    DebugHelper::Log("WaitAllRequestFinish");
    while (self && self->hasPending()) co_await engine::NextFrame{};
    // The loading display is closed before the layer is checked, so it also goes away when the
    // layer has disappeared during the wait.
    Loading::Hide();
    DebugHelper::Log("No pending request, escape!");
    auto* s = self.get();
    if (!s) co_return;
    s->waitingToHide_ = false;
    // Calls the base class directly. Going through Hide() would test for pending requests again
    // and could start another wait.
    s->Layer::Hide();
    s->afterHide();
}

// The counterpart of WaitAPICallFinish for reloading: the same wait, but it ends in a new list
// request and leaves the layer shown.
engine::Routine FriendListLayer::WaitAPICallFinishForReload(engine::Ref<FriendListLayer> self) {
    Loading::Show();
    DebugHelper::Log("WaitAllRequestFinishForReload");
    while (self && self->hasPending()) co_await engine::NextFrame{};
    Loading::Hide();
    DebugHelper::Log("No pending request, escape!");
    auto* s = self.get();
    if (!s) co_return;
    s->waitingToReload_ = false;
    s->reloadNewFriendList();
}

// Gives the index of the first toggle that is on, or -1 when none is. The index doubles as a Tab
// value, for example 1 for the request tab, so the toggles must be stored in enum order.
int FriendListLayer::selectedTab() const {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (auto* t = tabs[i].get(); t && t->value()) return static_cast<int>(i);
    return -1;
}

// Returns the rows to the pool and forgets players, requests and popups, so that a layer taken
// from the pool again starts empty. It does not touch reloadOnShow, which init sets.
void FriendListLayer::reset() {
    _showTab1AnimatinoPlayed = _showTab2AnimatinoPlayed = _showTab3AnimatinoPlayed = false;
    despawnRows(_friendNodeList);
    despawnRows(_friendRequestNodeList);
    despawnRows(_friendInvitedNodeList);
    _friendList.clear();
    _friendRequestList.clear();
    _friendInvitedList.clear();
    postingDeleteFriendActionList.clear();
    postingCancelInviteFriendList.clear();
    postedDeleteFriendAccountIdList.clear();
    postedCancelInviteAccountIdList.clear();
    PopupGManager::DespawnPopup(_removeFriendPopupController);
    PopupGManager::DespawnPopup(_cancelInvitedPopupController);
}

void FriendListLayer::onDespawned() { reset(); }

// A wait that is still open has shown the loading display, so it is closed here. Clearing both
// flags lets a later hide or reload start a fresh wait.
void FriendListLayer::onDisable() {
    if (waitingToHide_ || waitingToReload_) Loading::Hide();
    waitingToHide_ = false;
    waitingToReload_ = false;
}

// --- the list --------------------------------------------------------------------------

void FriendListLayer::onReloadFriendList() {
    // A list fetched while a removal is still under way could bring back a player whose row is
    // already gone, so the fetch waits for the replies. Several calls during the wait lead to one
    // reload.
    if (hasPending()) {
        if (!waitingToReload_) {
            waitingToReload_ = true;
            startRoutine(WaitAPICallFinishForReload(engine::Ref<FriendListLayer>(this)));
        }
        return;
    }
    reloadNewFriendList();
}

// Clears the rows right away but keeps the three player lists. If the reply turns out to be
// unusable, actionSuccess can rebuild the rows from them.
void FriendListLayer::reloadNewFriendList() {
    despawnRows(_friendNodeList);
    despawnRows(_friendRequestNodeList);
    despawnRows(_friendInvitedNodeList);
    auto action = std::make_shared<ActionFriendList>();
    action->setCallback(engine::Ref<FriendListLayer>(this));
    action->setParams(true, true, false, 0, -1);
    action->send();
}

// Gathers what belongs to one tab so that the other methods need no branch per tab. The pointers
// lead into this layer's own fields, so writing through players, rows or played changes the layer.
// A value outside the enum is treated as the friends tab.
FriendListLayer::TabParts FriendListLayer::parts(Tab tab) {
    switch (tab) {
        case Tab::Requests:
            return {friendRequestGrid.get(), scrollRequestView.get(), &_friendRequestList, &_friendRequestNodeList,
                    &_showTab2AnimatinoPlayed};
        case Tab::Invited:
            return {friendInvitedGrid.get(), scrollInvitedView.get(), &_friendInvitedList, &_friendInvitedNodeList,
                    &_showTab3AnimatinoPlayed};
        case Tab::Friends:
        default:
            return {friendGrid.get(), scrollView.get(), &_friendList, &_friendNodeList, &_showTab1AnimatinoPlayed};
    }
}

// Rows whose object is already gone are skipped, and the list is emptied in any case, so a second
// call does nothing.
void FriendListLayer::despawnRows(Rows& rows) {
    for (auto& r : rows)
        if (auto* node = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    rows.clear();
}

// The one filter works on whichever grid and scroll view it was last given, so this has to run
// before Filter is called and again whenever another tab comes to the front.
void FriendListLayer::pointFilterAt(Tab tab) {
    auto* f = filter.get();
    if (!f) return;
    TabParts p = parts(tab);
    f->uiGrid = engine::Ref<UIBetterGrid>(p.grid);
    f->scrollView = engine::Ref<gui::UIScrollView>(p.view);
}

void FriendListLayer::updateFriendCellList() { rebuildTab(Tab::Friends); }
void FriendListLayer::updateFriendRequestCellList() { rebuildTab(Tab::Requests); }
void FriendListLayer::updateInvitedFriendCellList() { rebuildTab(Tab::Invited); }

// Replaces all rows of one tab by new ones for its current players, then filters and sorts them.
// It neither sends a request nor plays the slide-in, so it can also be used for tabs that are not
// showing.
void FriendListLayer::rebuildTab(Tab tab) {
    TabParts p = parts(tab);
    despawnRows(*p.rows);
    // Only friends count towards the limit, so the other two tabs leave the label alone.
    if (tab == Tab::Friends) updateFriendAmountLabel(static_cast<int>(p.players->size()));
    pointFilterAt(tab);
    const char* buttonKey = tab == Tab::Friends ? "[[common_remove]]" : tab == Tab::Requests ? "[[common_confirm]]"
                                                                                            : "[[common_cancel]]";
    // The handler is picked once per tab and stored as a member pointer, so that one delegate
    // below serves all three kinds of row.
    void (FriendListLayer::*handler)(UI_FriendListNode*) = tab == Tab::Friends    ? &FriendListLayer::onRemoveFriendRequest
                                                           : tab == Tab::Requests ? &FriendListLayer::onConfirmFriendRequest
                                                                                  : &FriendListLayer::onCancelInvitedFriend;
    const std::string buttonText = gui::Localization::get(buttonKey);
    engine::Ref<FriendListLayer> self(this);
    for (const auto& player : *p.players) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, friendNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_FriendListNode>() : nullptr;
        if (!node) {
            // Reached both when nothing could be spawned and when the spawned object lacks the
            // component. All rows come from the same template, so the loop stops instead of
            // logging the same error for each player.
            DebugHelper::LogError("FriendListLayer: the row template has no UI_FriendListNode");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            break;
        }
        node->init(player, false, buttonText);
        node->setScrollView(p.view);
        engine::Ref<UI_FriendListNode> nodeRef(node);
        // Both references are looked up at the time of the tap, so a tap that arrives after the
        // layer or the row is gone does nothing.
        gui::EventDelegate tap([self, nodeRef, handler] {
            if (self && nodeRef) (self.get()->*handler)(nodeRef.get());
        });
        // The rows are pooled and may still carry a handler from earlier use. Using set replaces
        // it, where add would run the old and the new one on a single tap.
        if (auto* trigger = node->eventTrigger.get()) gui::EventDelegate::set(trigger->onClick, tap);
        if (auto* button = node->confirmBtn.get()) gui::EventDelegate::set(button->onClick, tap);
        if (p.grid) p.grid->AddChild(t);
        p.rows->push_back(nodeRef);
    }
    // Friends are asked for with the last-play sort mode and the other tabs with Order. What gets
    // applied below is the setting that comes back, not these arguments directly.
    auto setting = FilterHelper::GetFilterSettingByGroupId(
        FilterHelper::FilterGroup::FriendList, static_cast<FilterViewController::ElementType>(FilterViewController::ALL_ELEMENTS),
        tab == Tab::Friends ? FilterViewController::SortMode::User_LastPlay : FilterViewController::SortMode::Order);
    // This comes after the rows are in the grid, because the filter works on the grid that
    // pointFilterAt gave it above.
    if (auto* f = filter.get()) f->Filter(setting->elementType, setting->sortMode);
}

// Refreshes the stored user on each call, so a limit raised by a purchase is seen. The result can
// be null, and callers then count the limit as 0.
std::shared_ptr<User> FriendListLayer::readUser() {
    user = InfoController::GetInstance()->getInstanceInfo<User>();
    return user;
}

// Writes the label and remembers both numbers. Despite its name, currentFriendAmount holds the
// limit: with 12 friends and a limit of 50, totalFriends becomes 12 and currentFriendAmount 50.
void FriendListLayer::updateFriendAmountLabel(int total) {
    auto u = readUser();
    const int limit = u ? u->friend_limit : 0;
    WidgetSet::setText(friendAmountLabel, FriendListRules::amountText(total, limit));
    totalFriends = total;
    currentFriendAmount = limit;
}

void FriendListLayer::updateRedIcon() {
    noticeInfo = InfoController::GetInstance()->getInstanceInfo<Notice>();
    if (noticeInfo) {
        // Reading the notice may throw. The error is logged and the notice dropped, which leaves
        // the red dot off and lets init or the list reply carry on.
        try {
            noticeInfo->init(false);
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("FriendListLayer: the notice cannot be read: ") + e.what());
            noticeInfo.reset();
        }
    }
    if (auto* dot = friendReqRedIcon.get()) dot->setActive(noticeInfo && noticeInfo->FriendRequestAvailable == 1);
}

// --- tabs and the slide-in --------------------------------------------------------------

void FriendListLayer::onTabChange() {
    // The toggle that fired is known only through current(). Switching tabs also fires for the one
    // going off, and that call is ignored here.
    gui::UIToggle* toggle = gui::UIToggle::current();
    if (!toggle || !toggle->value()) return;
    Tab tab;
    if (toggle == tab1.get())
        tab = Tab::Friends;
    else if (toggle == tab2.get())
        tab = Tab::Requests;
    else if (toggle == tab3.get())
        tab = Tab::Invited;
    else
        return;
    TabParts p = parts(tab);
    pointFilterAt(tab);
    // With no players there is nothing to rebuild or animate. filterChanged stays raised, so the
    // new filter is still applied when a tab with players is opened.
    if (p.players->empty()) return;
    if (tab == Tab::Friends) {
        // The friend rows already exist from the list reply, so they are rebuilt only after a
        // filter change, while the slide-in is left to its own flag.
        if (filterChanged) {
            rebuildTab(tab);
            filterChanged = false;
        }
        slideInOnce(tab);
        return;
    }
    // These tabs are rebuilt on their first opening after a show or when the filter has changed.
    // For example, opening the requests twice in a row builds and animates them the first time and
    // returns here the second time.
    if (!filterChanged && *p.played) return;
    rebuildTab(tab);
    filterChanged = false;
    slideInOnce(tab);
}

// Plays the slide-in at most once per tab until afterHide or reset clears the flag.
void FriendListLayer::slideInOnce(Tab tab) {
    TabParts p = parts(tab);
    if (*p.played) return;
    runCellAnimation(p.grid);
    *p.played = true;
}

// Moves each visible row out to the right and lets the rows glide back one after another from the
// top. Rows outside the visible area stay where they are, so they cost no waiting time.
void FriendListLayer::runCellAnimation(UIBetterGrid* grid) {
    if (!grid) return;
    // Works on a copy of the child list, because sorting must not change the order of the children
    // in the grid itself.
    std::vector<engine::Transform*> children(grid->transform()->children().begin(), grid->transform()->children().end());
    // A larger y is higher up, so the topmost row comes first. Rows at the same height keep their
    // child order.
    std::stable_sort(children.begin(), children.end(),
                     [](engine::Transform* a, engine::Transform* b) { return a->localPosition().y > b->localPosition().y; });
    // With three visible rows the delays are 0.1, 0.3 and 0.5 seconds. Each move takes 0.1
    // seconds, so the last one ends at 0.6, which is lastDelay + 0.1. With no visible row the
    // closing call comes after 0.1 seconds.
    float delay = 0.1f;
    float lastDelay = 0.0f;
    for (engine::Transform* t : children) {
        if (!grid->isCellVisible(t)) continue;
        DebugHelper::Log("VisibleCell:" + t->gameObject()->name());
        auto* node = t->gameObject()->getComponent<UI_FriendListNode>();
        gui::UIWidget* body = node ? node->body.get() : nullptr;
        if (!body) continue;
        engine::Transform* bt = body->transform();
        // The resting position must be read before the row is shifted, as it is the target of the
        // tween. A body 600 wide starts 700 units to the right of it.
        const float worldX = bt->position().x;
        engine::Vector3 local = bt->localPosition();
        local.x += static_cast<float>(body->width()) + 100.0f;
        bt->setLocalPosition(local);
        tween::moveX(bt, worldX, 0.1f)->setDelay(delay);
        lastDelay = delay;
        delay += 0.2f;
    }
    engine::Ref<FriendListLayer> self(this);
    engine::Ref<UIBetterGrid> gridRef(grid);
    // Runs when the last row has arrived. It holds references and checks them, since the layer or
    // the grid may have gone in the meantime.
    tween::delayedCall(
        lastDelay + 0.1f,
        [self, gridRef] {
            try {
                if (auto* g = gridRef.get())
                    for (engine::Transform* c : g->transform()->children())
                        for (auto* w : c->gameObject()->getComponentsInChildren<gui::UIWidget>(true)) w->markAsChanged();
                // A layer that has begun to hide during the animation must not be reported as
                // shown, so the state is checked first.
                auto* s = self.get();
                if (s && (s->getLayerState() == LayerState::SHOWING || s->getLayerState() == LayerState::STATIC))
                    s->OnShowDone();
            } catch (const std::exception& e) {
                engine::Log::error(std::string("FriendListLayer: the slide-in's end: ") + e.what());
            }
        },
        false);
}

// --- rows' actions ------------------------------------------------------------------------

GeneralPopupController* FriendListLayer::confirmPopup(engine::Ref<GeneralPopupController>& slot) {
    // Creates the popup on first use and afterwards returns the one in the slot, so the title and
    // callback are set once while the callers set the description each time. Returns null when
    // creation fails, and the slot then stays empty for another try.
    if (!slot) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return nullptr;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(p);
    }
    return slot.get();
}

// Only asks the question. The row is remembered because the popup's answer does not say which row
// it was about, and onPopupBtnClick carries out the removal.
void FriendListLayer::onRemoveFriendRequest(UI_FriendListNode* node) {
    if (!node || !node->friend_) return;
    _selectedFriendNode = engine::Ref<UI_FriendListNode>(node);
    GeneralPopupController* p = confirmPopup(_removeFriendPopupController);
    if (!p) return;
    p->setDescription(StringFormat::format("{0}{1}?", gui::Localization::get("[[popup_remove_friend]]"), node->friend_->userName));
    PopupGManager::ShowPopUp(p, true);
}

void FriendListLayer::onCancelInvitedFriend(UI_FriendListNode* node) {
    if (!node || !node->friend_) return;
    _selectedFriendNode = engine::Ref<UI_FriendListNode>(node);
    GeneralPopupController* p = confirmPopup(_cancelInvitedPopupController);
    if (!p) return;
    p->setDescription(gui::Localization::get("[[popup_cancel_invited_friend]]"));
    PopupGManager::ShowPopUp(p, true);
}

// Sends nothing itself; it opens a further layer for this player, on which the request is decided.
void FriendListLayer::onConfirmFriendRequest(UI_FriendListNode* node) {
    if (!node || !node->friend_) return;
    LayerController::GetInstance()->addLayer(
        friendRequestConfirmLayerTemplate,
        std::make_shared<FriendRequestConfirmLayer::FriendRequestConfirmLayerInfo>(lobbySceneController.get(), node->friend_),
        false);
}

// Leaves the row in place. The reply triggers a full reload, which brings the lists up to date.
void FriendListLayer::onAcceptFriendRequest(UI_FriendListNode* node) {
    if (!node || !node->friend_) return;
    auto action = std::make_shared<ActionAcceptInvite>();
    action->setCallback(engine::Ref<FriendListLayer>(this));
    action->setParams(node->friend_->accountId);
    action->send();
}

// Takes one player out of a tab's list and removes the rows that show that player, without asking
// the server. The node may be back in the pool afterwards, so callers must not read it again.
void FriendListLayer::removeRow(Tab tab, UI_FriendListNode* node) {
    TabParts p = parts(tab);
    const int32_t id = node->friend_ ? node->friend_->accountId : 0;
    p.players->erase(std::remove_if(p.players->begin(), p.players->end(),
                                    [id](const std::shared_ptr<UserFriend>& f) { return f && f->accountId == id; }),
                     p.players->end());
    // The tapped row is put in first, so it goes even if its player is missing. Other rows with
    // the same account id follow, which covers a player listed twice.
    std::vector<UI_FriendListNode*> gone{node};
    for (const auto& r : *p.rows)
        if (auto* n = r.get(); n && n != node && n->friend_ && n->friend_->accountId == id) gone.push_back(n);
    // The list is cleaned before the rows are despawned, while the pointers in gone still match
    // the references. Empty references are dropped on the way.
    p.rows->erase(std::remove_if(p.rows->begin(), p.rows->end(),
                                 [&](const engine::Ref<UI_FriendListNode>& r) {
                                     return !r || std::find(gone.begin(), gone.end(), r.get()) != gone.end();
                                 }),
                  p.rows->end());
    for (UI_FriendListNode* n : gone) {
        // The row has to leave the grid before it returns to the pool, or the grid would go on
        // counting it as a child.
        if (p.grid) p.grid->RemoveChild(n->transform());
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, n->gameObject());
    }
    if (p.view) p.view->resetPosition();
    if (p.grid) p.grid->Reposition();
}

void FriendListLayer::logPostingLists() const {
    if (!QB_Setting::SHOW_DEBUG_LOG) return;
    DebugHelper::Log("postingDeleteFriendActionList: " + FriendPostingList::idsText(postingDeleteFriendActionList.accountIds()));
    DebugHelper::Log("postedDeleteFriendAccountIdList: " + FriendPostingList::idsText(postedDeleteFriendAccountIdList));
    DebugHelper::Log("postingCancelInviteFriendList: " + FriendPostingList::idsText(postingCancelInviteFriendList.accountIds()));
    DebugHelper::Log("postedCancelInviteAccountIdList: " + FriendPostingList::idsText(postedCancelInviteAccountIdList));
}

// Carries out what the user has confirmed. The popup is recognised by comparing pointers with the
// two slots, and any button other than the right one changes nothing.
void FriendListLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    const bool remove = popupController && popupController == _removeFriendPopupController.get();
    const bool cancel = popupController && popupController == _cancelInvitedPopupController.get();
    if ((!remove && !cancel) || popupButton != PopupButton::RIGHT) return;
    UI_FriendListNode* node = _selectedFriendNode.get();
    if (!node || !node->friend_) return;
    // The id is copied now because removeRow gives the node back to the pool further down.
    const int32_t id = node->friend_->accountId;
    engine::Ref<FriendListLayer> self(this);
    // A failure may arrive when the layer no longer exists. The error is then shown from here with
    // the same settings that actionFail uses.
    auto onFail = [self](ActionBase& action, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) {
            s->actionFail(action, code, msg);
            return;
        }
        action.reloadGameIfActionFail = true;
        action.ShowError(ErrorType::SKIP, msg, action.shared_from_this());
    };
    if (remove) {
        auto action = std::make_shared<ActionDeleteFriend>();
        action->setCallback(self);
        action->actionFailCallback = onFail;
        action->setParams(id);
        action->send();
        // The posting list holds the request until its reply removes it, while the posted list
        // keeps the id until init or reset.
        postingDeleteFriendActionList.add(action, id);
        postedDeleteFriendAccountIdList.push_back(id);
        logPostingLists();
        // The row disappears without waiting for the reply. The label comes after it because it
        // counts the list that has just become shorter.
        removeRow(Tab::Friends, node);
        updateFriendAmountLabel(static_cast<int>(_friendList.size()));
    } else {
        auto action = std::make_shared<ActionCancelInviteFriend>();
        action->setCallback(self);
        action->actionFailCallback = onFail;
        action->setParams(id);
        action->send();
        postingCancelInviteFriendList.add(action, id);
        postedCancelInviteAccountIdList.push_back(id);
        logPostingLists();
        removeRow(Tab::Invited, node);
    }
    _selectedFriendNode.reset();
}

// --- the friend limit -----------------------------------------------------------------------

void FriendListLayer::onAddClick() {
    ShopManager::GetInstance()->buyUserItem(lobbySceneController.get(), ShopUserItem::FriendLimit, _shopFriendProduct.get(),
                                            this);
}

void FriendListLayer::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (userItem != ShopUserItem::FriendLimit || popupButton != PopupButton::RIGHT) return;
    // The product is looked up once in init and may be absent, so it is tested before it is
    // dereferenced.
    if (!_shopFriendProduct) {
        DebugHelper::LogWarning("FriendListLayer: no friend-limit product; nothing bought");
        return;
    }
    auto action = std::make_shared<ActionBuyProduct>();
    action->setCallback(engine::Ref<FriendListLayer>(this));
    action->setParams(*_shopFriendProduct, 1);
    action->send();
}

// --- replies ----------------------------------------------------------------------------------

void FriendListLayer::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_FRIENDLIST: {
            auto& list = static_cast<ActionFriendList&>(action);
            // An unusable reply gives no value, and the three player lists then stay as they were.
            if (auto cleaned = FriendListRules::cleanFriendEntries(list.userFriendList)) {
                // The shared friend list has to be updated first, since split reads its entries
                // from there and not from the reply.
                ResponseParserHelper::updateUserFriend(&*cleaned, true);
                FriendListRules::Tabs split =
                    FriendListRules::split(InfoController::GetInstance()->getInstanceInfo<UserFriendList>().get());
                _friendList = std::move(split.friends);
                _friendRequestList = std::move(split.requests);
                _friendInvitedList = std::move(split.invited);
            }
            // A reply that cannot be used shows the players already known again.
            rebuildTab(Tab::Friends);
            rebuildTab(Tab::Requests);
            rebuildTab(Tab::Invited);
            updateRedIcon();
            const int on = selectedTab();
            if (on >= 0) {
                // Rebuilding the three tabs has left the filter pointing at the invitations, so it
                // is turned back to the tab on screen. With no tab on, the next onTabChange does
                // this.
                pointFilterAt(static_cast<Tab>(on));
                slideInOnce(static_cast<Tab>(on));
            }
            break;
        }
        case ActionName::ACTION_DELETE_FRIEND: {
            const int32_t id = static_cast<ActionDeleteFriend&>(action).accountId;
            // The row is already gone, so nothing is redrawn. Taking the id off the posting list
            // is what lets a waiting hide or reload go on.
            postingDeleteFriendActionList.removeAccount(id);
            DebugHelper::Log("Remove account id from Delete Friend Posting List:" + std::to_string(id));
            logPostingLists();
            break;
        }
        case ActionName::ACTION_CANCEL_INVITE: {
            const int32_t id = static_cast<ActionCancelInviteFriend&>(action).accountId;
            postingCancelInviteFriendList.removeAccount(id);
            DebugHelper::Log("Remove account id from Cancel Invite Posting List : " + std::to_string(id));
            logPostingLists();
            break;
        }
        case ActionName::ACTION_ACCEPT_INVITE:
            // Accepting turns a request into a friend, which affects two tabs, so the whole list
            // is fetched again.
            onReloadFriendList();
            break;
        case ActionName::ACTION_BUY_PRODUCT: {
            if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
            // Only the limit has changed, so the label is rewritten from the stored total without
            // touching the rows. With 12 friends and a limit raised from 50 to 60, it is built
            // from 12 and 60.
            auto u = readUser();
            const int limit = u ? u->friend_limit : 0;
            WidgetSet::setText(friendAmountLabel, FriendListRules::amountText(totalFriends, limit));
            currentFriendAmount = limit;
            ShopManager::GetInstance()->showSuccessPopup(PopupCallBackRef());
            break;
        }
        default:
            break;
    }
}

// Handles failures of every action this layer sends. The id is used just for the log and stays 0
// for actions other than removing and cancelling.
void FriendListLayer::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    int32_t id = 0;
    if (action.actionName() == ActionName::ACTION_DELETE_FRIEND) {
        DebugHelper::Log("ActionDeleteFriend Error");
        id = static_cast<ActionDeleteFriend&>(action).accountId;
    } else if (action.actionName() == ActionName::ACTION_CANCEL_INVITE) {
        DebugHelper::Log("ActionCancelInviteFriend Error");
        id = static_cast<ActionCancelInviteFriend&>(action).accountId;
    }
    DebugHelper::Log("accountId: " + std::to_string(id));
    // Rows may already have been removed for a request that failed, so the action is marked to
    // reload the game, which must be set before the error is shown.
    action.reloadGameIfActionFail = true;
    action.ShowError(ErrorType::SKIP, errorMsg, action.shared_from_this());
}

// --- the built-in template ------------------------------------------------------------------

namespace {

constexpr const char* kFriendFilterViewName = "FriendListFilterView";

// The filter dialog of the friend lists: the hero modes and the two player modes.
std::shared_ptr<engine::PoolTemplate> friendListFilterViewTemplate() {
    using M = FilterViewController::SortMode;
    // The template is registered under a global name, so this check keeps a second call from
    // registering it again.
    if (!engine::Templates::has(kFriendFilterViewName))
        engine::Templates::registerTemplate(kFriendFilterViewName, [](engine::GameObject* root) {
            FilterViewController::buildTemplate(root,
                                                 {M::Level, M::Rarity, M::CriticalRate, M::HP, M::Attack, M::CriticalPower,
                                                  M::Order, M::ID, M::Type, M::User_Level, M::User_LastPlay},
                                                 false);
        });
    return engine::PoolTemplate::registered(kFriendFilterViewName);
}

}  // namespace

// Prepares the templates that are needed and returns a factory that builds the object tree for
// each new layer. The lambda holds shared pointers to the templates, so they live as long as the
// factory does.
std::shared_ptr<engine::PoolTemplate> FriendListLayer::buildTemplate() {
    auto rowTemplate = UI_FriendListNode::buildTemplate();
    auto confirmTemplate = FriendRequestConfirmLayer::buildTemplate(rowTemplate);
    auto filterView = friendListFilterViewTemplate();
    return engine::PoolTemplate::fromFactory("FriendListLayer", [rowTemplate, confirmTemplate, filterView](engine::Transform* parent) {
        auto* go = engine::GameObject::create("FriendListLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<FriendListLayer>();
        layer->friendNodeTemplate = rowTemplate;
        layer->friendRequestConfirmLayerTemplate = confirmTemplate;
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto label = [&](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
        };
        engine::Ref<FriendListLayer> self(layer);

        // The filter, shared by the three tabs, with its holder of parked rows.
        auto* filterObject = make(go, "Filter");
        auto* filter = filterObject->addComponent<UserFriendFilterController>();
        filter->filterGroup = FilterHelper::FilterGroup::FriendList;
        filter->filterViewTemplate = filterView;
        auto* holder = make(filterObject, "FilteredObjects");
        // The holder is inactive, so rows that the filter parks in it are not drawn.
        holder->setActive(false);
        filter->filteredObjectsContainer = engine::Ref<engine::GameObject>(holder);
        layer->filter = engine::Ref<UserFriendFilterController>(filter);
        auto* filterButton = make(filterObject, "FilterButton");
        filterButton->addComponent<gui::UISprite>();
        engine::Ref<UserFriendFilterController> filterRef(filter);
        gui::EventDelegate::add(filterButton->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([filterRef] {
                                    if (auto* f = filterRef.get()) f->OnFilterClick();
                                }));
        filter->filterLabel = label(filterButton, "Label");
        layer->sortLabel = label(filterObject, "SortLabel");

        // One scroll view and grid per tab, each shown while its tab is on.
        auto content = [&](const char* name, engine::Ref<gui::UIScrollView>& view, engine::Ref<UIBetterGrid>& grid) {
            auto* c = make(go, name);
            auto* scroll = make(c, "ScrollView");
            auto* panel = scroll->addComponent<gui::UIPanel>();
            panel->setClipping(gui::UIPanel::Clipping::SoftClip);
            // The visible area is 600 high and a cell 120, so five rows fit at a time.
            panel->setBaseClipRegion({0, 0, UI_FriendListNode::kRowWidth, 600});
            auto* v = scroll->addComponent<gui::UIScrollView>();
            v->movement = gui::UIScrollView::Movement::Vertical;
            auto* g = make(scroll, "Grid")->addComponent<UIBetterGrid>();
            g->arrangement = UIBetterGrid::Arrangement::Vertical;
            g->cellWidth = UI_FriendListNode::kRowWidth;
            g->cellHeight = 120;
            view = engine::Ref<gui::UIScrollView>(v);
            grid = engine::Ref<UIBetterGrid>(g);
            // The content starts hidden and is switched on by its toggle's onChange handler below.
            c->setActive(false);
            return c;
        };
        auto* friendsContent = content("FriendContent", layer->scrollView, layer->friendGrid);
        auto* requestsContent = content("RequestContent", layer->scrollRequestView, layer->friendRequestGrid);
        auto* invitedContent = content("InvitedContent", layer->scrollInvitedView, layer->friendInvitedGrid);
        layer->friendAmountLabel = label(friendsContent, "FriendAmount");
        layer->amountLabel = label(friendsContent, "Amount");
        auto* add = make(friendsContent, "AddButton");
        add->addComponent<gui::UISprite>();
        layer->addButton = engine::Ref<gui::UIButton>(add->addComponent<gui::UIButton>());
        gui::EventDelegate::add(layer->addButton->onClick, gui::EventDelegate([self] {
                                    if (auto* s = self.get()) s->onAddClick();
                                }));

        // The three arrays are read with the same index, which is also the Tab value and the
        // position in tabs. A new or moved tab has to change in all of them and in the enum.
        const std::pair<const char*, engine::GameObject*> tabDefs[] = {
            {"FriendTab", friendsContent}, {"RequestTab", requestsContent}, {"InvitedTab", invitedContent}};
        engine::Ref<gui::UIToggle>* slots[] = {&layer->tab1, &layer->tab2, &layer->tab3};
        engine::Ref<gui::UILabel>* captions[] = {&layer->tabFrdListLabel, &layer->tabFrdRequestLabel, &layer->tabFrdInvitedLabel};
        for (size_t i = 0; i < 3; ++i) {
            auto* tabObject = make(go, tabDefs[i].first);
            tabObject->addComponent<gui::UISprite>();
            auto* toggle = tabObject->addComponent<gui::UIToggle>();
            toggle->group = kTabGroup;
            engine::Ref<gui::UIToggle> t(toggle);
            engine::Ref<engine::GameObject> c(tabDefs[i].second);
            // Added before the onTabChange handler so that the content is already active when the
            // rows are rebuilt and checked for visibility.
            gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, c] {
                                        if (t && c) c->setActive(t->value());
                                    }));
            gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([self] {
                                        if (auto* s = self.get()) s->onTabChange();
                                    }));
            *slots[i] = t;
            layer->tabs.push_back(t);
            *captions[i] = label(tabObject, "Label");
        }
        // Hangs under the request tab's toggle, so it can only be made after the loop has filled
        // tab2. It stays off until updateRedIcon finds a waiting request.
        auto* dot = make(layer->tab2->gameObject(), "RedIcon");
        dot->addComponent<gui::UISprite>();
        dot->setActive(false);
        layer->friendReqRedIcon = engine::Ref<engine::GameObject>(dot);
        return go;
    });
}
