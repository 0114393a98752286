/*
 * Looks up a player by the typed account id and opens the invite-one screen or shows a message,
 * depending on the answer. A click passes the text through SearchFriendRules, remembers it in
 * tempSearchAccountId and sends the request behind the loading overlay. The answer comes back
 * through actionSuccess or, by way of the failure callback, onSearchFail; both forget the id and
 * take the overlay down. The remembered id thus marks a search in flight, and it has to be cleared
 * on each way out or the same id would stay refused. One alert popup serves all messages of the
 * screen.
 */
#include "social/SearchFriendLayer.h"

#include "foundation/DebugHelper.h"
#include "net/ActionSearchFriendByAid.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "shell/LobbySceneController.h"
#include "social/InviteSingleFriendLayer.h"
#include "social/SearchFriendRules.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetSet.h"

void SearchFriendLayer::init(std::shared_ptr<LayerInfo> info) {
    // An info of another type, or none, leaves the lobby reference as it was; the labels are
    // filled all the same.
    if (auto* typed = dynamic_cast<SearchFriendLayerInfo*>(info.get())) lobbySceneController = typed->lobbySceneController;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    // More than display: OnSearchClick reads this label back as the player's own id, so it must
    // hold the bare number without decoration.
    WidgetSet::setText(userAccountIdLabel, user ? std::to_string(user->account_id) : std::string());
    WidgetSet::setText(userIDLabel, gui::Localization::get("[[common_id_number]]"));
    WidgetSet::setText(searchIDLabel, gui::Localization::get("[[common_fill_in_search_id]]"));
    WidgetSet::setText(searchBtnLabel, gui::Localization::get("[[common_search]]"));
    WidgetSet::setText(searchFrdLabel, gui::Localization::get("[[common_search_friend]]"));
}

void SearchFriendLayer::Show() {
    AssignTransition(lobbySceneController.get());
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    clearInput();
    // A screen object can be shown again, and an id left from its previous showing would make the
    // rules refuse the same search.
    tempSearchAccountId.clear();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
}

void SearchFriendLayer::Hide() {
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    PopupGManager::DespawnPopup(_alertPopupController);
    Layer::Hide();
}

// Covers a screen that goes back to the pool without a Hide, so its alert does not outlive it.
void SearchFriendLayer::onDespawned() { PopupGManager::DespawnPopup(_alertPopupController); }

// Prefers the input's value and falls back to the label's text when no input is set; with neither,
// the empty result is refused like an empty field.
std::string SearchFriendLayer::typedText() const {
    if (auto* input = searchInput.get()) return input->value();
    auto* l = searchAccountIdLabel.get();
    return l ? l->text() : std::string();
}

void SearchFriendLayer::clearInput() {
    if (auto* input = searchInput.get()) input->setValue("");
}

// Creates the popup on the first alert and afterwards changes just its description, so title and
// button layout are set once. If no popup can be created, the alert is dropped. The key is a
// localization key, not the text itself.
void SearchFriendLayer::showAlert(const std::string& key) {
    if (!_alertPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        _alertPopupController = engine::Ref<GeneralPopupController>(p);
    }
    _alertPopupController->setDescription(gui::Localization::get(key));
    PopupGManager::ShowPopUp(_alertPopupController.get(), true);
}

void SearchFriendLayer::OnSearchClick() {
    const std::string typed = typedText();
    auto* own = userAccountIdLabel.get();
    // With the own label at "777", typing "777" ends here. So does typing "4242" again while the
    // search for "4242" is unanswered.
    if (!SearchFriendRules::canSearch(typed, tempSearchAccountId, own ? own->text() : std::string())) {
        showAlert("[[popup_fill_in_friend_id]]");
        return;
    }
    // Set before the send, so that a second click with the same text already finds it.
    tempSearchAccountId = typed;
    Loading::Show(false, true, true);
    auto action = std::make_shared<ActionSearchFriendByAid>();
    action->setCallback(engine::Ref<SearchFriendLayer>(this));
    // The failure callback may run after the screen object is gone, so it holds a Ref and tests it
    // on arrival. Without a screen, the error is shown straight from the action.
    engine::Ref<SearchFriendLayer> self(this);
    action->actionFailCallback = [self](ActionBase& a, const std::string&, const std::string& msg) {
        if (auto* s = self.get()) {
            s->onSearchFail(a, msg);
            return;
        }
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    action->setParams(typed);
    action->send();
}

void SearchFriendLayer::onSearchFail(ActionBase& action, const std::string& errorMsg) {
    // Logged before the id is cleared, because the message names it.
    DebugHelper::Log("SearchFriendLayer: the search for " + tempSearchAccountId + " failed");
    tempSearchAccountId.clear();
    Loading::Hide();
    action.ShowError(ErrorType::SKIP, errorMsg, action.shared_from_this());
}

void SearchFriendLayer::actionSuccess(ActionBase& action) {
    // Guards the static_cast below, which is valid for this one action type.
    if (action.actionName() != ActionName::ACTION_SEARCH_FRIEND_BY_AID) return;
    clearInput();
    tempSearchAccountId.clear();
    auto found = static_cast<ActionSearchFriendByAid&>(action)._userFriend;
    // There are three outcomes: InviteOne opens the next screen, NotFound shows the alert, and
    // another route, such as that of an existing friend, does neither and just leaves the emptied
    // field.
    const SearchFriendRules::Found route = SearchFriendRules::routeOf(found.get());
    if (route == SearchFriendRules::Found::InviteOne)
        LayerController::GetInstance()->addLayer(
            inviteSingleFriendLayerTemplate,
            std::make_shared<InviteSingleFriendLayer::InviteSingleFriendLayerInfo>(lobbySceneController.get(), found), false);
    Loading::Hide();
    if (route == SearchFriendRules::Found::NotFound) showAlert("[[popup_id_not_found]]");
}

std::shared_ptr<engine::PoolTemplate> SearchFriendLayer::buildTemplate() {
    // Built once outside the factory and captured, so all screens made from this template share
    // one invite template.
    auto inviteTemplate = InviteSingleFriendLayer::buildTemplate();
    return engine::PoolTemplate::fromFactory("SearchFriendLayer", [inviteTemplate](engine::Transform* parent) {
        auto* go = engine::GameObject::create("SearchFriendLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<SearchFriendLayer>();
        layer->inviteSingleFriendLayerTemplate = inviteTemplate;
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto label = [&](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
        };
        layer->userAccountIdLabel = label(go, "UserAccountId");
        layer->userIDLabel = label(go, "UserID");
        layer->searchIDLabel = label(go, "SearchID");
        layer->searchFrdLabel = label(go, "SearchFriend");
        auto* field = make(go, "SearchInput")->addComponent<gui::UIInput>();
        layer->searchAccountIdLabel = label(field->gameObject(), "Label");
        // The input and the layer refer to the same label object, which is why typedText can fall
        // back to it.
        field->label = layer->searchAccountIdLabel;
        layer->searchInput = engine::Ref<gui::UIInput>(field);
        auto* button = make(go, "SearchButton");
        button->addComponent<gui::UISprite>();
        // The button's handler keeps a Ref instead of the raw pointer, so a click after the layer
        // is gone does nothing.
        engine::Ref<SearchFriendLayer> self(layer);
        gui::EventDelegate::add(button->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self] {
                                    if (auto* s = self.get()) s->OnSearchClick();
                                }));
        layer->searchBtnLabel = label(button, "Label");
        return go;
    });
}
