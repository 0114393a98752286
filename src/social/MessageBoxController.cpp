/*
 * Runs the message box: it loads messages page by page, shows them as pooled rows and lets the
 * player read, claim or delete them. init creates the four request objects, and until then
 * onEnable does nothing; afterwards onEnable starts from an empty list and asks for the first
 * page. List replies come back to actionSuccess, which moves pageCursor and adds rows, and the end
 * of a scroll may ask for the next page. bGettingMessages and bNoMoreMessages hold back further
 * list requests until reset clears them. Deletions wait in deleteMessageIDs until the warning
 * popup is answered.
 */
#include "social/MessageBoxController.h"

#include <algorithm>
#include <exception>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionClaimMessageReward.h"
#include "net/ActionDeleteMessage.h"
#include "net/ActionGetMessageInfo.h"
#include "net/ActionGetMessageList.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/RewardClaimAnimation.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "shell/LobbySceneController.h"
#include "social/MessageBoxRules.h"
#include "social/MessagePopupController.h"
#include "social/UI_MessageNode.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"

// Answers of the list request's retry popup, held by the popup while it is up.
class MessageBoxController::ListErrorAnswer : public IPopupCallBack {
public:
    explicit ListErrorAnswer(engine::Ref<MessageBoxController> box) : box_(box) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        // An answer given when the box no longer exists is dropped.
        if (auto* b = box_.get()) b->onListErrorAnswer(popup, button);
    }

private:
    engine::Ref<MessageBoxController> box_;
};

// Prepares the requests without sending any. The failure callbacks capture a Ref instead of this
// and test it when called, since a reply can arrive after the box is gone.
void MessageBoxController::init(LobbySceneController* lobby) {
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    bGettingMessages = false;
    engine::Ref<MessageBoxController> self(this);
    actionGetMessageList = std::make_shared<ActionGetMessageList>();
    actionGetMessageInfo = std::make_shared<ActionGetMessageInfo>();
    actionClaimMessageReward = std::make_shared<ActionClaimMessageReward>();
    actionDeleteMessage = std::make_shared<ActionDeleteMessage>();
    actionGetMessageList->setCallback(self);
    actionGetMessageInfo->setCallback(self);
    actionClaimMessageReward->setCallback(self);
    actionDeleteMessage->setCallback(self);
    actionGetMessageList->setParams(0, 0, 0, kPageSize);
    actionGetMessageList->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    // A refused deletion must not look like a success: say so and show what the server kept.
    actionDeleteMessage->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& msg) {
        if (auto* s = self.get()) s->onDeleteFailed(a, msg);
    };
    MessagePopupController::registerTemplate();
}

void MessageBoxController::onEnable() {
    if (!actionGetMessageList) return;  // not initialised yet (the template's first activation)
    engine::Ref<MessageBoxController> self(this);
    // Dragging the list and dragging its scroll bar can both reach the end, so they share one
    // check. The tokens are kept for onDisable to unsubscribe.
    auto check = [self] {
        if (auto* s = self.get()) s->OnChangeAfterScroll();
    };
    if (auto* view = scrollView.get()) {
        dragToken_ = view->onDragFinished.subscribe(check);
        if (auto* bar = view->verticalScrollBar.get()) barDragToken_ = bar->onDragFinished.subscribe(check);
    }
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    // Missing tutorial data counts as unfinished, so invitations stay hidden in that case too.
    bHideInvitation = !(tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP));
    // reset does not touch these two lists, so they are emptied here. It has to run before the
    // request, because a bGettingMessages or bNoMoreMessages left set would make GetMessageList
    // return at once.
    messageList.clear();
    fullMessageList.clear();
    reset();
    GetMessageList(0, 0, kPageSize);
}

// Stops the scroll checks and closes the popups. The rows stay in place until reset runs, from the
// next onEnable or from onDespawned.
void MessageBoxController::onDisable() {
    if (auto* view = scrollView.get()) {
        view->onDragFinished.unsubscribe(dragToken_);
        if (auto* bar = view->verticalScrollBar.get()) bar->onDragFinished.unsubscribe(barDragToken_);
    }
    dragToken_ = barDragToken_ = 0;
    PopupGManager::DespawnPopup(_messagePopupController);
    PopupGManager::DespawnPopup(_warningPopupController);
    PopupGManager::DespawnPopup(_maxEnergyPopupController);
}

