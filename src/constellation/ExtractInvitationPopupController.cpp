/*
 * Fetches the player's friends, shows a row for those not yet invited to the current star
 * extraction, and sends invitations to one of them or to all that remain. init must run before
 * showPopUp, because it loads the extraction and the invited ids by which the rows are filtered.
 * The friend-list answer arrives in actionSuccess, which builds the rows and slides them in.
 * Pressing a button adds the ids to invitedFriendList before the request goes out; a successful
 * answer writes that list to the settings, and a failed one takes the ids out of it again.
 */
#include "constellation/ExtractInvitationPopupController.h"

#include <algorithm>
#include <exception>

#include "constellation/ExtractFriendsRecord.h"
#include "foundation/DebugHelper.h"
#include "net/JsonWriter.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionBase.h"
#include "net/ActionFriendList.h"
#include "net/ActionStarInviteExtract.h"
#include "net/InfoController.h"
#include "net/UserFriend.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/rx/Observables.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "social/UI_FriendListNode.h"
#include "ui/GeneralPopupParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

namespace {

bool extractInvitationHas(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Without an extraction the id is 0. Loading and saving the invited record both go through this
// value, which ties the record to one extraction.
int32_t ExtractInvitationPopupController::extractId() const {
    return userStarExtract ? userStarExtract->user_star_extract_id : 0;
}

// Keeps the list free of duplicates. The same id comes through here twice in a normal invitation,
// once when the button is pressed and again when the answer succeeds.
void ExtractInvitationPopupController::addInvited(int32_t id) {
    if (!extractInvitationHas(invitedFriendList, id)) invitedFriendList.push_back(id);
}

// The key "list" has to match the one actionSuccess writes, or stored invitations would no longer
// be found.
std::vector<int32_t> ExtractInvitationPopupController::readInvitedIds(const std::string& recordText, int32_t extractId) {
    return extractfriends::readIdRecord(recordText, extractId, "list", "ExtractInvitationPopup");
}

// Prepares the data and leaves the rows to showPopUp. The row list is only emptied here, not
// despawned; handing rows back to the pool is the work of despawnRows.
void ExtractInvitationPopupController::init() {
    userStarExtract = InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(true);
    // Stays off until updateFriendCellList has made at least one row, so there is nothing to press
    // while the friend list is loading or when nobody is left to invite.
    if (auto* b = inviteBtn.get()) b->setIsEnabled(false);
    WidgetSet::setText(inviteBtnLabel, LocalizationHelper::GetLocalizedString("[[common_extract_invite_all]]"));
    _friendNodeList.clear();
    invitedFriendList.clear();
    const std::string text =
        UserDefaultGManager::GetInstance()->Load(kInvitedIdsTag, UserDefaultGManager::FileType::UserDefault, "{}", true);
    // Needs userStarExtract to be set already, since extractId() reads it; run earlier, it would
    // look for a record of extraction 0.
    invitedFriendList = readInvitedIds(text, extractId());
}

// Returns the rows to the UI pool they were spawned from, then forgets them. References that have
// become empty are skipped.
void ExtractInvitationPopupController::despawnRows() {
    for (auto& r : _friendNodeList)
        if (auto* node = r.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    _friendNodeList.clear();
}

// Drops the previous list and rows before asking again, so the rows built from the new answer do
// not join old ones. The popup shows no rows until that answer arrives.
void ExtractInvitationPopupController::showPopUp() {
    _friendList.reset();
    despawnRows();
    LoadFriendList();
}

// Rows go back to the pool while _friendNodeList still names them, and the base class does its own
// part last.
void ExtractInvitationPopupController::onDespawned() {
    _friendList.reset();
    despawnRows();
    userStarExtract.reset();
    invitedFriendList.clear();
    PopupBaseControllerV2::onDespawned();
}

void ExtractInvitationPopupController::LoadFriendList() {
    auto action = std::make_shared<ActionFriendList>();
    action->setCallback(engine::Ref<ExtractInvitationPopupController>(this));
    action->setParams(false, true, true, 0, 1);
    action->send();
}

// Both requests of this popup answer here and are told apart by action name; the casts rely on
// that name matching the action's class.
void ExtractInvitationPopupController::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_FRIENDLIST) {
        const Value& block = static_cast<ActionFriendList&>(action).userFriendList;
        // A reply without a usable list still goes on with this empty vector, so the layout code
        // runs and the popup simply shows no rows.
        auto friends = std::make_shared<std::vector<std::shared_ptr<UserFriend>>>();
        if (!block.is_array()) {
            engine::Log::error("ExtractInvitationPopup: the friend-list reply has no \"i\".\"uf\" list; no rows");
        } else {
            size_t index = 0;
            for (const auto& e : block) {
                // A friend the models cannot read is left out rather than losing the others.
                try {
                    if (!e.is_object()) throw std::runtime_error("not an object");
                    auto id = e.find("account_id");
                    // Checked before the model is built, because accountId is what the filtering
                    // and the invitations work with.
                    if (id == e.end() || !id->is_number_integer()) throw std::runtime_error("no numeric \"account_id\"");
                    auto f = std::make_shared<UserFriend>();
                    // The raw entry has to be in place before init, which is called without any
                    // other source of data.
                    f->userFriendDataDict = std::make_shared<Value>(e);
                    f->init(false);
                    friends->push_back(std::move(f));
                } catch (const std::exception& ex) {
                    engine::Log::error("ExtractInvitationPopup: friend entry " + std::to_string(index) +
                                          " cannot be read; skipped: " + ex.what());
                }
                // Counts skipped entries too, so the number in the log is the position in the
                // reply: if entry 1 of three is bad, the log says 1 and two friends remain.
                ++index;
            }
        }
        _friendList = friends;
        updateFriendCellList();
        runCellAnimation(bGrid.get());
        return;
    }
    if (action.actionName() == ActionName::ACTION_STAR_INVITE_EXTRACT) {
        for (int32_t id : static_cast<ActionStarInviteExtract&>(action).friend_ids) addInvited(id);
        // Stores the whole list, not just the ids of this answer. With 7001 invited earlier and
        // 7002 answered now, extraction 900 is saved with the list 7001, 7002.
        Value list = Value::array();
        for (int32_t id : invitedFriendList) list.push_back(id);
        Value record = Value::object();
        record["user_star_extract_id"] = extractId();
        record["list"] = list;
        UserDefaultGManager::GetInstance()->Save(JsonWriter::Serialize(record), kInvitedIdsTag,
                                                 UserDefaultGManager::FileType::UserDefault);
    }
}

void ExtractInvitationPopupController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    if (action.actionName() == ActionName::ACTION_STAR_INVITE_EXTRACT) {
        const auto& ids = static_cast<ActionStarInviteExtract&>(action).friend_ids;
        // Undoes the addInvited made when the request was sent. From 7001, 7002, 7003 a failed
        // request for 7002 leaves 7001, 7003, and a later row build offers 7002 again.
        invitedFriendList.erase(std::remove_if(invitedFriendList.begin(), invitedFriendList.end(),
                                               [&](int32_t id) { return extractInvitationHas(ids, id); }),
                                invitedFriendList.end());
    }
    action.ShowError(ErrorType::SKIP, errorMsg, action.shared_from_this());
}

