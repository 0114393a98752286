/*
 * Runs the invite screen with its three tabs: the player's own code, entering a referral code, and
 * redeeming a gift code. Show fills the texts through setupUI; the submit handlers read the field
 * with typedText and send an action with this layer as callback, and actionSuccess refreshes the
 * display and opens a popup. The two popups are created on first use and given up in Hide. setupUI
 * and actionSuccess rely on the tab order set in buildTemplate: tabs[0] is the own code, tabs[1]
 * the code entry, and the gift tab is kept apart in giftTab.
 */
#include "social/InviteFriendLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionClaimRedemption.h"
#include "net/ActionUserReferral.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"

void InviteFriendLayer::init(std::shared_ptr<LayerInfo> info) {
    // Info of another type is ignored, and the controller already set stays in use.
    if (auto* typed = dynamic_cast<InviteFriendLayerInfo*>(info.get())) lobbySceneController = typed->lobbySceneController;
}

void InviteFriendLayer::Show() {
    AssignTransition(lobbySceneController.get());
    Layer::Show();
    setupUI();
    Layer::OnShowDone();
}

void InviteFriendLayer::Hide() {
    Layer::Hide();
    // Until this point the popups are kept for reuse, so repeated submits on one visit do not
    // create new ones.
    PopupGManager::DespawnPopup(_referralCodePopupController);
    PopupGManager::DespawnPopup(_referralSuccessPopupController);
    Layer::OnHideDone();
}

void InviteFriendLayer::setupUI() {
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    if (user) {
        if (auto* l = referralCountLabel.get())
            l->setText(StringFormat::format(gui::Localization::get("[[common_referral_success_count]]"), user->referral_count));
        if (auto* l = ownReferralCodeLabel.get()) l->setText(user->referral_code);
    }
    // The table holds the addresses of the label members, so one loop can write the captions and
    // skip a label that is not set.
    const std::pair<engine::Ref<gui::UILabel>*, const char*> texts[] = {
        {&rewardLabel, "[[common_invite_friend_reward]]"},
        {&tabReferFrdLabel, "[[common_refer_friend]]"},
        {&tabReferralLabel, "[[common_referral]]"},
        {&tabRedeemLabel, "[[common_redeem]]"},
        {&fillReferralCodeLabel, "[[common_fill_referral_code]]"},
        {&referralTitleLabel, "[[common_referral_title]]"},
        {&fillInReferralCodeLabel, "[[common_fill_in_referral_code]]"},
        {&fillInRedeemCodeLabel, "[[common_fill_in_redeem_code]]"},
        {&okReferralLabel, "[[common_confirm]]"},
        {&okRedeemLabel, "[[common_confirm]]"},
    };
    for (const auto& [label, key] : texts)
        if (auto* l = label->get()) l->setText(gui::Localization::get(key));
    // A player who has already been referred cannot enter another code, so the entry tab is hidden
    // and the gift tab moves from x 163 to -163 at the same height of 602.
    if (user && user->referred == 1) {
        if (tabs.size() > 1)
            if (auto* entry = tabs[1].get()) entry->gameObject()->setActive(false);
        if (auto* g = giftTab.get()) g->transform()->setLocalPosition({-163, 602, 0});
    }
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
}

// Finds the input that drives a label by walking up its parents, and returns the input's value
// rather than the text on display. An input that drives a different label is passed over and the
// walk goes on. For "ReferralInput/Label" the first parent already matches. The label's own text
// is the fallback when no parent input claims it, and an unset label gives an empty string.
std::string InviteFriendLayer::typedText(const engine::Ref<gui::UILabel>& label) {
    auto* l = label.get();
    if (!l) return {};
    for (engine::Transform* t = l->transform()->parent(); t; t = t->parent())
        if (auto* input = t->gameObject()->getComponent<gui::UIInput>(); input && input->label.get() == l) return input->value();
    return l->text();
}

void InviteFriendLayer::onReferralSubmitClick() {
    DebugHelper::Log("onReferralSubmitClick");
    const std::string code = typedText(referralCodeLabel);
    if (!code.empty()) {
        auto action = std::make_shared<ActionUserReferral>();
        action->setCallback(engine::Ref<InviteFriendLayer>(this));
        action->setParams(code);
        action->send();
        return;
    }
    // An empty field sends nothing and asks for a code instead. The popup's texts never change, so
    // they are set once, when it is created.
    if (!_referralCodePopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(gui::Localization::get("[[popup_fill_referral_code]]"));
        _referralCodePopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_referralCodePopupController.get(), true);
}

void InviteFriendLayer::onRedeemSubmitClick() {
    DebugHelper::Log("onRedeemSubmitClick");
    const std::string code = typedText(redeemCodeLabel);
    // An empty redeem field is ignored without a popup, unlike the referral field.
    if (code.empty()) return;
    auto action = std::make_shared<ActionClaimRedemption>();
    action->setCallback(engine::Ref<InviteFriendLayer>(this));
    action->setParams(code);
    action->send();
}

void InviteFriendLayer::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_USER_REFERRAL:
            // The button just pressed sits in the second tab's content, and setupUI hides that tab
            // once the player counts as referred. Switching to the first tab beforehand keeps the
            // player from being left on a tab that has gone.
            if (!tabs.empty())
                if (auto* first = tabs[0].get()) first->setValue(true);
            // Runs the whole setup again so that the referral count and the tabs follow the
            // player's new state.
            setupUI();
            showReferralSuccessPopup(gui::Localization::get("[[popup_referral_success]]"));
            break;
        case ActionName::ACTION_CLAIM_REDEMPTION_REWARD:
            // A redeemed code can change the amounts shown in the lobby's top bar, which this
            // screen does not draw itself.
            if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
            showReferralSuccessPopup(gui::Localization::get("[[popup_referral_code_success]]"));
            break;
        default:
            break;
    }
}

