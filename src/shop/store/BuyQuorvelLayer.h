#pragma once
// The premium-currency screen for the App Store, opened through the screen stack with a
// BuyQuorvelLayerInfo. It asks for the list when it is opened and verifies the pending
// receipts of the player each time it is shown; an accepted receipt refreshes the top bar
// and reloads the list. Hiding drops its cells and store handlers.
#include <memory>
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/store/AppStorePurchaseHost.h"
#include "ui/Layer.h"

class LobbySceneController;

class BuyQuorvelLayer : public Layer, public AppStorePurchaseHost {
public:
    class BuyQuorvelLayerInfo : public LobbyScreenInfo {
    public:
        using LobbyScreenInfo::LobbyScreenInfo;
    };

    static bool IsInitialized();

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<BuyQuorvelLayerInfo> layerInfo;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnHideDone() override;

    const char* hostClassName() const override { return "BuyQuorvelLayer"; }

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

protected:
    LobbySceneController* hostLobby() const override { return lobbySceneController.get(); }
    bool keepsProductsInModel() const override { return true; }
    void onReceiptAccepted(ActionVerifyReceipt& action) override;
};
