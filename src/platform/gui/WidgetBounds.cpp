/*
 * Gathers widget corners into a box in one transform's local space, and works out how far a box
 * must shift to fit an area.
 */
#include "platform/gui/WidgetBounds.h"

#include "platform/gui/UIWidget.h"

namespace gui {

void Bounds::encapsulate(const Vector3& p) {
    // The first point replaces the zero defaults, which would otherwise pull the origin into the
    // box.
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

Bounds WidgetBounds::calculate(engine::Transform* relativeTo, engine::Transform* content, bool includeInactive) {
    Bounds b;
    if (!relativeTo || !content) return b;
    for (UIWidget* w : content->gameObject()->getComponentsInChildren<UIWidget>(includeInactive)) {
        if (!includeInactive && !w->enabled()) continue;
        // All four corners are needed, as a widget turned against relativeTo can have its extremes
        // at any of them.
        for (const Vector3& c : w->worldCorners()) b.encapsulate(relativeTo->inverseTransformPoint(c));
    }
    return b;
}

Vector2 WidgetBounds::constrainOffset(Vector2 cMin, Vector2 cMax, Vector2 aMin, Vector2 aMax, Vector2 pivot) {
    Vector2 offset{0, 0};
    for (int i = 0; i < 2; ++i) {
        // Content 20 to 220 over an area 0 to 100 leaves a gap at the low edge and shifts by -20;
        // content -50 to 150 covers the area and stays.
        float contentSize = cMax[i] - cMin[i];
        float areaSize = aMax[i] - aMin[i];
        if (contentSize <= areaSize) {
            // Sits at the pivot's side: pivot 0 aligns the low edges, 1 the high edges.
            float target = aMin[i] + (areaSize - contentSize) * pivot[i];
            offset[i] = target - cMin[i];
        } else if (cMin[i] > aMin[i]) {
            offset[i] = aMin[i] - cMin[i];
        } else if (cMax[i] < aMax[i]) {
            offset[i] = aMax[i] - cMax[i];
        }
    }
    return offset;
}

}  // namespace gui
