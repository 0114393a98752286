#pragma once
// The star map's on-screen joystick: one finger drags from a start point (the head mark),
// a dashed guide line and the tail mark follow the finger, and the drag is reported as
// start, move (direction and strength in the UI's world units) and stop. A touch that a
// widget holds is left alone. Switched off (the component disabled) it does nothing.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class Camera;
class GameObject;
class PoolTemplate;
}  // namespace engine
namespace gui {
class UIGrid;
}

class UI_ConstellationControlMarker : public engine::MonoBehaviour {
public:
    enum class MarkerState { Idle = 0, Began = 1, Moved = 2, Ended = 3 };
    using MarkerDelegate = engine::Event<>;
    using MarkerMoveDelegate = engine::Event<engine::Vector2, float>;

    std::shared_ptr<engine::PoolTemplate> lineTemplate;  // one segment of the guide line
    engine::Ref<engine::GameObject> head;                // at the drag's start point
    engine::Ref<engine::GameObject> tail;                // follows the finger
    engine::Ref<gui::UIGrid> uiGrid;                     // lays the segments out one cell apart
    engine::Ref<engine::Transform> lineAnchor;           // turned toward the finger
    // The camera that turns screen points into the UI's world; when absent, the camera
    // that renders the marker's layer.
    engine::Ref<engine::Camera> uiCamera;

    engine::Vector3 startPosition{0, 0, 0};
    engine::Vector3 lastPosition{0, 0, 0};
    std::vector<engine::Ref<engine::GameObject>> guideLines;
    MarkerState state = MarkerState::Idle;

    MarkerDelegate OnStart;
    MarkerDelegate OnStop;
    MarkerMoveDelegate OnMove;

    void start() override;
    void update() override;
    void onDespawned() override;

    // Segments for the tail's distance from the grid: wanted ones added or the last ones
    // removed.
    void UpdateGuideLine();
    // round(distance / cellWidth), halves to the even neighbour, past the grid's own x;
    // else none.
    static int wantedSegments(float distance, float gridX, float cellWidth);

    static void buildTemplate(engine::GameObject* root, std::shared_ptr<engine::PoolTemplate> segment);

private:
    engine::Camera* screenCamera();
    void removeLastSegment();
    void clearSegments();
};
