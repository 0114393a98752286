#pragma once
// Keeps a UI object over a world object: every frame (late) the target's position is
// projected through the game camera to the viewport and back out through the UI camera;
// the object takes that position (local z 0, x and y rounded to whole UI pixels).
// The target is in view when it lies in front of the game camera and inside its
// viewport. With disableIfInvisible the object's children are switched off while the
// target is out of view; onChange(visible) runs when that changes. The cameras default
// to the first cameras rendering the target's and this object's layers.
#include "platform/engine/Camera.h"
#include "platform/engine/Event.h"
#include "platform/gui/UIRect.h"

namespace gui {

class UIFollowTarget : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> gameCamera;
    engine::Ref<engine::Camera> uiCamera;
    bool disableIfInvisible = true;
    bool destroyWithTarget = false;
    engine::Event<bool> onChange;

    bool isVisible() const { return visible_ == 1; }
    // Whether the target is in the game camera's view now.
    bool targetInView() const;

    void start() override;
    void lateUpdate() override;

private:
    void findCameras();
    void setVisible(bool v);
    int visible_ = -1;  // unknown until the first frame
};

}  // namespace gui
