#pragma once
// A sphere in the object's local space; under a non-uniform scale it stretches with
// the object.
#include <cmath>

#include "platform/engine/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

protected:
    bool intersectLocal(const Vector3& origin, const Vector3& direction, float& t, Vector3& normal) const override;
    bool localBounds(Vector3& centre, float& radius2) const override {
        centre = center;
        radius2 = radius * radius;
        return true;
    }
    bool localBox(Vector3& lo, Vector3& hi) const override {
        const Vector3 r(std::fabs(radius));
        lo = center - r;
        hi = center + r;
        return true;
    }
};

}  // namespace engine
