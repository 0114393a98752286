#include "shop/store/BuyQuorvelController.h"

#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"

void BuyQuorvelController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    shop_ = engine::Ref<Shop2Layer>(shop);
    lobby_ = engine::Ref<LobbySceneController>(lobbySceneController);
    ++inits;
}

Shop2Layer* BuyQuorvelController::shop() const { return shop_.get(); }
LobbySceneController* BuyQuorvelController::lobby() const { return lobby_.get(); }
