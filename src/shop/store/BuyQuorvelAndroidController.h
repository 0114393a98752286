#pragma once
// The premium-currency tab of the shop screen for Google Play (tab 7). It builds its cells
// once: later activations rebuild them from the products it has, without a request, until
// an accepted purchase reloads the list. It hears the store only while active.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "shop/store/GooglePlayPurchaseHost.h"

class LobbySceneController;
class Shop2Layer;

class BuyQuorvelAndroidController : public engine::MonoBehaviour, public GooglePlayPurchaseHost {
public:
    // The class's own "connected" flag (a successful set-up and details retrieval).
    static bool IsInitialized();

    bool _is_ui_setup = false;

    // Called by the shop screen when it is set up.
    void init(Shop2Layer* shop, LobbySceneController* lobbySceneController);
    Shop2Layer* shop() const;
    LobbySceneController* lobby() const;
    // Connected and the cells built.
    bool isInitialized() const { return IsInitialized() && _is_ui_setup; }

    const char* hostClassName() const override { return "BuyQuorvelAndroidController"; }
    void onEnable() override;
    void onDisable() override;

    // The tab's panel: scroll view, grid and cell template.
    static BuyQuorvelAndroidController* buildPanel(engine::GameObject* panel);

protected:
    LobbySceneController* hostLobby() const override { return lobby(); }
    void onCellsBuilt() override { _is_ui_setup = true; }

private:
    engine::Ref<Shop2Layer> _shop2Layer;
    engine::Ref<LobbySceneController> _lobbySceneController;
};
