#pragma once
// The premium-currency popup for the App Store (template "BuyQuorvelIOSPopup"), offered
// where credit runs short. It asks for the list each time it is shown and, once its cells
// are built, verifies the pending receipts of the player. It tells its opener through
// paymentCallBack (held weakly): paymentSuccess after each accepted receipt (also one
// from before that nobody tapped), paymentFail when the player dismisses the error popup of
// a refused receipt. It stays open after a purchase; closing or pooling it drops its cells,
// its store handlers and its error popup.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "shop/PaymentCallBack.h"
#include "shop/store/AppStorePurchaseHost.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupBaseControllerV2.h"

namespace engine {
class GameObject;
}
namespace gui {
class UILabel;
}
class GeneralPopupController;

class BuyQuorvelIOSPopupController : public PopupBaseControllerV2,
                                     public AppStorePurchaseHost,
                                     public IPopupCallBack,
                                     public PaymentCallBack {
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
    void paymentSuccess() override;
    void paymentFail() override;
    void showErrorPopup(const std::string& message);
    GeneralPopupController* errorPopup() const;

    const char* hostClassName() const override { return "BuyQuorvelIOSPopupController"; }
    bool sendsRefusalAnalytics() const override { return false; }
    bool showsRefusals() const override { return true; }

    static void buildTemplate(engine::GameObject* root);
    // Makes "BuyQuorvelIOSPopup" known to the popup manager (once).
    static void registerTemplate();

protected:
    LobbySceneController* hostLobby() const override { return nullptr; }
    bool keepsProductsInModel() const override { return true; }
    void onCellsBuilt() override { verifyPendingReceipts(); }
    void onReceiptAccepted(ActionVerifyReceipt& action) override;
    void onReceiptRefused(ActionVerifyReceipt& action, const std::string& errorCode, const std::string& errorMsg) override;

private:
    engine::Ref<GeneralPopupController> _errorPopupController;
};
