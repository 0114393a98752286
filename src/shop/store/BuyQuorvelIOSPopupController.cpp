#include "shop/store/BuyQuorvelIOSPopupController.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelIOSPopupController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized("BuyQuorvelIOSPopupController");
}

void BuyQuorvelIOSPopupController::init() {
    if (auto* l = cancelBtnLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_cancel_button]]"));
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

void BuyQuorvelIOSPopupController::reset() {
    removeShopItemNodes();
    unsubscribeStore();
    if (_errorPopupController) PopupGManager::DespawnPopup(_errorPopupController);
    _errorPopupController = engine::Ref<GeneralPopupController>();
}

void BuyQuorvelIOSPopupController::paymentSuccess() {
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

void BuyQuorvelIOSPopupController::onReceiptRefused(ActionVerifyReceipt&, const std::string&, const std::string& errorMsg) {
    closeLoading();
    showErrorPopup(errorMsg);
    _doingIAP = false;
}

GeneralPopupController* BuyQuorvelIOSPopupController::errorPopup() const { return _errorPopupController.get(); }

void BuyQuorvelIOSPopupController::showErrorPopup(const std::string& message) {
    if (!_errorPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("BuyQuorvelIOSPopupController: no \"GeneralPopup\" template; the refusal is not shown");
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

void BuyQuorvelIOSPopupController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (!popupController || popupController != _errorPopupController.get()) return;
    if (popupButton == PopupButton::CENTER || popupButton == PopupButton::BACK) paymentFail();
}

void BuyQuorvelIOSPopupController::buildTemplate(engine::GameObject* root) {
    root->addComponent<gui::UIPanel>();
    auto* popup = root->addComponent<BuyQuorvelIOSPopupController>();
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
    engine::Ref<BuyQuorvelIOSPopupController> self(popup);
    gui::EventDelegate::set(button->onClick, gui::EventDelegate([self] {
                                if (auto* p = self.get()) p->onCancelBtnClick();
                            }));
}

void BuyQuorvelIOSPopupController::registerTemplate() {
    PopupGManager::registerPopupTemplate("BuyQuorvelIOSPopup", &BuyQuorvelIOSPopupController::buildTemplate);
}
