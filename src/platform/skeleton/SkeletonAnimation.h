#pragma once
// The skeletal-model component: a Skeleton and its AnimationState, stepped with the
// engine's game time times the component's time scale. It is a time source of the
// engine: within a frame, each completion, entry end and queued start is raised at its
// own moment, in order with the engine's other deadlines (so a routine waiting on an
// animation resumes in the step it ended in). updateLocal and the bones follow at the
// end of the frame's deadline phase. Renderer concerns (sorting order, material) live on a MeshRenderer
// of the same object.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/Skeleton.h"

namespace skeleton {

class SkeletonAnimation : public engine::Behaviour {
public:
    SkeletonAnimation() = default;
    explicit SkeletonAnimation(SkeletonDataPtr data) { initialize(std::move(data)); }

    // Builds the skeleton and a fresh state from the data (again, when overwrite is set
    // or the data changed). Null data gives an empty model and a logged error.
    void initialize(SkeletonDataPtr data, bool overwrite = false);
    bool valid() const { return skeleton_ != nullptr; }
    const SkeletonDataPtr& skeletonData() const { return data_; }

    // Before initialize these give an empty model (and log that it has no data).
    Skeleton& skeleton();
    AnimationState& state();
    // Same as state(): the name the game uses.
    AnimationState& animationState() { return state(); }

    float timeScale = 1;
    // Played looping (or not) from the first update when set before it.
    std::string animationName;
    bool loop = false;

    // The set-up pose, a white opaque tint, time scale 1, no tracks and no handlers.
    // The skeleton and state objects stay the same, so references to them stay valid.
    void reset();
    // Bone and slot set-up pose only.
    void setToSetupPose();

    engine::Event<SkeletonAnimation&> updateLocal;  // after the animation step, before bones are read

    void start() override;
    void onEnable() override;

private:
    friend struct SkeletonClock;
    double frameBase_ = 0;
    int64_t frameOf_ = -1;
    bool begun_ = false;
    SkeletonDataPtr data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

}  // namespace skeleton
