/*
 * Turns a frame's sampled touches and mouse state into calls on UICamera, picking the object under
 * a point by ray casts through the active UI cameras. install() hooks process() into the engine's
 * input phase; process() feeds the touches to handleTouch and then runs handleMouse, which wraps a
 * held or released button as a touch so that both share one move and release path. What must last
 * between frames sits in a single EventSystemState. For press, move and release the event camera
 * is set before UICamera is called, so that handlers asking for eventCamera() or screenToPlane()
 * meanwhile get the right one.
 */
#include "platform/gui/UIEventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIWidget.h"

namespace gui {

float UIEventSystem::doubleClickTime = 0.25f;

namespace {

// A lastClickTime of -1 means there is no click to pair with. mouseDown means a press was sent
// whose release is still owed.
struct EventSystemState {
    bool installed = false;
    engine::Ref<engine::Camera> eventCamera;
    std::map<int, engine::Ref<engine::Camera>> touchCameras;
    engine::Ref<engine::GameObject> lastClicked;
    double lastClickTime = -1;
    bool mouseDown = false;
    Vector2 lastMouse{-1, -1};
};

EventSystemState& eventSystemState() {
    static EventSystemState s;
    return s;
}

struct DrawKey {
    bool hasWidget = false;
    int panelDepth = 0;
    int widgetDepth = 0;
};

// A strict order: equal keys give false both ways. hasWidget is compared first because a key
// without a widget still holds depths of 0, which would otherwise beat a widget at depth -2. Panel
// depth outranks widget depth, so (3, 0) is above (1, 9).
bool above(const DrawKey& a, const DrawKey& b) {
    if (a.hasWidget != b.hasWidget) return a.hasWidget;
    if (a.panelDepth != b.panelDepth) return a.panelDepth > b.panelDepth;
    return a.widgetDepth > b.widgetDepth;
}

DrawKey keyOf(const UIWidget* w) {
    DrawKey k;
    if (!w) return k;
    k.hasWidget = true;
    UIPanel* p = w->panel();
    k.panelDepth = p ? p->depth() : 0;
    k.widgetDepth = w->depth();
    return k;
}

DrawKey drawKey(engine::GameObject* go) {
    // A widget on the object itself settles the key, even if a widget below it is drawn higher;
    // the children count only when it has none.
    if (auto* w = go->getComponent<UIWidget>()) return keyOf(w);
    DrawKey best;
    for (UIWidget* w : go->getComponentsInChildren<UIWidget>()) {
        DrawKey k = keyOf(w);
        if (!best.hasWidget || above(k, best)) best = k;
    }
    return best;
}

struct UiCam {
    UICamera* ui;
    engine::Camera* cam;
};

std::vector<UiCam> cameras() {
    std::vector<UiCam> out;
    for (UICamera* u : UICamera::list()) {
        if (!u || !u->isActiveAndEnabled()) continue;
        if (auto* c = u->getComponent<engine::Camera>())
            if (c->isActiveAndEnabled()) out.push_back({u, c});
    }
    // The sort is stable, so cameras of equal depth keep their order in UICamera::list().
    std::stable_sort(out.begin(), out.end(), [](const UiCam& a, const UiCam& b) { return a.cam->depth > b.cam->depth; });
    return out;
}

void handleTouch(const engine::Touch& t) {
    EventSystemState& s = eventSystemState();
    Vector2 pos = t.position;
    int id = t.fingerId;
    switch (t.phase) {
        case engine::TouchPhase::Began: {
            engine::Camera* cam = nullptr;
            engine::GameObject* hit = UIEventSystem::raycast(pos, nullptr, &cam);
            s.touchCameras[id] = cam;
            s.eventCamera = cam;
            UICamera::press(hit, pos, id, false);
            break;
        }
        case engine::TouchPhase::Moved:
        case engine::TouchPhase::Stationary: {
            MouseOrTouch* mt = UICamera::getTouch(id);
            // Without a touch record there is nothing to move. A resting finger is skipped too,
            // which saves its ray cast, unless its position differs from the recorded one.
            if (!mt || (t.phase == engine::TouchPhase::Stationary && mt->pos == pos)) break;
            s.eventCamera = s.touchCameras[id];
            engine::GameObject* over = UIEventSystem::raycast(pos);
            // When nothing is under the finger, current is cleared by hand after this call, on a
            // record looked up again since moveTouch may have changed it.
            UICamera::moveTouch(pos, id, over);
            if (!over)
                if (MouseOrTouch* again = UICamera::getTouch(id)) again->current = nullptr;
            break;
        }
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled: {
            MouseOrTouch* mt = UICamera::getTouch(id);
            if (!mt) break;
            s.eventCamera = s.touchCameras[id];
            if (mt->pos != pos) {
                engine::GameObject* over = UIEventSystem::raycast(pos);
                UICamera::moveTouch(pos, id, over);
                mt = UICamera::getTouch(id);
                if (mt && !over) mt->current = nullptr;
            }
            if (!mt) break;
            // Clearing current makes the comparison with pressed fail below, so a cancelled touch
            // is released without counting as a click.
            if (t.phase == engine::TouchPhase::Canceled) mt->current = nullptr;
            bool clicks = !mt->dragStarted && mt->pressed && mt->current.get() == mt->pressed.get();
            // Kept in a reference of its own, because the touch record is not read again once
            // release() has run.
            engine::Ref<engine::GameObject> clicked = mt->pressed;
            UICamera::release(id);
            s.touchCameras.erase(id);
            if (clicks && clicked) {
                double now = engine::Time::realtimeSinceStartup();
                if (s.lastClicked.get() == clicked.get() && s.lastClickTime >= 0 &&
                    now - s.lastClickTime <= UIEventSystem::doubleClickTime) {
                    // Forgetting the click stops a third one from pairing with the second. Clicks
                    // at 1.0, 1.2 and 1.3 s give one double click at 1.2 (0.2 <= 0.25), and the
                    // one at 1.3 starts a new pair.
                    s.lastClicked.reset();
                    s.lastClickTime = -1;
                    UICamera::notify(clicked.get(), [](UIEventHandler& h) { h.onDoubleClick(); });
                } else {
                    s.lastClicked = clicked;
                    s.lastClickTime = now;
                }
            }
            break;
        }
    }
}

void handleMouse() {
    EventSystemState& s = eventSystemState();
    if (!engine::Input::mousePresent()) return;
    Vector2 pos(engine::Input::mousePosition());
    bool held = engine::Input::getMouseButton(0);
    engine::Touch t;
    t.fingerId = UIEventSystem::kMouseId;
    t.position = pos;
    if (engine::Input::getMouseButtonDown(0)) {
        engine::Camera* cam = nullptr;
        engine::GameObject* hit = UIEventSystem::raycast(pos, nullptr, &cam);
        s.touchCameras[t.fingerId] = cam;
        s.eventCamera = cam;
        UICamera::press(hit, pos, t.fingerId, true);
        s.mouseDown = true;
    } else if (s.mouseDown && held) {
        // Sent as Moved even when the pointer rests, so an object that slides under a held button
        // is noticed; Stationary would be skipped.
        t.phase = engine::TouchPhase::Moved;
        handleTouch(t);
    }
    // Not an else branch: a button pressed and let go within one frame must get its release in the
    // same call as its press.
    if (s.mouseDown && !held) {
        t.phase = engine::TouchPhase::Ended;
        handleTouch(t);
        s.mouseDown = false;
    }
    if (!held && pos != s.lastMouse) UICamera::hover(UIEventSystem::raycast(pos));
    s.lastMouse = pos;
    Vector2 wheel = engine::Input::mouseScrollDelta();
    if (wheel.y != 0) {
        engine::GameObject* target = UICamera::hoveredObject();
        if (!target) target = UIEventSystem::raycast(pos);
        if (target) UICamera::scroll(target, wheel.y);
    }
}

}  // namespace

void UIEventSystem::install() {
    EventSystemState& s = eventSystemState();
    if (s.installed) return;
    s.installed = true;
    engine::Engine::addFrameHook(engine::FramePhase::Input, [] { UIEventSystem::process(); });
    engine::Engine::addResetHook([] { UIEventSystem::resetForTests(); });
}

bool UIEventSystem::installed() { return eventSystemState().installed; }

void UIEventSystem::process() {
    engine::Input::ensureSampled();
    if (cameras().empty()) return;
    auto touches = engine::Input::touches();
    for (const auto& t : touches) handleTouch(t);
    handleMouse();
}

engine::GameObject* UIEventSystem::raycast(Vector2 screenPos, engine::RaycastHit* hitOut, engine::Camera** cameraOut) {
    if (cameraOut) *cameraOut = nullptr;
    for (const UiCam& c : cameras()) {
        if (!c.cam->pixelRect().contains(screenPos)) continue;
        engine::Ray ray = c.cam->screenPointToRay(Vector3(screenPos, 0));
        float reach = c.cam->farClipPlane - c.cam->nearClipPlane;
        auto hits = engine::Physics::raycastAll(ray, reach, c.cam->cullingMask);
        const engine::RaycastHit* best = nullptr;
        DrawKey bestKey;
        for (const auto& h : hits) {
            engine::GameObject* go = h.gameObject();
            if (!go) continue;
            UIPanel* panel = UIPanel::find(go->transform());
            if (panel && panel->hasClipping() && !panel->isVisible(h.point)) continue;
            // A blocker with a hole where the touch lands is not hit there.
            if (auto* cut = go->getComponent<UICutOut>(); cut && cut->isActiveAndEnabled() && cut->letsThrough(h.point, screenPos))
                continue;
            DrawKey k = drawKey(go);
            // Hits come nearest first, so a tie keeps the nearer one.
            if (!best || above(k, bestKey)) {
                best = &h;
                bestKey = k;
            }
        }
        // The first camera with an accepted hit ends the search; one whose hits were all dropped
        // lets the next camera try.
        if (best) {
            if (hitOut) *hitOut = *best;
            if (cameraOut) *cameraOut = c.cam;
            return best->gameObject();
        }
    }
    return nullptr;
}

engine::Camera* UIEventSystem::eventCamera() {
    EventSystemState& s = eventSystemState();
    if (s.eventCamera) return s.eventCamera.get();
    auto cams = cameras();
    return cams.empty() ? nullptr : cams.front().cam;
}

bool UIEventSystem::screenToPlane(Vector2 screenPos, const engine::Transform* plane, Vector3& world) {
    engine::Camera* cam = eventCamera();
    if (!cam || !plane) return false;
    engine::Ray ray = cam->screenPointToRay(Vector3(screenPos, 0));
    Vector3 n = plane->rotation() * Vector3(0, 0, 1);
    float denom = glm::dot(n, ray.direction);
    // A ray almost parallel to the plane would divide by nearly zero; world is left untouched
    // then.
    if (std::fabs(denom) < 1e-8f) return false;
    // From origin (0, 0, -10) along (0, 0, 1) to a plane at z = 0, t is 10 / 1 = 10. A negative t
    // is accepted, giving a point behind the origin.
    float t = glm::dot(plane->position() - ray.origin, n) / denom;
    world = ray.getPoint(t);
    return true;
}

void UIEventSystem::resetForTests() {
    // installed is left as it is, so a later install() does not add the hooks a second time.
    EventSystemState& s = eventSystemState();
    s.eventCamera.reset();
    s.touchCameras.clear();
    s.lastClicked.reset();
    s.lastClickTime = -1;
    s.mouseDown = false;
    s.lastMouse = {-1, -1};
    doubleClickTime = 0.25f;
}

}  // namespace gui
