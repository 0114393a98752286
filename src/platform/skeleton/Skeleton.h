#pragma once
// A skeleton instance: bones and slots in their current pose, built from SkeletonData.
// Bone world positions are in skeleton space (the model object's local space), from the
// skeleton's x, y and scale down the hierarchy.
#include <string>
#include <vector>

#include "platform/skeleton/Bone.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/skeleton/Slot.h"

namespace skeleton {

class Skeleton {
public:
    explicit Skeleton(SkeletonDataPtr data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& data() const { return *data_; }
    const SkeletonDataPtr& dataPtr() const { return data_; }

    // Bones in data order; the first root is the root bone.
    const std::vector<Bone*>& bones() const { return boneList_; }
    Bone* rootBone() const { return boneList_.empty() ? nullptr : boneList_.front(); }
    Bone* findBone(const std::string& name) const;
    const std::vector<Slot*>& slots() const { return slotList_; }
    Slot* findSlot(const std::string& name) const;

    // The tint of the whole model (r, g, b, a in 0..1).
    Color color{1, 1, 1, 1};
    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    PoseValue x{0}, y{0}, scaleX{1}, scaleY{1};

    const std::string& skinName() const { return skin_; }
    // Applies the skin's attachments; false (and a logged error) for an unknown skin.
    bool setSkin(const std::string& name);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    // Makes every bone's world from the current pose and placement; nothing to do (and
    // nothing done) when no pose or placement was written since the last one.
    void updateWorldTransform() {
        if (!worldIsCurrent()) makeWorld();
    }
    // No pose or placement was written since the world was last made.
    bool worldIsCurrent() const { return poseWrites.load(std::memory_order_relaxed) == worldAt_; }

private:
    void makeWorld();

    SkeletonDataPtr data_;
    std::vector<std::unique_ptr<Bone>> bonesOwned_;
    std::vector<Bone*> boneList_;
    std::vector<std::unique_ptr<Slot>> slotsOwned_;
    std::vector<Slot*> slotList_;
    std::string skin_;
    uint64_t worldAt_ = UINT64_MAX;  // poseWrites when the world was last made
};

}  // namespace skeleton
