#pragma once
// Layout arithmetic over widget trees.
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
    // of `relativeTo`; inactive widgets count when considerInactive. None when there is
    // no widget.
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
    // The same in world space.
    static std::optional<UIBounds> calculateAbsoluteWidgetBounds(engine::Transform* content,
                                                                 bool considerInactive = false);
};

}  // namespace gui
