#include "platform/gui/UICutOut.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIMath.h"

namespace gui {

bool UICutOut::letsThrough(const Vector3& worldPoint, Vector2 screenPos) const {
    if (screenHole && screenHole(screenPos)) return true;
    for (const auto& hole : holes) {
        engine::Transform* t = hole.get();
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
