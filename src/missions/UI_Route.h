#pragma once
// The road between two nodes of a mission screen: one cubic Bezier curve from the start
// (Point1) to the end (Point2), drawn on a line renderer or as a row of dots, redrawn in
// the frame in which either end is seen to have moved. The geometry is RouteGeometry's.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class GameObject;
class LineRenderer;
class PoolTemplate;
}  // namespace engine

// The road's curve: control points pushed sideways by `bend` times the distances they are
// built from, to the left of the direction of travel (to the right when mirrored), in the
// plane z = 0.
struct RouteGeometry {
    static engine::Vector3 generatePt(const engine::Vector3& p, float d, float a, bool mirrored, float bend);
    // B pushed sideways from the direction A to B; distance = the x-y distance of A and B.
    static engine::Vector3 midPtEx(const engine::Vector3& a, const engine::Vector3& b, bool mirrored, float bend,
                                   float& distance);
    // Appends the two inner control points of the road P1 to P2; distance ends as the last
    // distance computed (from the midpoint of N and P2 to P2).
    static void AddTwoMidPts(const engine::Vector3& p1, const engine::Vector3& p2, bool mirrored, float bend,
                             std::vector<engine::Vector3>& list, float& distance);
    static engine::Vector3 CalculateCubicBezierPoint(float t, const engine::Vector3& p0, const engine::Vector3& p1,
                                                     const engine::Vector3& p2, const engine::Vector3& p3, float z);
    // The dots of a road in dot mode.
    static int dotCount(float distance);
};

class UI_Route : public engine::MonoBehaviour {
public:
    engine::Ref<engine::LineRenderer> L;                // line mode
    std::shared_ptr<engine::PoolTemplate> dotTemplate;  // dot mode
    engine::Ref<engine::GameObject> dotContainer;
    std::vector<engine::Ref<engine::GameObject>> ballDotList;
    engine::Ref<engine::Transform> Point1;
    engine::Ref<engine::Transform> Point2;  // without it nothing is drawn
    std::vector<engine::Vector3> positions;  // start, the two computed points, end
    bool start = false;                      // redraw on the next frame
    bool theme = false;                      // between theme nodes: dots at depth 0, never mirrored
    bool mapBall = false;                    // dots between map nodes
    float bend = 0.5f;
    float distance = 0;
    bool wave = false;
    int segmentCount = 30;
    int curveCount = 0;

    void awake() override { rebuild(); }
    void lateUpdate() override;

    void rebuild();
    void reset();
    void clearBallDot();
    void clearExtraBallDot();

private:
    bool dotMode() const { return theme || mapBall; }
};
