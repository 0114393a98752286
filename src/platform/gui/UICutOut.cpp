#include "platform/gui/UICutOut.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIMath.h"

namespace gui {

engine::Camera* UICutOut::drawingCamera(int layer) {
    auto cams = engine::Camera::allCameras();  // by depth, lowest first: the last draws on top
    for (auto it = cams.rbegin(); it != cams.rend(); ++it)
        if (*it && !(*it)->targetTexture && (*it)->rendersLayer(layer)) return *it;
    return nullptr;
}

bool UICutOut::covers(engine::Transform* t, const Vector3& worldPoint, Vector2 screenPos) const {
    if (!t || !t->gameObject()->activeInHierarchy()) return false;
    auto b = UIMath::calculateAbsoluteWidgetBounds(t);
    if (!b) return false;
    engine::Camera* own = drawingCamera(gameObject()->layer());
    engine::Camera* drawer = drawingCamera(t->gameObject()->layer());
    if (drawer == own)
        return worldPoint.x >= b->min.x && worldPoint.x <= b->max.x && worldPoint.y >= b->min.y &&
               worldPoint.y <= b->max.y;
    if (!drawer) return false;
    // The box's corners as that camera puts them on screen.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? b->max.x : b->min.x, (i & 2) ? b->max.y : b->min.y,
                             (i & 4) ? b->max.z : b->min.z);
        const Vector3 s = drawer->worldToScreenPoint(corner);
        minX = i ? std::min(minX, s.x) : s.x;
        maxX = i ? std::max(maxX, s.x) : s.x;
        minY = i ? std::min(minY, s.y) : s.y;
        maxY = i ? std::max(maxY, s.y) : s.y;
    }
    return screenPos.x >= minX && screenPos.x <= maxX && screenPos.y >= minY && screenPos.y <= maxY;
}

bool UICutOut::letsThrough(const Vector3& worldPoint, Vector2 screenPos) const {
    if (screenHole && screenHole(screenPos)) return true;
    for (const auto& hole : holes)
        if (covers(hole.get(), worldPoint, screenPos)) return true;
    if (findHoles) {
        bool anyLive = false;
        for (engine::Transform* t : findHoles()) {
            if (!t || !t->gameObject()->activeInHierarchy()) continue;
            anyLive = true;
            if (covers(t, worldPoint, screenPos)) return true;
        }
        if (!anyLive) return true;
    }
    return false;
}

}  // namespace gui