// Makes one pooled row for each friend whose id is not in invitedFriendList. It adds to the rows
// already there, so despawnRows has to come first, as showPopUp arranges.
void ExtractInvitationPopupController::updateFriendCellList() {
    const size_t count = _friendList ? _friendList->size() : 0;
    DebugHelper::Log("updateFriendCellList: " + std::to_string(count));
    const std::string buttonText = LocalizationHelper::GetLocalizedString("[[common_tab_friend_extract_help]]");
    engine::Ref<ExtractInvitationPopupController> self(this);
    bool made = false;
    if (_friendList)
        for (const auto& f : *_friendList) {
            if (extractInvitationHas(invitedFriendList, f->accountId)) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, friendNodeTemplate);
            auto* node = t ? t->gameObject()->getComponent<UI_FriendListNode>() : nullptr;
            // A template without the component would fail the same way for the next friend, so the
            // spawned object is returned to the pool and the loop ends.
            if (!node) {
                DebugHelper::LogError("ExtractInvitationPopup: the row template has no UI_FriendListNode");
                if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
                break;
            }
            node->init(f, false, buttonText);
            engine::Ref<UI_FriendListNode> nodeRef(node);
            _friendNodeList.push_back(nodeRef);
            node->setScrollView(scrollView.get());
            // The row comes from a pool and may have been used before, hence set rather than add
            // for its click handler. The handler tests both references when it runs, as popup or
            // row may be gone by then.
            if (auto* button = node->confirmBtn.get())
                gui::EventDelegate::set(button->onClick, gui::EventDelegate([self, nodeRef] {
                                            if (self && nodeRef) self->OnSendInvitation(nodeRef.get());
                                        }));
            if (auto* g = bGrid.get()) WidgetHelper::AddChild(g->gameObject(), t->gameObject());
            made = true;
        }
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = bGrid.get()) g->Reposition();
    if (made)
        if (auto* b = inviteBtn.get()) b->setIsEnabled(true);
}

