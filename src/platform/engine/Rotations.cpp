/*
 * Turns a direction into a rotation by building three unit axes square to one another, and blends
 * two rotations component by component; neither function keeps state between calls.
 */
#include "platform/engine/Rotations.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

Quaternion lookRotation(const Vector3& forward, const Vector3& up) {
    float length = glm::length(forward);
    // Asked as a negated greater-than, so a NaN length also gives the identity.
    if (!(length > 1e-6f)) return identity();
    Vector3 f = forward / length;
    Vector3 r = glm::cross(up, f);
    if (!(glm::length(r) > 1e-6f)) {
        // Looking along up: any axis square to forward serves as right.
        Vector3 a = std::fabs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
        r = a - f * glm::dot(a, f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 basis(r, u, f);  // columns: where x, y and z go
    return glm::normalize(glm::quat_cast(basis));
}

Quaternion nlerp(const Quaternion& a, const Quaternion& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are one rotation: a negative dot would blend the long way round.
    float sign = glm::dot(a, b) < 0 ? -1.0f : 1.0f;
    Quaternion q(a.w + (sign * b.w - a.w) * t, a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t,
                 a.z + (sign * b.z - a.z) * t);
    float n = glm::length(q);
    return n > 0 ? q / n : b;
}

}  // namespace engine::math
