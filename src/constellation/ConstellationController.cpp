/*
 * Turns a camera over a sky of stars and portals, driven by a joystick marker, a two-finger pinch
 * or a request to face a coordinate. Marker events only set velocity and flags; update() then
 * decays the velocity, turns the camera and probes what lies under the centre of the view.
 * Latitude and longitude are the master copy while the joystick steers. While snapping is set, a
 * coroutine owns the rotation instead and writes the angles back each frame, so control can change
 * hands without a jump. The selection screen is told of targets, focused stars and portal visits.
 */
#include "constellation/ConstellationController.h"

#include <algorithm>
#include <cmath>

#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIRoot.h"

namespace {

// A widget holds the touch: the UI's selected object is not the first UI root's own.
bool controllerTouchOnWidget() {
    engine::GameObject* selected = gui::UICamera::selectedObject();
    if (!selected) return false;
    gui::UIRoot* root = gui::UIRoot::first();
    // With no UI root there is nothing to compare against, so any selected object counts as a
    // widget.
    return !root || selected != root->gameObject();
}

uint32_t controllerRayMask() {
    // The layer name is looked up on the first call only; later rays reuse the mask.
    static const uint32_t mask = engine::Physics::layerMask({"Constellation"});
    return mask;
}

}  // namespace

// --- ConstellationController ---

engine::Camera* ConstellationController::TargetCamera() const { return targetCamera.get(); }

// Turns degrees of longitude (x) and latitude (y, up positive) into a unit vector: {0, 0} gives
// +z, {90, 0} gives +x and {0, -90} points straight down.
engine::Vector3 ConstellationController::coordinateDirection(engine::Vector2 coordinate) {
    float x = coordinate.x / kDegrees;
    float y = coordinate.y / kDegrees;
    return {std::cos(y) * std::sin(x), std::sin(y), std::cos(y) * std::cos(x)};
}

void ConstellationController::SnapToNearestStar() {
    engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    // Cleared before the search, so finding no star leaves no target from an earlier snap.
    snapTarget.reset();
    engine::Transform* best = nullptr;
    float bestDistance = 99999;
    engine::Transform* eye = cam->transform();
    engine::Vector3 eyePosition = eye->position();
    engine::Vector3 eyeForward = eye->forward();
    for (const auto& node : starList) {
        auto* n = node.get();
        if (!n) continue;
        engine::Vector3 world = n->transform()->position();
        // Half the sky is behind the camera: its depth is negative, known without projecting.
        if (glm::dot(world - eyePosition, eyeForward) < 0) continue;
        engine::Vector3 v = cam->worldToViewportPoint(world);
        if (v.z < 0) continue;  // behind the camera
        // Measured in fractions of the view: a star at (0.55, 0.5) is 0.05 from the centre.
        float d = glm::length(engine::Vector2(v.x, v.y) - engine::Vector2(0.5f, 0.5f));
        // Both comparisons are strict: a star exactly at the threshold is refused, and of two
        // equal stars the earlier in the list wins.
        if (d < snapThreshold && d < bestDistance) {
            best = n->transform();
            bestDistance = d;
        }
    }
    if (best) SnapTo(best);
}

void ConstellationController::SnapTo(engine::Transform* target) {
    if (!target) return;
    snapTarget = engine::Ref<engine::Transform>(target);
    // Keeps update() from calling UpdateCamera, which would overwrite the rotation the routine
    // sets.
    snapping = true;
    startRoutine("RotateCamera", RotateCamera(target->position()));
    if (auto* screen = selectConstellationLayer.get()) screen->SetTarget(target);
}

// --- ConstellationController2 ---

void ConstellationController2::setTargetCamera(engine::Camera* camera) {
    // Setting the same camera again must not lose its zoom or the current angles.
    if (camera == targetCamera.get()) return;
    targetCamera = engine::Ref<engine::Camera>(camera);
    if (camera) {
        camera->fieldOfView = 60;
        camera->transform()->setRotation(engine::math::identity());
    }
    latitude = 0;
    longitude = 0;
    snapping = false;
}

void ConstellationController2::start() {
    auto* m = marker.get();
    if (!m) return;
    // The handlers hold a Ref and test it, so an event raised after this controller is gone does
    // nothing.
    engine::Ref<ConstellationController2> self(this);
    startToken_ = m->OnStart.subscribe([self] {
        if (self) self->onMarkerStart();
    });
    moveToken_ = m->OnMove.subscribe([self](engine::Vector2 direction, float strength) {
        if (self) self->onMarkerMove(direction, strength);
    });
    stopToken_ = m->OnStop.subscribe([self] {
        if (self) self->onMarkerStop();
    });
    // Remembered separately because marker can be reassigned; onDestroy must unsubscribe from the
    // one that issued the tokens.
    subscribedMarker_ = marker;
}

