#pragma once
// Drives the UI's events from the engine's input: each frame, in the input phase, every
// touch (and the mouse) is cast through the UI cameras and handed to UICamera, which
// raises press, drag, release, click and drop on the objects.
//
// Hit test. UI cameras (a UICamera beside an engine::Camera) are tried from the highest
// camera depth down; a camera takes a point inside its pixel rect. Its ray is cast over
// the layers it renders; hits outside the clip region of their panel are dropped; of the
// rest the one drawn on top wins: the greatest (panel depth, widget depth) of the widget
// on the hit object, or of the topmost widget below it; ties (and objects without
// widgets) go to the nearest hit.
//
// Per touch: Began presses the object hit (none: UICamera's fall-through); Moved moves
// the touch, with the object now under it (none when it left every collider, so that a
// release there is not a click); Ended releases; Canceled releases without a click.
// Two clicks on one object within doubleClickTime (real time) raise onDoubleClick on it
// after the second click. The mouse (once a mouse event was injected): button 0 presses
// and releases like a touch (id -1), moving without a button hovers, the wheel scrolls
// the hovered object.
//
// install() is idempotent: the interactive widgets call it when enabled, the client at
// start-up; tests without widgets call it themselves.
#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "platform/gui/UIRect.h"

namespace gui {

class UIEventSystem {
public:
    static constexpr int kMouseId = -1;

    static void install();
    static bool installed();
    // The frame's work (run by the input-phase hook).
    static void process();

    // The UI object under a screen point, none when nothing is hit.
    static engine::GameObject* raycast(Vector2 screenPos, engine::RaycastHit* hit = nullptr,
                                       engine::Camera** camera = nullptr);
    // The engine camera of the touch being delivered (or of the last press), for
    // converting its screen positions to the world.
    static engine::Camera* eventCamera();
    // Where the ray of the event camera through the screen point meets the plane of the
    // transform (its local x-y plane); false without a camera or when parallel.
    static bool screenToPlane(Vector2 screenPos, const engine::Transform* plane, Vector3& world);

    static float doubleClickTime;  // seconds, default 0.25
    static void resetForTests();
};

}  // namespace gui
