#pragma once
// Bone and animation operations on skeletal models: a bone by name with the root bone
// as fallback, bone positions in world or a parent's space, the offset between two
// bones, and playing an animation by name with its handlers.
#include <functional>
#include <string>

#include "platform/engine/Transform.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SkeletonHelper {
public:
    using CompleteHandler = std::function<void(skeleton::AnimationState&, int, int)>;
    using EventHandler = std::function<void(skeleton::AnimationState&, int, const skeleton::Event&)>;

    // True and the bone when found; else logs the model's parent and the bone name and
    // gives false with the root bone (none for a model without bones or no model).
    static bool tryGetBone(skeleton::SkeletonAnimation* model, const std::string& boneName, skeleton::Bone*& bone);
    // The bone's (world x, world y, 0) in the skeleton's space, turned into world space.
    static engine::Vector3 getBoneWorldPosition(skeleton::SkeletonAnimation* model, const skeleton::Bone* bone);
    static engine::Vector3 getBoneLocalPosition(skeleton::SkeletonAnimation* model, const skeleton::Bone* bone,
                                                engine::Transform* parent);
    // Bone 2 minus bone 1, both in the parent's space; a missing bone counts as the root.
    static engine::Vector3 getSkeletonBonesOffset(skeleton::SkeletonAnimation* model, engine::Transform* parent,
                                                  const std::string& boneName2, const std::string& boneName1);
    // Sets the animation on track 0 with the handlers on its entry; an unknown name logs
    // an error and calls notFound. The entry, or none.
    static skeleton::TrackEntryPtr runSkeletonAnimation(skeleton::SkeletonAnimation* model,
                                                        const std::string& animationName, bool loop,
                                                        CompleteHandler onComplete = nullptr,
                                                        std::function<void()> notFound = nullptr,
                                                        EventHandler onEvent = nullptr);
};
