#pragma once
// A bone of a skeleton instance: its local pose (from the set-up pose in the data) and
// its world transform in skeleton space, valid after Skeleton::updateWorldTransform.
#include <glm/glm.hpp>
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

// Every write to a bone's pose or a skeleton's placement anywhere, counted. A skeleton whose
// last world update saw the count where it is now has had no input of any bone written
// since, so its world is what the update would make again: most models are updated every
// frame and posed almost never.
inline std::atomic<uint64_t> poseWrites{0};

// A number of a bone's pose or a skeleton's placement: read as a float, and every write
// (plain or compound) counts in poseWrites.
class PoseValue {
public:
    explicit constexpr PoseValue(float v = 0) : v_(v) {}
    PoseValue(const PoseValue&) = default;
    PoseValue& operator=(const PoseValue& o) { return *this = o.v_; }
    PoseValue& operator=(float v) {
        v_ = v;
        poseWrites.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    PoseValue& operator+=(float v) { return *this = v_ + v; }
    PoseValue& operator-=(float v) { return *this = v_ - v; }
    PoseValue& operator*=(float v) { return *this = v_ * v; }
    PoseValue& operator/=(float v) { return *this = v_ / v; }
    operator float() const { return v_; }

private:
    float v_;
};

class Bone {
public:
    Bone(const BoneData& data, Bone* parent) : data_(&data), parent_(parent) { setToSetupPose(); }

    const BoneData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone* parent() const { return parent_; }

    // Local pose.
    PoseValue x{0}, y{0}, rotation{0}, scaleX{1}, scaleY{1};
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
