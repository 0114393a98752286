#include "platform/gui/UICutOut.h"

#include <algorithm>

#include "platform/engine/BoxCollider.h"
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

std::optional<UIBounds> UICutOut::boundsOf(engine::Transform* t) {
    if (!t) return std::nullopt;
    if (auto b = UIMath::calculateAbsoluteWidgetBounds(t)) return b;
    // A control with no face: the box it is touched by.
    auto* box = t->gameObject()->getComponent<engine::BoxCollider>();
    if (!box || !box->enabled()) return std::nullopt;
    const Vector3 half = glm::abs(box->size) * 0.5f;
    UIBounds out;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local = box->center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                    (i & 4) ? half.z : -half.z);
        const Vector3 w = t->transformPoint(local);
        out.min = i ? glm::min(out.min, w) : w;
        out.max = i ? glm::max(out.max, w) : w;
    }
    return out;
}

bool UICutOut::covers(engine::Transform* t, const Vector3& worldPoint, Vector2 screenPos) const {
    if (!t || !t->gameObject()->activeInHierarchy()) return false;
    auto b = boundsOf(t);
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
            if (!t || !t->gameObject()->activeInHierarchy() || !boundsOf(t)) continue;
            anyLive = true;
            if (covers(t, worldPoint, screenPos)) return true;
        }
        if (!anyLive) return true;
    }
    return false;
}

}  // namespace gui
