#pragma once
// The account choice of a new player ("BindAccountPopup"): create the account through the
// social login, with a game account (login name and password), or directly without
// credentials. The choice is kept in bindAccountType and reported to the title menu as the
// left button; the title menu then sends the creation or opens the create-account popup.
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "shell/AccountChoicePopupBase.h"

namespace gui {
class UILabel;
}

class BindAccountPopupController : public AccountChoicePopupBase {
public:
    enum class BindAccountType : int32_t { None = 0, FacebookAccount = 1, GameAccount = 2, Direct = 3 };

    BindAccountType bindAccountType = BindAccountType::None;
    engine::Ref<gui::UILabel> chooseAccLabel, fbAccLoginLabel, userIDLoginLabel, fbLabel, createAcLabel, startLabel,
        startTitleLabel, accountBindLabel, titleLabel;

    void init() override;
    void showPopUp() override;
    // Ignored while a social login started here runs; the back button keeps its way.
    void onLeftBtnClick() override;

    // The three choices; each only while no choice is being handled.
    void FBLogin();
    void GameLogin();
    void DirectPlay();

    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
};
