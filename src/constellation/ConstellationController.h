#pragma once
// The star map's camera: it stands at the centre of the sky and only turns. The joystick
// sets a turn per frame that decays once released, two fingers zoom, and a turn that has
// died away settles on the nearest star near the screen centre (or offers the visit of
// another constellation when a portal is under it). Stars passing under the centre are
// reported to the screen. Angles are degrees; a coordinate (x, y) is longitude and
// latitude, positive upward, while the camera's latitude is its pitch (positive looks down).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

namespace engine {
class Camera;
}
class SelectConstellationLayer;
class UI_ConstellationControlMarker;
class UI_ConstellationStarNode;

// The shared fields and the search for the nearest star. The turning model is
// ConstellationController2's: the operations it gives are pure here.
class ConstellationController : public engine::MonoBehaviour {
public:
    struct FTouch {
        int fingerId = 0;
        engine::Vector2 position{0, 0};       // pixels
        float deltaTime = 0;                  // seconds since the touch last changed
        engine::Vector2 deltaPosition{0, 0};  // pixels moved since the last frame
        engine::TouchPhase phase = engine::TouchPhase::Began;
        int tapCount = 0;
    };

    engine::Ref<SelectConstellationLayer> selectConstellationLayer;  // every call into it is skipped while absent
    std::vector<engine::Ref<UI_ConstellationStarNode>> starList;
    engine::Ref<engine::Transform> snapTarget;
    bool snapping = false;  // a turn routine owns the camera
    float snapThreshold = 0.1f;
    engine::Vector2 velocity{0, 0};  // degrees a frame: x to longitude, y from latitude
    float perspectiveZoomSpeed = 0.5f;
    float orthoZoomSpeed = 0.5f;
    float minPerpectiveZoom = 30;
    float maxPerpectiveZoom = 90;
    float speedModifier = 2;
    float radius = 10;
    static constexpr float MAX_SPEED = 2;
    engine::Ref<engine::Transform> lastFocusTarget;
    // Read only by a one-finger drag model of the base, which no screen runs.
    engine::Vector3 lastMousePosition{0, 0, 0};
    engine::Vector3 cachedEulerAngles{0, 0, 0};
    bool mousePressed = false;

    static constexpr float kDegrees = 57.29578f;
    static constexpr float kRayLength = 100;

    engine::Camera* TargetCamera() const;

    void start() override = 0;
    void update() override = 0;
    virtual void UpdateCamera() = 0;
    virtual engine::Routine RotateCamera(engine::Vector3 targetPosition) = 0;
    virtual void HandleTouch(const std::vector<FTouch>& touches, int touchCount) = 0;
    // Snaps to the star nearest the screen centre, when one is nearer than snapThreshold
    // (viewport units; the earlier of two equally near stars wins).
    virtual void SnapToNearestStar();
    virtual void MoveTo(engine::Vector2 coordinate, bool animate) = 0;
    virtual engine::Vector2 GetPosition(bool snapToInt) = 0;
    // Turns onto the star node and selects it in the screen.
    void SnapTo(engine::Transform* target);

    // The direction of a coordinate: (cos y sin x, sin y, cos y cos x).
    static engine::Vector3 coordinateDirection(engine::Vector2 coordinate);

protected:
    engine::Ref<engine::Camera> targetCamera;
};

class ConstellationController2 : public ConstellationController {
public:
    using SnapDelegate = engine::Event<>;

    float latitude = 0;   // pitch, -90..90: the coordinate's y negated
    float longitude = 0;  // yaw, -180 up to 180: the coordinate's x
    engine::Ref<UI_ConstellationControlMarker> marker;
    std::vector<engine::Ref<engine::Transform>> portalList;
    bool stopping = false;  // released while turning: the turn decays
    SnapDelegate OnSnapFinish;

    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kDecay = 0.8f;

    engine::Camera* TargetCamera() const { return ConstellationController::TargetCamera(); }
    // A new camera: field of view 60, no rotation, latitude and longitude 0, no turn.
    // The same camera again changes nothing.
    void setTargetCamera(engine::Camera* camera);

    void start() override;
    void update() override;
    void onDestroy() override;
    void UpdateCamera() override;
    engine::Routine RotateCamera(engine::Vector3 targetPosition) override;
    void HandleTouch(const std::vector<FTouch>& touches, int touchCount) override;
    void MoveTo(engine::Vector2 coordinate, bool animate) override;
    engine::Vector2 GetPosition(bool snapToInt) override;

    // The joystick's reports (subscribed at start).
    void onMarkerStart();
    void onMarkerMove(engine::Vector2 direction, float strength);
    void onMarkerStop();

    // The node under the screen centre (colliders of the "Constellation" layer within
    // kRayLength), or none.
    engine::Transform* centreHit() const;

private:
    static engine::Routine rotateCameraRoutine(engine::Ref<ConstellationController2> self, engine::Vector3 targetPosition);
    void readBackPosition();
    bool isStarNode(engine::Transform* node) const;
    bool isPortal(engine::Transform* node) const;

    std::vector<FTouch> touches_;
    engine::EventToken startToken_ = 0, moveToken_ = 0, stopToken_ = 0;
    engine::Ref<UI_ConstellationControlMarker> subscribedMarker_;
};
