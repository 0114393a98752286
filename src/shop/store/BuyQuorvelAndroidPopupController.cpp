#include "shop/store/BuyQuorvelAndroidPopupController.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "net/ActionVerifyReceipt.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/services/Browser.h"
#include "shell/AppDelegateGManager.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelAndroidPopupController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->classInitialized("BuyQuorvelAndroidPopupController");
}

void BuyQuorvelAndroidPopupController::init() {
    if (auto* l = cancelBtnLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
    isMyCardAdded = false;
}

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
    if (_errorPopupController) PopupGManager::DespawnPopup(_errorPopupController);
}

void BuyQuorvelAndroidPopupController::reportPaymentSuccess() {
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

void BuyQuorvelAndroidPopupController::onPurchaseRefused(ActionVerifyReceipt&, const std::string&, const std::string& errorMsg) {
    closeLoading();
    showErrorPopup(errorMsg);
}

GeneralPopupController* BuyQuorvelAndroidPopupController::errorPopup() const { return _errorPopupController.get(); }

void BuyQuorvelAndroidPopupController::showErrorPopup(const std::string& message) {
    if (!_errorPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("BuyQuorvelAndroidPopupController: no \"GeneralPopup\" template; the refusal is not shown");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->popupCallBack = PopupCallBackRef(this);
        _errorPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    if (!message.empty())
        _errorPopupController->setDescription(gui::Localization::exists(message) ? LocalizationHelper::GetLocalizedString(message)
                                                                                 : message);
    PopupGManager::ShowPopUp(_errorPopupController.get(), true);
}

void BuyQuorvelAndroidPopupController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController || popupController != _errorPopupController.get()) return;
    if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) reportPaymentFail();
}

void BuyQuorvelAndroidPopupController::onMyCardBtnClick() {
    services::Browser::get().openUrl(QB_Setting::MYCARD_URL());
    auto* app = AppDelegateGManager::GetInstance();
    app->updateUserInfo = true;
    app->buyQuorvelAndroidPopup = engine::Ref<BuyQuorvelAndroidPopupController>(this);
}

void BuyQuorvelAndroidPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* popup = root->addComponent<BuyQuorvelAndroidPopupController>();
    auto* view = buildShopScrollView(root);
    auto* grid = engine::GameObject::create("Grid", view->gameObject()->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Vertical;
    grid->cellWidth = 850;
    grid->cellHeight = 160;
    popup->scrollView = engine::Ref<gui::UIScrollView>(view);
    popup->shopGrid = engine::Ref<UIBetterGrid>(grid);
    popup->shopItemCellPref = UI_ShopItemListNode::buildTemplate();
    auto* cancel = engine::GameObject::create("CancelBtn", root->transform());
    auto* button = cancel->addComponent<gui::UIButton>();
    popup->cancelBtnLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("Label", cancel->transform())->addComponent<gui::UILabel>());
    engine::Ref<BuyQuorvelAndroidPopupController> self(popup);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate([self] {
                                if (auto* p = self.get()) p->onCancelBtnClick();
                            }));
}

void BuyQuorvelAndroidPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("BuyQuorvelAndroidPopup", &BuyQuorvelAndroidPopupController::buildTemplate);
}
