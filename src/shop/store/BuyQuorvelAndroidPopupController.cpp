/*
 * Runs a purchase popup that reports results to its opener. showPopUp() subscribes and requests
 * the products; the purchase hooks then either report at once or, for a refused verification, open
 * an error popup whose dismissal sends the failure. closePopUp() and onDespawned() share reset(),
 * which drops cells, store handlers and an open error popup.
 */
#include "shop/store/BuyQuorvelAndroidPopupController.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "net/ActionVerifyReceipt.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/services/Browser.h"
#include "shell/AppDelegateGManager.h"
#include "shop/store/BuyQuorvelPopupParts.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelAndroidPopupController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->classInitialized("BuyQuorvelAndroidPopupController");
}

void BuyQuorvelAndroidPopupController::init() {
    if (auto* l = cancelBtnLabel.get())
        l->setText(LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
    isMyCardAdded = false;
}

// The loading cover goes up before the request because onAlreadyConnected() and onDetailsFailed()
// take it down. In the other order, a hook that ran inside getPaymentProduct() would close nothing
// and the cover would stay.
void BuyQuorvelAndroidPopupController::showPopUp() {
    subscribeStore();
    showLoading();
    getPaymentProduct();
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = shopGrid.get()) g->Reposition();
    isMyCardAdded = false;
}

void BuyQuorvelAndroidPopupController::closePopUp() {
    reset();
    PopupBaseControllerV2::closePopUp();
}

void BuyQuorvelAndroidPopupController::onDespawned() {
    DebugHelper::Log("BuyQuorvelAndroidPopupController OnDespawned");
    reset();
    PopupBaseControllerV2::onDespawned();
}

void BuyQuorvelAndroidPopupController::reset() {
    removeShopItemNodes();
    unsubscribeStore();
    isMyCardAdded = false;
    // The error popup is a separate popup, so closing this one has to despawn it too.
    if (_errorPopupController) PopupGManager::DespawnPopup(_errorPopupController);
}

void BuyQuorvelAndroidPopupController::reportPaymentSuccess() {
    // lock() keeps the opener alive for the length of the call and gives null once it is gone.
    if (auto cb = paymentCallBack.lock()) cb->paymentSuccess();
}

void BuyQuorvelAndroidPopupController::reportPaymentFail() {
    if (auto cb = paymentCallBack.lock()) cb->paymentFail();
}

void BuyQuorvelAndroidPopupController::onDetailsFailed() {
    closeLoading();
    reportPaymentFail();
}

void BuyQuorvelAndroidPopupController::onPurchaseVerified(ActionVerifyReceipt& action) {
    SoundGManager::Play("#sfx_1014");
    StorePurchaseCoordinator::sendPurchaseAttribution(action.ref_price);
    reportPaymentSuccess();
    closeLoading();
}

// No failure is reported yet: the opener hears of it from onPopupBtnClick(), once the player has
// dismissed the message.
void BuyQuorvelAndroidPopupController::onPurchaseRefused(ActionVerifyReceipt&, const std::string&,
                                                         const std::string& errorMsg) {
    closeLoading();
    showErrorPopup(errorMsg);
}

GeneralPopupController* BuyQuorvelAndroidPopupController::errorPopup() const {
    return _errorPopupController.get();
}

void BuyQuorvelAndroidPopupController::showErrorPopup(const std::string& message) {
    showBuyQuorvelErrorPopup(_errorPopupController, PopupCallBackRef(this), message,
                             "BuyQuorvelAndroidPopupController");
}

void BuyQuorvelAndroidPopupController::onPopupBtnClick(PopupBaseControllerV2* popupController,
                                                       PopupButton popupButton) {
    // The null test matters because, with no error popup held, a null sender would equal the null
    // reference and pass as a match. Buttons of other popups are ignored.
    if (!popupController || popupController != _errorPopupController.get()) return;
    if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) reportPaymentFail();
}

// Payment goes on in the browser, so the app delegate is left a refresh flag and a reference to
// this popup.
void BuyQuorvelAndroidPopupController::onMyCardBtnClick() {
    services::Browser::get().openUrl(QB_Setting::MYCARD_URL());
    auto* app = AppDelegateGManager::GetInstance();
    app->updateUserInfo = true;
    app->buyQuorvelAndroidPopup = engine::Ref<BuyQuorvelAndroidPopupController>(this);
}

void BuyQuorvelAndroidPopupController::buildTemplate(engine::GameObject* root) {
    buildBuyQuorvelPopup<BuyQuorvelAndroidPopupController>(root);
}

void BuyQuorvelAndroidPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("BuyQuorvelAndroidPopup",
                                         &BuyQuorvelAndroidPopupController::buildTemplate);
}
