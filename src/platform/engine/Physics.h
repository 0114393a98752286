#pragma once
// Ray casts against the colliders of active objects.
//
// A collider is hit only while it is enabled and its object is active in the hierarchy,
// and only where the ray enters it: a ray that starts inside a box or sphere does not hit
// it, and a mesh is hit on the front of its triangles only (the side its winding faces,
// see MeshCollider). Layer masks hold one bit per render layer (1 << layer).
#include <cstdint>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {

class Collider;

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};  // unit length

    Ray() = default;
    // The direction is normalised; a zero direction becomes +z.
    Ray(const Vector3& origin, const Vector3& direction);
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // unit length, facing the ray
    float distance = 0;
    Ref<Collider> collider;

    Transform* transform() const;
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kDefaultMaxDistance = 200.0f;

    // Every collider the ray enters within maxDistance, nearest first.
    static std::vector<RaycastHit> raycastAll(const Ray& ray, float maxDistance = kDefaultMaxDistance,
                                              uint32_t layerMask = kAllLayers);
    // The nearest hit; false when nothing is hit.
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kDefaultMaxDistance,
                        uint32_t layerMask = kAllLayers);
    static bool raycast(const Ray& ray, float maxDistance = kDefaultMaxDistance, uint32_t layerMask = kAllLayers);
    // A mask of the named layers; unknown names are logged and left out.
    static uint32_t layerMask(std::initializer_list<const char*> layerNames);

    static size_t colliderCount();  // colliders that can be hit now

private:
    friend class Collider;
    static void add(Collider* c);
    static void remove(Collider* c);
};

}  // namespace engine
