#pragma once
// The mining companion both constellation screens show: spawned from the pool under a
// container, drawn above its neighbours, playing one animation; released back to the pool.
#include <memory>
#include <string>

#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/WidgetHelper.h"

namespace GaChaCompanion {

// Leaves trans empty when the pool gives nothing, and anim empty when the spawn has no skeleton.
inline void spawn(const std::shared_ptr<engine::PoolTemplate>& poolTemplate, engine::GameObject* parent,
                  const std::string& animationName, engine::Ref<engine::Transform>& trans,
                  engine::Ref<skeleton::SkeletonAnimation>& anim) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, poolTemplate);
    if (!t) return;
    WidgetHelper::AddChild(parent, t->gameObject());
    trans = engine::Ref<engine::Transform>(t);
    auto* a = t->gameObject()->getComponentInChildren<skeleton::SkeletonAnimation>(true);
    anim = engine::Ref<skeleton::SkeletonAnimation>(a);
    if (!a) return;
    if (auto* renderer = a->gameObject()->getComponent<engine::MeshRenderer>()) renderer->setSortingOrder(1);
    a->reset();
    a->animationName = animationName;
}

inline void release(engine::Ref<engine::Transform>& trans, engine::Ref<skeleton::SkeletonAnimation>& anim) {
    if (auto* a = anim.get()) a->reset();
    anim.reset();
    if (auto* t = trans.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    trans.reset();
}

}  // namespace GaChaCompanion
