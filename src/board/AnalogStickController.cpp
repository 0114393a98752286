/*
 * Turns the first touch of each frame into a knob position and a direction. update picks a handler
 * by touch phase; began and moved both go through followFinger, which reads its position from the
 * UI camera, not from the touch. The pad must therefore be the UI's selected object before the
 * knob moves.
 */
#include "board/AnalogStickController.h"

#include <glm/glm.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/UICamera.h"

void AnalogStickController::update() {
    engine::Input::ensureSampled();
    if (engine::Input::touchCount() < 1) return;
    switch (engine::Input::getTouch(0).phase) {
        case engine::TouchPhase::Began: startTouching(); break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: stopTouching(); break;
        case engine::TouchPhase::Moved: touchMoving(); break;
        case engine::TouchPhase::Stationary: break;
    }
}

void AnalogStickController::startTouching() { followFinger(); }

void AnalogStickController::touchMoving() { followFinger(); }

// Recentres the knob whichever object is selected; onAnalogMove isn't called.
void AnalogStickController::stopTouching() {
    if (touchPoint) touchPoint->setLocalPosition({0, 0, 0});
}

bool AnalogStickController::followFinger() {
    if (gui::UICamera::selectedObject() != gameObject()) return false;
    gui::UICamera* uiCamera = gui::UICamera::currentCamera();
    if (!uiCamera) uiCamera = gui::UICamera::first();
    engine::Camera* camera = uiCamera ? uiCamera->gameObject()->getComponent<engine::Camera>() : nullptr;
    if (!camera || !collider || !touchPoint) return false;
    engine::Vector2 screen = gui::UICamera::lastEventPosition();
    engine::Ray ray = camera->screenPointToRay({screen.x, screen.y, 0});
    engine::Vector3 local = collider->transform()->inverseTransformPoint(ray.origin);
    engine::Vector2 offset(local.x, local.y);
    float length = glm::length(offset);
    // Only the knob is clamped: at (300, 0) the factor is 120 / 300, giving (120, 0).
    if (length > c_maxRadius) offset *= c_maxRadius / length;
    touchPoint->setLocalPosition({offset.x, offset.y, 0});
    // Divides by the unclamped length, so the report is a unit vector at any distance; zero length
    // is caught first to avoid dividing by zero.
    if (onAnalogMove) onAnalogMove(length > 0 ? engine::Vector2(local.x, local.y) / length : engine::Vector2(0, 0));
    return true;
}