// Slides the visible rows in from the right, one after another, then marks all their widgets as
// changed. Rows outside the view keep their place.
void ExtractInvitationPopupController::runCellAnimation(UIBetterGrid* grid) {
    if (!grid) return;
    std::vector<engine::Transform*> rows = grid->GetChildList();
    // Start times grow by 0.2 s while a slide lasts 0.1 s, so one row has arrived before the next
    // sets off: three visible rows start at 0.1, 0.3 and 0.5 s.
    float delay = 0.1f;
    for (engine::Transform* row : rows) {
        if (!grid->isCellVisible(row)) continue;
        DebugHelper::Log("VisibleCell:" + row->gameObject()->name());
        auto* node = row->gameObject()->getComponent<UI_FriendListNode>();
        gui::UIWidget* body = node ? node->body.get() : nullptr;
        if (!body) continue;
        engine::Transform* bt = body->transform();
        // The target is read before the body is shifted; read afterwards, it would be the shifted
        // place and the row would not slide back.
        const float worldX = bt->position().x;
        auto* rowWidget = row->gameObject()->getComponent<gui::UIWidget>();
        const float width = static_cast<float>(rowWidget ? rowWidget->width() : body->width());
        engine::Vector3 local = bt->localPosition();
        // A row 500 wide whose body sits at local x 0 starts at 600, a full width and 100 more to
        // the right.
        local.x += width + 100.0f;
        bt->setLocalPosition(local);
        auto s = tween::Sequence::create();
        s->appendInterval(delay);
        s->append(tween::moveX(bt, worldX, 0.1f));
        delay += 0.2f;
    }
    // References instead of raw pointers, because rows may be gone when the timer fires. With
    // three visible rows delay ends at 0.7, so it fires at 0.8 s, after the last slide ended at
    // 0.6 s.
    std::vector<engine::Ref<engine::GameObject>> changed;
    for (engine::Transform* row : rows) changed.emplace_back(row->gameObject());
    // A one-shot timer ends by itself; nothing needs to hold its subscription.
    rx::timer(delay + 0.1f).subscribe(
        [changed](const int64_t&) {
            for (const auto& go : changed)
                if (go)
                    for (auto* w : go->getComponentsInChildren<gui::UIWidget>(true)) w->markAsChanged();
        },
        [](std::exception_ptr e) {
            try {
                if (e) std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                engine::Log::error(std::string("ExtractInvitationPopup: the redraw timer failed: ") + ex.what());
            }
        });
}

