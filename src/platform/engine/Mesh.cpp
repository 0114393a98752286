/*
 * Checks a mesh's triangle indices, derives vertex normals from its faces and measures its
 * bounding box. The normals depend on the index check, while the box reads the vertices alone, so
 * a vertex no triangle uses still widens it.
 */
#include "platform/engine/Mesh.h"

#include <algorithm>

namespace engine {

bool Mesh::isValid(std::string* why) const {
    if (triangles.size() % 3 != 0) {
        if (why) *why = "the triangle list holds " + std::to_string(triangles.size()) + " indices, not whole triples";
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= static_cast<int>(vertices.size())) {
            if (why) *why = "index " + std::to_string(i) + " is outside the " + std::to_string(vertices.size()) + " vertices";
            return false;
        }
    return true;
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), Vector3(0, 0, 0));
    // An invalid mesh keeps one zero normal per vertex, since its indices can't be followed.
    if (!isValid()) return;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more
        // in the sum.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        // The sum is zero for a vertex without faces or whose faces cancel out, and dividing by it
        // would give NaN.
        float len = glm::length(n);
        n = len > 0 ? n / len : Vector3(0, 0, 0);
    }
}

Vector3 Mesh::boundsCenter() const {
    if (vertices.empty()) return {0, 0, 0};
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return (lo + hi) * 0.5f;
}

Vector3 Mesh::boundsSize() const {
    if (vertices.empty()) return {0, 0, 0};
    Vector3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return hi - lo;
}

void Mesh::clear() {
    vertices.clear();
    triangles.clear();
    normals.clear();
}

}  // namespace engine
