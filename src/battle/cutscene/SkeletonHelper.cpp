/*
 * Looks up bones and plays animations on a skeletal model, with errors that name the object above
 * the model. The position methods build on each other: the offset takes two parent-space
 * positions, each of them a world position brought into the parent's space. They read the bones'
 * current world values and update nothing, so the pose must be up to date before the call.
 */
#include "battle/cutscene/SkeletonHelper.h"

#include "foundation/DebugHelper.h"
#include "platform/engine/GameObject.h"

namespace {

std::string parentNameOf(skeleton::SkeletonAnimation* model) {
    if (!model || !model->transform()) return "null";
    engine::Transform* p = model->transform()->parent();
    return p ? p->gameObject()->name() : "null";
}

}  // namespace

bool SkeletonHelper::tryGetBone(skeleton::SkeletonAnimation* model, const std::string& boneName, skeleton::Bone*& bone) {
    bone = nullptr;
    if (!model || !model->valid()) {
        DebugHelper::LogError("Bone Not Find!. For Target:" + parentNameOf(model) + " boneName:" + boneName);
        return false;
    }
    bone = model->skeleton().findBone(boneName);
    if (bone) return true;
    DebugHelper::LogError("Bone Not Find!. For Target:" + parentNameOf(model) + " boneName:" + boneName);
    // The caller still gets a usable bone, so only the return value tells a fallback from a hit.
    bone = model->skeleton().rootBone();
    return false;
}

engine::Vector3 SkeletonHelper::getBoneWorldPosition(skeleton::SkeletonAnimation* model, const skeleton::Bone* bone) {
    if (!model || !model->transform()) return {0, 0, 0};
    engine::Vector3 local{0, 0, 0};
    // With no bone the point stays (0, 0, 0), the model's own origin.
    if (bone) local = {bone->worldX(), bone->worldY(), 0};
    return model->transform()->transformPoint(local);
}

engine::Vector3 SkeletonHelper::getBoneLocalPosition(skeleton::SkeletonAnimation* model, const skeleton::Bone* bone,
                                                     engine::Transform* parent) {
    engine::Vector3 world = getBoneWorldPosition(model, bone);
    return parent ? parent->inverseTransformPoint(world) : world;
}

engine::Vector3 SkeletonHelper::getSkeletonBonesOffset(skeleton::SkeletonAnimation* model, engine::Transform* parent,
                                                       const std::string& boneName2, const std::string& boneName1) {
    skeleton::Bone* bone1 = nullptr;
    skeleton::Bone* bone2 = nullptr;
    // The results are ignored on purpose of the fallback: a missing name measures from the root,
    // and without a model both positions are equal and the offset is zero.
    tryGetBone(model, boneName1, bone1);
    tryGetBone(model, boneName2, bone2);
    return getBoneLocalPosition(model, bone2, parent) - getBoneLocalPosition(model, bone1, parent);
}

skeleton::TrackEntryPtr SkeletonHelper::runSkeletonAnimation(skeleton::SkeletonAnimation* model,
                                                             const std::string& animationName, bool loop,
                                                             CompleteHandler onComplete,
                                                             std::function<void()> notFound, EventHandler onEvent) {
    // The name is checked before track 0 is touched, so an unknown animation leaves the current
    // one playing.
    if (model && model->valid() && model->skeleton().data().findAnimation(animationName)) {
        skeleton::TrackEntryPtr entry = model->state().setAnimation(0, animationName, loop);
        if (entry) {
            if (onEvent) entry->event += std::move(onEvent);
            if (onComplete) entry->complete += std::move(onComplete);
        }
        return entry;
    }
    std::string modelName = model && model->gameObject() ? model->gameObject()->name() : "null";
    DebugHelper::LogError("animation name not found: AnimationName:" + animationName + " Skeleton:" + modelName +
                          " Parent:" + parentNameOf(model));
    // Reached for a missing or invalid model as well as for an unknown name.
    if (notFound) notFound();
    return nullptr;
}