void MessageBoxController::onDespawned() { reset(); }

// Returns paging state, rows and popups to the starting point, but leaves messageList and
// fullMessageList to the caller.
void MessageBoxController::reset() {
    bClaimAllRewards = false;
    bGettingMessages = false;
    bNoMoreMessages = false;
    pageCursor = {};
    // Unsubscribing comes before the rows go back to the pool: a reused row that kept its old
    // subscriptions would report a single click twice. The first token belongs to OnReadMessage,
    // the second to OnReceiveItem.
    for (auto& [row, tokens] : rowTokens_) {
        if (auto* r = row.get()) {
            r->OnReadMessage.unsubscribe(tokens.first);
            r->OnReceiveItem.unsubscribe(tokens.second);
        }
    }
    rowTokens_.clear();
    for (auto& row : messageNodeList)
        if (auto* r = row.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, r->gameObject());
    messageNodeList.clear();
    PopupGManager::DespawnPopup(_messagePopupController);
    PopupGManager::DespawnPopup(_warningPopupController);
    PopupGManager::DespawnPopup(_maxEnergyPopupController);
}

// An id and timestamp of 0 ask for the first page; later calls pass the values of pageCursor.
void MessageBoxController::GetMessageList(int32_t lastId, int64_t lastTimestamp, int32_t limit) {
    if (bGettingMessages || bNoMoreMessages || !actionGetMessageList) return;
    // Set before send, so that a reply handled inside send could clear it without being
    // overwritten afterwards.
    bGettingMessages = true;
    actionGetMessageList->setParams(lastId, lastTimestamp, 0, limit);
    actionGetMessageList->send();
}

// The request must come last, since reset is what lifts the two flags that would block it.
void MessageBoxController::reloadFirstPage() {
    messageList.clear();
    fullMessageList.clear();
    reset();
    GetMessageList(0, 0, kPageSize);
}

void MessageBoxController::OnChangeAfterScroll() {
    gui::UIScrollView* view = scrollView.get();
    gui::UIPanel* panel = view ? view->panel() : nullptr;
    if (!panel) return;
    // Without a grid the height is 0, and the rule receives that value.
    const float cellHeight = bGrid ? bGrid->cellHeight : 0;
    if (!MessageBoxRules::shouldAskNextPage(bGettingMessages, bNoMoreMessages, panel->clipOffset().y,
                                            pageCursor.received, panel->height(), messageNodeList.size(), cellHeight))
        return;
    DebugHelper::Log("Scrolled To Bottom");
    // Continues from the cursor, not from the last visible row, because messages filtered out of a
    // page have no row but were still received.
    GetMessageList(pageCursor.lastId, pageCursor.lastTs, kPageSize);
}

void MessageBoxController::CreateMessageNodes(MessageList& page) {
    // Changes the caller's page in place. actionSuccess relies on this: it adds the same filtered
    // page to fullMessageList and uses its size to see whether anything was shown.
    MessageBoxRules::filterPage(page, bHideInvitation);
    engine::Ref<MessageBoxController> self(this);
    for (const auto& message : page) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, messageNodeTemplate);
        auto* row = t ? t->gameObject()->getComponent<UI_MessageNode>() : nullptr;
        if (!row) {
            engine::Log::error("MessageBoxController: the row template gives no UI_MessageNode");
            // One failed row does not stop the rest of the page. Its message still enters
            // messageList below, so it counts for the buttons and for receive-all.
            continue;
        }
        if (auto* grid = bGrid.get()) WidgetHelper::AddChild(grid->gameObject(), row->gameObject());
        row->init(message);
        auto read = row->OnReadMessage.subscribe([self](int32_t id, int32_t energy) {
            if (auto* s = self.get()) s->onReadMessage(id, energy);
        });
        auto receive = row->OnReceiveItem.subscribe([self](int32_t id, int32_t energy) {
            if (auto* s = self.get()) s->onReceiveItem(id, energy);
        });
        // Kept beside the row so that RemoveMessageNodes and reset can undo exactly these two
        // subscriptions.
        rowTokens_.push_back({engine::Ref<UI_MessageNode>(row), {read, receive}});
        // Points the row's drag handling at this box's view, so a drag that starts on a row
        // scrolls the list.
        if (auto* relay = row->dragScrollView.get()) relay->scrollView = scrollView;
        messageNodeList.emplace_back(row);
    }
    messageList.insert(messageList.end(), page.begin(), page.end());
    // The rows need their places in the grid before the scroll view works out its position and
    // scroll bars.
    if (auto* grid = bGrid.get()) grid->Reposition();
    if (auto* view = scrollView.get()) {
        view->resetPosition();
        view->updateScrollbars(true);
        view->updatePosition();
    }
}

