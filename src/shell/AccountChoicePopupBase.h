#pragma once
// What the bind-account and the choose-login popups share: the title menu they answer,
// the fresh social login (log out a user still logged in, wait until the service agrees,
// log in, then hand the token to the title menu once the popup has closed) and the way
// to the account-login popup.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/PopupBaseControllerV2.h"

class MainMenuLayer;

class AccountChoicePopupBase : public PopupBaseControllerV2 {
public:
    engine::Ref<MainMenuLayer> mainMenuLayer;
    // A social login started here is in progress.
    bool openFB = false;

    // Button handlers.
    virtual void onLoginWithFB();
    virtual void onLoginWithAccount();

    // Closes the popup and, once it has closed, logs in to the title menu with the
    // service's current token.
    void LoginWithFB();

protected:
    static engine::Routine LogInWithFB(engine::Ref<AccountChoicePopupBase> self);
};
