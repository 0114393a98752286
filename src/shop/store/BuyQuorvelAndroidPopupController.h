#pragma once
// The premium-currency popup for Google Play (template "BuyQuorvelAndroidPopup", popup name
// POPUP_BUY_QUORVEL_ANDROID), offered where credit runs short. It asks for the list each
// time it is shown and tells its opener how a purchase ended through paymentCallBack
// (held weakly: an opener that went away hears nothing): paymentSuccess after an accepted
// purchase (also one the store held from before), paymentFail when the details cannot be
// had, a store purchase failed, or the player dismissed a refused verification. It stays
// open after a purchase; its cancel button closes it and answers CENTER.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "shop/PaymentCallBack.h"
#include "shop/store/GooglePlayPurchaseHost.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class GeneralPopupController;

class BuyQuorvelAndroidPopupController : public PopupBaseControllerV2, public GooglePlayPurchaseHost, public IPopupCallBack {
public:
    static bool IsInitialized();

    std::weak_ptr<PaymentCallBack> paymentCallBack;
    engine::Ref<gui::UILabel> cancelBtnLabel;

    void init() override;
    void showPopUp() override;
    void closePopUp() override;
    void onDespawned() override;
    void reset();

    void onCancelBtnClick() { onCenterBtnClick(); }
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void showErrorPopup(const std::string& message);
    GeneralPopupController* errorPopup() const;

    // Tell the opener.
    void reportPaymentSuccess();
    void reportPaymentFail();

    const char* hostClassName() const override { return "BuyQuorvelAndroidPopupController"; }
    bool showsRefusals() const override { return true; }
    void onMyCardBtnClick() override;

    static void buildTemplate(engine::GameObject* root);
    // Makes "BuyQuorvelAndroidPopup" known to the popup manager (once).
    static void registerTemplate();

protected:
    LobbySceneController* hostLobby() const override { return nullptr; }
    bool offersMyCard() const override { return true; }
    void onAlreadyConnected() override { closeLoading(); }
    void onDetailsFailed() override;
    void onPurchaseFailedBeforeRemoval() override { reportPaymentFail(); }
    void onPurchaseVerified(ActionVerifyReceipt& action) override;
    void onPurchaseRefused(ActionVerifyReceipt& action, const std::string& errorCode, const std::string& errorMsg) override;

private:
    engine::Ref<GeneralPopupController> _errorPopupController;
};
