#include "platform/gui/UIMath.h"

#include <algorithm>

#include "platform/gui/UIWidget.h"

namespace gui {

namespace {
std::optional<UIBounds> bounds(engine::Transform* relativeTo, engine::Transform* content, bool considerInactive) {
    if (!content) return std::nullopt;
    std::optional<UIBounds> out;
    for (UIWidget* w : content->gameObject()->getComponentsInChildren<UIWidget>(considerInactive)) {
        if (!considerInactive && !w->isActiveAndEnabled()) continue;
        for (Vector3 p : w->worldCorners()) {
            if (relativeTo) p = relativeTo->inverseTransformPoint(p);
            if (!out) {
                out = UIBounds{p, p};
            } else {
                out->min = glm::min(out->min, p);
                out->max = glm::max(out->max, p);
            }
        }
    }
    return out;
}
}  // namespace

std::optional<UIBounds> UIMath::calculateRelativeWidgetBounds(engine::Transform* relativeTo, engine::Transform* content,
                                                              bool considerInactive) {
    return bounds(relativeTo, content, considerInactive);
}

Vector2 UIMath::constrainRect(Vector2 rectMin, Vector2 rectMax, Vector2 areaMin, Vector2 areaMax) {
    Vector2 offset(0, 0);
    for (int axis = 0; axis < 2; ++axis) {
        float content = rectMax[axis] - rectMin[axis];
        float area = areaMax[axis] - areaMin[axis];
        if (content > area) {
            // Grow the area to the content's size so the content can cover it exactly.
            float extra = content - area;
            areaMin[axis] -= extra;
            areaMax[axis] += extra;
        }
        if (rectMin[axis] < areaMin[axis]) offset[axis] += areaMin[axis] - rectMin[axis];
        if (rectMax[axis] > areaMax[axis]) offset[axis] -= rectMax[axis] - areaMax[axis];
    }
    return offset;
}

Vector2 UIMath::constrainOffset(Vector2 cMin, Vector2 cMax, Vector2 aMin, Vector2 aMax, Vector2 pivot) {
    Vector2 offset{0, 0};
    for (int i = 0; i < 2; ++i) {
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

std::optional<UIBounds> UIMath::calculateAbsoluteWidgetBounds(engine::Transform* content, bool considerInactive) {
    return bounds(nullptr, content, considerInactive);
}

}  // namespace gui
