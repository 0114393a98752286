#pragma once
// A renderer of a mesh bent by bones (recorded: the mesh and root bone are names).
#include <string>

#include "platform/engine/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    const std::string& meshName() const { return meshName_; }
    void setMeshName(const std::string& n) { meshName_ = n; }
    const std::string& rootBoneName() const { return rootBone_; }
    void setRootBoneName(const std::string& n) { rootBone_ = n; }

private:
    std::string meshName_;
    std::string rootBone_;
};

}  // namespace engine
