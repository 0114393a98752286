#pragma once
// The UI's input state and event delivery. Touches are injected (by the input layer or
// by tests) with press / moveTouch / release naming the object under the touch; the
// UI then raises, in this order:
//   press    the object becomes selected (onSelect false to the old one, true to the new);
//            onPress(true) on it;
//   move     the touch's delta and totalDelta grow; once |totalDelta| exceeds
//            dragThreshold (screen pixels) the drag starts: the global onDragStart slot,
//            then onDragStart on the pressed object; while dragging, onDrag(delta);
//   release  a started drag gets onDragEnd on the dragged object; onPress(false) on the
//            pressed object; then, without a drag and when the touch is still over the
//            pressed object, the global onClick slot and onClick on the object; after
//            a drag, onDrop(dragged) on the object under the touch.
// The global slots are single settable functions: assigning one replaces the previous
// handler. They are called before the object's own handlers.
//
// The engine's input reaches the UI through the first enabled UI camera: each frame
// it takes engine::Input's touches (and mouse button 0, as touch id -1) and finds the
// object under each through a ray cast from the engine::Camera on its own object,
// limited to that camera's culling mask. Among the hits, the object whose widget is
// drawn on top (panel depth, then widget depth) wins, then the nearest; no hit means
// the fall-through object. Began presses, Moved moves, Ended releases; Canceled
// releases without a click or a drop.
//
// While an event is delivered, currentTouch() is its touch; outside delivery it is none.
// Touches are refused while UI cameras exist and none of them takes touches (useTouch;
// useMouse for mouse events).
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/gui/UIEventHandler.h"
#include "platform/gui/UIRect.h"

namespace gui {

struct MouseOrTouch {
    int id = 0;
    bool isMouse = false;
    Vector2 pos{0, 0};
    Vector2 lastPos{0, 0};
    Vector2 delta{0, 0};
    Vector2 totalDelta{0, 0};
    engine::Ref<engine::GameObject> current;  // under the touch
    engine::Ref<engine::GameObject> pressed;
    engine::Ref<engine::GameObject> dragged;
    bool dragStarted = false;
    float pressTime = 0;  // real time of the press
};

class UICamera : public engine::Behaviour {
public:
    using VoidDelegate = std::function<void(engine::GameObject*)>;
    using BoolDelegate = std::function<void(engine::GameObject*, bool)>;
    using VectorDelegate = std::function<void(engine::GameObject*, Vector2)>;

    bool useMouse = true;
    bool useTouch = true;
    bool useKeyboard = true;
    bool useController = true;

    // Global single slots.
    static VoidDelegate onClick;
    static VoidDelegate onDragStart;
    static VoidDelegate onDragEnd;
    static BoolDelegate onPress;
    static BoolDelegate onHover;
    static BoolDelegate onSelect;
    static VectorDelegate onDrag;

    static float dragThreshold;  // screen pixels, default 10
    // Where touches over nothing go (none by default).
    static engine::Ref<engine::GameObject> fallThrough;

    static engine::GameObject* selectedObject();
    static void setSelectedObject(engine::GameObject* go);
    static engine::GameObject* hoveredObject();
    static MouseOrTouch* currentTouch();
    static int currentTouchID();
    static MouseOrTouch* getTouch(int id);  // an active touch, none when not pressed
    static UICamera* currentCamera();
    static Vector2 lastEventPosition();
    static int touchCount();
    static bool touchInProgress() { return touchCount() > 0; }
    static bool isDragging();
    static bool isPressed(engine::GameObject* go);
    // A touch or the hover is over a UI object (not the fall-through).
    static bool isOverUI();

    // Injection.
    static void press(engine::GameObject* go, Vector2 screenPos = {0, 0}, int touchId = 0, bool isMouse = false);
    // Moves an active touch; `over` (when given) is the object now under it.
    static void moveTouch(Vector2 screenPos, int touchId = 0, engine::GameObject* over = nullptr);
    static void release(int touchId = 0);
    static void click(engine::GameObject* go, Vector2 screenPos = {0, 0});
    // Press on go at from, move in `steps` equal moves to to, release.
    static void drag(engine::GameObject* go, Vector2 from, Vector2 to, int steps = 4);
    static void hover(engine::GameObject* go);
    static void scroll(engine::GameObject* go, float delta);
    static void key(engine::GameObject* go, int keyCode);
    // Calls fn on every handler component of go (live, active and enabled).
    static void notify(engine::GameObject* go, const std::function<void(UIEventHandler&)>& fn);

    static std::vector<UICamera*> list();
    static UICamera* first();
    static void resetForTests();

    // The object under a screen point for this camera (none without an engine camera).
    engine::GameObject* raycast(Vector2 screenPos) const;
    // Feeds engine::Input's touches and mouse to the UI (run by the first UI camera's
    // update; public for tests and custom loops).
    void processInput();

    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace gui
