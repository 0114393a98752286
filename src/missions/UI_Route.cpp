/*
 * Turns two end points into a cubic Bezier curve and draws it as the positions of a line or as a
 * row of dot objects. rebuild reads both ends, gets the inner control points from RouteGeometry,
 * samples the curve and places the vertices or dots. lateUpdate repeats this while the start flag
 * is set or when an end differs from the stored positions. After reset nothing is drawn until
 * Point2 is set again and rebuild runs, directly or through start.
 */
#include "missions/UI_Route.h"

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Log.h"
#include "platform/engine/PoolTemplate.h"

namespace {
constexpr float kRouteQuarterTurn = 1.5707964f;
engine::Vector3 routeMidpoint(const engine::Vector3& a, const engine::Vector3& b) { return (a + b) * 0.5f; }
}  // namespace

engine::Vector3 RouteGeometry::generatePt(const engine::Vector3& p, float d, float a, bool mirrored, float bend) {
    const float s = mirrored ? -1.0f : 1.0f;
    return engine::Vector3(p.x + s * std::cos(a) * d * bend, p.y + s * std::sin(a) * d * bend, 0);
}

// The added quarter turn makes the push perpendicular to the line from A to B. From (0, 0) to (10,
// 0) with bend 0.5, B moves to (10, 5), or to (10, -5) when mirrored.
engine::Vector3 RouteGeometry::midPtEx(const engine::Vector3& a, const engine::Vector3& b, bool mirrored, float bend,
                                       float& distance) {
    const float angle = std::atan2(b.y - a.y, b.x - a.x) + kRouteQuarterTurn;
    const float d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    distance = d;
    return generatePt(b, d, angle, mirrored, bend);
}

// N is the bent middle of the road, and each half is then bent again. From (0, 0) to (8, 0) with
// bend 0.5, N is (4, 2), the appended points are (1.5, 2) and (8.5, 1), and distance ends at about
// 2.24.
void RouteGeometry::AddTwoMidPts(const engine::Vector3& p1, const engine::Vector3& p2, bool mirrored, float bend,
                                 std::vector<engine::Vector3>& list, float& distance) {
    const engine::Vector3 m = routeMidpoint(p1, p2);
    const engine::Vector3 n = midPtEx(p1, m, mirrored, bend, distance);
    const engine::Vector3 c1 = midPtEx(p1, routeMidpoint(p1, n), mirrored, bend, distance);
    const engine::Vector3 c2 = midPtEx(routeMidpoint(n, p2), p2, mirrored, bend, distance);
    list.push_back(c1);
    list.push_back(c2);
}

engine::Vector3 RouteGeometry::CalculateCubicBezierPoint(float t, const engine::Vector3& p0, const engine::Vector3& p1,
                                                         const engine::Vector3& p2, const engine::Vector3& p3, float z) {
    const float u = 1 - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return engine::Vector3(a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y, z);
}

// Rounding up gives every positive distance at least one dot: 0.031 gives 4, while 0 gives none.
int RouteGeometry::dotCount(float distance) { return static_cast<int>(std::ceil(distance * 100.0f)); }

void UI_Route::rebuild() {
    engine::Transform* end = Point2.get();
    engine::Transform* from = Point1.get();
    if (!end || !from) return;
    const engine::Vector3 p1 = from->position(), p2 = end->position();
    // A road running left has its left-hand side below it, so mirroring keeps the bow on the upper
    // side in both directions.
    const bool mirrored = !theme && p1.x > p2.x;
    positions.clear();
    positions.push_back(p1);
    RouteGeometry::AddTwoMidPts(p1, p2, mirrored, bend, positions, distance);
    positions.push_back(p2);
    // Neighbouring curves would share an end point, hence the division by 3: the four positions
    // give one curve.
    curveCount = static_cast<int>(positions.size()) / 3;
    if (dotMode()) segmentCount = RouteGeometry::dotCount(distance);
    const float z = theme ? 0.0f : 0.1f;
    for (int i = 0; i < curveCount; ++i) {
        const size_t k = static_cast<size_t>(3 * i);
        for (int g = 0; g < segmentCount; ++g) {
            // t runs from 1/segmentCount to exactly 1, so the last sample lies on the end point
            // and none lies on the start.
            const float t = static_cast<float>(g + 1) / static_cast<float>(segmentCount);
            const engine::Vector3 q =
                RouteGeometry::CalculateCubicBezierPoint(t, positions[k], positions[k + 1], positions[k + 2], positions[k + 3], z);
            if (dotMode()) {
                const size_t gi = static_cast<size_t>(g);
                engine::GameObject* dot = gi < ballDotList.size() ? ballDotList[gi].get() : nullptr;
                if (!dot) {
                    engine::GameObject* parent = dotContainer.get();
                    dot = dotTemplate && parent ? dotTemplate->instantiate(parent->transform()) : nullptr;
                    if (!dot) {
                        engine::Log::error("UI_Route: no dot template or container to draw with");
                        // Leaves start as it was, so a requested redraw is tried again on the next
                        // frame.
                        return;
                    }
                    dot->setName("Dot_" + std::to_string(g + 1));
                    if (gi < ballDotList.size()) ballDotList[gi] = engine::Ref<engine::GameObject>(dot);
                    else ballDotList.emplace_back(dot);
                }
                dot->transform()->setPosition(q);
            } else if (auto* line = L.get()) {
                // The count grows with each vertex because the index written next must exist; it
                // ends at segmentCount, which also cuts off a longer earlier line.
                line->setPositionCount(g + segmentCount * i + 1);
                line->setPosition(g + i * segmentCount, q);
            }
        }
    }
    clearExtraBallDot();
    start = false;
}

void UI_Route::lateUpdate() {
    if (start) rebuild();
    // Fewer than four positions means that no curve has been built since creation or reset, so
    // there is nothing to compare.
    if (positions.size() < 4 || !Point1 || !Point2) return;
    if (positions[0] != Point1->position() || positions[3] != Point2->position()) rebuild();
}

void UI_Route::reset() {
    Point2 = engine::Ref<engine::Transform>();
    positions.clear();
    if (auto* line = L.get()) line->setPositionCount(0);
    clearBallDot();
}

void UI_Route::clearBallDot() {
    ballDotList.clear();
    if (auto* parent = dotContainer.get())
        for (engine::Transform* c : parent->transform()->children()) engine::destroy(c->gameObject());
}

void UI_Route::clearExtraBallDot() {
    if (!dotMode()) return;
    // Trimming from the back keeps each remaining dot's index in step with its name.
    while (static_cast<int>(ballDotList.size()) > segmentCount) {
        if (auto* dot = ballDotList.back().get()) engine::destroy(dot);
        ballDotList.pop_back();
    }
}
