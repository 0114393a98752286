#pragma once
// Holes in a touch blocker. On the object of a blocker's collider, this component lets a
// touch through where it lands inside the on-screen bounds of one of its holes (the widgets
// of each hole's subtree, as UIMath measures them), so the UI camera takes what lies under
// the blocker there; everywhere else the blocker takes the touch. A hole that is gone or
// inactive lets nothing through; a hole inside a clipping panel (a scrolling list) lets
// through only the part the panel shows. A hole that is no widget (a 3D board under the UI)
// is a test of the touch's screen position instead.
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIRect.h"

namespace gui {

class UICutOut : public engine::MonoBehaviour {
public:
    std::vector<engine::Ref<engine::Transform>> holes;
    std::function<bool(Vector2 screenPos)> screenHole;  // none: no such hole
    // While this answers true the blocker lets every touch through (a target that is not
    // there, or cannot be used, shuts no one in); none: never.
    std::function<bool()> opensWhen;

    // Whether a touch at this screen position, meeting the blocker at this world point, goes
    // through.
    bool letsThrough(const Vector3& worldPoint, Vector2 screenPos) const;
    // Whether some hole is on and shows a part of itself on screen.
    bool anyHoleShows() const;
};

}  // namespace gui
