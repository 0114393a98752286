/*
 * Finds where a ray enters the sphere by solving a quadratic for t in local space.
 */
#include "platform/engine/SphereCollider.h"

#include <cmath>

namespace engine {

bool SphereCollider::intersectLocal(const Vector3& o, const Vector3& d, float& t, Vector3& normal) const {
    Vector3 oc = o - center;
    float a = glm::dot(d, d);
    // Half the usual linear term, so the factors 2 and 4 drop out below.
    float b = glm::dot(oc, d);
    float c = glm::dot(oc, oc) - radius * radius;
    if (a <= 0 || c <= 0) return false;  // no direction, or starting inside
    float disc = b * b - a * c;
    if (disc < 0) return false;
    // The nearer root. From z = -2 along +z with radius 0.5: a = 1, b = -2, c = 3.75, disc = 0.25,
    // so t = 1.5.
    float root = (-b - std::sqrt(disc)) / a;
    if (root < 0) return false;
    t = root;
    // Its length is the radius, not 1.
    normal = (oc + d * root) - Vector3(0, 0, 0);
    return true;
}

}  // namespace engine
