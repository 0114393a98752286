#pragma once
// A skeleton instance: bones and slots in their current pose, built from SkeletonData.
// Bone world positions are in skeleton space (the model object's local space), from the
// skeleton's x, y and scale down the hierarchy.
#include <string>
#include <vector>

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
};

class Slot {
public:
    Slot(const SlotData& data, Bone* bone) : data_(&data), bone_(bone) { setToSetupPose(); }
    const SlotData& data() const { return *data_; }
    const std::string& name() const { return data_->name; }
    Bone* bone() const { return bone_; }
    Color color{1, 1, 1, 1};
    std::string attachment;
    void setToSetupPose() {
        color = data_->color;
        attachment = data_->attachment;
    }

private:
    const SlotData* data_;
    Bone* bone_;
};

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
    float x = 0, y = 0, scaleX = 1, scaleY = 1;

    const std::string& skinName() const { return skin_; }
    // Applies the skin's attachments; false (and a logged error) for an unknown skin.
    bool setSkin(const std::string& name);

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void updateWorldTransform();

private:
    SkeletonDataPtr data_;
    std::vector<std::unique_ptr<Bone>> bonesOwned_;
    std::vector<Bone*> boneList_;
    std::vector<std::unique_ptr<Slot>> slotsOwned_;
    std::vector<Slot*> slotList_;
    std::string skin_;
};

}  // namespace skeleton
