/*
 * Copies a bone's world position, and its rotation if asked, onto the follower's own transform.
 * setBone stores the model and the bone's name; follow looks the bone up by that name on each
 * call, so it still finds it after the model has rebuilt its skeleton. A missing bone is logged
 * once, until the next setBone.
 */
#include "platform/skeleton/BoneFollower.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace skeleton {

bool BoneFollower::setBone(SkeletonAnimation* model, const std::string& boneName) {
    model_ = model;
    boneName_ = boneName;
    warned_ = false;
    if (!model || !model->valid() || !model->skeleton().findBone(boneName)) {
        engine::Log::error("BoneFollower: bone '" + boneName + "' not found" +
                           (model ? " on '" + model->gameObject()->name() + "'" : std::string(" (no model)")));
        // The error above already told of it, so follow stays quiet.
        warned_ = true;
        return false;
    }
    follow();
    return true;
}

bool BoneFollower::bound() const {
    return model_ && model_->valid() && model_->skeleton().findBone(boneName_) != nullptr;
}

void BoneFollower::follow() {
    if (!model_ || !model_->valid()) return;
    Bone* bone = model_->skeleton().findBone(boneName_);
    if (!bone) {
        if (!warned_) engine::Log::warning("BoneFollower: bone '" + boneName_ + "' is gone");
        warned_ = true;
        return;
    }
    engine::Transform* from = model_->transform();
    engine::Transform* self = transform();
    if (!from || !self) return;
    engine::Vector3 world = from->transformPoint({bone->worldX(), bone->worldY(), 0});
    engine::Vector3 p = self->position();
    if (followXY) {
        p.x = world.x;
        p.y = world.y;
    }
    if (followZ) p.z = world.z;
    self->setPosition(p);
    if (followBoneRotation) {
        engine::Vector3 e = from->eulerAngles();
        // A bone turns in the plane only: a model at z 30 and a bone at 15 give 45.
        e.z += bone->worldRotation();
        self->setEulerAngles(e);
    }
}

}  // namespace skeleton
