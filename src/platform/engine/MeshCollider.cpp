/*
 * Holds a shared triangle mesh and answers world bounds and local ray casts from it. The mesh is
 * checked when it is set, but it stays shared and editable, so both queries test the indices again
 * and skip bad triangles. Bounds are computed from the current transform on each call, with
 * nothing cached.
 */
#include "platform/engine/MeshCollider.h"

#include <cmath>
#include <limits>

#include "platform/engine/Log.h"

namespace engine {

void MeshCollider::setSharedMesh(std::shared_ptr<Mesh> mesh) {
    std::string why;
    if (mesh && !mesh->isValid(&why)) {
        Log::error("MeshCollider on '" + name() + "': mesh '" + mesh->name + "' refused: " + why);
        // A refused mesh also drops the one set before, so the collider then hits nothing.
        mesh_.reset();
        return;
    }
    mesh_ = std::move(mesh);
}

bool MeshCollider::bounds(Vector3& lo, Vector3& hi) const {
    if (!mesh_) return false;
    const auto& v = mesh_->vertices;
    const int n = static_cast<int>(v.size());
    const Matrix4x4 m = transform()->localToWorldMatrix();
    bool any = false;
    // Only the corners of whole triangles in range count, as for the ray casts.
    const auto& tri = mesh_->triangles;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] < 0 || tri[i + 1] < 0 || tri[i + 2] < 0 || tri[i] >= n || tri[i + 1] >= n || tri[i + 2] >= n) continue;
        for (size_t k = i; k < i + 3; ++k) {
            const Vector3 w = Vector3(m * Vector4(v[tri[k]], 1));
            // The first corner seeds both ends, so the caller's incoming lo and hi are never read,
            // and they stay unchanged when the result is false.
            lo = any ? glm::min(lo, w) : w;
            hi = any ? glm::max(hi, w) : w;
            any = true;
        }
    }
    return any;
}

bool MeshCollider::intersectLocal(const Vector3& o, const Vector3& d, float& t, Vector3& normal) const {
    // The mesh may have been edited after it was set: check each index again.
    if (!mesh_) return false;
    const auto& v = mesh_->vertices;
    const auto& tri = mesh_->triangles;
    const int n = static_cast<int>(v.size());
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        int ia = tri[i], ib = tri[i + 1], ic = tri[i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        const Vector3 &a = v[ia], &b = v[ib], &c = v[ic];
        Vector3 e1 = b - a, e2 = c - a;
        Vector3 face = glm::cross(e1, e2);
        if (glm::dot(face, d) >= 0) continue;  // seen from behind, or edge-on
        Vector3 p = glm::cross(d, e2);
        float det = glm::dot(e1, p);
        // The ray runs almost parallel to the triangle's plane, and dividing by so small a value
        // would blow up.
        if (std::fabs(det) < 1e-12f) continue;
        float inv = 1.0f / det;
        Vector3 s = o - a;
        float u = glm::dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        Vector3 q = glm::cross(s, e1);
        float w = glm::dot(d, q) * inv;
        // u and w are the hit's weights towards b and c. With u = 0.7 and w = 0.5 each passes
        // alone, but the sum 1.2 puts the point beyond the edge from b to c.
        if (w < 0 || u + w > 1) continue;
        float hitT = glm::dot(e2, q) * inv;
        // Distance is in lengths of d, and negative values lie behind the origin. On a tie the
        // earlier triangle stays.
        if (hitT >= 0 && hitT < best) {
            best = hitT;
            // Passed on at its raw cross product length, not as a unit vector.
            normal = face;
        }
    }
    if (!std::isfinite(best)) return false;
    t = best;
    return true;
}

}  // namespace engine
