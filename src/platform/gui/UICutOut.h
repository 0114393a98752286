#pragma once
// Holes in a touch blocker. On the object of a blocker's collider, this component lets a
// touch through where it lands inside the on-screen bounds of one of its holes (the widgets
// of each hole's subtree, as UIMath measures them), so the UI camera takes what lies under
// the blocker there; everywhere else the blocker takes the touch. A control with no widget
// under it is measured by its box collider. A hole that is gone or inactive lets nothing
// through. A hole that is no control at all (a 3D board under the UI) is a test of the
// touch's screen position instead.
//
// A hole drawn by another camera than the blocker (a screen's own camera over a layer of its
// own, zoomed or moved) is measured on screen through the camera that draws it: the topmost
// enabled camera whose culling mask holds the hole's layer. No camera draws it on screen: it
// lets nothing through.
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
    std::function<bool(Vector2 screenPos)> screenHole;  // none: no such hole
    // Holes looked up at each touch, for targets that come and go while the blocker is up
    // (none: no such holes). When it finds no live hole (there, active and measurable) the
    // touch goes through: what the player is to press is not there, and a blocker over
    // nothing to press shuts them in.
    std::function<std::vector<engine::Transform*>()> findHoles;

    // Whether a touch at this screen position, meeting the blocker at this world point, goes
    // through.
    bool letsThrough(const Vector3& worldPoint, Vector2 screenPos) const;
    // Whether the touch lands inside the hole's on-screen bounds; false for a hole that is
    // gone, inactive or has nothing to measure.
    bool covers(engine::Transform* hole, const Vector3& worldPoint, Vector2 screenPos) const;
    // The hole's box in the world: its widgets' bounds, else its box collider's; none without
    // either.
    static std::optional<UIBounds> boundsOf(engine::Transform* hole);
    // The camera that draws objects of the layer on screen: the topmost enabled one whose
    // culling mask holds it (one drawing into a texture does not count); none when no camera does.
    static engine::Camera* drawingCamera(int layer);
};

}  // namespace gui
