/*
 * Runs the two ways out of an account-choice popup, the social login and the account-login popup.
 * Both park their next step in onPopupDidClose and then close the popup, so the title menu is
 * called after the close. openFB is set while a social login runs and blocks the account route.
 */
#include "shell/AccountChoicePopupBase.h"

#include "foundation/DebugHelper.h"
#include "platform/services/SocialLogin.h"
#include "shell/FacebookManager.h"
#include "shell/MainMenuLayer.h"
#include "ui/PopupGManager.h"

void AccountChoicePopupBase::onLoginWithFB() {
    startRoutine("LogInWithFB", LogInWithFB(engine::Ref<AccountChoicePopupBase>(this)));
}

engine::Routine AccountChoicePopupBase::LogInWithFB(engine::Ref<AccountChoicePopupBase> self) {
    if (!self) co_return;
    self->openFB = true;
    services::SocialLogin& sdk = services::SocialLogin::get();
    if (sdk.isLoggedIn()) {
        sdk.logOut();
        while (services::SocialLogin::get().isLoggedIn()) {
            DebugHelper::Log("Logging Out Facebook");
            co_await engine::NextFrame{};
            // The popup may be gone after any frame waited, so it is tested again before the next
            // use.
            if (!self) co_return;
        }
        DebugHelper::Log("Logout Facebook Successful");
    }
    FacebookManager::GetInstance()->LogInWithReadPermissions(
        [self](std::shared_ptr<Value>) {
            if (self && services::SocialLogin::get().isLoggedIn()) self->LoginWithFB();
        },
        [self](std::shared_ptr<Value>) {
            if (self) self->openFB = false;
        });
}

void AccountChoicePopupBase::LoginWithFB() {
    engine::Ref<AccountChoicePopupBase> self(this);
    // Has to be in place before ClosePopUp() below, since the close is what triggers it.
    onPopupDidClose = [self] {
        // Clearing the notification ends this function object: keep what it needs first.
        engine::Ref<AccountChoicePopupBase> me = self;
        if (!me) return;
        me->onPopupDidClose = nullptr;
        // Cleared before the token is looked at, so a missing token does not leave the account
        // button blocked.
        me->openFB = false;
        auto token = services::SocialLogin::get().currentAccessToken();
        if (!token) {
            DebugHelper::LogError("LoginWithFB: the social login has no access token");
            return;
        }
        if (auto* menu = me->mainMenuLayer.get()) menu->LogInWithFacebook(token->userId, token->tokenString);
    };
    PopupGManager::ClosePopUp(this, true);
}

void AccountChoicePopupBase::onLoginWithAccount() {
    // Also refuses while the popup is not in its normal state, so a press during closing cannot
    // replace the callback already waiting.
    if (openFB || popStatus != PopupState::NORMAL) return;
    engine::Ref<AccountChoicePopupBase> self(this);
    onPopupDidClose = [self] {
        engine::Ref<AccountChoicePopupBase> me = self;
        if (!me) return;
        me->onPopupDidClose = nullptr;
        if (auto* menu = me->mainMenuLayer.get()) menu->ShowAccountLoginPopup();
    };
    PopupGManager::ClosePopUp(this, true);
}
