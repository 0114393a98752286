#include "platform/gui/UIMath.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIWidget.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace gui {

namespace {
// The transform's own matrix, computed exactly as the transform computes it.
engine::Matrix4x4 uiMathLocalMatrix(const engine::Transform* t) {
    engine::Matrix4x4 m = glm::translate(engine::Matrix4x4(1.0f), t->localPosition());
    m = m * glm::mat4_cast(t->localRotation());
    return glm::scale(m, t->localScale());
}

// Top-down over the subtree, carrying each object's world matrix down (the same products, in
// the same order, as a walk up from every widget), so a subtree of thousands of widgets costs
// one matrix product per object instead of several walks and inversions per widget.
void uiMathBoundsWalk(const engine::Transform* t, const engine::Matrix4x4& world, const engine::Matrix4x4* toRelative,
                      bool considerInactive, std::optional<UIBounds>& out) {
    const engine::GameObject* go = t->gameObject();
    if (!go->isAlive() || (!considerInactive && !go->activeInHierarchy())) return;
    for (UIWidget* w : go->getComponents<UIWidget>()) {
        if (!considerInactive && !w->isActiveAndEnabled()) continue;
        for (Vector3 p : w->localCorners()) {
            p = engine::Vector3(world * engine::Vector4(p, 1.0f));
            if (toRelative) p = Vector3(*toRelative * engine::Vector4(p, 1.0f));
            if (!out) {
                out = UIBounds{p, p};
            } else {
                out->min = glm::min(out->min, p);
                out->max = glm::max(out->max, p);
            }
        }
    }
    for (const engine::Transform* child : t->children())
        uiMathBoundsWalk(child, world * uiMathLocalMatrix(child), toRelative, considerInactive, out);
}

std::optional<UIBounds> bounds(engine::Transform* relativeTo, engine::Transform* content, bool considerInactive) {
    if (!content) return std::nullopt;
    std::optional<UIBounds> out;
    engine::Matrix4x4 toRelative(1.0f);
    if (relativeTo) toRelative = relativeTo->worldToLocalMatrix();
    uiMathBoundsWalk(content, content->localToWorldMatrix(), relativeTo ? &toRelative : nullptr, considerInactive, out);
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