// The count covers all listed messages, not just gifts: 0 disables both buttons and 1 enables
// both. Receive-all can therefore be pressed with no gift in the list, which
// onClaimRewardFromAllMessages handles by returning early.
void MessageBoxController::updateButton(size_t count) {
    if (onClaimRewardCallback) onClaimRewardCallback();
    const bool enabled = count >= 1;
    if (auto* b = removeAllButton.get()) b->setIsEnabled(enabled);
    if (auto* b = collectAllButton.get()) b->setIsEnabled(enabled);
}

// Gives null for an id without a row, which is the normal case for a message whose row was just
// removed.
UI_MessageNode* MessageBoxController::nodeOf(int32_t id) const {
    for (const auto& row : messageNodeList)
        if (auto* r = row.get(); r && r->messageData && r->messageData->messageID == id) return r;
    return nullptr;
}

bool MessageBoxController::isShown(int32_t id) const {
    return std::any_of(messageList.begin(), messageList.end(), [id](const auto& m) { return m && m->messageID == id; });
}

// ---------------------------------------------------------------- rows and buttons

void MessageBoxController::onReadMessage(int32_t id, int32_t) {
    if (!actionGetMessageInfo) return;
    // The row's event carries just the id; the content is fetched, and the popup opens when the
    // reply reaches actionSuccess.
    actionGetMessageInfo->setParams(id);
    actionGetMessageInfo->send();
}

void MessageBoxController::onReceiveItem(int32_t id, int32_t energy) { claimWithEnergyCheck(id, energy); }

// Shared by the row's receive button and the popup's RIGHT button. If the cap would be exceeded,
// the limit popup replaces the request and the message stays unclaimed. Missing user data counts
// as 0 energy and missing settings as a cap of 0.
void MessageBoxController::claimWithEnergyCheck(int32_t id, int32_t energy) {
    auto store = InfoController::GetInstance();
    auto user = store->getInstanceInfo<User>();
    auto settings = store->getInstanceInfo<LocalSettingData>();
    const int32_t cap = settings ? settings->maxEnergy : 0;
    if (MessageBoxRules::exceedsEnergyCap(user ? user->energy : 0, energy, cap)) {
        showMaxEnergyPopup(cap);
        return;
    }
    ClaimMessageReward(id);
}

void MessageBoxController::ClaimMessageReward(int32_t id) {
    if (!actionClaimMessageReward) return;
    // A single claim is a list of one id, so it uses the same request and reply path as
    // receive-all.
    actionClaimMessageReward->setParams({id});
    actionClaimMessageReward->send();
}

void MessageBoxController::onClaimRewardFromAllMessages() {
    std::vector<int32_t> ids = MessageBoxRules::giftIds(messageList);
    if (ids.empty()) {
        DebugHelper::Log("No Message contains reward");
        return;
    }
    DebugHelper::Log("ClaimRewardFromAllMessages");
    // Tells onClaimSuccess to remove the rows together without the reward animation, and
    // RemoveMessageNodes to leave the reload to it.
    bClaimAllRewards = true;
    if (!actionClaimMessageReward) return;
    actionClaimMessageReward->setParams(ids);
    actionClaimMessageReward->send();
}

void MessageBoxController::onRemoveAllMessages() {
    std::vector<int32_t> ids = MessageBoxRules::deleteAllCandidates(messageList);
    if (ids.empty()) {
        DebugHelper::Log("No Message to delete");
        return;
    }
    DebugHelper::Log("RemoveAllMessages");
    showWarningPopUp(gui::Localization::get("[[popup_title]]"), gui::Localization::get("[[popup_remove_all_msg]]"));
    // Nothing is sent yet. The ids wait for the popup's answer: RIGHT sends them, LEFT or BACK
    // drops them.
    deleteMessageIDs.insert(deleteMessageIDs.end(), ids.begin(), ids.end());
    // Becomes the true flag of the delete request; DeleteMessage sets 0, which is sent as false.
    deleteStarInviteMsg = 1;
}

