/*
 * Collects a login name, a password with its confirmation and the privacy consent, and passes a
 * valid form on to the title menu or the options screen. Pressing confirm reads the fields, runs
 * Validate and then either closes the popup and starts the account action or has the opener show
 * the reason. The busy flag and the enabled state of the fields change together: a valid form
 * locks them, and resetInputs, run by init and by each showing, frees them again.
 */
#include "shell/CreateAccountPopupController.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/gui/UIPanel.h"
#include "platform/services/Browser.h"
#include "shell/MainMenuLayer.h"
#include "shell/PopupTemplateParts.h"
#include "ui/PopupGManager.h"
#include "ui/TapFace.h"
#include "ui/WidgetSet.h"

void CreateAccountPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* p = root->addComponent<CreateAccountPopupController>();
    p->accountIDInput = popupparts::input(root, "AccountIDInput");
    p->passwordInput = popupparts::input(root, "PasswordInput");
    p->confirmPasswordInput = popupparts::input(root, "ConfirmPasswordInput");
    p->checkbox = popupparts::child<gui::UIToggle>(root, "PrivacyCheckbox");
    p->headingLabel = popupparts::label(root, "HeadingLabel");
    p->idLabel = popupparts::label(root, "IdLabel");
    p->pwdLabel = popupparts::label(root, "PwdLabel");
    p->confirmPwdLabel = popupparts::label(root, "ConfirmPwdLabel");
    p->privacyLabel = popupparts::label(root, "PrivacyLabel");
    p->okBtnLabel = popupparts::label(root, "OkBtnLabel");
    p->cancelBtnLabel = popupparts::label(root, "CancelBtnLabel");
    auto ok = popupparts::button(root, "OkButton", p, [](CreateAccountPopupController& c) { c.onRightBtnClick(); });
    auto cancel = popupparts::button(root, "CancelButton", p, [](CreateAccountPopupController& c) { c.onLeftBtnClick(); });
    // The three fields one above the other, the privacy box, then cancel and confirm.
    popupparts::placeField(p->accountIDInput, 180);
    popupparts::placeField(p->passwordInput, 100);
    popupparts::placeField(p->confirmPasswordInput, 20);
    p->checkbox->transform()->setLocalPosition(engine::Vector3(-200, -60, 0));
    tapface::give(p->checkbox->gameObject(), popupparts::kCheckboxSize, popupparts::kCheckboxSize);
    tapface::placeButton(cancel->gameObject(), -150, -160);
    tapface::placeButton(ok->gameObject(), 150, -160);
}

void CreateAccountPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("CreateAccountPopup", buildTemplate);
}

// Only the confirmation is emptied; the login name and password keep their text, so a player who
// comes back has to retype just the confirmation. Clearing busy is essential, because
// onRightBtnClick ignores presses while it is set.
void CreateAccountPopupController::resetInputs() {
    busy = false;
    popupparts::setEnabled(accountIDInput, true);
    popupparts::setEnabled(passwordInput, true);
    popupparts::setEnabled(confirmPasswordInput, true);
    if (confirmPasswordInput) confirmPasswordInput->setValue("");
}

void CreateAccountPopupController::init() {
    resetInputs();
    WidgetSet::setLocalizedText(headingLabel, "[[common_create_acc]]");
    WidgetSet::setLocalizedText(idLabel, "[[common_input_id]]");
    WidgetSet::setLocalizedText(pwdLabel, "[[common_input_pwd]]");
    WidgetSet::setLocalizedText(confirmPwdLabel, "[[common_input_confirm_pwd]]");
    WidgetSet::setLocalizedText(privacyLabel, "[[common_create_acc_privacy]]");
    WidgetSet::setLocalizedText(okBtnLabel, "[[common_confirm]]");
    WidgetSet::setLocalizedText(cancelBtnLabel, "[[common_cancel_button]]");
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // Without settings the fields keep the limits, and the box the state, that the template gave
    // them; the labels are already set by then.
    if (!settings) return;
    // The limits count UTF-16 code units, as the input fields do.
    if (accountIDInput) accountIDInput->setCharacterLimit(settings->maxLoginNameLength);
    if (passwordInput) passwordInput->setCharacterLimit(settings->maxPasswordLength);
    if (confirmPasswordInput) confirmPasswordInput->setCharacterLimit(settings->maxPasswordLength);
    // Done here and not in showPopUp, so showing the popup again keeps the player's own choice.
    // With togglePrivacy 0 the box starts unticked, and Validate refuses the form until the player
    // ticks it.
    if (checkbox) checkbox->setValue(settings->togglePrivacy != 0);
}

void CreateAccountPopupController::showPopUp() { resetInputs(); }

std::string CreateAccountPopupController::Validate(const std::string& loginName, const std::string& password,
                                                   const std::string& confirm, bool privacyAccepted) {
    // The order decides which reason is shown when several rules fail: an empty name with
    // passwords "a" and "b" reports the missing field, not the mismatch. The caller takes an empty
    // result as valid, so each of these texts has to resolve to something non-empty.
    if (loginName.empty() || password.empty() || confirm.empty()) return gui::Localization::get("[[popup_fill_all_info]]");
    if (password != confirm) return gui::Localization::get("[[popup_pwd_not_same]]");
    if (!privacyAccepted) return gui::Localization::get("[[popup_accept_policy]]");
    return {};
}

void CreateAccountPopupController::onRightBtnClick() {
    // Stops a second press from sending the same form twice; busy stays set until resetInputs
    // runs.
    if (busy) return;
    // These are copies of the fields' text, so the account calls below do not depend on the fields
    // once the popup is closed.
    std::string name = popupparts::textOf(accountIDInput);
    std::string password = popupparts::textOf(passwordInput);
    std::string confirm = popupparts::textOf(confirmPasswordInput);
    // A missing checkbox counts as consent not given.
    std::string error = Validate(name, password, confirm, checkbox && checkbox->value());
    MainMenuLayer* menu = mainMenuLayer.get();
    if (error.empty()) {
        busy = true;
        popupparts::setEnabled(accountIDInput, false);
        popupparts::setEnabled(passwordInput, false);
        popupparts::setEnabled(confirmPasswordInput, false);
        if (newUser && menu) {
            DebugHelper::Log("Create Account Action");
            // The popup closes before the account action starts, so anything that action shows
            // does not compete with this form.
            PopupGManager::ClosePopUp(this, true);
            menu->CreateUserWithGameAccount(name, password);
        } else {
            DebugHelper::Log("Bind Password Action");
            PopupGManager::ClosePopUp(this, true);
            // optionLayer() gives null once the options component is gone, even though the raw
            // interface pointer behind it is still set; go through it and not through the pointer.
            if (auto* options = optionLayer()) options->BindUserAccountWithPassword(name, password);
            else DebugHelper::LogError("CreateAccountPopup: no screen to bind the password");
        }
        return;
    }
    // On this path busy was never set and the fields stay enabled, so the player can correct the
    // form and confirm again.
    if (newUser && menu) {
        menu->ShowFillAllInfoPopup(error, false);
    } else if (auto* options = optionLayer()) {
        options->ShowFillAllInfoPopup(error);
    }
    DebugHelper::Log(error);
}

void CreateAccountPopupController::ShowPrivacy() { services::Browser::get().openUrl(QB_Setting::PRIVACY_URL()); }
