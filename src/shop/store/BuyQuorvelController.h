#pragma once
// The premium-currency tab of the shop screen for the App Store. Its first activation
// verifies the pending receipts of the player and asks for the product list only once
// every answer is in; later activations rebuild the cells from the products it has, until
// an answered verification runs its count out and the list is loaded again. It hears the
// store only while active; verification answers reach it also when inactive.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "shop/store/AppStorePurchaseHost.h"

namespace engine {
class GameObject;
}
class LobbySceneController;
class Shop2Layer;

class BuyQuorvelController : public engine::MonoBehaviour, public AppStorePurchaseHost {
public:
    // The class's IsInitialized: its products registered and a store load asked for (a
    // failed load clears it).
    static bool IsInitialized();

    // Verification answers still awaited before the list is asked for again; below zero
    // counts as run out.
    int _verifyReceiptCount = 0;
    bool _is_ui_setup = false;

    // Called by the shop screen when it is set up.
    void init(Shop2Layer* shop, LobbySceneController* lobbySceneController);
    Shop2Layer* shop() const;
    LobbySceneController* lobby() const;
    // The store set up and the cells built.
    bool isInitialized() const { return IsInitialized() && _is_ui_setup; }

    const char* hostClassName() const override { return "BuyQuorvelController"; }
    void onEnable() override;
    void onDisable() override;

    // The tab's panel: scroll view, grid and cell template.
    static BuyQuorvelController* buildPanel(engine::GameObject* panel);

protected:
    LobbySceneController* hostLobby() const override { return lobby(); }
    void onCellsBuilt() override { _is_ui_setup = true; }
    void onReceiptAccepted(ActionVerifyReceipt& action) override;
    void onReceiptRefused(ActionVerifyReceipt& action, const std::string& errorCode, const std::string& errorMsg) override;

private:
    void countAnswer();
    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
};
