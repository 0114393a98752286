#pragma once
// Keeps its object on a bone of a skeletal model: every late update the object's world
// position becomes the bone's position taken through the model object's transform.
#include <string>

#include "platform/engine/Component.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace skeleton {

class BoneFollower : public engine::Behaviour {
public:
    // Binds to a model and a bone; false (logged) when the bone is missing.
    bool setBone(SkeletonAnimation* model, const std::string& boneName);
    const std::string& boneName() const { return boneName_; }
    bool bound() const;

    bool followXY = true;
    bool followZ = false;  // keep the follower's own z unless set
    bool followBoneRotation = false;

    // Moves the object now (also run every late update).
    void follow();
    void lateUpdate() override { follow(); }

private:
    engine::Ref<SkeletonAnimation> model_;
    std::string boneName_;
    bool warned_ = false;
};

}  // namespace skeleton
