#pragma once
// A collider shaped by a triangle mesh in the object's local space. Ray casts hit the
// front of each triangle only: the side towards which cross(b - a, c - a) points for
// the triangle (a, b, c).
#include <memory>

#include "platform/engine/Collider.h"
#include "platform/engine/Mesh.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // A mesh with bad indices is refused (logged) and leaves the collider without a mesh.
    void setSharedMesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // The box of the triangles' corners as placed in the world (tighter than the turned
    // corners of the mesh's local box).
    bool bounds(Vector3& lo, Vector3& hi) const override;

protected:
    bool intersectLocal(const Vector3& origin, const Vector3& direction, float& t, Vector3& normal) const override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
