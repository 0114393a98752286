/*
 * Builds the limited banner's template by giving the shared builder a function that adds this node
 * type.
 */
#include "shop/store/UI_ShopLimitedFeatureNode.h"

#include "platform/engine/GameObject.h"

std::shared_ptr<engine::PoolTemplate> UI_ShopLimitedFeatureNode::buildTemplate() {
    return buildShopFeatureBannerTemplate("ShopLimitedFeature", [](engine::GameObject* go) -> UI_ShopFeatureNode* {
        return go->addComponent<UI_ShopLimitedFeatureNode>();
    });
}
