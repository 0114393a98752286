/*
 * Decides whether a touch that meets a blocker passes through it. letsThrough() tries the two open
 * tests first, then gathers the holes and asks covers() about them until one matches. covers() and
 * isLive() both rest on cutOutVisibleBounds(), which takes the world box from boundsOf() and cuts
 * it down by clipping panels, so a hole counts as live by the same box that touches are tested
 * against.
 */
#include "platform/gui/UICutOut.h"

#include <algorithm>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"

namespace gui {

namespace {

// The hole's world box clipped to the lists it lies in; none when it is gone, off, has nothing
// to measure or lies wholly outside them: a control in a scrolling list answers only where the
// list shows it.
std::optional<UIBounds> cutOutVisibleBounds(engine::Transform* t) {
    if (!t || !t->gameObject()->activeInHierarchy()) return std::nullopt;
    auto b = UICutOut::boundsOf(t);
    if (!b) return std::nullopt;
    // Starts at the hole itself, so a clipping panel on its own object counts, and nested lists
    // each cut the box further. A box from x 80 to 240 in a list from -200 to 200 keeps 80 to 200.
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
    // The bits of i pick the signs: i = 5 is +x, -y, +z. All eight corners are needed because a
    // rotated box can have its extremes at any of them; the first one seeds the result.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local = box->center + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                                    (i & 4) ? half.z : -half.z);
        const Vector3 w = t->transformPoint(local);
        out.min = i ? glm::min(out.min, w) : w;
        out.max = i ? glm::max(out.max, w) : w;
    }
    return out;
}

bool UICutOut::isLive(engine::Transform* hole) {
    if (!hole || !hole->gameObject()->activeInHierarchy()) return false;
    const auto* button = hole->gameObject()->getComponent<UIButton>();
    if (button && !button->isEnabled()) return false;
    return cutOutVisibleBounds(hole).has_value();
}

bool UICutOut::covers(engine::Transform* t, const Vector3& worldPoint, Vector2 screenPos) const {
    auto b = cutOutVisibleBounds(t);
    if (!b) return false;
    engine::Camera* own = drawingCamera(gameObject()->layer());
    // t is not null here: a null hole has no bounds and returned above.
    engine::Camera* drawer = drawingCamera(t->gameObject()->layer());
    // Under one camera the blocker's world point and the hole's box compare directly, in x and y
    // only, so a difference in depth does not matter.
    if (drawer == own)
        return worldPoint.x >= b->min.x && worldPoint.x <= b->max.x && worldPoint.y >= b->min.y &&
               worldPoint.y <= b->max.y;
    if (!drawer) return false;
    // The box's corners as that camera puts them on screen.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The clipped box is projected, not the whole hole. At two pixels a unit, a box 100 wide spans
    // 200 pixels.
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
    if (opensWhen && opensWhen()) return true;
    std::vector<engine::Transform*> now;
    // currentHoles replaces the fixed list even when it returns nothing.
    if (currentHoles) {
        now = currentHoles();
    } else {
        for (const auto& hole : holes) now.push_back(hole.get());
    }
    // none_of is true for an empty list, so having no holes at all opens the blocker too. Null
    // entries are fine here, as isLive() and covers() both answer false for them.
    if (opensWithoutLiveHole && std::none_of(now.begin(), now.end(), [](engine::Transform* t) { return isLive(t); }))
        return true;
    for (engine::Transform* t : now)
        if (covers(t, worldPoint, screenPos)) return true;
    return false;
}

}  // namespace gui
