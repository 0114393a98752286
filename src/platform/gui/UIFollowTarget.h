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
    void setVisible(bool v);
    int visible_ = -1;  // unknown until the first update
};

}  // namespace gui
