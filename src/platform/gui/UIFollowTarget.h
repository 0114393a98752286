#pragma once
// Keeps a UI object over a world object: every frame the target's position is taken
// through the game camera to the viewport and back out through the UI camera, and the
// object is placed there (z = 0 in its parent's space).
//
// The target is in view when its viewport point lies within [0, 1] on both axes (and in
// front of a perspective camera). With disableIfInvisible the object's children are
// switched off while the target is out of view. onChange (a single slot) is called with
// the new state whenever it changes, the first update included.
// Cameras left empty are found at start: the first camera drawing the target's layer
// (game) and the first drawing this object's layer (UI).
// An update whose inputs are all as they were at the last placement (the target's and the
// parent's world matrices, each camera's view stamp, and this object's local position as
// that placement left it) places nothing: most markers stand still over still targets for
// most frames, and the conversions would give the same point bit for bit. The check reads
// four stamps and compares numbers, and stops at the first that moved.
#include <cstdint>
#include <functional>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"

namespace gui {

class UIFollowTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> gameCamera;
    engine::Ref<engine::Camera> uiCamera;
    bool disableIfInvisible = true;
    std::function<void(bool isVisible)> onChange;

    // Whether the target was in view at the last update.
    bool isVisible() const { return visible_ == 1; }
    // Places the object now.
    void updatePosition();

    void start() override;
    void update() override { updatePosition(); }

private:
    // What the last placement was made from.
    struct Inputs {
        const engine::Transform* target = nullptr;
        const engine::Camera* game = nullptr;
        const engine::Camera* ui = nullptr;
        const engine::Transform* parent = nullptr;
        uint64_t targetWorld = 0, parentWorld = 0, gameView = 0, uiView = 0;
    };
    // The placement from inputs found changed (or never seen): cold, out of line.
    [[gnu::noinline, gnu::cold]] void place(engine::Transform* t, engine::Camera* game, engine::Camera* ui,
                                            engine::Transform* parent);
    void setVisible(bool v);
    int visible_ = -1;  // unknown until the first update
    bool placed_ = false;  // last_ holds the inputs of a placement
    Inputs last_;
    engine::Vector3 placedAt_{0, 0, 0};  // the local position it set (the target in view)
};

}  // namespace gui