void ConstellationController2::onDestroy() {
    if (auto* m = subscribedMarker_.get()) {
        m->OnStart.unsubscribe(startToken_);
        m->OnMove.unsubscribe(moveToken_);
        m->OnStop.unsubscribe(stopToken_);
    }
    subscribedMarker_.reset();
}

void ConstellationController2::onMarkerStart() {
    // A touch takes control from a running turn, which then ends without OnSnapFinish.
    stopRoutine("RotateCamera");
    snapping = false;
    velocity = {0, 0};
}

void ConstellationController2::onMarkerMove(engine::Vector2 direction, float strength) {
    // A zero direction cannot be normalized, so it becomes zero velocity.
    engine::Vector2 d = glm::length(direction) > 0 ? glm::normalize(direction) : engine::Vector2(0, 0);
    velocity = d * strength * speedModifier;
    float length = glm::length(velocity);
    // Scaling the whole vector limits the speed but keeps the direction.
    if (length > MAX_SPEED) velocity *= MAX_SPEED / length;
    snapTarget.reset();
    if (auto* screen = selectConstellationLayer.get()) screen->SetTarget(nullptr);
}

void ConstellationController2::onMarkerStop() {
    // At zero velocity there is nothing to decay, so a plain tap never leads to a snap or a visit.
    if (glm::dot(velocity, velocity) > 0) stopping = true;
}

engine::Transform* ConstellationController2::centreHit() const {
    engine::Camera* cam = targetCamera.get();
    if (!cam) return nullptr;
    engine::Transform* t = cam->transform();
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(engine::Ray(t->position(), t->forward()), hit, kRayLength, controllerRayMask()))
        return nullptr;
    return hit.transform();
}

bool ConstellationController2::isStarNode(engine::Transform* node) const {
    // Empty entries are tested first, since a listed star may no longer exist.
    return std::any_of(starList.begin(), starList.end(),
                       [node](const auto& s) { return s.get() && s->transform() == node; });
}

bool ConstellationController2::isPortal(engine::Transform* node) const {
    return std::any_of(portalList.begin(), portalList.end(), [node](const auto& p) { return p.get() == node; });
}

void ConstellationController2::update() {
    engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    if (stopping) {
        // Applied before the turn and once per frame, so the coasting distance depends on frames,
        // not seconds.
        velocity *= kDecay;
        // Compares squares: the view is at rest once the speed falls below 0.1.
        if (glm::dot(velocity, velocity) < 0.01f) {
            velocity = {0, 0};
            stopping = false;
            if (engine::Transform* node = centreHit()) {
                // A portal already offered fails this test and goes on to the star search, as any
                // other hit does.
                if (isPortal(node) && node != lastFocusTarget.get()) {
                    lastFocusTarget = engine::Ref<engine::Transform>(node);
                    if (auto* screen = selectConstellationLayer.get()) screen->VisitOtherConstellation();
                } else if (!snapTarget) {
                    SnapToNearestStar();
                }
            }
        }
    }
    const auto& platformTouches = engine::Input::touches();
    touches_.clear();
    for (const auto& t : platformTouches)
        touches_.push_back(FTouch{t.fingerId, t.position, t.deltaTime, t.deltaPosition, t.phase, t.tapCount});
    int touchCount = static_cast<int>(touches_.size());
    if (touchCount >= 2) HandleTouch(touches_, touchCount);  // one finger is the joystick's
    // Runs even at zero velocity, so angles set from outside reach the camera on the next frame.
    if (!snapping) UpdateCamera();
    // Probing only while turning lets lastFocusTarget outlive the rest, which keeps a portal from
    // being offered twice.
    if (targetCamera && glm::dot(velocity, velocity) > 0) {
        engine::Transform* node = centreHit();
        if (!node) {
            // Passing over empty sky forgets the last target, so returning to the same star
            // reports it again.
            lastFocusTarget.reset();
        } else if (isStarNode(node) && node != snapTarget.get() && node != lastFocusTarget.get()) {
            lastFocusTarget = engine::Ref<engine::Transform>(node);
            if (auto* screen = selectConstellationLayer.get()) screen->OnFocusStar(node);
        }
    }
}

