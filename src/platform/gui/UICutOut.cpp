#include "platform/gui/UICutOut.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIMath.h"

namespace gui {

bool UICutOut::isLive(const engine::Transform* hole) {
    if (!hole || !hole->gameObject()->activeInHierarchy()) return false;
    const auto* button = hole->gameObject()->getComponent<UIButton>();
    return !button || button->isEnabled();
}

bool UICutOut::letsThrough(const Vector3& worldPoint, Vector2 screenPos) const {
    if (screenHole && screenHole(screenPos)) return true;
    std::vector<engine::Transform*> now;
    if (currentHoles) {
        now = currentHoles();
    } else {
        for (const auto& hole : holes) now.push_back(hole.get());
    }
    if (opensWithoutLiveHole && std::none_of(now.begin(), now.end(), [](engine::Transform* t) { return isLive(t); }))
        return true;
    for (engine::Transform* t : now) {
        if (!t || !t->gameObject()->activeInHierarchy()) continue;
        auto b = UIMath::calculateAbsoluteWidgetBounds(t);
        if (!b) continue;
        if (worldPoint.x >= b->min.x && worldPoint.x <= b->max.x && worldPoint.y >= b->min.y &&
            worldPoint.y <= b->max.y)
            return true;
    }
    return false;
}

}  // namespace gui
