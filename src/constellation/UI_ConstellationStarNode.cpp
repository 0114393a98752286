/*
 * Binds a star record to a map node: init() takes over the position, switches on the look of its
 * grade and names the node, and despawning switches the looks off again for the next user.
 */
#include "constellation/UI_ConstellationStarNode.h"

#include "foundation/DebugHelper.h"
#include "net/StarData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "ui/WidgetHelper.h"

void UI_ConstellationStarNode::init(StarDataPtr star) {
    starData_ = std::move(star);
    // Without a star, the position, name and looks stay as they are.
    if (!starData_) return;
    x = starData_->x;
    y = starData_->y;
    size_t look = static_cast<size_t>(lookOf(starData_->rate));
    // Looks are only switched on here, so reset() must come between two bindings; grade 2 followed
    // by grade 3 would otherwise show both.
    if (look < starList.size())
        if (auto* go = starList[look].get()) go->setActive(true);
    starName = "Star_" + std::to_string(starData_->starId);
}

void UI_ConstellationStarNode::reset() {
    for (auto& look : starList)
        if (auto* go = look.get()) go->setActive(false);
}

void UI_ConstellationStarNode::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void UI_ConstellationStarNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_ConstellationStarNode>();
    for (const char* name : {"Star1", "Star2", "Star3"}) {
        engine::GameObject* look = engine::GameObject::create(name, root->transform());
        look->setActive(false);
        node->starList.emplace_back(look);
    }
    auto* collider = root->addComponent<engine::BoxCollider>();
    collider->size = {0.6f, 0.6f, 0.6f};
    // Runs last so that the three looks receive the layer too.
    WidgetHelper::setLayerRecursively(root->transform(), engine::Layers::nameToLayer("Constellation"));
}
