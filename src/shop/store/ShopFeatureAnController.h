#pragma once
// The pack tab of the shop screen for Google Play: newbie and limited packs as picture
// banners in rows whose width each pack's "banner" "column" chooses, newbie rows above
// limited rows, sold through the Google Play purchase sequence. It asks for both pack lists
// on its first activation (and after an accepted purchase), builds the banners when both
// replies are in and keeps them for later activations. The banner routine runs on the shop
// screen: it goes on when the tab is left and ends when the screen hides.
//
// A refused list request hides the overlay the tab showed and forgets the pair, so the
// next activation asks for both again instead of waiting for a reply that never comes.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shop/store/GooglePlayPurchaseHost.h"

namespace gui {
class UITable;
}
class ActionPaymentProductList;
class LobbySceneController;
class Shop2Layer;
class UI_ShopFeatureNode;
class UI_ShopLimitedFeatureNode;
class UI_ShopNewbieFeatureNode;

class ShopFeatureAnController : public engine::MonoBehaviour, public GooglePlayPurchaseHost {
public:
    static constexpr const char* kBannerRoutine = "ShopFeatureAnController.updateQuorvelCellList";
    // Pack types of the "pp" list.
    static constexpr int32_t kLimitedType = 1;
    static constexpr int32_t kNewbieType = 2;

    // The class's own "connected" flag (a successful set-up and details retrieval).
    static bool IsInitialized();

    engine::Ref<gui::UITable> uiTable;
    std::shared_ptr<engine::PoolTemplate> shopGridPref;  // a row of banners
    std::shared_ptr<engine::PoolTemplate> shopLimitedFeaturePref, shopNewbieFeaturePref;
    // The rows in use, in the order they were made.
    std::vector<engine::Ref<UIBetterGrid>> _gridList;
    std::vector<std::shared_ptr<ShopPaymentProduct>> _limitedPaymentList, _newbiePaymentList;
    // Replies received since the lists were last asked for.
    int loadProductTime = 0;
    bool _is_ui_setup = false;
    // _paymentList (the host's) collects the products of both replies before the split.

    // Called by the shop screen when it is set up.
    void init(Shop2Layer* shop, LobbySceneController* lobbySceneController);
    Shop2Layer* shop() const;
    LobbySceneController* lobby() const;

    // (2, 2, 0) and (1, 2, 1).
    void getNewbieProduct();
    void getLimitedProduct();
    // Splits and orders the stored packs, then builds the banners (class connected) or
    // registers the SKUs, limited first, and connects.
    void initIAB();
    void removeShopItemNodes();
    void onBuyNewbieBtnClick(UI_ShopNewbieFeatureNode* banner);
    void onBuyLimitedBtnClick(UI_ShopLimitedFeatureNode* banner);

    const char* hostClassName() const override { return "ShopFeatureAnController"; }
    void onEnable() override;
    void onDisable() override;
    // Starts the banner routine on the shop screen (prices come from the store's details).
    void updateQuorvelCellList(bool showPrice) override;
    void OnRetriveProductsFinised(const services::BillingResult& result) override;
    void actionSuccess(ActionBase& action) override;

    // The tab's panel: scroll view, table and the row and banner templates.
    static ShopFeatureAnController* buildPanel(engine::GameObject* panel);
    static std::shared_ptr<engine::PoolTemplate> buildRowTemplate();

protected:
    LobbySceneController* hostLobby() const override { return lobby(); }
    void onPurchaseVerified(ActionVerifyReceipt& action) override;

private:
    void askForBothLists();
    void requestPacks(int32_t productType, int32_t feature);
    void onPackList(ActionPaymentProductList& action);
    // One list of the pair did not come: the pair is forgotten.
    void onPackListLost(ActionBase& action);
    // Both lists are asked for again at the next activation.
    void forgetPair();
    void startBannerRoutine();
    engine::Component* routineHost();
    void layOut(const std::vector<std::shared_ptr<ShopPaymentProduct>>& packs, bool newbie);
    static engine::Routine bannerRoutine(engine::Ref<ShopFeatureAnController> self);

    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    // The list requests of the current pair; a reply of an earlier pair is not counted.
    std::vector<std::weak_ptr<ActionBase>> pendingLists_;
};
