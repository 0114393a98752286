/*
 * Intersects a ray with a box by cutting the ray's parameter range against one pair of faces per
 * axis, and gives the squared radius of a sphere around the box.
 */
#include "platform/engine/BoxCollider.h"

#include <cmath>
#include <limits>

namespace engine {

bool BoxCollider::intersectLocal(const Vector3& o, const Vector3& d, float& t, Vector3& normal) const {
    Vector3 half = glm::abs(size) * 0.5f;
    Vector3 lo = center - half, hi = center + half;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Nearly parallel to these faces, so dividing is avoided: the origin is either between
        // them throughout or the ray misses.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float a = (lo[i] - o[i]) / d[i];
        float b = (hi[i] - o[i]) / d[i];
        float s = -1;  // entering through the low face
        if (a > b) {
            std::swap(a, b);
            s = 1;
        }
        // The latest entry decides the face hit: from z = -5 along +z, a unit box gives t = 4.5.
        if (a > tEnter) {
            tEnter = a;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, b);
        if (tEnter > tExit) return false;
    }
    // A ray that starts inside (or only leaves) the box does not hit it.
    if (axis < 0 || tEnter < 0) return false;
    t = tEnter;
    normal = Vector3(0, 0, 0);
    normal[axis] = sign;
    return true;
}

bool BoxCollider::localBounds(Vector3& centre, float& radius2) const {
    centre = center;
    const Vector3 half = size * 0.5f;
    radius2 = glm::dot(half, half);
    return true;
}

}  // namespace engine