// Deleting message 7 leaves {7} waiting with the flag at 0, and confirming sends that one id with
// false.
void MessageBoxController::DeleteMessage(int32_t id) {
    showWarningPopUp(gui::Localization::get("[[popup_title]]"), gui::Localization::get("[[popup_delete_message]]"));
    deleteMessageIDs.push_back(id);
    deleteStarInviteMsg = 0;
}

// Deleting one constellation message from its popup comes here and gathers all messages of that
// type in fullMessageList, so a single confirmation covers them together.
void MessageBoxController::DeleteAllConstellationMessage() {
    showWarningPopUp(gui::Localization::get("[[popup_title]]"), gui::Localization::get("[[popup_delete_message]]"));
    for (const auto& m : fullMessageList)
        if (m && m->type == MessageData::MessageType::Constellation) deleteMessageIDs.push_back(m->messageID);
    deleteStarInviteMsg = 1;
}

// Takes the rows with these ids off the screen and their messages out of messageList; ids without
// a row are ignored. It sends no request, so callers use it after a claim or next to a deletion.
void MessageBoxController::RemoveMessageNodes(const std::vector<int32_t>& ids) {
    auto listed = [&ids](int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // The iterator moves on by hand only for rows that stay, as erase already returns the next
    // one. With rows 4, 5, 6 and ids {5}, 4 is stepped over, 5 is erased and the loop goes on at
    // 6.
    for (auto it = messageNodeList.begin(); it != messageNodeList.end();) {
        UI_MessageNode* row = it->get();
        if (!row || !row->messageData || !listed(row->messageData->messageID)) {
            ++it;
            continue;
        }
        for (auto t = rowTokens_.begin(); t != rowTokens_.end(); ++t)
            if (t->first.get() == row) {
                row->OnReadMessage.unsubscribe(t->second.first);
                row->OnReceiveItem.unsubscribe(t->second.second);
                // Erasing invalidates the iterator, so the loop has to end right after it.
                rowTokens_.erase(t);
                break;
            }
        // Copied before the row returns to the pool. The erase below compares pointers, not
        // message ids.
        std::shared_ptr<MessageData> message = row->messageData;
        std::erase(messageList, message);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, row->gameObject());
        it = messageNodeList.erase(it);
    }
    if (auto* grid = bGrid.get()) grid->Reposition();
    // While a receive-all runs, its reply handling reloads once; a reload here as well
    // would send the same list request twice and show the first page twice.
    if (!bClaimAllRewards && MessageBoxRules::shouldReloadAfterRemoval(bGettingMessages, bNoMoreMessages, messageList)) {
        reloadFirstPage();
    }
    // After a reload messageList has just been emptied, so both buttons go off until the list
    // reply updates them again.
    updateButton(messageList.size());
}

// ---------------------------------------------------------------- popups

void MessageBoxController::showMessagePopup(std::shared_ptr<MessageData> message) {
    // Created on demand and reused while the Ref still holds it. If Create fails the Ref stays
    // empty, and the next message tries again.
    if (!_messagePopupController) {
        MessagePopupController::registerTemplate();
        auto* p = PopupGManager::Create<MessagePopupController>(MessagePopupController::kTemplateName);
        if (!p) return;
        p->popupName = PopupName::POPUP_READ_MESSAGE;
        p->popupCallBack = PopupCallBackRef(this);
        _messagePopupController = engine::Ref<MessagePopupController>(p);
    }
    // Must be set before the popup is shown, and onPopupBtnClick later reads it to learn which
    // message the buttons refer to.
    _messagePopupController->messageData = std::move(message);
    PopupGManager::ShowPopUp(_messagePopupController.get(), true);
}

void MessageBoxController::showWarningPopUp(const std::string& title, const std::string& description) {
    if (!_warningPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        _warningPopupController = engine::Ref<GeneralPopupController>(p);
    }
    // Written on every call, because single deletion and remove-all share this popup with
    // different wording.
    _warningPopupController->setTitle(title);
    _warningPopupController->setDescription(description);
    PopupGManager::ShowPopUp(_warningPopupController.get(), true);
}

// An answer to this popup matches neither of the two that onPopupBtnClick compares, so it triggers
// nothing there.
void MessageBoxController::showMaxEnergyPopup(int32_t cap) {
    if (!_maxEnergyPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(StringFormat::format(gui::Localization::get("[[popup_energy_limit]]"), cap));
        _maxEnergyPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_maxEnergyPopupController.get(), true);
}

