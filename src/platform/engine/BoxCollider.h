#pragma once
// A box in the object's local space: centre and size before the transform's scale.
#include "platform/engine/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

protected:
    bool intersectLocal(const Vector3& origin, const Vector3& direction, float& t, Vector3& normal) const override;
    bool localBounds(Vector3& centre, float& radius2) const override;
    bool localBox(Vector3& lo, Vector3& hi) const override {
        const Vector3 half = glm::abs(size) * 0.5f;
        lo = center - half;
        hi = center + half;
        return true;
    }
};

}  // namespace engine
