#include "platform/engine/Collider.h"

#include <cmath>

namespace engine {

void Collider::onEnable() { Physics::add(this); }
void Collider::onDisable() { Physics::remove(this); }

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = transform();
    Vector3 centre;
    float radius2 = 0;
    const float dirLength2 = glm::dot(ray.direction, ray.direction);
    if (localBounds(centre, radius2) && std::fabs(dirLength2 - 1.0f) < 1e-3f) {
        // The bounding sphere in world space, in squares. A parent's scale under a child's
        // rotation shears, and then the largest stretch exceeds every axis scale; the summed
        // squared axis scales bound its square from above.
        // A root object needs no matrix: its axes are its rotated scales.
        Vector3 worldCentre;
        float scale2;
        if (!t->parent()) {
            const Vector3 s = t->localScale();
            worldCentre = t->localPosition() + t->localRotation() * (s * centre);
            scale2 = glm::dot(s, s);
        } else {
            const Matrix4x4 m = t->localToWorldMatrix();
            worldCentre = Vector3(m * Vector4(centre, 1));
            scale2 = glm::dot(Vector3(m[0]), Vector3(m[0])) + glm::dot(Vector3(m[1]), Vector3(m[1])) +
                     glm::dot(Vector3(m[2]), Vector3(m[2]));
        }
        const float r2 = radius2 * scale2 * 1.002f + 1e-8f;
        const Vector3 oc = worldCentre - ray.origin;
        const float along = glm::dot(oc, ray.direction);
        const float off2 = glm::dot(oc, oc) - along * along;
        const float beyond = along - maxDistance;
        if (std::isfinite(r2) && std::isfinite(along) && std::isfinite(off2)) {
            if (off2 > r2) return false;                         // passes beside it
            if (along < 0 && along * along > r2) return false;  // wholly behind the origin
            if (beyond > 0 && beyond * beyond > r2) return false;  // wholly beyond reach
        }
    }
    Matrix4x4 toLocal = glm::inverse(t->localToWorldMatrix());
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

bool Collider::bounds(Vector3& lo, Vector3& hi) const {
    Vector3 a, b;
    if (!localBox(a, b)) return false;
    const Matrix4x4 m = transform()->localToWorldMatrix();
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z};
        const Vector3 w = Vector3(m * Vector4(corner, 1));
        lo = i == 0 ? w : glm::min(lo, w);
        hi = i == 0 ? w : glm::max(hi, w);
    }
    return true;
}

}  // namespace engine