// Several popups report here, and the pointer tells them apart. For a message popup the type
// decides too: CENTER acts on constellation messages, RIGHT on gifts, LEFT starts a deletion for
// either, and BACK changes nothing.
void MessageBoxController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    if (!popup) return;
    if (popup == _messagePopupController.get()) {
        std::shared_ptr<MessageData> m = _messagePopupController->messageData;
        if (!m) return;
        using Type = MessageData::MessageType;
        switch (button) {
            case PopupButton::CENTER:
                if (m->type == Type::Constellation)
                    if (auto* lobby = lobbySceneController.get()) lobby->OnCooperationBtnClick();
                break;
            case PopupButton::RIGHT:
                if (m->type == Type::Gift) claimWithEnergyCheck(m->messageID, MessageBoxRules::rewardEnergy(m.get()));
                break;
            case PopupButton::LEFT:
                if (m->type == Type::Constellation)
                    DeleteAllConstellationMessage();
                else
                    DeleteMessage(m->messageID);
                break;
            case PopupButton::BACK:
                break;
        }
        return;
    }
    if (popup == _warningPopupController.get()) {
        if (button == PopupButton::RIGHT && !deleteMessageIDs.empty()) {
            // Copied and cleared first, so the next warning starts from an empty list while this
            // deletion still has its ids.
            const std::vector<int32_t> ids = deleteMessageIDs;
            deleteMessageIDs.clear();
            if (actionDeleteMessage) {
                actionDeleteMessage->setParams(ids, deleteStarInviteMsg == 1);
                actionDeleteMessage->send();
            }
            // The rows go at once, without waiting for the reply. That is why a successful
            // deletion needs no case in actionSuccess, while a refused one reloads the list in
            // onDeleteFailed.
            RemoveMessageNodes(ids);
        } else if (button == PopupButton::LEFT || button == PopupButton::BACK) {
            // Without this, cancelling the deletion of 7 and then confirming that of 9 would send
            // both ids.
            deleteMessageIDs.clear();
        }
    }
}

// ---------------------------------------------------------------- replies

void MessageBoxController::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_GET_MESSAGE_LIST: {
            // Cleared before the reply is handled, otherwise the follow-up request below would be
            // turned away.
            bGettingMessages = false;
            if (actionGetMessageList->lastMessages.empty()) {
                // An empty page marks the end of the list; GetMessageList then refuses further
                // pages until reset.
                bNoMoreMessages = true;
            } else {
                MessageList page(actionGetMessageList->lastMessages.begin(), actionGetMessageList->lastMessages.end());
                const MessageBoxRules::PageCursor before = pageCursor;
                // Computed from the page as received, before CreateMessageNodes filters it. If all
                // its messages are hidden the cursor still moves on, so the next request does not
                // ask for the same page again.
                pageCursor = MessageBoxRules::nextCursor(pageCursor, page);
                CreateMessageNodes(page);
                fullMessageList.insert(fullMessageList.end(), page.begin(), page.end());
                // A page that adds no rows gives the player nothing new to scroll, so the next
                // request cannot wait for a scroll.
                if (MessageBoxRules::asksNextPageAtOnce(before, pageCursor, page.size())) {
                    // Asked from the next frame, outside this reply's own handling.
                    DebugHelper::Log("MessageBoxController: a page showed nothing; asking for the next one");
                    engine::Ref<MessageBoxController> self(this);
                    engine::MainThread::post([self] {
                        // The cursor is read when the posted call runs, not when it is queued, and
                        // GetMessageList checks its flags again at that time.
                        if (auto* s = self.get()) s->GetMessageList(s->pageCursor.lastId, s->pageCursor.lastTs, kPageSize);
                    });
                }
            }
            updateButton(messageList.size());
            break;
        }
        case ActionName::ACTION_GET_MESSAGE_INFO:
            if (actionGetMessageInfo->message) showMessagePopup(actionGetMessageInfo->message);
            break;
        case ActionName::ACTION_CLAIM_MESSAGE_REWARD:
            onClaimSuccess();
            break;
        default:
            break;
    }
}

