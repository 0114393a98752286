#pragma once
// The premium-currency purchase popup for Google Play (template "BuyQuorvelAndroidPopup",
// popup name POPUP_BUY_QUORVEL_ANDROID). Stand-in until the shop builds it: it counts its
// set-ups (the application lifecycle asks for one after the card-payment page), its close
// button answers CENTER to its popup callback, and tests end a purchase through
// reportPaymentSuccess / reportPaymentFail, which tell its paymentCallBack.
#include <memory>

#include "platform/engine/Routine.h"
#include "shop/PaymentCallBack.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}

class BuyQuorvelAndroidPopupController : public PopupBaseControllerV2 {
public:
    // Held weakly: a battle state that went away hears nothing.
    std::weak_ptr<PaymentCallBack> paymentCallBack;

    void init() override { ++inits; }
    int inits = 0;
    int shownCount = 0;

    void showPopUp() override { ++shownCount; }
    engine::Routine showWithAnimation() override { co_await engine::NextFrame{}; }
    engine::Routine closeWithAnimation() override { co_await engine::NextFrame{}; }

    // Stand-in for the store flow's outcome.
    void reportPaymentSuccess() {
        if (auto cb = paymentCallBack.lock()) cb->paymentSuccess();
    }
    void reportPaymentFail() {
        if (auto cb = paymentCallBack.lock()) cb->paymentFail();
    }

    static void buildTemplate(engine::GameObject* root);
    // Makes "BuyQuorvelAndroidPopup" known to the popup manager (once).
    static void registerTemplate();
};
