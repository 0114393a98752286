#pragma once
// The older single-list shop screen, opened by the go-to-shop buttons of the daily lucky draw,
// the mission screens and the summon screen: five fixed rows (premium currency, gift packs,
// energy, hero-list slots, friend-list slots), a sales line from the live shop promotions
// and the animated shopkeeper. The first two rows open their screens above this one; the
// others buy through ShopManager, which shows its one-button not-enough-credit popup while
// this screen is current. Rows and stored products live from each show to its hide.
//
// A missing stored product, or an energy price list that comes back empty, buys nothing
// and is logged.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/ActionCallBack.h"
#include "net/InfoSlot.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/ShopManagerCallBack.h"
#include "ui/IPopupCallBack.h"

namespace gui {
class UILabel;
class UIScrollView;
}  // namespace gui
namespace skeleton {
class SkeletonAnimation;
}
class ActionGetShopProductList;
class LobbySceneController;
class ShopProduct;
class UIBetterGrid;
class User;

class ShopLayer : public LobbyScreenStandIn, public ActionCallBack, public IPopupCallBack, public ShopManagerCallBack {
public:
    class ShopLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr const char* kTemplateName = "ShopLayer";
    static constexpr const char* kGoddessRoutine = "ShopLayer.updateGoddessAnim";
    static constexpr int kRowCount = 5;
    static constexpr float kIdleSeconds = 5.0f;
    static constexpr float kHappySeconds = 1.1f;

    // The screens of rows 1 and 2; the lobby's when the template brings none.
    std::shared_ptr<engine::PoolTemplate> buyQuorvelAnLayerTemplate, buyGiftPackLayerTemplate;
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<ShopLayerInfo> layerInfo;
    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> shopGrid;
    std::shared_ptr<engine::PoolTemplate> shopCellPref;
    engine::Ref<gui::UILabel> promotionLabel, titleLabel;
    // The rows' icon sprite names and localised titles, in row order.
    std::vector<std::string> displayIcon, displayTitle;
    engine::Ref<skeleton::SkeletonAnimation> goddessAnimator;
    std::string animName = "idle00";  // the shopkeeper's current animation
    ModelList<ShopProduct> _productList;
    std::shared_ptr<User> user;
    std::shared_ptr<ShopProduct> shopHeroProduct, shopFriendProduct, shopEnergyProduct;
    std::shared_ptr<ActionGetShopProductList> shopListAction;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void onDespawned() override;

    // Row handlers, in row order.
    void getQuorvelProduct();
    void getGiftPackProduct();
    void onRecoverEnergy();
    void onBuyHeroLimit();
    void onBuyFriendLimit();

    void onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    // --- the card-payment test (nothing starts it) ---
    // The test's values: settings with empty defaults (MYCARD_FAC_SERVICE_ID,
    // MYCARD_FAC_TRADE_SEQ, MYCARD_CUSTOMER_ID, MYCARD_PAYMENT_TYPE, MYCARD_ITEM_CODE,
    // MYCARD_PRODUCT_NAME, MYCARD_AMOUNT, the hash key MYCARD_HASH_KEY and the
    // authorisation host MYCARD_AUTH_HOST), read when the test starts. The key is never
    // logged or shown.
    std::string FacServiceId, FacTradeSeq, CustomerId, PaymentType, ItemCode, ProductName, Amount, Key, AuthCode;
    std::string cardAuthHost;
    static constexpr const char* kCardAuthPath = "/MyBillingPay/api/Auth";
    void loadCardPaymentSettings();
    // The authorisation routine: posts the form, and on "ReturnCode" 1 starts the kit.
    static engine::Routine testmycard(engine::Ref<ShopLayer> self);
    // SHA-256 (64 lower-case hex digits) of the fields in the form's hash order.
    std::string getHash() const;
    // The form's fields in their order.
    std::vector<std::pair<std::string, std::string>> cardPaymentForm() const;
    void StartPay();

    // The screen with its row grid, texts and shopkeeper.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
    // Under kTemplateName in the template registry.
    static void registerTemplate();

private:
    void buildRows();
    void showPromotion();
    void clearRows();
    static engine::Routine updateGoddessAnim(engine::Ref<ShopLayer> self);
};
