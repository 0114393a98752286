#include "board/BoardObjects.h"

#include "foundation/DebugHelper.h"
#include "platform/engine/ObjectPool.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UISprite.h"

BoardObjects::SoundHook BoardObjects::soundHook;

engine::Transform* BoardObjects::spawn(const char* pool, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                       engine::Transform* parent) {
    if (!tpl) {
        DebugHelper::LogError(std::string("BoardObjects.spawn: no template for the ") + pool + " pool");
        return nullptr;
    }
    return engine::ObjectPool::get(pool)->spawn(tpl, parent);
}

void BoardObjects::despawn(const char* pool, engine::Transform* instance) {
    if (!instance) return;
    engine::ObjectPool* p = engine::ObjectPool::find(pool);
    if (p && p->isSpawned(instance)) p->despawn(instance);
    else engine::destroy(instance->gameObject());
}

void BoardObjects::addChild(engine::Transform* parent, engine::Transform* instance, int layer) {
    if (!parent || !instance) return;
    instance->setParent(parent, false);
    instance->setLocalPosition({0, 0, 0});
    instance->setLocalRotation(engine::math::identity());
    instance->setLocalScale({1, 1, 1});
    if (layer == kParentLayer) layer = parent->gameObject()->layer();
    if (layer != -1) setLayerRecursively(instance, layer);
}

void BoardObjects::setLayerRecursively(engine::Transform* root, int layer) {
    if (!root) return;
    root->gameObject()->setLayer(layer);
    for (engine::Transform* child : root->children()) setLayerRecursively(child, layer);
}

bool BoardObjects::setSprite(gui::UISprite* sprite, const std::string& spriteName) {
    if (!sprite) return false;
    for (gui::UIAtlas* atlas : engine::findObjectsOfType<gui::UIAtlas>(true)) {
        if (atlas->hasSprite(spriteName)) {
            sprite->setAtlas(atlas);
            sprite->setSpriteName(spriteName);
            return true;
        }
    }
    return false;
}

void BoardObjects::playWithVaryPitch(const std::string& key, float minPitch, float maxPitch) {
    if (soundHook) soundHook(key, minPitch, maxPitch);
}
