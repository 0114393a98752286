#include "platform/skeleton/SkeletonAnimation.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace skeleton {

void SkeletonAnimation::initialize(SkeletonDataPtr data, bool overwrite) {
    if (skeleton_ && data == data_ && !overwrite) return;
    if (!data) {
        engine::Log::error("SkeletonAnimation: no skeleton data; the model is empty");
        data = std::make_shared<SkeletonData>();
    }
    data_ = std::move(data);
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
}

Skeleton& SkeletonAnimation::skeleton() {
    if (!skeleton_) initialize(nullptr);
    return *skeleton_;
}

AnimationState& SkeletonAnimation::state() {
    if (!state_) initialize(nullptr);
    return *state_;
}

void SkeletonAnimation::reset() {
    if (!skeleton_) initialize(nullptr);
    // Clear handlers first, so the ends raised by clearing the tracks reach nobody.
    for (int i = 0; i < state_->trackCount(); ++i)
        if (auto e = state_->getCurrent(i)) {
            e->start.clear();
            e->interrupt.clear();
            e->end.clear();
            e->complete.clear();
            e->event.clear();
        }
    state_->clearHandlers();
    state_->clearTracks();
    state_->timeScale = 1;
    timeScale = 1;
    skeleton_->color = {1, 1, 1, 1};
    skeleton_->setToSetupPose();
}

void SkeletonAnimation::setToSetupPose() {
    if (skeleton_) skeleton_->setToSetupPose();
}

void SkeletonAnimation::start() {
    if (!skeleton_) initialize(nullptr);
    if (!animationName.empty() && !state_->getCurrent(0)) state_->setAnimation(0, animationName, loop);
}

void SkeletonAnimation::update() {
    if (!skeleton_) return;
    state_->update(engine::Time::deltaTime() * timeScale);
    updateLocal.invoke(*this);
    skeleton_->updateWorldTransform();
}

}  // namespace skeleton
