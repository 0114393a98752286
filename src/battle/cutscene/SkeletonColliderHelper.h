#pragma once
// Fits a tap area (box collider) to a skeletal model's size across nested scales.
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Transform.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SkeletonColliderHelper {
public:
    // The product of from's local scales up to (not including) parent, divided by the
    // product of to's local scales up to parent (or the root, for a parent not above).
    static engine::Vector3 ConvertScale(engine::Transform* from, engine::Transform* to, engine::Transform* parent);
    // Centre (0, h/2 + model's local y, 0) and size (|w|, |h|, 1) of the model's data
    // bounds brought into the collider's space. Nothing for a missing model or collider.
    static void FitSkeletonSize(skeleton::SkeletonAnimation* model, engine::BoxCollider* collider,
                                engine::Transform* parent);
};
