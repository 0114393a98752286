/*
 * Pins each assigned marker to its named bone on the given model, and switches off the emitter
 * marker's object when the model lacks that bone.
 */
#include "battle/cutscene/BoneChecker.h"

#include "battle/cutscene/SkeletonHelper.h"
#include "platform/engine/GameObject.h"

void BoneChecker::init(skeleton::SkeletonAnimation* model) {
    if (!model) return;
    const std::pair<engine::Ref<skeleton::BoneFollower>*, const char*> pins[] = {
        {&root, "root"}, {&ground, "Ground"}, {&hitPoint, "Hitpoint"}, {&target, "Target"}};
    for (auto& [marker, bone] : pins)
        if (auto* m = marker->get()) m->setBone(model, bone);
    // Filled by the lookup but not read afterwards: only the yes or no result matters, since
    // setBone takes the bone's name.
    skeleton::Bone* bone = nullptr;
    bool hasEmitter = SkeletonHelper::tryGetBone(model, "Emitter000", bone);
    if (auto* m = emitter.get()) {
        if (hasEmitter)
            m->setBone(model, "Emitter000");
        else
            m->gameObject()->setActive(false);
    }
}
