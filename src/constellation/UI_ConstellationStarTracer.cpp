/*
 * Moves and turns a pointer toward a star seen by another camera. Each update projects the star
 * through the game camera and carries that viewport point over to the UI camera, so both cameras
 * have to be known before anything moves. One branch glides onto a star in view, the other parks
 * on a circle around the centre, and mIsVisible tells the next step which of them ran last.
 */
#include "constellation/UI_ConstellationStarTracer.h"

#include <algorithm>
#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIPanel.h"

namespace {

// 180 divided by pi, turning the radians of atan2 into degrees.
constexpr float kStarTracerDegrees = 57.29578f;

engine::Quaternion starTracerZ(float degrees) { return engine::math::angleAxis(degrees, engine::math::forward()); }

}  // namespace

bool UI_ConstellationStarTracer::inView(const engine::Vector3& v, float left, float right, bool orthographic) {
    return (orthographic || v.z > 0) && left < v.x && v.x < right && kBandBottom < v.y && v.y < kBandTop;
}

void UI_ConstellationStarTracer::awake() { mTrans = engine::Ref<engine::Transform>(transform()); }

void UI_ConstellationStarTracer::start() {
    // The effect starts before the target is checked, so it plays even when there is nothing to
    // trace.
    if (!gfx0085) {
        if (FXLManager* fx = FXLManager::playGFX(kEffectId, gfxContainer.get() ? gfxContainer.get() : gameObject()))
            gfx0085 = engine::Ref<FXLManager>(fx);
    }
    if (!target) {
        setEnabled(false);  // nothing to trace
        return;
    }
    if (!gameCamera) gameCamera = engine::Ref<engine::Camera>(engine::Camera::findForLayer(target->gameObject()->layer()));
    if (!uiCamera) uiCamera = engine::Ref<engine::Camera>(engine::Camera::findForLayer(gameObject()->layer()));
    trace(engine::Time::deltaTime());
}

void UI_ConstellationStarTracer::update() { trace(engine::Time::deltaTime()); }

void UI_ConstellationStarTracer::trace(float dt) {
    timer += dt * speed;
    engine::Transform* star = target.get();
    engine::Camera* ui = uiCamera.get();
    engine::Camera* game = gameCamera.get();
    engine::Transform* moved = mTrans.get();
    gui::UIPanel* panel = mPanel.get();
    if (!star || !ui || !game || !moved || !panel) return;
    engine::Vector3 v = game->worldToViewportPoint(star->position());
    gui::Corners corners = panel->worldCorners();
    float left = ui->worldToViewportPoint(corners[0]).x;
    float right = ui->worldToViewportPoint(corners[3]).x;
    // The share of the remaining way covered in this step. At speed 10 a frame of 0.02 s covers a
    // fifth, and the cap keeps a frame longer than 0.1 s from overshooting.
    float blend = std::min(dt * speed, 1.0f);
    if (inView(v, left, right, game->orthographic)) {
        engine::Vector3 w = ui->viewportToWorldPoint(v);
        if (engine::Transform* parent = moved->parent()) w = parent->inverseTransformPoint(w);
        w.z = 0;
        moved->setLocalPosition(glm::mix(moved->localPosition(), w, blend));
        if (mIsVisible == 0) timer = 0;  // back in view: the turn starts over
        // The timer runs at speed times real time, so with speed 10 and traceTime 1 the turn lasts
        // 0.1 s. After that the pointer sits exactly on the star.
        if (timer < traceTime) {
            float t = std::clamp(timer / traceTime, 0.0f, 1.0f);
            moved->setLocalRotation(engine::math::nlerp(moved->localRotation(), starTracerZ(-90), t));
        } else {
            moved->setLocalRotation(starTracerZ(-90));
            moved->setLocalPosition(w);
        }
        mIsVisible = 1;
        return;
    }
    engine::Transform* cam = game->transform();
    engine::Vector3 toStar = star->position() - cam->position();
    if (glm::length(toStar) > 0 && glm::dot(glm::normalize(toStar), cam->forward()) < 0) {
        // Behind the camera the projection comes out mirrored.
        v.x = -v.x;
        v.y = -v.y;
    }
    engine::Vector3 w = ui->viewportToWorldPoint(v);
    w.z = 0;
    float length = glm::length(w);
    // Keeps the direction only and sets the distance to half the panel's width. A zero vector has
    // no direction and would divide by zero, so it stays at the centre.
    w = length > 0 ? w / length * (panel->width() * 0.5f) : engine::Vector3(0, 0, 0);
    moved->setLocalPosition(glm::mix(moved->localPosition(), w, blend));
    // A star to the right gives 0 degrees, one above 90 and one below -90, the same turn as over a
    // star in view.
    float angle = std::atan2(w.y, w.x) * kStarTracerDegrees;
    moved->setLocalRotation(engine::math::nlerp(moved->localRotation(), starTracerZ(angle), blend));
    mIsVisible = 0;
}

void UI_ConstellationStarTracer::onDespawned() {
    // With the panel gone trace() returns early, so a new panel must be assigned before the tracer
    // is used again.
    mPanel.reset();
    if (auto* fx = gfx0085.get()) fx->despanwnFXImmediately();
    gfx0085.reset();
}

void UI_ConstellationStarTracer::buildTemplate(engine::GameObject* root) {
    auto* tracer = root->addComponent<UI_ConstellationStarTracer>();
    tracer->gfxContainer = engine::Ref<engine::GameObject>(engine::GameObject::create("GfxContainer", root->transform()));
}
