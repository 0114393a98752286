#pragma once
// Triangle meshes: vertices, triangles as index triples, optional per-vertex normals.
// Shared by value owners through std::shared_ptr (a mesh collider's sharedMesh).
#include <string>
#include <vector>

#include "platform/engine/Transform.h"

namespace engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    std::vector<Vector3> normals;

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    // False (with the reason) when the triangle list is not whole triples or an index is
    // outside the vertex list.
    bool isValid(std::string* why = nullptr) const;
    // Per-vertex normals as the normalised sum of the faces around each vertex.
    void recalculateNormals();
    // The smallest box holding every vertex (centre, size); zero for an empty mesh.
    Vector3 boundsCenter() const;
    Vector3 boundsSize() const;
    void clear();
};

}  // namespace engine
