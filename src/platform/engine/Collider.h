#pragma once
// The base of the shapes that ray casts hit. A collider takes part while it is enabled
// and its object is active in the hierarchy; its shape follows the object's transform
// (position, rotation and scale).
#include <cstddef>

#include "platform/engine/Physics.h"

namespace engine {

class Collider : public Behaviour {
public:
    bool isTrigger = false;

    // Intersects a world ray with this shape; on a hit within maxDistance fills the hit
    // (collider included) and returns true.
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The smallest box along the world axes that holds the shape as its transform places it
    // (lo and hi corners), so a caller can find where the shape is without casting for it;
    // false when the shape is empty (a mesh collider without a triangle).
    virtual bool bounds(Vector3& lo, Vector3& hi) const;

    void onEnable() override;
    void onDisable() override;

protected:
    // The shape test in the object's local space: the local ray's direction is not unit
    // length, and the returned t is in units of it (so it equals the world distance for a
    // unit world direction). The normal is in local space.
    virtual bool intersectLocal(const Vector3& origin, const Vector3& direction, float& t, Vector3& normal) const = 0;
    // A sphere in local space that holds the whole shape (centre and squared radius), when the
    // shape has one: a ray that misses it in world space misses the shape, and is refused
    // before the transform is inverted (scenes cast through hundreds of colliders a frame).
    virtual bool localBounds(Vector3& centre, float& radius2) const {
        (void)centre;
        (void)radius2;
        return false;
    }

    // The shape's box in local space, whose corners bounds() takes through the transform;
    // false when there is none.
    virtual bool localBox(Vector3& lo, Vector3& hi) const {
        (void)lo;
        (void)hi;
        return false;
    }

private:
    friend class Physics;
    size_t physicsSlot_ = SIZE_MAX;  // its place in the ray casts' list while it is in it
};

}  // namespace engine
