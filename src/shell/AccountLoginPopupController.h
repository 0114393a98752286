#pragma once
// Login with login name and password ("AccountLoginPopup"). Its OK closes it and hands the
// two texts to the title menu, which checks them for blanks before it sends anything.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "ui/PopupBaseControllerV2.h"

namespace gui {
class UIInput;
class UILabel;
}  // namespace gui
class MainMenuLayer;

class AccountLoginPopupController : public PopupBaseControllerV2 {
public:
    engine::Ref<MainMenuLayer> mainMenuLayer;
    engine::Ref<gui::UIInput> accountIDInput, passwordInput;
    engine::Ref<gui::UILabel> idLabel, pwdLabel, okBtnLabel, cancelBtnLabel;

    void init() override;
    void showPopUp() override;
    // OK: only while the popup waits for an answer, so a second press sends nothing.
    void onRightBtnClick() override;

    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
};