// Both kinds of success share one popup. Its title is set when it is created, but the description
// is set on every call, or a redemption could show the text of an earlier referral.
void InviteFriendLayer::showReferralSuccessPopup(const std::string& description) {
    if (!_referralSuccessPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        // Without a popup the success goes unannounced; the Ref stays empty, so the next success
        // tries again.
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_OK;
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        _referralSuccessPopupController = engine::Ref<GeneralPopupController>(p);
    }
    _referralSuccessPopupController->setDescription(description);
    PopupGManager::ShowPopUp(_referralSuccessPopupController.get(), true);
}

// Builds the object tree in code and connects it to the layer's fields. The order matters: the
// tabs must exist before their captions, since those are created under layer->tabs[0],
// layer->tabs[1] and layer->giftTab.
std::shared_ptr<engine::PoolTemplate> InviteFriendLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("InviteFriendLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("InviteFriendLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<InviteFriendLayer>();
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto label = [&](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
        };
        engine::Ref<InviteFriendLayer> self(layer);
        // Wraps a member function as a click handler. It holds a checked Ref, so a click that
        // arrives after the layer is gone does nothing.
        auto call = [self](void (InviteFriendLayer::*handler)()) {
            return gui::EventDelegate([self, handler] {
                if (auto* s = self.get()) (s->*handler)();
            });
        };
        // The contents are siblings of the tab buttons, not their children, so hiding a content
        // leaves its tab visible.
        auto* ownContent = make(go, "OwnCodeContent");
        auto* entryContent = make(go, "ReferralContent");
        auto* giftContent = make(go, "GiftContent");
        const std::pair<const char*, engine::GameObject*> tabDefs[] = {
            {"OwnCodeTab", ownContent}, {"ReferralTab", entryContent}, {"GiftTab", giftContent}};
        for (const auto& [name, content] : tabDefs) {
            auto* toggle = make(go, name)->addComponent<gui::UIToggle>();
            // The shared group makes the toggles exclusive: switching one on switches the others
            // off.
            toggle->group = kTabGroup;
            engine::Ref<gui::UIToggle> t(toggle);
            engine::Ref<engine::GameObject> c(content);
            // Each handler touches only its own content and follows its own toggle's value, so a
            // change of tab needs no code that knows the other tabs.
            gui::EventDelegate::add(toggle->onChange, gui::EventDelegate([t, c] {
                                        if (t && c) c->setActive(t->value());
                                    }));
            // The contents start hidden, and a toggle that turns on reveals its own.
            content->setActive(false);
            // Keeping the gift tab out of the list leaves exactly two entries there, the own code
            // at 0 and the code entry at 1.
            if (content == giftContent)
                layer->giftTab = engine::Ref<engine::GameObject>(toggle->gameObject());
            else
                layer->tabs.push_back(t);
        }
        // This is the place for a row of three tabs; setupUI moves the gift tab from here when the
        // entry tab is hidden.
        layer->giftTab->transform()->setLocalPosition({163, 602, 0});
        layer->tabReferFrdLabel = label(layer->tabs[0]->gameObject(), "Label");
        layer->tabReferralLabel = label(layer->tabs[1]->gameObject(), "Label");
        layer->tabRedeemLabel = label(layer->giftTab.get(), "Label");
        layer->referralCountLabel = label(ownContent, "ReferralCount");
        layer->ownReferralCodeLabel = label(ownContent, "OwnCode");
        layer->rewardLabel = label(ownContent, "Reward");
        layer->fillReferralCodeLabel = label(ownContent, "FillReferralCode");
        // Creates the label beneath the input and stores it both in the layer's slot and in
        // field->label. typedText needs exactly this pairing to get from the label back to its
        // input.
        auto input = [&](engine::GameObject* under, const char* name, engine::Ref<gui::UILabel>& slot) {
            auto* field = make(under, name)->addComponent<gui::UIInput>();
            slot = label(field->gameObject(), "Label");
            field->label = slot;
        };
        layer->referralTitleLabel = label(entryContent, "Title");
        layer->fillInReferralCodeLabel = label(entryContent, "FillIn");
        input(entryContent, "ReferralInput", layer->referralCodeLabel);
        // The caption goes back through the reference, so setupUI can translate it later along
        // with the other labels.
        auto submit = [&](engine::GameObject* under, void (InviteFriendLayer::*handler)(), engine::Ref<gui::UILabel>& caption) {
            auto* b = make(under, "SubmitButton")->addComponent<gui::UIButton>();
            gui::EventDelegate::add(b->onClick, call(handler));
            caption = label(b->gameObject(), "Label");
        };
        submit(entryContent, &InviteFriendLayer::onReferralSubmitClick, layer->okReferralLabel);
        layer->fillInRedeemCodeLabel = label(giftContent, "FillIn");
        input(giftContent, "RedeemInput", layer->redeemCodeLabel);
        submit(giftContent, &InviteFriendLayer::onRedeemSubmitClick, layer->okRedeemLabel);
        return go;
    });
}
