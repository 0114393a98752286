#include "platform/gui/UIMath.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>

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

// The component as a widget, or null: the same answer as a dynamic_cast, remembered per
// component type. A walk meets a few types thousands of times, and a failed or successful
// dynamic_cast walks the type's bases each time.
UIWidget* uiMathWidgetOf(engine::Component* c) {
    struct Seen {
        const std::type_info* type = nullptr;
        bool widget = false;
    };
    thread_local std::array<Seen, 32> seen{};
    const std::type_info* type = &typeid(*c);
    Seen& slot = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) % seen.size()];
    if (slot.type != type) slot = {type, dynamic_cast<UIWidget*>(c) != nullptr};
    // The type is known to derive from UIWidget, so the downcast is the dynamic_cast's result.
    return slot.widget ? static_cast<UIWidget*>(c) : nullptr;
}

// Starts loading what the walk reads of an object before it gets there: a subtree of
// thousands of objects is pointer chasing through memory the caches no longer hold, and
// loads that wait on each other one by one are most of a walk's time.
void uiMathPrefetchObject(const engine::Transform* t) {
    __builtin_prefetch(t->gameObject());
    __builtin_prefetch(t->liveness().get());
}

// Top-down over the subtree, carrying each object's world matrix down (the same products, in
// the same order, as a walk up from every widget), so a subtree of thousands of widgets costs
// one matrix product per object instead of several walks and inversions per widget.
void uiMathBoundsWalk(const engine::Transform* t, const engine::Matrix4x4& world, const engine::Matrix4x4* toRelative,
                      bool considerInactive, std::optional<UIBounds>& out) {
    const engine::GameObject* go = t->gameObject();
    if (!go->isAlive() || (!considerInactive && !go->activeInHierarchy())) return;
    // The object's own transform (its first component) is no widget: it is skipped unread.
    const engine::Component* self = t;
    const auto components = go->components();
    for (engine::Component* c : components)
        if (c != self) __builtin_prefetch(c->liveness().get());
    for (engine::Component* c : components) {
        if (c == self || !c->isAlive()) continue;
        UIWidget* w = uiMathWidgetOf(c);
        if (!w || (!considerInactive && !w->isActiveAndEnabled())) continue;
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
    const auto children = t->children();
    const size_t n = children.size();
    // Two children ahead: the transform; one ahead, its object and liveness (the transform
    // has arrived by then).
    if (n > 0) __builtin_prefetch(children[0]);
    if (n > 1) __builtin_prefetch(children[1]);
    if (n > 0) uiMathPrefetchObject(children[0]);
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 < n) __builtin_prefetch(children[i + 2]);
        if (i + 1 < n) uiMathPrefetchObject(children[i + 1]);
        const engine::Transform* child = children[i];
        uiMathBoundsWalk(child, world * uiMathLocalMatrix(child), toRelative, considerInactive, out);
    }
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