void ConstellationController2::UpdateCamera() {
    // Positive latitude looks down, so an upward push lowers it.
    latitude -= velocity.y;
    longitude += velocity.x;
    latitude = std::clamp(latitude, -90.0f, 90.0f);
    if (longitude < -180)
        longitude += 360;
    else if (longitude >= 180)
        longitude -= 360;
    if (auto* cam = targetCamera.get()) cam->transform()->setRotation(engine::math::euler(latitude, longitude, 0));
}

void ConstellationController2::HandleTouch(const std::vector<FTouch>& touches, int touchCount) {
    if (touchCount < 2 || touches.size() < 2) return;
    if (controllerTouchOnWidget()) return;
    const FTouch& a = touches[0];
    const FTouch& b = touches[1];
    // Subtracting each finger's movement recovers the gap of the previous frame: 30 before and 40
    // now gives a change of -10, which zooms in.
    float previous = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    float current = glm::length(a.position - b.position);
    float change = previous - current;  // positive when the fingers close
    engine::Camera* cam = targetCamera.get();
    if (!cam) return;
    if (cam->orthographic)
        cam->orthographicSize = std::max(cam->orthographicSize + change * orthoZoomSpeed, 0.1f);
    else
        cam->fieldOfView = std::clamp(cam->fieldOfView + change * perspectiveZoomSpeed, minPerpectiveZoom, maxPerpectiveZoom);
}

void ConstellationController2::MoveTo(engine::Vector2 coordinate, bool animate) {
    if (!animate) {
        latitude = -coordinate.y;
        longitude = coordinate.x;
        UpdateCamera();
        return;
    }
    snapping = true;
    // Any distance along the direction would do for a camera at the origin; the routine uses only
    // the difference from the camera's position.
    engine::Vector3 target = coordinateDirection(coordinate) * 10.0f;
    startRoutine("RotateCamera", RotateCamera(target));
    if (auto* screen = selectConstellationLayer.get()) screen->SetTarget(nullptr);
}

engine::Vector2 ConstellationController2::GetPosition(bool snapToInt) {
    engine::Camera* cam = targetCamera.get();
    if (!cam) return {0, 0};
    engine::Transform* t = cam->transform();
    engine::Vector3 p = t->position() + t->forward() * radius;
    float x = std::atan2(p.x, p.z) * kDegrees;
    // Clamped: rounding may carry the ratio a hair past 1, which acos refuses.
    float ratio = std::clamp(-p.y / radius, -1.0f, 1.0f);
    // The quarter turn taken off makes the horizon zero: looking up by 20 degrees gives
    // acos(-0.342) = 110, less 90 is 20.
    float y = (std::acos(ratio) - 1.57079633f) * kDegrees;
    if (snapToInt) {
        x = std::nearbyint(x);  // halves to the even neighbour
        y = std::nearbyint(y);
    }
    return {x, y};
}

void ConstellationController2::readBackPosition() {
    engine::Vector2 p = GetPosition(false);
    longitude = p.x;
    latitude = -p.y;
}

engine::Routine ConstellationController2::RotateCamera(engine::Vector3 targetPosition) {
    return rotateCameraRoutine(engine::Ref<ConstellationController2>(this), targetPosition);
}

// Holds the controller by Ref because the coroutine can outlive it between frames.
engine::Routine ConstellationController2::rotateCameraRoutine(engine::Ref<ConstellationController2> self,
                                                              engine::Vector3 targetPosition) {
    if (!self) co_return;
    engine::Ref<engine::Camera> cam = self->targetCamera;
    if (!cam) {
        self->snapping = false;  // nothing to turn: the camera's controls are free again
        co_return;
    }
    engine::Quaternion from = cam->transform()->rotation();
    double startTime = engine::Time::time();
    engine::Quaternion goal =
        engine::math::lookRotation(targetPosition - cam->transform()->position(), engine::math::up());
    for (;;) {
        // Checked again after each wait, as either object may have been destroyed meanwhile.
        if (!self || !cam) co_return;
        double elapsed = engine::Time::time() - startTime;
        if (elapsed < kTurnSeconds) {
            float t = static_cast<float>(elapsed / kTurnSeconds);
            cam->transform()->setRotation(engine::math::nlerp(from, goal, t));
            // Keeps the angles equal to what is shown, so a turn stopped halfway continues from
            // there.
            self->readBackPosition();
            co_await engine::NextFrame();
            continue;
        }
        // The last blended frame falls short of the goal, so the exact rotation is set once at the
        // end.
        cam->transform()->setRotation(goal);
        self->readBackPosition();
        // Cleared before the event, so a handler that starts another turn keeps its own flag.
        self->snapping = false;
        if (!self->OnSnapFinish.empty()) self->OnSnapFinish.invoke();
        co_return;
    }
}
