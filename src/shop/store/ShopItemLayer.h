#pragma once
// The older App Store item screen: five empty item cells and a buy button for the fixed
// product "12credits". Its purchase goes through the App Store purchase sequence like every
// other: stored as a pending receipt, verified with store 1 and credited by the server. It
// reports the App Store's answer to its own purchases in native message boxes, and only
// while it is shown.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/store/AppStorePurchaseHost.h"
#include "ui/Layer.h"

class LobbySceneController;

class ShopItemLayer : public Layer, public AppStorePurchaseHost {
public:
    class ShopItemLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static constexpr const char* kProductIdentifier = "12credits";
    static constexpr int kCellCount = 5;

    static bool IsInitialized();

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<ShopItemLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void OnShowDone() override;
    void Hide() override;
    void onDespawned() override;
    void reset();
    void updateShopItemCellList();
    // The screen's buy button: buys "12credits" once the store is loaded.
    void buyProduct();
    void onTopBarBackBtnClick();

    void OnStoreKitInitComplete(const services::AppStoreResult& result) override;
    void OnTransactionComplete(const services::AppStoreTransaction& transaction) override;
    void beforeVerification(const services::AppStoreTransaction& transaction) override;
    // Shows a verification status; nothing subscribes it.
    void HandleOnVerificationComplete(int status, const std::string& json);

    const char* hostClassName() const override { return "ShopItemLayer"; }

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
    static std::shared_ptr<engine::PoolTemplate> buildCellTemplate();

protected:
    LobbySceneController* hostLobby() const override { return lobbySceneController.get(); }
    void onReceiptAccepted(ActionVerifyReceipt& action) override;

private:
    bool shown() const;
};
