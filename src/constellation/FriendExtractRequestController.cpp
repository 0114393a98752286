/*
 * Shows a paged list of friends' extraction requests and sends a join when a row is pressed. init
 * picks one of two list actions, then onEnable clears the old rows and asks for offset 0. Replies
 * arrive in actionSuccess, which adds rows and stores the offset for the next ask, made when a
 * drag ends near the bottom. In the tutorial, one locally built row takes the place of the server
 * list. Callbacks hold an engine::Ref to the page and check it on arrival, since replies and
 * clicks can outlast it. init has to come before onEnable, which does nothing while no list action
 * exists.
 */
#include "constellation/FriendExtractRequestController.h"

#include <cmath>

#include "constellation/FriendExtractLayer.h"
#include "constellation/UI_FriendExtractRequestNode.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionBase.h"
#include "net/ActionGetFriendExtractList.h"
#include "net/ActionGetFriendInviteExtractList.h"
#include "net/ActionStarJoinExtract.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserFriendExtractData.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

// Answers the list request's error popup for the page, which may be gone by then.
class FriendExtractRequestErrorAnswer : public IPopupCallBack {
public:
    explicit FriendExtractRequestErrorAnswer(engine::Ref<FriendExtractRequestController> page) : page_(page) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* p = page_.get()) p->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<FriendExtractRequestController> page_;
};

}  // namespace

// init leaves exactly one of the two actions set, so the filled pointer also tells which list is
// in use. Null before init.
ActionBase* FriendExtractRequestController::listAction() const {
    if (actionGetFriendInviteExtractList) return actionGetFriendInviteExtractList.get();
    return actionGetFriendExtractList.get();
}

void FriendExtractRequestController::init(FriendExtractLayer* screen, bool showInvitation) {
    friendExtractLayer = engine::Ref<FriendExtractLayer>(screen);
    bShowInvitation = showInvitation;
    engine::Ref<FriendExtractRequestController> self(this);
    auto fail = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    // Both are dropped first: after a second init with the other flag, a leftover invite action
    // would still win in listAction and sendList.
    actionGetFriendInviteExtractList.reset();
    actionGetFriendExtractList.reset();
    if (showInvitation) {
        actionGetFriendInviteExtractList = std::make_shared<ActionGetFriendInviteExtractList>();
        actionGetFriendInviteExtractList->setCallback(self);
        actionGetFriendInviteExtractList->actionFailCallback = fail;
        actionGetFriendInviteExtractList->setParams(0);
    } else {
        actionGetFriendExtractList = std::make_shared<ActionGetFriendExtractList>();
        actionGetFriendExtractList->setCallback(self);
        actionGetFriendExtractList->actionFailCallback = fail;
        actionGetFriendExtractList->setParams(0);
    }
    tutoData = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    // True only between the two steps: single extraction finished, group extraction not yet.
    // Missing tutorial data gives false. It is worked out here, not on each enable.
    tutor = tutoData && tutoData->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE) &&
            !tutoData->IsFinishedTutor(Tuto_Data::Finished_STAR_EXTRACTION_GROUP);
}

