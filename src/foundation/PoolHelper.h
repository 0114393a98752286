#pragma once
// Named object pools, one per PoolType: screens in Layer, popups and UI widgets in UI,
// map objects in Map, board zone objects in Zone, battle objects in InGame, effects in
// FX, 3D backgrounds in UI3D, sound objects in Sound. A pool is created on first use; a
// new UI pool goes under the first UI root.
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/PoolTemplate.h"

class PoolHelper {
public:
    enum class PoolType { Layer = 0, UI = 1, Map = 2, Zone = 3, InGame = 4, FX = 5, UI3D = 6, Sound = 7 };
    static const char* poolName(PoolType type);
    // The pool of the type, created when missing.
    static engine::ObjectPool* pool(PoolType type);

    // An instance with a clean local transform (under parent through WidgetHelper.AddChild
    // when one is given); none, logged as an error, for a null template. A template whose
    // name the pool already holds for another template is renamed name + "(Repeated)"
    // (for good) until its name is free, so the two are pooled apart.
    static engine::Transform* QuickSpawn(PoolType poolType, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                         engine::Transform* parent = nullptr);
    // Takes an instance back: null is ignored; an inactive one is activated first; it is
    // put under the pool's object and despawned there.
    static void QuickDespawn(PoolType poolType, engine::Transform* instance);
    static void QuickDespawn(PoolType poolType, engine::GameObject* instance) {
        QuickDespawn(poolType, instance ? instance->transform() : nullptr);
    }
};
