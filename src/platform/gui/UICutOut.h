#pragma once
// Holes in a touch blocker. On the object of a blocker's collider, this component lets a
// touch through where it lands inside the on-screen bounds of one of its holes (the widgets
// of each hole's subtree, as UIMath measures them), so the UI camera takes what lies under
// the blocker there; everywhere else the blocker takes the touch. A hole that is gone or
// inactive lets nothing through; a hole inside a clipping panel (a scrolling list) lets
// through only the part the panel shows. A hole that is no widget (a 3D board under the UI)
// is a test of the touch's screen position instead.
//
// A blocker can instead read its holes afresh at each touch (`currentHoles`: the controls of a
// popup that opens after it), and can open when none of its holes is live (`opensWithoutLiveHole`):
// then a touch that finds every hole gone, inactive, a switched-off button or out of its list's
// view goes through wherever it lands, so a control that went away never shuts the user in.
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
    std::function<std::vector<engine::Transform*>()> currentHoles;  // none: `holes` are used
    bool opensWithoutLiveHole = false;
    // While this answers true the blocker lets every touch through (a target that is not
    // there, or cannot be used, shuts no one in); none: never.
    std::function<bool()> opensWhen;

    // Whether a hole can take a touch: there, active, not a button that is switched off, and
    // showing some part of itself inside the lists it lies in.
    static bool isLive(engine::Transform* hole);

    // Whether a touch at this screen position, meeting the blocker at this world point, goes
    // through.
    bool letsThrough(const Vector3& worldPoint, Vector2 screenPos) const;
};

}  // namespace gui
