#pragma once
// Axis-aligned bounds of widgets, measured in the local space of a chosen transform.
#include "platform/gui/UIRect.h"

namespace gui {

struct Bounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    bool empty = true;

    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
    void encapsulate(const Vector3& p);
};

class WidgetBounds {
public:
    // The bounds of every widget at or under `content` (active ones; inactive too when
    // asked), in `relativeTo`'s local space. Empty, at the origin, without widgets.
    static Bounds calculate(engine::Transform* relativeTo, engine::Transform* content, bool includeInactive = false);
    // The offset that moves bounds (min, max) inside the area (min, max) on the x and y
    // axes: content larger than the area is kept covering it; content smaller than the
    // area sits at the pivot's side of it (pivot (0, 1) is top-left).
    static Vector2 constrainOffset(Vector2 contentMin, Vector2 contentMax, Vector2 areaMin, Vector2 areaMax,
                                   Vector2 pivot);
};

}  // namespace gui
