#include "shop/store/BuyQuorvelAndroidController.h"

#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"

void BuyQuorvelAndroidController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    shop_ = engine::Ref<Shop2Layer>(shop);
    lobby_ = engine::Ref<LobbySceneController>(lobbySceneController);
    ++inits;
}

Shop2Layer* BuyQuorvelAndroidController::shop() const { return shop_.get(); }
LobbySceneController* BuyQuorvelAndroidController::lobby() const { return lobby_.get(); }
