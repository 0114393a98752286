/*
 * Turns touches and the mouse into UI events and delivers them to the static slots and to the
 * UIEventHandler components on the object hit. The earliest enabled camera polls input in
 * update(), unless the event system is installed, and passes it with raycast results to press(),
 * moveTouch(), release() and hover(). The static methods can also be called directly, as click()
 * and drag() do. They all share one CameraState, where a touch lives from press() to release().
 * For each event the static slot runs first, then the object's components.
 */
#include "platform/gui/UICamera.h"

#include <algorithm>
#include <map>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIWidget.h"

namespace gui {

UICamera::VoidDelegate UICamera::onClick;
UICamera::VoidDelegate UICamera::onDragStart;
UICamera::VoidDelegate UICamera::onDragEnd;
UICamera::BoolDelegate UICamera::onPress;
UICamera::BoolDelegate UICamera::onHover;
UICamera::BoolDelegate UICamera::onSelect;
UICamera::VectorDelegate UICamera::onDrag;
// Screen distance a touch must exceed before it becomes a drag; resetForTests() restores the same
// value.
float UICamera::dragThreshold = 10;
engine::Ref<engine::GameObject> UICamera::fallThrough;

namespace {
// State shared by all cameras. Objects are held by Ref and not by plain pointer because handlers
// may destroy them between events.
struct CameraState {
    std::vector<engine::Ref<UICamera>> cameras;
    std::map<int, MouseOrTouch> touches;  // active (pressed) touches
    MouseOrTouch* current = nullptr;
    // -1 means no touch, but processInput() also uses it as the mouse's id, so `current` is what
    // tells the two apart.
    int currentId = -1;
    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::GameObject> hovered;
    Vector2 lastPosition{0, 0};
};
CameraState& cameraState() {
    static CameraState s;
    // A static initializer runs once, so the reset hook is registered a single time however often
    // this is called.
    static bool hooked = (engine::Engine::addResetHook([] { UICamera::resetForTests(); }), true);
    (void)hooked;
    return s;
}

// Sets the touch as current for the duration of a delivery.
struct CurrentTouch {
    // The previous touch is kept so that deliveries can nest: a handler that presses another
    // object gets its own touch back as current afterwards.
    MouseOrTouch* saved;
    int savedId;
    explicit CurrentTouch(MouseOrTouch* t) : saved(cameraState().current), savedId(cameraState().currentId) {
        cameraState().current = t;
        cameraState().currentId = t ? t->id : -1;
    }
    ~CurrentTouch() {
        cameraState().current = saved;
        cameraState().currentId = savedId;
    }
};

template <typename F, typename... A>
void callSlot(const F& slot, A... args) {
    // An unset slot is skipped, so callers need no check of their own.
    if (!slot) return;
    auto copy = slot;  // the slot may be reassigned while it runs
    engine::Engine::guarded("UI event handler", [&] { copy(args...); });
}

// Registers the reset hook when the program starts, before any test sets a slot.
[[maybe_unused]] const bool kCameraResetHooked = (cameraState(), true);

bool accepts(bool isMouse) {
    auto cams = UICamera::list();
    // Without any camera all input is accepted, so press() works on objects alone.
    if (cams.empty()) return true;
    // One camera that takes this kind of input is enough.
    return std::any_of(cams.begin(), cams.end(), [isMouse](UICamera* c) { return isMouse ? c->useMouse : c->useTouch; });
}
}  // namespace

engine::GameObject* UICamera::selectedObject() { return cameraState().selected.get(); }

void UICamera::setSelectedObject(engine::GameObject* go) {
    auto& s = cameraState();
    if (s.selected.get() == go) return;
    engine::GameObject* old = s.selected.get();
    // Stored before the calls, so a handler that reads selectedObject() already sees the new
    // selection.
    s.selected = go;
    if (old) {
        callSlot(onSelect, old, false);
        notify(old, [](UIEventHandler& h) { h.onSelect(false); });
    }
    // The deselect handlers ran in between; an emptied selection reference means there is nothing
    // left to notify.
    if (go && s.selected) {
        callSlot(onSelect, go, true);
        notify(go, [](UIEventHandler& h) { h.onSelect(true); });
    }
}

engine::GameObject* UICamera::hoveredObject() { return cameraState().hovered.get(); }
MouseOrTouch* UICamera::currentTouch() { return cameraState().current; }
int UICamera::currentTouchID() { return cameraState().currentId; }

// Null for an id that is not pressed. The pointer leads into the touch map and is valid until that
// touch is released.
MouseOrTouch* UICamera::getTouch(int id) {
    auto& t = cameraState().touches;
    auto it = t.find(id);
    return it == t.end() ? nullptr : &it->second;
}

UICamera* UICamera::currentCamera() { return first(); }
Vector2 UICamera::lastEventPosition() { return cameraState().lastPosition; }
int UICamera::touchCount() { return int(cameraState().touches.size()); }

// True once a touch has passed the drag threshold, not merely when one is down.
bool UICamera::isDragging() {
    for (auto& [id, t] : cameraState().touches)
        if (t.dragStarted) return true;
    return false;
}

bool UICamera::isPressed(engine::GameObject* go) {
    if (!go) return false;
    for (auto& [id, t] : cameraState().touches)
        if (t.pressed.get() == go) return true;
    return false;
}

bool UICamera::isOverUI() {
    // The fall-through object receives input that hit nothing else, so it does not count as UI.
    auto over = [](engine::GameObject* g) { return g && g != fallThrough.get(); };
    for (auto& [id, t] : cameraState().touches)
        if (over(t.current.get())) return true;
    return over(cameraState().hovered.get());
}

// Delivers to the handlers on this very object; parents are not notified. Inactive or destroyed
// objects get nothing.
void UICamera::notify(engine::GameObject* go, const std::function<void(UIEventHandler&)>& fn) {
    if (!go || !go->isAlive() || !go->activeInHierarchy()) return;
    // Collected before any call, because a handler may add or remove components while the loop
    // runs.
    std::vector<engine::Ref<engine::Component>> targets;
    for (engine::Component* c : go->components())
        if (c->isAlive() && dynamic_cast<UIEventHandler*>(c)) targets.emplace_back(c);
    for (auto& r : targets) {
        engine::Component* c = r.get();
        // Checked again just before its turn, since an earlier handler may have destroyed or
        // disabled this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        auto* h = dynamic_cast<UIEventHandler*>(c);
        engine::Engine::guarded("UI event handler", [&] { fn(*h); });
    }
}

void UICamera::press(engine::GameObject* go, Vector2 screenPos, int touchId, bool isMouse) {
    if (!accepts(isMouse)) return;
    auto& s = cameraState();
    // A repeated press with an id still down ends the old touch first, so its object gets its
    // release events before the new press starts.
    if (s.touches.count(touchId)) release(touchId);
    // A map reference stays valid when handlers add or release touches with other ids.
    MouseOrTouch& t = s.touches[touchId];
    t = MouseOrTouch{};
    t.id = touchId;
    t.isMouse = isMouse;
    t.pos = t.lastPos = screenPos;
    // A press that hits nothing goes to the fall-through object, if one is set.
    engine::GameObject* target = go ? go : fallThrough.get();
    t.current = target;
    t.pressed = target;
    t.pressTime = float(engine::Time::realtimeSinceStartup());
    s.lastPosition = screenPos;
    CurrentTouch scope(&t);
    // Selection changes before onPress is sent. A press on nothing clears it.
    setSelectedObject(target);
    if (target) {
        callSlot(onPress, target, true);
        notify(target, [](UIEventHandler& h) { h.onPress(true); });
    }
}

void UICamera::moveTouch(Vector2 screenPos, int touchId, engine::GameObject* over) {
    MouseOrTouch* t = getTouch(touchId);
    // A move without a press is ignored.
    if (!t) return;
    t->lastPos = t->pos;
    t->pos = screenPos;
    t->delta = t->pos - t->lastPos;
    // A vector sum, so back-and-forth movement cancels out: +8 then -8 gives 0 and no drag, while
    // +8 twice gives 16 and passes a threshold of 10.
    t->totalDelta += t->delta;
    // A null `over` leaves the last known object in place.
    if (over) t->current = over;
    cameraState().lastPosition = screenPos;
    CurrentTouch scope(t);
    engine::GameObject* pressed = t->pressed.get();
    // The comparison is strict: a total of exactly 10 is not yet a drag.
    if (!t->dragStarted && pressed && glm::length(t->totalDelta) > dragThreshold) {
        t->dragStarted = true;
        t->dragged = pressed;
        callSlot(onDragStart, pressed);
        notify(pressed, [](UIEventHandler& h) { h.onDragStart(); });
    }
    // Also runs for the move that started the drag, so onDragStart is followed at once by an
    // onDrag with that move's delta. The Ref is read again because a start handler may have
    // destroyed the object.
    if (t->dragStarted) {
        if (engine::GameObject* d = t->dragged.get()) {
            Vector2 delta = t->delta;
            callSlot(onDrag, d, delta);
            notify(d, [delta](UIEventHandler& h) { h.onDrag(delta); });
        }
    }
}

// Ends a touch in a fixed order: onDragEnd if it was dragging, then onPress(false), then either a
// click or a drop. An unknown id does nothing.
void UICamera::release(int touchId) {
    auto& s = cameraState();
    auto it = s.touches.find(touchId);
    if (it == s.touches.end()) return;
    MouseOrTouch t = it->second;  // a copy: handlers may press again
    // Erased before the handlers run, so touchCount() and isPressed() no longer include this touch
    // while they do.
    s.touches.erase(it);
    CurrentTouch scope(&t);
    if (t.dragStarted) {
        if (engine::GameObject* d = t.dragged.get()) {
            callSlot(onDragEnd, d);
            notify(d, [](UIEventHandler& h) { h.onDragEnd(); });
        }
    }
    engine::GameObject* pressed = t.pressed.get();
    if (pressed) {
        callSlot(onPress, pressed, false);
        notify(pressed, [](UIEventHandler& h) { h.onPress(false); });
    }
    // Read again, since the handlers above may have destroyed the object, in which case no click
    // follows.
    pressed = t.pressed.get();
    if (!t.dragStarted) {
        // A click needs the touch to end over the object it started on, without having become a
        // drag.
        if (pressed && t.current.get() == pressed) {
            callSlot(onClick, pressed);
            notify(pressed, [](UIEventHandler& h) { h.onClick(); });
        }
    } else if (engine::GameObject* over = t.current.get()) {
        // Null if the dragged object was destroyed during the drag; the drop is still delivered.
        engine::GameObject* dragged = t.dragged.get();
        notify(over, [dragged](UIEventHandler& h) { h.onDrop(dragged); });
    }
}

void UICamera::click(engine::GameObject* go, Vector2 screenPos) {
    press(go, screenPos);
    release();
}

void UICamera::drag(engine::GameObject* go, Vector2 from, Vector2 to, int steps) {
    press(go, from);
    // At least one step, which also keeps the division below away from zero.
    steps = std::max(1, steps);
    // From 0 to 100 in 4 steps the touch visits 25, 50, 75 and 100, so the last move lands on
    // `to`.
    for (int i = 1; i <= steps; ++i) moveTouch(from + (to - from) * (float(i) / float(steps)));
    release();
}

void UICamera::hover(engine::GameObject* go) {
    auto& s = cameraState();
    // Repeated calls for the same object are ignored, so hovering sends one event on entry and one
    // on exit.
    if (s.hovered.get() == go) return;
    if (engine::GameObject* old = s.hovered.get()) {
        callSlot(onHover, old, false);
        notify(old, [](UIEventHandler& h) { h.onHover(false); });
    }
    s.hovered = go;
    if (go) {
        callSlot(onHover, go, true);
        notify(go, [](UIEventHandler& h) { h.onHover(true); });
    }
}

void UICamera::scroll(engine::GameObject* go, float delta) {
    notify(go, [delta](UIEventHandler& h) { h.onScroll(delta); });
}

void UICamera::key(engine::GameObject* go, int keyCode) {
    notify(go, [keyCode](UIEventHandler& h) { h.onKey(keyCode); });
}

std::vector<UICamera*> UICamera::list() {
    auto& v = cameraState().cameras;
    // Drops references to destroyed cameras, so the returned pointers are not null.
    v.erase(std::remove_if(v.begin(), v.end(), [](const engine::Ref<UICamera>& c) { return !c; }), v.end());
    std::vector<UICamera*> out;
    for (auto& c : v) out.push_back(c.get());
    return out;
}

// Cameras are appended as they are enabled, so the front one is the earliest still enabled.
UICamera* UICamera::first() {
    auto l = list();
    return l.empty() ? nullptr : l.front();
}

// Slots and touches are static and would otherwise carry over from one test to the next.
void UICamera::resetForTests() {
    auto& s = cameraState();
    s.cameras.clear();
    s.touches.clear();
    s.current = nullptr;
    s.currentId = -1;
    s.selected.reset();
    s.hovered.reset();
    s.lastPosition = {0, 0};
    onClick = nullptr;
    onDragStart = nullptr;
    onDragEnd = nullptr;
    onPress = nullptr;
    onHover = nullptr;
    onSelect = nullptr;
    onDrag = nullptr;
    dragThreshold = 10;
    fallThrough.reset();
}

// Picks the object drawn on top under a screen point, or the fall-through object when nothing is
// hit or the object has no active engine camera.
engine::GameObject* UICamera::raycast(Vector2 screenPos) const {
    auto* cam = gameObject()->getComponent<engine::Camera>();
    if (!cam || !cam->isActiveAndEnabled()) return fallThrough.get();
    engine::Ray ray = cam->screenPointToRay(engine::Vector3(screenPos, 0));
    auto hits = engine::Physics::raycastAll(ray, cam->farClipPlane, cam->cullingMask);
    engine::GameObject* best = nullptr;
    int bestPanel = 0, bestDepth = 0;
    for (auto& h : hits) {  // nearest first: a later hit must be drawn strictly above
        engine::GameObject* go = h.gameObject();
        if (!go) continue;
        // A blocker with a hole where the touch lands is not hit there.
        if (auto* cut = go->getComponent<UICutOut>(); cut && cut->isActiveAndEnabled() && cut->letsThrough(h.point, screenPos))
            continue;
        // Objects without a widget, and widgets without a panel, rank at panel depth 0.
        int panelDepth = 0, depth = 0;
        if (auto* w = go->getComponent<UIWidget>()) {
            depth = w->depth();
            if (UIPanel* p = w->panel()) panelDepth = p->depth();
        }
        // Panel depth decides before widget depth: a widget of depth 0 in a panel of depth 2 beats
        // one of depth 50 in a panel of depth 1. On a full tie the nearer hit stays.
        if (!best || panelDepth > bestPanel || (panelDepth == bestPanel && depth > bestDepth)) {
            best = go;
            bestPanel = panelDepth;
            bestDepth = depth;
        }
    }
    return best ? best : fallThrough.get();
}

// Reads the frame's touches and then the mouse. Each position is raycast first, so the delivery
// methods receive an object and not just a point.
void UICamera::processInput() {
    if (useTouch)
        for (const engine::Touch& t : engine::Input::touches()) {
            switch (t.phase) {
                case engine::TouchPhase::Began: press(raycast(t.position), t.position, t.fingerId); break;
                case engine::TouchPhase::Moved: moveTouch(t.position, t.fingerId, raycast(t.position)); break;
                case engine::TouchPhase::Stationary: break;
                case engine::TouchPhase::Ended:
                case engine::TouchPhase::Canceled:
                    if (MouseOrTouch* mt = getTouch(t.fingerId)) {
                        // A cancelled touch is over nothing: it neither clicks nor drops.
                        engine::GameObject* over =
                            t.phase == engine::TouchPhase::Ended ? raycast(t.position) : nullptr;
                        // release() compares the current object with the pressed one, so it has to
                        // be brought up to date before that call.
                        if (over)
                            mt->current = over;
                        else
                            mt->current.reset();
                    }
                    release(t.fingerId);
                    break;
            }
        }
    if (useMouse && engine::Input::mousePresent()) {
        Vector2 pos(engine::Input::mousePosition());
        if (engine::Input::getMouseButtonDown(0)) {
            press(raycast(pos), pos, -1, true);
        } else if (engine::Input::getMouseButton(0)) {
            // A held mouse sends moves only when its position changes, so resting it produces no
            // zero drags.
            if (MouseOrTouch* mt = getTouch(-1); mt && mt->pos != pos) moveTouch(pos, -1, raycast(pos));
        } else if (engine::Input::getMouseButtonUp(0)) {
            if (MouseOrTouch* mt = getTouch(-1)) {
                // As with an ended touch, letting go over nothing clears the object, so no click
                // or drop follows.
                if (engine::GameObject* over = raycast(pos))
                    mt->current = over;
                else
                    mt->current.reset();
            }
            release(-1);
        } else {
            // Hover is updated just while the button is idle; during a press the hovered object
            // stays as it was.
            hover(raycast(pos));
        }
    }
}

void UICamera::update() {
    // The fuller event system, once installed, feeds the UI itself; feeding it here too
    // would deliver every touch twice.
    if (first() == this && !UIEventSystem::installed()) processInput();
}

void UICamera::onEnable() {
    // Called for its side effect of removing dead references before the new one is added.
    list();
    cameraState().cameras.push_back(this);
}

void UICamera::onDisable() {
    auto& v = cameraState().cameras;
    // Removes this camera and any dead references in one pass; the next camera in the list then
    // becomes the one that reads input.
    v.erase(std::remove_if(v.begin(), v.end(), [this](const engine::Ref<UICamera>& c) { return !c || c.get() == this; }),
            v.end());
}

}  // namespace gui
