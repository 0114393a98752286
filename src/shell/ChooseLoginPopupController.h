#pragma once
// The way to log in to an existing account ("ChooseLoginPopup"): through the social login
// or with login name and password (the account-login popup), and the support page. While a
// social login started here runs, the popup cannot be dismissed.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "shell/AccountChoicePopupBase.h"

namespace gui {
class UIButton;
class UILabel;
}  // namespace gui

class ChooseLoginPopupController : public AccountChoicePopupBase {
public:
    engine::Ref<gui::UIButton> FBLogInButton, AccountLogInButton;
    engine::Ref<gui::UILabel> chooseAccLabel, fbAccLoginLabel, userIDLoginLabel;

    void init() override;
    void showPopUp() override;
    void onLeftBtnClick() override;
    void onBackBtnClick() override;
    // Opens the customer-support page in the system browser.
    void ShowCS();

    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
};
