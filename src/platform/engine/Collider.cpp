#include "platform/engine/Collider.h"

#include <cmath>

namespace engine {

void Collider::onEnable() { Physics::add(this); }
void Collider::onDisable() { Physics::remove(this); }

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = transform();
    Matrix4x4 toLocal = t->worldToLocalMatrix();
    Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1));
    Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0));
    if (!std::isfinite(o.x + o.y + o.z + d.x + d.y + d.z)) return false;  // a zero scale
    float dist = 0;
    Vector3 n;
    if (!intersectLocal(o, d, dist, n) || dist < 0 || dist > maxDistance) return false;
    hit.distance = dist;
    hit.point = ray.getPoint(dist);
    // Normals go through the inverse transpose so that they stay normal under scale.
    Vector3 wn = glm::transpose(glm::mat3(toLocal)) * n;
    float len = glm::length(wn);
    hit.normal = len > 0 ? wn / len : Vector3(0, 0, 0);
    hit.collider = Ref<Collider>(const_cast<Collider*>(this));
    return true;
}

}  // namespace engine
