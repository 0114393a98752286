/*
 * Builds and drives the popup that offers two ways into an existing account. The button lambdas
 * lead to handlers on the controller, some of them from the base class. The inherited openFB flag
 * ties the methods together: showPopUp clears it, and while it is set neither way of dismissing
 * the popup does anything.
 */
#include "shell/ChooseLoginPopupController.h"

#include "foundation/QB_Setting.h"
#include "platform/gui/UIPanel.h"
#include "platform/services/Browser.h"
#include "shell/PopupTemplateParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/WidgetSet.h"

void ChooseLoginPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<ChooseLoginPopupController>();
    p->FBLogInButton = popupparts::button(root, "FBLogInButton", p, [](ChooseLoginPopupController& c) { c.onLoginWithFB(); });
    p->AccountLogInButton =
        popupparts::button(root, "AccountLogInButton", p, [](ChooseLoginPopupController& c) { c.onLoginWithAccount(); });
    // Held only in a local, as nothing later changes this button; it shares the left-button
    // handler and so its openFB check.
    auto close = popupparts::button(root, "CloseButton", p, [](ChooseLoginPopupController& c) { c.onLeftBtnClick(); });
    // The two ways in one above the other, the close button under them.
    tapface::placeButton(p->FBLogInButton->gameObject(), 0, 80);
    tapface::placeButton(p->AccountLogInButton->gameObject(), 0, -20);
    tapface::placeButton(close->gameObject(), 0, -160);
    p->chooseAccLabel = popupparts::label(root, "ChooseAccLabel");
    p->fbAccLoginLabel = popupparts::label(root, "FBAccLoginLabel");
    p->userIDLoginLabel = popupparts::label(root, "UserIDLoginLabel");
}

void ChooseLoginPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("ChooseLoginPopup", buildTemplate);
}

void ChooseLoginPopupController::init() {
    WidgetSet::setLocalizedText(chooseAccLabel, "[[common_choose_account]]");
    WidgetSet::setLocalizedText(fbAccLoginLabel, "[[common_facebook_login]]");
    WidgetSet::setLocalizedText(userIDLoginLabel, "[[common_user_id_login]]");
}

// A value of openFB left from an earlier showing would make both dismiss handlers return at once,
// so it is cleared here together with re-enabling the two buttons.
void ChooseLoginPopupController::showPopUp() {
    openFB = false;
    if (FBLogInButton) FBLogInButton->setIsEnabled(true);
    if (AccountLogInButton) AccountLogInButton->setIsEnabled(true);
}

void ChooseLoginPopupController::onLeftBtnClick() {
    if (openFB) return;
    AccountChoicePopupBase::onLeftBtnClick();
}

// Needs the same check as the close button, or going back would dismiss the popup during a social
// login.
void ChooseLoginPopupController::onBackBtnClick() {
    if (openFB) return;
    AccountChoicePopupBase::onBackBtnClick();
}

void ChooseLoginPopupController::ShowCS() { services::Browser::get().openUrl(QB_Setting::CS_URL()); }