void FriendExtractRequestController::onEnable() {
    if (!listAction()) return;  // not yet set up by its screen
    // Puts next_offset back to 0 and lifts the paging flags, without which GetExtractRequest below
    // could return at once.
    reset();
    WidgetSet::setText(sortBtnLabel, LocalizationHelper::GetLocalizedString("[[common_sort]]"));
    if (tutor) {
        int64_t t = UserStarExtract::tutorialExtractSeconds();
        const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
        // The zero ids never go into a join, because OnSendHelpRequest leaves through its tutorial
        // branch first.
        auto q = std::make_shared<UserFriendExtractData>();
        q->account_id = 0;
        q->name = LocalizationHelper::GetLocalizedString("[[common_gacha]]");
        q->user_star_extract_id = 0;
        q->user_count = 1;
        q->reward_chip_rate = 1;
        q->power = 0;
        q->end_ts = now + t;
        q->new_end_ts = now + t / 2;  // whole seconds, a half second dropped
        CreateRequestNodes({q}, true);
        WidgetSet::setText(requestCountlabel, StringFormat::format("{0}/999", 1));
        // Leaves before the drag listeners are added, so scrolling the tutorial row asks for no
        // pages.
        return;
    }
    GetExtractRequest();
    if (auto* v = scrollView.get()) {
        engine::Ref<FriendExtractRequestController> self(this);
        // Remembers the view actually subscribed to, so stopListening detaches from that one even
        // if scrollView has changed since. There is one token per event, so onDisable must run
        // before the next onEnable.
        listenedView_ = engine::Ref<gui::UIScrollView>(v);
        dragStartToken_ = v->onDragStarted.subscribe([self] {
            if (auto* s = self.get()) s->onScrollViewDragStarted();
        });
        dragEndToken_ = v->onDragFinished.subscribe([self] {
            if (auto* s = self.get()) s->OnChangeAfterScroll();
        });
        // The bar has its own drag event, so letting go of it needs a separate hook to load more
        // rows.
        if (auto* bar = v->verticalScrollBar.get())
            barDragEndToken_ = bar->onDragFinished.subscribe([self] {
                if (auto* s = self.get()) s->OnChangeAfterScroll();
            });
    }
}

// Can be called again without harm: with listenedView_ already empty it only zeroes the tokens.
void FriendExtractRequestController::stopListening() {
    if (auto* v = listenedView_.get()) {
        v->onDragStarted.unsubscribe(dragStartToken_);
        v->onDragFinished.unsubscribe(dragEndToken_);
        if (auto* bar = v->verticalScrollBar.get()) bar->onDragFinished.unsubscribe(barDragEndToken_);
    }
    listenedView_ = {};
    dragStartToken_ = dragEndToken_ = barDragEndToken_ = 0;
}

// Rows and paging state stay as they are; the next onEnable clears them through reset.
void FriendExtractRequestController::onDisable() {
    stopListening();
    PopupGManager::DespawnPopup(_fullExtractPopupController);
}

void FriendExtractRequestController::reset() {
    for (auto& r : requestNodeList)
        if (auto* node = r.get()) {
            // Rows return to a pool and may be spawned again. A handler left on one would join the
            // handler added by CreateRequestNodes, and one press would then be handled twice.
            node->OnClickRequestCallback.clear();
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
        }
    requestNodeList.clear();
    next_offset = 0;
    // A total of 0 also marks the next reply as the first page, which makes the view jump back to
    // the top.
    totalCount = 0;
    bGettingRequests = false;
    bNoMoreRequests = false;
    PopupGManager::DespawnPopup(_fullExtractPopupController);
}

// Appends one row per entry, in list order, after the rows already there. resetPosition is true
// for a first page only, so later pages keep the player's place.
void FriendExtractRequestController::CreateRequestNodes(const ModelList<UserFriendExtractData>& list, bool resetPosition) {
    engine::Ref<FriendExtractRequestController> self(this);
    for (const auto& q : list) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, requestNodeTemplate);
        auto* node = t ? t->gameObject()->getComponent<UI_FriendExtractRequestNode>() : nullptr;
        if (!node) {
            DebugHelper::LogError("FriendExtractRequestController: the row template has no UI_FriendExtractRequestNode");
            // This object is not in requestNodeList yet, so reset would not return it to the pool.
            // The loop then stops, as the remaining entries would use the same template.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            break;
        }
        node->init(q, bShowInvitation);
        // A row created while a join is out starts blocked like the others; setJoinOut later frees
        // them together.
        node->helpBlocked = _joinOut;
        node->OnClickRequestCallback.subscribe([self](UI_FriendExtractRequestNode* n) {
            if (auto* s = self.get()) s->OnSendHelpRequest(n);
        });
        if (auto* d = node->dragScrollView.get()) d->scrollView = scrollView;
        if (auto* g = bGrid.get()) WidgetHelper::AddChild(g->gameObject(), t->gameObject());
        requestNodeList.emplace_back(node);
    }
    auto* v = scrollView.get();
    if (v && resetPosition) v->resetPosition();
    if (v) {
        v->updateScrollbars(true);
        v->updatePosition();
    }
    if (auto* g = bGrid.get()) g->Reposition();
}

