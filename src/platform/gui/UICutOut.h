#pragma once
// Holes in a touch blocker. On the object of a blocker's collider, this component lets a
// touch through where it lands inside the on-screen bounds of one of its holes (the widgets
// of each hole's subtree, as UIMath measures them), so the UI camera takes what lies under
// the blocker there; everywhere else the blocker takes the touch. A control with no widget
// under it is measured by its box collider. A hole that is gone or inactive lets nothing
// through; a hole inside a clipping panel (a scrolling list) lets through only the part the
// panel shows. A hole that is no control at all (a 3D board under the UI) is a test of the
// touch's screen position instead.
//
// A hole drawn by another camera than the blocker (a screen's own camera over a layer of its
// own, zoomed or moved) is measured on screen through the camera that draws it: the topmost
// enabled camera whose culling mask holds the hole's layer. No camera draws it on screen: it
// lets nothing through.
//
// A blocker can instead read its holes afresh at each touch (`currentHoles`: controls a screen
// builds after it, or those of a popup that opens after it), and can open when none of its
// holes is live (`opensWithoutLiveHole`): then a touch that finds every hole gone, inactive, a
// switched-off button or out of its list's view goes through wherever it lands, so a control
// that went away never shuts the user in.
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIRect.h"

namespace engine {
class Camera;
}

namespace gui {

class UICutOut : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<engine::Transform>> holes;
    std::function<bool(Vector2 screenPos)> screenHole;              // none: no such hole
    std::function<std::vector<engine::Transform*>()> currentHoles;  // none: `holes` are used
    bool opensWithoutLiveHole = false;
    // While this answers true the blocker lets every touch through (a target that is not
    // there, or cannot be used, shuts no one in); none: never.
    std::function<bool()> opensWhen;

    // Whether a touch at this screen position, meeting the blocker at this world point, goes
    // through.
    bool letsThrough(const Vector3& worldPoint, Vector2 screenPos) const;
    // Whether the touch lands inside the hole's shown on-screen bounds; false for a hole that
    // is gone, inactive, out of its lists' view or has nothing to measure.
    bool covers(engine::Transform* hole, const Vector3& worldPoint, Vector2 screenPos) const;
    // Whether a hole can take a touch: there, active, not a button that is switched off, and
    // showing some part of itself inside the lists it lies in.
    static bool isLive(engine::Transform* hole);
    // The hole's box in the world: its widgets' bounds, else its box collider's; none without
    // either.
    static std::optional<UIBounds> boundsOf(engine::Transform* hole);
    // The camera that draws objects of the layer on screen: the topmost enabled one whose
    // culling mask holds it (one drawing into a texture does not count); none when no camera does.
    static engine::Camera* drawingCamera(int layer);
};

}  // namespace gui
