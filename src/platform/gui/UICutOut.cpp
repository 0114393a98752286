#include "platform/gui/UICutOut.h"

#include <algorithm>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UIPanel.h"

namespace gui {

namespace {

// The hole's on-screen bounds clipped to the lists it lies in; none when it is gone, off or
// wholly outside them: a control in a scrolling list answers only where the list shows it.
std::optional<UIBounds> cutOutVisibleBounds(engine::Transform* t) {
    if (!t || !t->gameObject()->activeInHierarchy()) return std::nullopt;
    auto b = UIMath::calculateAbsoluteWidgetBounds(t);
    if (!b) return std::nullopt;
    for (engine::Transform* p = t; p; p = p->parent()) {
        auto* panel = p->gameObject()->getComponent<UIPanel>();
        if (!panel || !panel->hasClipping()) continue;
        Corners c = panel->worldCorners();
        float minX = c[0].x, minY = c[0].y, maxX = c[0].x, maxY = c[0].y;
        for (const auto& v : c) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        b->min.x = std::max(b->min.x, minX);
        b->min.y = std::max(b->min.y, minY);
        b->max.x = std::min(b->max.x, maxX);
        b->max.y = std::min(b->max.y, maxY);
        if (b->min.x > b->max.x || b->min.y > b->max.y) return std::nullopt;
    }
    return b;
}

}  // namespace

bool UICutOut::isLive(engine::Transform* hole) {
    if (!hole || !hole->gameObject()->activeInHierarchy()) return false;
    const auto* button = hole->gameObject()->getComponent<UIButton>();
    if (button && !button->isEnabled()) return false;
    return cutOutVisibleBounds(hole).has_value();
}

bool UICutOut::letsThrough(const Vector3& worldPoint, Vector2 screenPos) const {
    if (screenHole && screenHole(screenPos)) return true;
    if (opensWhen && opensWhen()) return true;
    std::vector<engine::Transform*> now;
    if (currentHoles) {
        now = currentHoles();
    } else {
        for (const auto& hole : holes) now.push_back(hole.get());
    }
    if (opensWithoutLiveHole && std::none_of(now.begin(), now.end(), [](engine::Transform* t) { return isLive(t); }))
        return true;
    for (engine::Transform* t : now) {
        auto b = cutOutVisibleBounds(t);
        if (b && worldPoint.x >= b->min.x && worldPoint.x <= b->max.x && worldPoint.y >= b->min.y &&
            worldPoint.y <= b->max.y)
            return true;
    }
    return false;
}

}  // namespace gui
