/*
 * Builds the newbie banner's template through the shared builder, which puts this node type on the
 * root.
 */
#include "shop/store/UI_ShopNewbieFeatureNode.h"

#include "platform/engine/GameObject.h"

std::shared_ptr<engine::PoolTemplate> UI_ShopNewbieFeatureNode::buildTemplate() {
    return buildShopFeatureBannerTemplate("ShopNewbieFeature", [](engine::GameObject* go) -> UI_ShopFeatureNode* {
        return go->addComponent<UI_ShopNewbieFeatureNode>();
    });
}
