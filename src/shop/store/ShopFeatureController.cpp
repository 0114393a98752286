#include "shop/store/ShopFeatureController.h"

#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"

void ShopFeatureController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    shop_ = engine::Ref<Shop2Layer>(shop);
    lobby_ = engine::Ref<LobbySceneController>(lobbySceneController);
    ++inits;
}

Shop2Layer* ShopFeatureController::shop() const { return shop_.get(); }
LobbySceneController* ShopFeatureController::lobby() const { return lobby_.get(); }
