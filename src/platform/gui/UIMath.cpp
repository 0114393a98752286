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

std::optional<UIBounds> UIMath::calculateAbsoluteWidgetBounds(engine::Transform* content, bool considerInactive) {
    return bounds(nullptr, content, considerInactive);
}

}  // namespace gui
