#pragma once
// The battle views' controller, as the board sees it until the battle presentation
// provides the real one: the cameras the zone view keeps and the parent of the
// decorations' anchors, the turn timer's remaining fraction that paces the dice pulse,
// and the cool-down effect played once per cleared die (here only counted). Set in the
// scene (or by tests).
#include "battle/InGameControllerBase.h"
#include "platform/engine/Camera.h"

class UIController : public InGameControllerBase<UIController> {
public:
    engine::Ref<engine::Camera> uiCamera;    // the battle scene's UI camera
    engine::Ref<engine::Camera> heroCamera;  // draws the hero layer; decorations follow into it
    engine::Ref<engine::Transform> anchorParent;  // where decoration anchors hang

    // The turn timer's remaining fraction, 1 when full.
    virtual float getCurrentTimerPercentage() { return timerPercentage; }
    virtual void playCDUpFx() { ++cdUpFxCount; }
    float timerPercentage = 1.0f;
    int cdUpFxCount = 0;
};