// Invites the friend of one row. The button goes off and the id is recorded before sending, so
// neither a second press nor the invite-all button asks for this friend again while the answer is
// pending.
void ExtractInvitationPopupController::OnSendInvitation(UI_FriendListNode* node) {
    DebugHelper::Log("OnSendInvitation");
    if (!node || !node->friend_) return;
    if (auto* b = node->confirmBtn.get()) b->setIsEnabled(false);
    WidgetSet::setText(node->buttonLabel, LocalizationHelper::GetLocalizedString("[[common_invited]]"));
    addInvited(node->friend_->accountId);
    sendInvitation({node->friend_->accountId});
}

// Works from the friend list rather than the rows. With friends 7001, 7002, 7003 and 7001 already
// invited, a single request carries 7002 and 7003; a friend listed twice is sent once.
void ExtractInvitationPopupController::OnInviteAllFriends() {
    if (!_friendList || _friendList->empty()) return;
    std::vector<int32_t> ids;
    for (const auto& f : *_friendList)
        if (!extractInvitationHas(invitedFriendList, f->accountId) && !extractInvitationHas(ids, f->accountId))
            ids.push_back(f->accountId);
    if (ids.empty()) return;
    for (int32_t id : ids) addInvited(id);
    const std::string invited = LocalizationHelper::GetLocalizedString("[[common_invited]]");
    // Relabels the rows invited singly before as well, which changes nothing for them.
    for (auto& r : _friendNodeList)
        if (auto* node = r.get()) {
            WidgetSet::setText(node->buttonLabel, invited);
            if (auto* b = node->confirmBtn.get()) b->setIsEnabled(false);
        }
    sendInvitation(ids);
    if (auto* b = inviteBtn.get()) b->setIsEnabled(false);
}

void ExtractInvitationPopupController::sendInvitation(const std::vector<int32_t>& ids) {
    auto action = std::make_shared<ActionStarInviteExtract>();
    engine::Ref<ExtractInvitationPopupController> self(this);
    action->setCallback(self);
    // actionFail is not an override in this class, so failures are routed to it by this explicit
    // callback, which does nothing once the popup is gone.
    action->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    action->setParams(extractId(), ids);
    action->send();
}

// Builds the object tree and stores references to its parts in the popup, where the other methods
// find them.
void ExtractInvitationPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* popup = root->addComponent<ExtractInvitationPopupController>();
    popup->friendNodeTemplate = UI_FriendListNode::buildTemplate();
    generalpopup::label(root, "Title");
    engine::GameObject* scroll = engine::GameObject::create("ScrollView", root->transform());
    auto* panel = scroll->addComponent<gui::UIPanel>();
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    panel->setBaseClipRegion({0, 0, UI_FriendListNode::kRowWidth, 720});
    auto* view = scroll->addComponent<gui::UIScrollView>();
    view->movement = gui::UIScrollView::Movement::Vertical;
    auto* grid = engine::GameObject::create("Grid", scroll->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Vertical;
    grid->cellWidth = UI_FriendListNode::kRowWidth;
    // Six rows of 120 fill the clipped height of 720; further rows are reached by scrolling.
    grid->cellHeight = 120;
    popup->scrollView = engine::Ref<gui::UIScrollView>(view);
    popup->bGrid = engine::Ref<UIBetterGrid>(grid);
    engine::GameObject* all = engine::GameObject::create("InviteAllButton", root->transform());
    // Beside the confirm row, pressed on its sprite.
    all->transform()->setLocalPosition(engine::Vector3(400, -160, 0));
    all->addComponent<gui::UISprite>();
    tapface::give(all);
    popup->inviteBtn = engine::Ref<gui::UIButton>(all->addComponent<gui::UIButton>());
    popup->inviteBtnLabel = engine::Ref<gui::UILabel>(generalpopup::label(all, "Label"));
    engine::Ref<ExtractInvitationPopupController> self(popup);
    gui::EventDelegate::add(popup->inviteBtn->onClick, gui::EventDelegate([self] {
                                if (auto* s = self.get()) s->OnInviteAllFriends();
                            }));
    generalpopup::buildButtonPanels(root, popup);
}

void ExtractInvitationPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate(kTemplateName, &ExtractInvitationPopupController::buildTemplate);
}
