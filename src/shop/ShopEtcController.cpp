/*
 * Offers three fixed purchases that share one confirmation popup. A buy button runs its handler,
 * which passes a product number and a text key to confirm; confirm stores the number and shows the
 * popup. The answer arrives in onPopupBtnClick, which sends the purchase for the stored number,
 * and the server's reply ends in actionSuccess. buildPanel has to run before init, because init
 * fills in widgets that buildPanel creates.
 */
#include "shop/ShopEtcController.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "net/ActionBuyProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopManager.h"
#include "shop/UI_ShopListNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

// Each widget is tested before use, so a panel that lacks one still gets the rest of its texts and
// its picture.
void ShopEtcController::init(Shop2Layer* shop2Layer, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop2Layer);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        if (auto tex = bundles->Load<engine::TextureAsset>("#giftpack_2-banner", true))
            if (auto* picture = energyPackSprite.get()) picture->setMainTexture(tex);
    if (auto* row = heroLimitNode.get())
        if (auto* l = row->productNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_shop_hero_limit]]"));
    if (auto* row = frdLimitNode.get())
        if (auto* l = row->productNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_shop_frd_limit]]"));
}

GeneralPopupController* ShopEtcController::buyETCPopupController() const { return _buyETCPopupController.get(); }

// Stores the number first, because the popup's answer says only which button was pressed, not
// which product it was for. If the popup cannot be made, the number stays stored but nothing can
// be sent: onPopupBtnClick accepts no answer while no popup is held.
void ShopEtcController::confirm(int32_t productId, const char* textKey) {
    product_id = productId;
    if (!_buyETCPopupController) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("ShopEtcController: no \"GeneralPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        // Routes the answer to this controller's onPopupBtnClick.
        popup->popupCallBack = PopupCallBackRef(this);
        popup->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        popup->setDescription(LocalizationHelper::GetLocalizedString(textKey));
        _buyETCPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_buyETCPopupController.get(), true);
}

void ShopEtcController::onBuyEnergyPack() { confirm(5, "[[popup_etc_buy_energy_confirm]]"); }
void ShopEtcController::onBuyHeroLimit() { confirm(2, "[[popup_etc_buy_hero_confirm]]"); }
void ShopEtcController::onBuyFriendLimit() { confirm(1, "[[popup_etc_buy_friend_confirm]]"); }

void ShopEtcController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // The null test has to come first: with no popup held, a null argument would equal the null
    // reference and pass as a match.
    if (!popupController || popupController != _buyETCPopupController.get()) return;
    // Only the right button buys; other answers go straight to the release below.
    if (popupButton == PopupButton::RIGHT) {
        auto action = std::make_shared<ActionBuyProduct>();
        action->setCallback(engine::Ref<ShopEtcController>(this));
        // After a press on the hero row, product_id is 2, so this passes 2 and 1.
        action->setParams(product_id, 1);
        action->send();
    }
    // Released after every answer, so the next purchase makes a fresh one.
    PopupGManager::DespawnPopup(_buyETCPopupController);
}

void ShopEtcController::actionSuccess(ActionBase& action) {
    // Replies to other actions are ignored, so the sound and the top-bar refresh follow a purchase
    // only.
    if (action.actionName() != ActionName::ACTION_BUY_PRODUCT) return;
    SoundGManager::Play("#sfx_1014");
    if (auto* lobby = _lobbySceneController.get()) lobby->updateTopBar();
    if (auto* shop = ShopManager::GetInstance()) shop->showSuccessPopup(nullptr);
}

ShopEtcController* ShopEtcController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<ShopEtcController>();
    // The click handlers hold this reference and test it on each click, so a click after the
    // controller is gone does nothing.
    engine::Ref<ShopEtcController> self(c);
    // The lambda captures by reference but runs only inside buildPanel. The delegate it installs
    // lives longer, so that one copies self and handler.
    auto button = [&](engine::GameObject* under, const char* name, void (ShopEtcController::*handler)()) {
        auto* b = engine::GameObject::create(name, under->transform());
        b->addComponent<gui::UISprite>();
        auto* btn = b->addComponent<gui::UIButton>();
        gui::EventDelegate::add(btn->onClick, gui::EventDelegate([self, handler] {
                                    if (auto* s = self.get()) (s->*handler)();
                                }));
        return btn;
    };
    auto* pack = engine::GameObject::create("EnergyPack", panel->transform());
    c->energyPackSprite = engine::Ref<gui::UITexture>(pack->addComponent<gui::UITexture>());
    c->energyPackBtn = engine::Ref<gui::UIButton>(button(pack, "BuyButton", &ShopEtcController::onBuyEnergyPack));
    // Does the same for a list row, whose button buildRow has already made; the row's title is set
    // later, in init.
    auto row = [&](const char* name, void (ShopEtcController::*handler)()) {
        auto* r = engine::GameObject::create(name, panel->transform());
        UI_ShopListNode* node = UI_ShopListNode::buildRow(r);
        gui::EventDelegate::add(node->itemBtn->onClick, gui::EventDelegate([self, handler] {
                                    if (auto* s = self.get()) (s->*handler)();
                                }));
        return engine::Ref<UI_ShopListNode>(node);
    };
    c->heroLimitNode = row("HeroLimitRow", &ShopEtcController::onBuyHeroLimit);
    c->frdLimitNode = row("FriendLimitRow", &ShopEtcController::onBuyFriendLimit);
    return c;
}
