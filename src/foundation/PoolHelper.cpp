/*
 * Hands out and takes back pooled instances by PoolType. Both QuickSpawn and QuickDespawn reach
 * their engine pool through pool(), which remembers the pool per type and looks it up by name
 * again once the pool generation has changed.
 */
#include "foundation/PoolHelper.h"

#include <array>
#include <cstdint>

#include "foundation/DebugHelper.h"
#include "platform/gui/UIRoot.h"
#include "ui/WidgetHelper.h"

const char* PoolHelper::poolName(PoolType type) {
    switch (type) {
        case PoolType::Layer: return "Layer";
        case PoolType::UI: return "UI";
        case PoolType::Map: return "Map";
        case PoolType::Zone: return "Zone";
        case PoolType::InGame: return "InGame";
        case PoolType::FX: return "FX";
        case PoolType::UI3D: return "UI3D";
        case PoolType::Sound: return "Sound";
    }
    // Only a value outside the enum gets here.
    return "Unknown";
}

engine::ObjectPool* PoolHelper::pool(PoolType type) {
    // Every spawn and despawn asks: the pool found is kept per type until the pools are dropped.
    struct Known {
        uint64_t generation = 0;
        engine::ObjectPool* pool = nullptr;
    };
    static std::array<Known, 8> known;
    const auto slot = static_cast<size_t>(type);
    const uint64_t generation = engine::ObjectPool::generation();
    // The generation is compared before the pointer is used, because a kept pointer dangles once
    // the pools are dropped. A type beyond the eight slots skips the cache and is looked up by
    // name each time.
    if (slot < known.size() && known[slot].pool && known[slot].generation == generation) return known[slot].pool;
    const std::string name = poolName(type);
    engine::ObjectPool* found = engine::ObjectPool::find(name);
    if (!found) {
        found = engine::ObjectPool::get(name);
        // Done only for a pool created here; one that find returned stays where it is.
        if (type == PoolType::UI)
            if (auto* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), found->holder());
    }
    if (slot < known.size()) known[slot] = {generation, found};
    return found;
}

engine::Transform* PoolHelper::QuickSpawn(PoolType poolType, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                          engine::Transform* parent) {
    if (!tpl) {
        DebugHelper::LogError(std::string("PoolHelper.QuickSpawn: the template is missing (pool ") +
                              poolName(poolType) + ")");
        return nullptr;
    }
    // The rename loop that follows changes the template itself, so its later spawns use the new
    // name at once.
    engine::ObjectPool* p = pool(poolType);
    while (!p->nameIsFreeFor(*tpl)) tpl->setName(tpl->name() + "(Repeated)");
    engine::Transform* instance = p->spawn(tpl);
    if (!instance) return nullptr;
    // A reused instance may still carry its last user's transform, so it is reset on each spawn,
    // before parenting.
    instance->setLocalPosition({0, 0, 0});
    instance->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    instance->setLocalScale({1, 1, 1});
    if (parent) WidgetHelper::AddChild(parent->gameObject(), instance->gameObject());
    return instance;
}

void PoolHelper::QuickDespawn(PoolType poolType, engine::Transform* instance) {
    if (!instance || !instance->isAlive()) return;
    engine::GameObject* go = instance->gameObject();
    // Activating first lets the instance's enable callback run before the despawn one.
    if (!go->activeSelf()) go->setActive(true);
    engine::ObjectPool* p = pool(poolType);
    if (instance->parent() != p->holder()->transform()) instance->setParent(p->holder()->transform(), false);
    p->despawn(instance);
}