void FriendExtractRequestController::GetExtractRequest() {
    if (bGettingRequests || bNoMoreRequests) return;
    // Set before sending, so a reply handled inside send() could still clear it afterwards.
    bGettingRequests = true;
    sendList();
}

// Asks for the page at next_offset without testing the paging flags. Retry depends on that: a
// failed request leaves bGettingRequests set, so GetExtractRequest would refuse it.
void FriendExtractRequestController::sendList() {
    if (actionGetFriendInviteExtractList) {
        actionGetFriendInviteExtractList->setParams(next_offset);
        actionGetFriendInviteExtractList->send();
    } else if (actionGetFriendExtractList) {
        actionGetFriendExtractList->setParams(next_offset);
        actionGetFriendExtractList->send();
    }
}

void FriendExtractRequestController::OnChangeAfterScroll() {
    if (bGettingRequests || bNoMoreRequests) return;
    auto* v = scrollView.get();
    auto* panel = v ? v->panel() : nullptr;
    auto* g = bGrid.get();
    if (!panel || !g) return;
    const float viewHeight = panel->height();
    const float clip = panel->clipOffset().y;
    if (clip > 0) return;  // pulled beyond the top
    // clipOffset().y falls below 0 as the list scrolls down, so viewHeight - clip is the depth of
    // the visible bottom edge, and 100 is added to ask a little early. With a height of 600, a
    // clip of -900 and cells of 100, the sum is 1600: 15 rows (1500) trigger an ask, 20 rows
    // (2000) do not. The row count times cellHeight assumes one row per line.
    if (viewHeight - clip + 100 > static_cast<float>(requestNodeList.size()) * g->cellHeight) {
        DebugHelper::Log("Scrolled To Bottom");
        GetExtractRequest();
    }
}

void FriendExtractRequestController::actionSuccess(ActionBase& action) {
    const ActionName name = action.actionName();
    if (name == ActionName::ACTION_GET_FRIEND_EXTRACT_LIST || name == ActionName::ACTION_GET_FRIEND_INVITE_EXTRACT_LIST) {
        // Drops a late reply from a list action that init has since replaced.
        if (&action != listAction()) return;
        std::shared_ptr<ModelList<UserFriendExtractData>> list;
        int32_t replyOffset = 0, replyTotal = 0;
        if (actionGetFriendInviteExtractList) {
            list = actionGetFriendInviteExtractList->friendList;
            replyOffset = actionGetFriendInviteExtractList->next_offset;
            replyTotal = actionGetFriendInviteExtractList->total_count;
        } else {
            list = actionGetFriendExtractList->friendList;
            replyOffset = actionGetFriendExtractList->next_offset;
            replyTotal = actionGetFriendExtractList->total_count;
        }
        // next_offset still holds the offset this page was asked with; it must be read before it
        // is overwritten below.
        const int32_t askedOffset = next_offset;
        bGettingRequests = false;
        if (!list || list->empty()) {
            bNoMoreRequests = true;
        } else {
            CreateRequestNodes(*list, totalCount == 0);
            // A page with rows must name a later offset, or the next ask would repeat
            // rows (0 restarts at the top) and paging would never end.
            if (replyOffset <= askedOffset) {
                engine::Log::warning("FriendExtractRequestController: \"next_offset\" " + std::to_string(replyOffset) +
                                        " after offset " + std::to_string(askedOffset) + " does not move on; paging stops");
                bNoMoreRequests = true;
            }
        }
        next_offset = replyOffset;
        // A reply with offset 0 keeps the earlier total: after a page that gave 35, the label
        // still reads 35/999.
        if (replyOffset != 0) totalCount = replyTotal;
        WidgetSet::setText(requestCountlabel, StringFormat::format("{0}/999", totalCount));
        return;
    }
    // Only tells the screen; the join block is lifted by actionEndedCallback, not here.
    if (name == ActionName::ACTION_STAR_JOIN_EXTRACT)
        if (auto* screen = friendExtractLayer.get()) screen->OnJoinedExtract();
}

