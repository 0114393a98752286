#pragma once
// The premium-currency panel of the shop screen for the App Store.
// Stand-in until the store purchases are built: it remembers the shop screen and the lobby
// it was initialised with and counts its initialisations.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class LobbySceneController;
class Shop2Layer;

class BuyQuorvelController : public engine::MonoBehaviour {
public:
    void init(Shop2Layer* shop, LobbySceneController* lobbySceneController);
    Shop2Layer* shop() const;
    LobbySceneController* lobby() const;
    int inits = 0;

private:
    engine::Ref<Shop2Layer> shop_;
    engine::Ref<LobbySceneController> lobby_;
};
