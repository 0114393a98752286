#pragma once
// The pack tab of the shop screen for the App Store: newbie and limited packs as picture
// banners in rows whose width each pack's "banner" "column" chooses, newbie rows above
// limited rows, sold through the App Store purchase sequence. Its first activation verifies
// the pending receipts of the player first and asks for both pack lists once every answer
// is in; the banners are built when both replies are in and kept for later activations,
// until an answered verification runs the count out. The banner routine runs on the shop
// screen.
//
// A refused or lost list hides the overlay the tab showed and forgets the pair, so the next
// activation asks for both again instead of waiting for a reply that never comes.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"
#include "shop/store/AppStorePurchaseHost.h"

namespace engine {
class GameObject;
}
namespace gui {
class UITable;
}
class LobbySceneController;
class Shop2Layer;
class UI_ShopLimitedFeatureNode;
class UI_ShopNewbieFeatureNode;

class ShopFeatureController : public engine::MonoBehaviour, public AppStorePurchaseHost {
public:
    static constexpr const char* kBannerRoutine = "ShopFeatureController.updateQuorvelCellList";
    static constexpr int32_t kLimitedType = 1;
    static constexpr int32_t kNewbieType = 2;

    static bool IsInitialized();

    engine::Ref<gui::UITable> uiTable;
    std::shared_ptr<engine::PoolTemplate> shopGridPref;  // a row of banners
    std::shared_ptr<engine::PoolTemplate> shopLimitedFeaturePref, shopNewbieFeaturePref;
    std::vector<engine::Ref<UIBetterGrid>> _gridList;
    std::vector<std::shared_ptr<ShopPaymentProduct>> _limitedPaymentList, _newbiePaymentList;
    // Replies received since the lists were last asked for.
    int loadProductTime = 0;
    int _verifyReceiptCount = 0;
    bool _is_ui_setup = false;

    void init(Shop2Layer* shop, LobbySceneController* lobbySceneController);
    Shop2Layer* shop() const;
    LobbySceneController* lobby() const;

    // (2, 1, 0) and (1, 1, 1).
    void getNewbieProduct();
    void getLimitedProduct();
    void initInAppPurchase() override;
    // Starts the banner routine on the shop screen.
    void updateQuorvelCellList() override;
    void removeShopItemNodes();
    void onBuyNewbieBtnClick(UI_ShopNewbieFeatureNode* banner);
    void onBuyLimitedBtnClick(UI_ShopLimitedFeatureNode* banner);

    const char* hostClassName() const override { return "ShopFeatureController"; }
    void onEnable() override;
    void onDisable() override;
    void actionSuccess(ActionBase& action) override;
    // The count is raised before each new transaction's verification.
    void beforeVerification(const services::AppStoreTransaction&) override { ++_verifyReceiptCount; }

    static ShopFeatureController* buildPanel(engine::GameObject* panel);

protected:
    LobbySceneController* hostLobby() const override { return lobby(); }
    void onProducts(std::vector<std::shared_ptr<ShopPaymentProduct>> products) override;
    void onProductListFailed() override;
    void onReceiptAccepted(ActionVerifyReceipt& action) override;
    void onReceiptRefused(ActionVerifyReceipt& action, const std::string& errorCode, const std::string& errorMsg) override;

private:
    void askForBothLists();
    void countAnswer();
    void layOut(const std::vector<std::shared_ptr<ShopPaymentProduct>>& packs, bool newbie);
    static engine::Routine bannerRoutine(engine::Ref<ShopFeatureController> self);

    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
    // The list requests of the current pair; a reply of an earlier pair is not counted.
    std::vector<std::weak_ptr<ActionBase>> pendingLists_;
};
