#include "platform/gui/UIFollowTarget.h"

#include <cmath>

#include "platform/engine/GameObject.h"

namespace gui {

void UIFollowTarget::findCameras() {
    if (!gameCamera && target) gameCamera = engine::Camera::findForLayer(target->gameObject()->layer());
    if (!uiCamera) uiCamera = engine::Camera::findForLayer(gameObject()->layer());
}

bool UIFollowTarget::targetInView() const {
    engine::Camera* gc = gameCamera.get();
    engine::Transform* t = target.get();
    if (!gc || !t) return false;
    Vector3 v = gc->worldToViewportPoint(t->position());
    return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
}

void UIFollowTarget::start() { findCameras(); }

void UIFollowTarget::setVisible(bool v) {
    int now = v ? 1 : 0;
    if (now == visible_) return;
    visible_ = now;
    if (disableIfInvisible)
        for (engine::Transform* c : transform()->children()) c->gameObject()->setActive(v);
    onChange.invoke(v);
}

void UIFollowTarget::lateUpdate() {
    if (!target) {
        if (destroyWithTarget) engine::destroy(gameObject());
        return;
    }
    findCameras();
    engine::Camera* gc = gameCamera.get();
    engine::Camera* uc = uiCamera.get();
    if (!gc || !uc) return;
    Vector3 v = gc->worldToViewportPoint(target->position());
    bool visible = v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
    if (visible || !disableIfInvisible) {
        engine::Transform* t = transform();
        // Keep the UI object's own distance from the UI camera.
        float depth = uc->worldToViewportPoint(t->position()).z;
        t->setPosition(uc->viewportToWorldPoint(Vector3(v.x, v.y, depth)));
        Vector3 local = t->localPosition();
        t->setLocalPosition(Vector3(std::round(local.x), std::round(local.y), 0));
    }
    setVisible(visible);
}

}  // namespace gui
