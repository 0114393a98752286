/*
 * Fits a box collider to a skeleton model's size by turning the model's scale into the collider's
 * own space, measured up to a common parent.
 */
#include "battle/cutscene/SkeletonColliderHelper.h"

#include <cmath>

#include "platform/engine/GameObject.h"

engine::Vector3 SkeletonColliderHelper::ConvertScale(engine::Transform* from, engine::Transform* to,
                                                     engine::Transform* parent) {
    engine::Vector3 s{1, 1, 1};
    // Multiplies the scales on the way up from one object, then divides by those of the other:
    // model scales 2 and 3 against a collider scale of 2 give 3. The parent's own scale is left
    // out; a null parent means climbing to the root.
    for (engine::Transform* t = from; t && t != parent; t = t->parent()) s *= t->localScale();
    for (engine::Transform* t = to; t && t != parent; t = t->parent()) {
        engine::Vector3 k = t->localScale();
        // A flattened axis has no size to convert into; leave that component as it is.
        for (int i = 0; i < 3; ++i)
            if (k[i] != 0) s[i] /= k[i];
    }
    return s;
}

void SkeletonColliderHelper::FitSkeletonSize(skeleton::SkeletonAnimation* model, engine::BoxCollider* collider,
                                             engine::Transform* parent) {
    if (!model || !collider || !model->skeletonData()) return;
    engine::Vector3 s = ConvertScale(model->transform(), collider->transform(), parent);
    const auto& data = *model->skeletonData();
    float w = data.width, h = data.height, k = data.scale;
    // A mirrored model has a negative scale; the absolute value keeps the box size from turning
    // negative.
    float hh = std::fabs(s.y * h * k);
    // Raising the centre by half the height puts the bottom of the box at the model's local y.
    collider->center = {0, hh * 0.5f + model->transform()->localPosition().y, 0};
    collider->size = {std::fabs(s.x * w * k), hh, 1};
}
