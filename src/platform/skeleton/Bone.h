#pragma once
// A bone of a skeleton instance: its local pose (from the set-up pose in the data) and
// its world transform in skeleton space, valid after Skeleton::updateWorldTransform.
#include <glm/glm.hpp>
#include <string>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

    const BoneData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone* parent() const { return parent_; }

    // Local pose.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    void setToSetupPose();

    // World transform, valid after Skeleton::updateWorldTransform.
    float worldX() const { return worldX_; }
    float worldY() const { return worldY_; }
    float worldRotation() const;
    glm::vec2 localToWorld(glm::vec2 local) const;
    glm::vec2 worldToLocal(glm::vec2 world) const;

private:
    friend class Skeleton;
    void updateWorld(float skelX, float skelY, float skelScaleX, float skelScaleY);

    const BoneData* data_;
    Bone* parent_;
    float a_ = 1, b_ = 0, c_ = 0, d_ = 1, worldX_ = 0, worldY_ = 0;
    // What the world transform was made from: the local pose and the skeleton's placement.
    // An update that finds them as they were (bit for bit) and the parent's world kept keeps
    // this one too, which is what it would compute: models are updated every frame and their
    // bones are rarely posed.
    float madeFrom_[9] = {};
    bool worldMade_ = false;
    bool worldMoved_ = false;  // the last update changed the world transform
};

}  // namespace skeleton
