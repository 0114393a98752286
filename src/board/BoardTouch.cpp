#include "board/BoardTouch.h"

#include <algorithm>
#include <string>

#include "board/Grid.h"
#include "board/Indicator.h"
#include "board/InputController.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Screen.h"

namespace {

std::string boardTouchHitName(const engine::RaycastHit& hit) {
    engine::GameObject* go = hit.gameObject();
    return go ? go->name() : std::string();
}

// The screen rectangle the collider covers through the camera (its world box's corners
// projected) and its centre's image; false when it has no box or a corner lies behind a
// perspective camera (an orthographic one sees behind its position when its near plane is
// negative, as the battle's board camera does).
bool boardTouchScreenRect(const engine::Camera& camera, const engine::Collider& collider, engine::Vector2& lo,
                          engine::Vector2& hi, engine::Vector2& centre) {
    engine::Vector3 a, b;
    if (!collider.bounds(a, b)) return false;
    for (int i = 0; i < 8; ++i) {
        const engine::Vector3 s = camera.worldToScreenPoint({i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z});
        if (!camera.orthographic && !(s.z > 0)) return false;
        lo = i == 0 ? engine::Vector2(s) : glm::min(lo, engine::Vector2(s));
        hi = i == 0 ? engine::Vector2(s) : glm::max(hi, engine::Vector2(s));
    }
    centre = engine::Vector2(camera.worldToScreenPoint((a + b) * 0.5f));
    return true;
}

// The cell a ray's hits touch: the Grid above the first touch target, as the board reads it.
Grid* boardTouchCell(const std::vector<engine::RaycastHit>& hits) {
    for (const auto& hit : hits) {
        if (boardTouchHitName(hit) != "HitDetector") continue;
        engine::Transform* cell = hit.transform() ? hit.transform()->parent() : nullptr;
        return cell ? cell->gameObject()->getComponent<Grid>() : nullptr;
    }
    return nullptr;
}

}  // namespace

bool BoardTouch::pointOf(const engine::Collider* collider, const HitTest& test, engine::Vector2& out) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !collider || !collider->isActiveAndEnabled()) return false;
    engine::Vector2 lo, hi, centre;
    if (!boardTouchScreenRect(*camera, *collider, lo, hi, centre)) return false;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    // Only points on the screen count: a finger cannot touch elsewhere.
    auto passes = [&](engine::Vector2 p) {
        if (!(p.x >= 0 && p.y >= 0 && p.x < w && p.y < h)) return false;
        auto hits = engine::Physics::raycastAll(camera->screenPointToRay({p.x, p.y, 0}), InputController::c_rayLength);
        return !hits.empty() && test(hits);
    };
    if (passes(centre)) {
        out = centre;
        return true;
    }
    // A 5 by 5 lattice over the rectangle, nearest the middle first: a cell partly under
    // another or partly off the screen, or a side whose box's middle is under the body,
    // shows elsewhere.
    static const std::vector<engine::Vector2> lattice = [] {
        std::vector<engine::Vector2> l;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) l.push_back({0.1f + 0.2f * i, 0.1f + 0.2f * j});
        std::stable_sort(l.begin(), l.end(), [](engine::Vector2 p, engine::Vector2 q) {
            return glm::length(p - engine::Vector2(0.5f)) < glm::length(q - engine::Vector2(0.5f));
        });
        return l;
    }();
    for (const engine::Vector2& f : lattice) {
        const engine::Vector2 p = lo + (hi - lo) * f;
        if (passes(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

BoardTouch::CellPoints BoardTouch::touchableCells() {
    CellPoints cells;
    for (Grid* grid : engine::findObjectsOfType<Grid>()) {
        const IntVector2 c = grid->coordinate();
        const auto key = std::make_pair(c.x, c.z);
        if (cells.count(key)) continue;
        engine::Vector2 at;
        // By coordinate, as the board takes the touched cell's.
        if (pointOf(grid->hitDetector.get(), [c](const std::vector<engine::RaycastHit>& hits) {
                Grid* touched = boardTouchCell(hits);
                return touched && touched->coordinate() == c;
            }, at))
            cells.emplace(key, at);
    }
    return cells;
}

bool BoardTouch::sidePoint(const Indicator& cursor, QuorvelBrevint::Direction dir, engine::Vector2& out) {
    const engine::MeshCollider* side = nullptr;
    switch (dir.side()) {
        case QuorvelBrevint::Direction::front: side = cursor.mc_front.get(); break;
        case QuorvelBrevint::Direction::back: side = cursor.mc_back.get(); break;
        case QuorvelBrevint::Direction::left: side = cursor.mc_left.get(); break;
        case QuorvelBrevint::Direction::right: side = cursor.mc_right.get(); break;
        default: break;
    }
    return side && pointOf(side, [side](const std::vector<engine::RaycastHit>& hits) {
        bool mine = false;
        for (const auto& hit : hits) {
            const std::string name = boardTouchHitName(hit);
            if (name.find("body") != std::string::npos) return false;
            if (hit.collider.get() == side) mine = true;
            // The board steps once for each side its ray crosses.
            else if (name == "goFront" || name == "goBack" || name == "goLeft" || name == "goRight") return false;
        }
        return mine;
    }, out);
}
