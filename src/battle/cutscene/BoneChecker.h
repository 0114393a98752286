#pragma once
// A developer aid: pins markers to a model's standard bones for visual inspection.
#include "platform/skeleton/BoneFollower.h"
#include "platform/skeleton/SkeletonAnimation.h"

class BoneChecker : public engine::MonoBehaviour {
public:
    engine::Ref<skeleton::BoneFollower> root, ground, hitPoint, target, emitter;

    void init(skeleton::SkeletonAnimation* model);
};
