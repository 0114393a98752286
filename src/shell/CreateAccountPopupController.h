#pragma once
// Login name, password, its confirmation and the privacy box ("CreateAccountPopup"). From
// the title menu (newUser) a valid form creates a new player with a game account; from the
// options screen it binds the login name and password to the current player. An invalid
// form stays open and the opener shows the reason.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UIInput;
class UILabel;
class UIToggle;
}  // namespace gui
class MainMenuLayer;

// What the options screen offers this popup.
class IBindPasswordScreen {
public:
    virtual ~IBindPasswordScreen() = default;
    virtual void BindUserAccountWithPassword(const std::string& loginName, const std::string& password) = 0;
    virtual void ShowFillAllInfoPopup(const std::string& message) = 0;
};

class CreateAccountPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<MainMenuLayer> mainMenuLayer;
    bool newUser = false;
    bool busy = false;
    engine::Ref<gui::UIInput> accountIDInput, passwordInput, confirmPasswordInput;
    engine::Ref<gui::UIToggle> checkbox;
    engine::Ref<gui::UILabel> headingLabel, idLabel, pwdLabel, confirmPwdLabel, privacyLabel, okBtnLabel, cancelBtnLabel;

    // The options screen (a component that offers IBindPasswordScreen), held weakly.
    template <typename T>
    void setOptionLayer(T* layer) {
        optionLayerComponent_ = engine::Ref<engine::Component>(layer);
        optionLayer_ = layer;
    }
    IBindPasswordScreen* optionLayer() const { return optionLayerComponent_ ? optionLayer_ : nullptr; }

    void init() override;
    void showPopUp() override;
    void onRightBtnClick() override;
    // Opens the privacy page in the system browser.
    void ShowPrivacy();

    // The first failing rule's localised text, or empty when the form is valid: all three
    // fields filled, the password equal to its confirmation, the privacy box ticked.
    static std::string Validate(const std::string& loginName, const std::string& password, const std::string& confirm,
                                bool privacyAccepted);

    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();

private:
    void resetInputs();
    engine::Ref<engine::Component> optionLayerComponent_;
    IBindPasswordScreen* optionLayer_ = nullptr;
};
