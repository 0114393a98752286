#include "shop/store/ShopFeatureAnController.h"

#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"

void ShopFeatureAnController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    shop_ = engine::Ref<Shop2Layer>(shop);
    lobby_ = engine::Ref<LobbySceneController>(lobbySceneController);
    ++inits;
}

Shop2Layer* ShopFeatureAnController::shop() const { return shop_.get(); }
LobbySceneController* ShopFeatureAnController::lobby() const { return lobby_.get(); }
