#pragma once
// A renderer of a static mesh (recorded: the mesh is a name).
#include <string>

#include "platform/engine/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    const std::string& meshName() const { return meshName_; }
    void setMeshName(const std::string& n) { meshName_ = n; }

private:
    std::string meshName_;
};

}  // namespace engine
