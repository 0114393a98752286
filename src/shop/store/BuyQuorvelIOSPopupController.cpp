/*
 * Runs one showing of the popup, from subscribing and requesting products to passing the outcome
 * on to the opener. Receipt answers arrive through the host base: an acceptance goes to the opener
 * at once, while a refusal first opens an error box whose dismissal reports the failure. Closing
 * and despawning share reset, so a showing leaves no cells, subscription or error box behind.
 */
#include "shop/store/BuyQuorvelIOSPopupController.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "shop/store/BuyQuorvelPopupParts.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelIOSPopupController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized("BuyQuorvelIOSPopupController");
}

void BuyQuorvelIOSPopupController::init() {
    if (auto* l = cancelBtnLabel.get())
        l->setText(LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
}

void BuyQuorvelIOSPopupController::showPopUp() {
    subscribeStore();
    showLoading();
    getPaymentProduct();
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = shopGrid.get()) g->Reposition();
}

void BuyQuorvelIOSPopupController::closePopUp() {
    reset();
    PopupBaseControllerV2::closePopUp();
}

void BuyQuorvelIOSPopupController::onDespawned() {
    DebugHelper::Log("BuyQuorvelIOSPopupController OnDespawned");
    reset();
    PopupBaseControllerV2::onDespawned();
}

// Closing can be followed by despawning, so this has to stand being run twice: the box's reference
// is emptied after the despawn, and a second pass skips it.
void BuyQuorvelIOSPopupController::reset() {
    removeShopItemNodes();
    unsubscribeStore();
    if (_errorPopupController) PopupGManager::DespawnPopup(_errorPopupController);
    _errorPopupController = engine::Ref<GeneralPopupController>();
}

void BuyQuorvelIOSPopupController::paymentSuccess() {
    // lock gives an empty pointer once the opener is gone, and the result is then dropped.
    if (auto cb = paymentCallBack.lock()) cb->paymentSuccess();
}

void BuyQuorvelIOSPopupController::paymentFail() {
    if (auto cb = paymentCallBack.lock()) cb->paymentFail();
}

void BuyQuorvelIOSPopupController::onReceiptAccepted(ActionVerifyReceipt&) {
    paymentSuccess();
    closeLoading();
    _doingIAP = false;
}

void BuyQuorvelIOSPopupController::onReceiptRefused(ActionVerifyReceipt&, const std::string&,
                                                    const std::string& errorMsg) {
    closeLoading();
    showErrorPopup(errorMsg);
    _doingIAP = false;
}

GeneralPopupController* BuyQuorvelIOSPopupController::errorPopup() const {
    return _errorPopupController.get();
}

void BuyQuorvelIOSPopupController::showErrorPopup(const std::string& message) {
    showBuyQuorvelErrorPopup(_errorPopupController, PopupCallBackRef(this), message,
                             "BuyQuorvelIOSPopupController");
}

void BuyQuorvelIOSPopupController::onPopupBtnClick(PopupBaseControllerV2* popupController,
                                                   PopupButton popupButton) {
    // The null test is needed because, with no error box, get() is null too and the two would
    // compare equal.
    if (!popupController || popupController != _errorPopupController.get()) return;
    // Any other button is ignored, so the opener hears nothing from it.
    if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) paymentFail();
}

void BuyQuorvelIOSPopupController::buildTemplate(engine::GameObject* root) {
    buildBuyQuorvelPopup<BuyQuorvelIOSPopupController>(root);
}

void BuyQuorvelIOSPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("BuyQuorvelIOSPopup", &BuyQuorvelIOSPopupController::buildTemplate);
}
