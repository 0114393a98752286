#pragma once
// Layout arithmetic over widget trees: the bounds of a subtree's widgets and the offsets
// that keep content inside an area.
#include <optional>

#include "platform/gui/UIRect.h"

namespace gui {

struct UIBounds {
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};
    Vector3 center() const { return (min + max) * 0.5f; }
    Vector3 size() const { return max - min; }
};

class UIMath {
public:
    // The box around every widget under `content` (itself included), in the local space
    // of `relativeTo`; inactive widgets count when considerInactive, widgets that do not
    // count in bounds never do (UIWidget::countsInBounds). None when there is no widget.
    static std::optional<UIBounds> calculateRelativeWidgetBounds(engine::Transform* relativeTo,
                                                                 engine::Transform* content,
                                                                 bool considerInactive = false);
    static std::optional<UIBounds> calculateRelativeWidgetBounds(engine::Transform* content,
                                                                 bool considerInactive = false) {
        return calculateRelativeWidgetBounds(content, content, considerInactive);
    }
    // The offset that moves the rect [rectMin, rectMax] inside [areaMin, areaMax]; a rect
    // larger than the area on an axis is moved so that it covers the area, edge to the
    // nearer side.
    static Vector2 constrainRect(Vector2 rectMin, Vector2 rectMax, Vector2 areaMin, Vector2 areaMax);
    // The offset that moves content [contentMin, contentMax] inside the area on the x and
    // y axes, as a scroll view settles: content larger than the area is kept covering it;
    // content smaller than the area sits at the pivot's side of it (pivot (0, 1) is
    // top-left).
    static Vector2 constrainOffset(Vector2 contentMin, Vector2 contentMax, Vector2 areaMin, Vector2 areaMax, Vector2 pivot);
    // The same bounds in world space.
    static std::optional<UIBounds> calculateAbsoluteWidgetBounds(engine::Transform* content,
                                                                 bool considerInactive = false);
};

}  // namespace gui
