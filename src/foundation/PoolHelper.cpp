#include "foundation/PoolHelper.h"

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
    return "Unknown";
}

engine::ObjectPool* PoolHelper::pool(PoolType type) {
    const std::string name = poolName(type);
    if (auto* existing = engine::ObjectPool::find(name)) return existing;
    auto* created = engine::ObjectPool::get(name);
    if (type == PoolType::UI)
        if (auto* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), created->holder());
    return created;
}

engine::Transform* PoolHelper::QuickSpawn(PoolType poolType, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                          engine::Transform* parent) {
    if (!tpl) {
        DebugHelper::LogError(std::string("PoolHelper.QuickSpawn: the template is missing (pool ") +
                              poolName(poolType) + ")");
        return nullptr;
    }
    engine::ObjectPool* p = pool(poolType);
    for (auto registered = p->templateNamed(tpl->name()); registered && registered != tpl;
         registered = p->templateNamed(tpl->name()))
        tpl->setName(tpl->name() + "(Repeated)");
    engine::Transform* instance = p->spawn(tpl);
    if (!instance) return nullptr;
    instance->setLocalPosition({0, 0, 0});
    instance->setLocalRotation(engine::Quaternion(1, 0, 0, 0));
    instance->setLocalScale({1, 1, 1});
    if (parent) WidgetHelper::AddChild(parent->gameObject(), instance->gameObject());
    return instance;
}

void PoolHelper::QuickDespawn(PoolType poolType, engine::Transform* instance) {
    if (!instance || !instance->isAlive()) return;
    engine::GameObject* go = instance->gameObject();
    if (!go->activeSelf()) go->setActive(true);
    engine::ObjectPool* p = pool(poolType);
    if (instance->parent() != p->holder()->transform()) instance->setParent(p->holder()->transform(), false);
    p->despawn(instance);
}