void MessageBoxController::onClaimSuccess() {
    // A reply without a list counts as no claimed messages: the loop is skipped, though a
    // receive-all still reloads below.
    const std::vector<int32_t> claimed = actionClaimMessageReward->claimedMessage.value_or(std::vector<int32_t>{});
    std::shared_ptr<Reward> reward = actionClaimMessageReward->rewardClaimed;
    engine::Ref<MessageBoxController> self(this);
    LobbySceneController* lobby = lobbySceneController.get();
    for (int32_t id : claimed) {
        UI_MessageNode* row = nodeOf(id);
        if (!row || !isShown(id)) continue;
        if (bClaimAllRewards) {
            if (lobby) lobby->updateTopBar();
            // Removes all claimed rows at the first match. With {3, 4, 5} and a row for each, the
            // pass for 3 takes all three away; nodeOf then finds nothing for 4 and 5, so the top
            // bar is updated once.
            if (!claimed.empty()) RemoveMessageNodes(claimed);
            continue;
        }
        gui::UISprite* icon = row->icon.get();
        const std::string sprite = icon ? icon->spriteName() : std::string();
        engine::GameObject* startPt = row->startPt.get();
        engine::GameObject* endPt = row->endPt.get();
        float removeAfter = kIconRemoveSeconds;
        // Boxes and gifts send reward sprites flying from the row's start point to its end point,
        // and use their own removal time. Other icons launch no sprites here and pass their own
        // position to the top bar update.
        if (sprite == UI_MessageNode::kBoxSprite || sprite == UI_MessageNode::kGiftSprite) {
            RewardClaimAnimation::createFlyingRewardSprite(icon, endPt, reward, startPt, row->itemCellTemplate);
            const engine::Vector3 at = endPt ? endPt->transform()->position() : engine::Vector3{0, 0, 0};
            startRoutine(RewardClaimAnimation::waitForUpdateTopBar(reward, 0.5f, reward, at, at, at, 0.8f,
                                                                   engine::Ref<engine::GameObject>(startPt)));
            removeAfter = kBoxRemoveSeconds;
        } else {
            const engine::Vector3 at = icon ? icon->transform()->position() : engine::Vector3{0, 0, 0};
            startRoutine(RewardClaimAnimation::waitForUpdateTopBar(reward, 0.0f, reward, at, at, at, 0.8f,
                                                                   engine::Ref<engine::GameObject>(startPt)));
        }
        // The row has to stay for a while because the animation uses its icon and points. The ids
        // are handed over by value, as this function returns before the wait ends.
        startRoutine(removeRowsAfter(self, removeAfter, claimed));
        // Input stays off while the claimed row is still visible, which keeps it from being
        // claimed again; removeRowsAfter turns it back on after the removal.
        if (lobby) lobby->enableInput(false);
    }
    if (bClaimAllRewards) {
        // The single reload that RemoveMessageNodes held back during receive-all. The first page
        // replaces the list even if no claimed id had a row.
        bClaimAllRewards = false;
        reloadFirstPage();
    }
}

// Ref and ids are value parameters, so they live in the coroutine's own frame across the wait. The
// box may disappear meanwhile, hence the test after resuming.
engine::Routine MessageBoxController::removeRowsAfter(engine::Ref<MessageBoxController> self, float seconds,
                                                      std::vector<int32_t> ids) {
    co_await engine::WaitForSeconds(seconds);
    auto* s = self.get();
    if (!s || ids.empty()) co_return;
    s->RemoveMessageNodes(ids);
    if (auto* lobby = s->lobbySceneController.get()) lobby->enableInput(true);
}

void MessageBoxController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // One answer object is made on the first failure and reused for later ones.
    if (!listErrorAnswer_) listErrorAnswer_ = std::make_shared<ListErrorAnswer>(engine::Ref<MessageBoxController>(this));
    action.ShowError(ErrorType::RETRY, errorMsg, listErrorAnswer_);
}

// Sends the action directly with the parameters it still holds. Going through GetMessageList would
// return early, because bGettingMessages is still set after the failure.
void MessageBoxController::onListErrorAnswer(PopupBaseControllerV2*, PopupButton button) {
    // The same page again; bGettingMessages stays set until it arrives.
    if (button == PopupButton::RIGHT && actionGetMessageList) actionGetMessageList->send();
}

void MessageBoxController::onDeleteFailed(ActionBase& action, const std::string& errorMsg) {
    action.ShowError(ErrorType::SKIP, errorMsg, action.shared_from_this());
    // The rows were already removed when the deletion was confirmed, so a fresh first page is
    // needed to bring the kept messages back.
    reloadFirstPage();
}
