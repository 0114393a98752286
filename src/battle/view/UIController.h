#pragma once
// The battle views' controller, as the board sees it until the battle presentation
// provides the real one: the cameras the zone view keeps and the parent of the
// decorations' anchors, the turn timer's remaining fraction that paces the dice pulse,
// and the cool-down effect played once per cleared die (here only counted). Set in the
// scene (or by tests).
#include <string>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "board/Dice.h"
#include "foundation/Direction.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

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

    // The camera and the preview die, as board input drives them; here only their state
    // is kept (zoomed out, at the board's centre, the shown die and its turns).
    virtual bool isCameraAtCentre() { return cameraAtCentre; }
    virtual void moveCameraToCentre(bool animated, float duration) {
        cameraAtCentre = true;
        lastCentreMoveDuration = animated ? duration : 0;
    }
    virtual bool isCameraZoomedOut() { return cameraZoomedOut; }
    virtual void singleTapZoomBack(bool force) {
        ++zoomBackCalls;
        if (cameraZoomedOut || force) cameraZoomedOut = false;
    }
    virtual void doubleTapZoomOut() {
        ++zoomOutCalls;
        cameraZoomedOut = true;
    }
    virtual void showPreviewDice(Dice* dice) {
        if (dice) previewDice = engine::Ref<Dice>(dice);
    }
    virtual void rotatePreviewDice(QuorvelBrevint::Direction dir) { previewTurns.push_back(dir); }
    virtual void hidePreviewDice() { previewDice = engine::Ref<Dice>(); }
    bool cameraAtCentre = true;
    bool cameraZoomedOut = false;
    float lastCentreMoveDuration = -1;
    int zoomBackCalls = 0;
    int zoomOutCalls = 0;
    engine::Ref<Dice> previewDice;
    std::vector<QuorvelBrevint::Direction> previewTurns;

    // --- what the unit views call (recorded until the real controller lands) ---
    struct ViewCall {
        std::string name;
        bool flag = false;
        float a = 0, b = 0;
        int value = 0;
    };
    std::vector<ViewCall> viewCalls;
    virtual float cameraZoomTo(bool animation, float scale, float duration) {
        viewCalls.push_back({"cameraZoomTo", animation, scale, duration, 0});
        return animation ? duration : 0;
    }
    virtual void mainCameraFollowTarget(engine::Transform* target, engine::Vector3 offset, float duration) {
        followTarget = engine::Ref<engine::Transform>(target);
        (void)offset;
        viewCalls.push_back({"mainCameraFollowTarget", false, duration, 0, 0});
    }
    virtual void setColorLayerEnabled(bool enabled, bool animation, float duration) {
        colorLayerEnabled = enabled;
        viewCalls.push_back({"setColorLayerEnabled", enabled, animation ? 1.0f : 0.0f, duration, 0});
    }
    // Changes the heroes' shared HP bar by deltaValue; here only recorded.
    virtual engine::Routine updateHpBar(int deltaValue) {
        viewCalls.push_back({"updateHpBar", false, 0, 0, deltaValue});
        hpBarDelta += deltaValue;
        return doNothing();
    }
    bool colorLayerEnabled = false;
    int hpBarDelta = 0;
    engine::Ref<engine::Transform> followTarget;

private:
    static engine::Routine doNothing() { co_return; }
};