void FriendExtractRequestController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // Built on the first failure and reused after that. The popup's button comes back through it
    // to onPopupBtnClick.
    if (!errorAnswer_)
        errorAnswer_ = std::make_shared<FriendExtractRequestErrorAnswer>(engine::Ref<FriendExtractRequestController>(this));
    action.ShowError(ErrorType::RETRY, errorMsg, errorAnswer_);
}

void FriendExtractRequestController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    ActionBase* list = listAction();
    // Resends only for the popup of the current list action. The null test matters, since a null
    // controller would otherwise equal an ErrorPopup() that is null too. next_offset has not
    // moved, so the same page is asked for again.
    if (popupButton == PopupButton::RIGHT && list && popupController && popupController == list->ErrorPopup()) sendList();
}

void FriendExtractRequestController::onRightBtnClick(PopupBaseControllerV2* popup) { onPopupBtnClick(popup, PopupButton::RIGHT); }

void FriendExtractRequestController::OnSendHelpRequest(UI_FriendExtractRequestNode* node) {
    DebugHelper::Log("OnSendHelpRequest");
    if (tutor) {
        if (!tutoData) return;
        tutoData->current_phase = "11.6.4";
        InfoController::GetInstance()->setInstanceInfo(tutoData);
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        // A missing player is logged, and the lobby call below still runs.
        if (user) UserStarExtract::createStarExtractForTutorial(*user, 1, nullptr, true);
        else DebugHelper::LogError("FriendExtractRequestController: no player to build the tutorial's extraction for");
        if (auto* screen = friendExtractLayer.get())
            if (auto* lobby = screen->lobbySceneController.get()) lobby->OnExtractionBtnClick();
        return;
    }
    if (!node || !node->friendExtractData) return;
    const auto& q = *node->friendExtractData;
    // A count of 3 can still be joined; 4 or more shows the popup. This comes before the _joinOut
    // test, so a full row answers even while a join is out.
    if (q.user_count > 3) {
        showFullExtractPopup();
        return;
    }
    // One join at a time: a second press before the reply would send a second join,
    // which the server refuses with an error popup.
    if (_joinOut) {
        DebugHelper::LogWarning("FriendExtractRequestController: a join is still out; this press sends nothing");
        return;
    }
    auto join = std::make_shared<ActionStarJoinExtract>();
    join->setCallback(engine::Ref<FriendExtractRequestController>(this));
    engine::Ref<FriendExtractRequestController> self(this);
    // Ignores the outcome, so a refused join frees the rows just as a successful one does.
    join->actionEndedCallback = [self](ActionBase&, const ActionOutcome&) {
        if (auto* s = self.get()) s->setJoinOut(false);
    };
    join->setParams(q.account_id, q.user_star_extract_id, false);
    // Must come before send(): if the join ended inside that call, setting the flag afterwards
    // would leave the rows blocked.
    setJoinOut(true);
    join->send();
}

// Keeps the flag and the existing rows in step. reset does not touch _joinOut, so a join still out
// goes on blocking after the list is rebuilt.
void FriendExtractRequestController::setJoinOut(bool out) {
    _joinOut = out;
    for (auto& r : requestNodeList)
        if (auto* row = r.get()) row->helpBlocked = out;
}

// Builds the popup on first need and reuses it while the Ref is filled. If Create gives null,
// nothing is shown and the next press tries again.
void FriendExtractRequestController::showFullExtractPopup() {
    if (!_fullExtractPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        p->setDescription(LocalizationHelper::GetLocalizedString("[[popup_constell_ppl_full]]"));
        _fullExtractPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_fullExtractPopupController.get(), true);
}
