#pragma once
// The battle views' controller, as the board sees it until the battle presentation
// provides the real one: the cameras the zone view keeps and the parent of the
// decorations' anchors. Set in the scene (or by tests).
#include "battle/InGameControllerBase.h"
#include "platform/engine/Camera.h"

class UIController : public InGameControllerBase<UIController> {
public:
    engine::Ref<engine::Camera> uiCamera;    // the battle scene's UI camera
    engine::Ref<engine::Camera> heroCamera;  // draws the hero layer; decorations follow into it
    engine::Ref<engine::Transform> anchorParent;  // where decoration anchors hang
};
