/*
 * Builds the account-choice popup and turns a tap into one recorded choice that is then reported
 * as the left button. The choice doubles as a lock: while it is not None, further taps on the
 * three buttons do nothing, and showing the popup again releases it. Game account and direct play
 * report at once, while the social login reports only after a login is confirmed.
 */
#include "shell/BindAccountPopupController.h"

#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/services/SocialLogin.h"
#include "shell/FacebookManager.h"
#include "shell/PopupTemplateParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/WidgetSet.h"

void BindAccountPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<BindAccountPopupController>();
    p->chooseAccLabel = popupparts::label(root, "ChooseAccLabel");
    p->fbAccLoginLabel = popupparts::label(root, "FBAccLoginLabel");
    p->userIDLoginLabel = popupparts::label(root, "UserIDLoginLabel");
    p->fbLabel = popupparts::label(root, "FBLabel");
    p->createAcLabel = popupparts::label(root, "CreateAcLabel");
    p->startLabel = popupparts::label(root, "StartLabel");
    p->startTitleLabel = popupparts::label(root, "StartTitleLabel");
    p->accountBindLabel = popupparts::label(root, "AccountBindLabel");
    p->titleLabel = popupparts::label(root, "TitleLabel");
    // The three choices a player taps.
    auto fb = popupparts::button(root, "FBLoginButton", p, [](BindAccountPopupController& c) { c.FBLogin(); });
    auto game = popupparts::button(root, "GameAccountButton", p, [](BindAccountPopupController& c) { c.GameLogin(); });
    auto play = popupparts::button(root, "DirectPlayButton", p, [](BindAccountPopupController& c) { c.DirectPlay(); });
    // The buttons stand 100 units apart around the centre: social login at y 100, game account at
    // 0, direct play at -100.
    tapface::placeButton(fb->gameObject(), 0, 100);
    tapface::placeButton(game->gameObject(), 0, 0);
    tapface::placeButton(play->gameObject(), 0, -100);
}

void BindAccountPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("BindAccountPopup", buildTemplate);
}

void BindAccountPopupController::init() {
    WidgetSet::setLocalizedText(chooseAccLabel, "[[common_choose_account]]");
    WidgetSet::setLocalizedText(fbAccLoginLabel, "[[common_facebook_login]]");
    WidgetSet::setLocalizedText(userIDLoginLabel, "[[common_user_id_login]]");
    WidgetSet::setLocalizedText(fbLabel, "[[common_connect_fb]]");
    WidgetSet::setLocalizedText(createAcLabel, "[[common_create_acc]]");
    WidgetSet::setLocalizedText(startLabel, "[[common_start_game]]");
    WidgetSet::setLocalizedText(startTitleLabel, "[[common_start_game_title]]");
    WidgetSet::setLocalizedText(accountBindLabel, "[[common_account_binding_title]]");
    WidgetSet::setLocalizedText(titleLabel, "[[common_start_game_btn]]");
}

void BindAccountPopupController::showPopUp() {
    // A choice left over from an earlier showing would make the three buttons ignore their taps.
    openFB = false;
    bindAccountType = BindAccountType::None;
}

void BindAccountPopupController::onLeftBtnClick() {
    if (openFB) return;
    AccountChoicePopupBase::onLeftBtnClick();
}

void BindAccountPopupController::FBLogin() {
    if (bindAccountType != BindAccountType::None) return;
    // Set before the login starts, so a second tap on this or another button is ignored until a
    // callback answers.
    bindAccountType = BindAccountType::FacebookAccount;
    if (services::SocialLogin::get().isLoggedIn()) {
        onLeftBtnClick();
        return;
    }
    // The login answers later, when the popup may already be destroyed; the callbacks check this
    // Ref before touching it.
    engine::Ref<BindAccountPopupController> self(this);
    FacebookManager::GetInstance()->LogInWithReadPermissions(
        [self](std::shared_ptr<Value>) {
            if (!self) return;
            // The callback alone does not prove a login, so the login state is asked again.
            // Without one the choice returns to None and the player can pick again.
            if (services::SocialLogin::get().isLoggedIn())
                self->onLeftBtnClick();
            else
                self->bindAccountType = BindAccountType::None;
        },
        [self](std::shared_ptr<Value>) {
            // Releases the lock after a login that did not succeed; otherwise the buttons would
            // stay dead until the next showPopUp.
            if (self) self->bindAccountType = BindAccountType::None;
        });
}

void BindAccountPopupController::GameLogin() {
    if (bindAccountType != BindAccountType::None) return;
    // The choice must be set before the click is reported, because the title menu decides by it
    // what to do next.
    bindAccountType = BindAccountType::GameAccount;
    onLeftBtnClick();
}

void BindAccountPopupController::DirectPlay() {
    if (bindAccountType != BindAccountType::None) return;
    bindAccountType = BindAccountType::Direct;
    onLeftBtnClick();
}
