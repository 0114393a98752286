/*
 * Forwards the board's requests to the shared pool, widget, atlas and sound helpers, adding null
 * guards and a fallback for objects the pool does not know.
 */
#include "board/BoardObjects.h"

#include "foundation/UIAtlasManager.h"
#include "platform/engine/ObjectPool.h"
#include "ui/WidgetHelper.h"
#include "ui/SoundGManager.h"

BoardObjects::SoundHook BoardObjects::soundHook;

engine::Transform* BoardObjects::spawn(PoolType pool, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                       engine::Transform* parent) {
    return PoolHelper::QuickSpawn(pool, tpl, parent);
}

void BoardObjects::despawn(PoolType pool, engine::Transform* instance) {
    if (!instance || !instance->isAlive()) return;
    // The pool asked is the one the caller names: pass the type used in spawn, or the instance
    // counts as foreign and is destroyed.
    if (PoolHelper::pool(pool)->isSpawned(instance)) PoolHelper::QuickDespawn(pool, instance);
    else engine::destroy(instance->gameObject());
}

void BoardObjects::addChild(engine::Transform* parent, engine::Transform* instance, int layer) {
    if (!parent || !instance) return;
    // kParentLayer only selects the overload without a layer; other values, -1 included, are
    // handed on.
    if (layer == kParentLayer) WidgetHelper::AddChild(parent->gameObject(), instance->gameObject());
    else WidgetHelper::AddChild(parent->gameObject(), instance->gameObject(), layer);
}

void BoardObjects::setLayerRecursively(engine::Transform* root, int layer) {
    WidgetHelper::setLayerRecursively(root, layer);
}

bool BoardObjects::setSprite(gui::UISprite* sprite, const std::string& spriteName) {
    if (!sprite) return false;
    return QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(spriteName, sprite);
}

void BoardObjects::playWithVaryPitch(const std::string& key, float minPitch, float maxPitch) {
    // A set hook replaces the sound manager's call; an empty std::function tests false.
    if (soundHook)
        soundHook(key, minPitch, maxPitch);
    else
        SoundGManager::PlayWithVaryPitch(key, minPitch, maxPitch);
}
