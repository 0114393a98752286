/*
 * Builds the account-login popup and passes what was typed to the title menu. buildTemplate()
 * makes the widgets, init() sets their captions, and showPopUp() unlocks the fields that a
 * confirmed login locked. Cancel goes to the left-button handler, which this class leaves to its
 * base.
 */
#include "shell/AccountLoginPopupController.h"

#include "platform/gui/UIPanel.h"
#include "shell/MainMenuLayer.h"
#include "shell/PopupTemplateParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/WidgetSet.h"

void AccountLoginPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<AccountLoginPopupController>();
    p->accountIDInput = popupparts::input(root, "AccountIDInput");
    p->passwordInput = popupparts::input(root, "PasswordInput");
    p->idLabel = popupparts::label(root, "IdLabel");
    p->pwdLabel = popupparts::label(root, "PwdLabel");
    p->okBtnLabel = popupparts::label(root, "OkBtnLabel");
    p->cancelBtnLabel = popupparts::label(root, "CancelBtnLabel");
    auto ok = popupparts::button(root, "OkButton", p, [](AccountLoginPopupController& c) { c.onRightBtnClick(); });
    auto cancel = popupparts::button(root, "CancelButton", p, [](AccountLoginPopupController& c) { c.onLeftBtnClick(); });
    // The two fields one above the other, cancel and confirm side by side under them.
    popupparts::placeField(p->accountIDInput, 80);
    popupparts::placeField(p->passwordInput, -20);
    tapface::placeButton(cancel->gameObject(), -150, -160);
    tapface::placeButton(ok->gameObject(), 150, -160);
}

void AccountLoginPopupController::registerTemplate() {
    // The name is the key under which the popup is created, so code that opens it must use the
    // same text.
    PopupGManager::registerPopupTemplate("AccountLoginPopup", buildTemplate);
}

void AccountLoginPopupController::init() {
    WidgetSet::setLocalizedText(idLabel, "[[common_input_id]]");
    WidgetSet::setLocalizedText(pwdLabel, "[[common_input_pwd]]");
    WidgetSet::setLocalizedText(okBtnLabel, "[[common_confirm]]");
    WidgetSet::setLocalizedText(cancelBtnLabel, "[[common_cancel_button]]");
}

// onRightBtnClick() disables both fields, so a popup shown again needs them switched back on.
void AccountLoginPopupController::showPopUp() {
    popupparts::setEnabled(accountIDInput, true);
    popupparts::setEnabled(passwordInput, true);
}

void AccountLoginPopupController::onRightBtnClick() {
    if (popStatus != PopupState::NORMAL) return;
    popupparts::setEnabled(accountIDInput, false);
    popupparts::setEnabled(passwordInput, false);
    // Both texts are copied before the close, so whatever closing does to the fields cannot change
    // what is sent.
    std::string name = popupparts::textOf(accountIDInput);
    std::string password = popupparts::textOf(passwordInput);
    PopupGManager::ClosePopUp(this, true);
    // Empty texts are passed on as they are, and without a title menu the popup just closes.
    if (auto* menu = mainMenuLayer.get()) menu->LogInWithAccount(name, password);
}
