/*
 * Turns injected input events into a per-frame snapshot of touches, keys, mouse and typed text.
 * The inject calls fill a queue that holds one batch per coming frame; sample() takes the front
 * batch, applies it to the shared InputState and rebuilds what the getters return. ensureSampled()
 * runs from a hook in the engine's input phase and does nothing if the current frame was sampled,
 * so other code in that phase may call it early. The getters do not sample by themselves; they
 * show the last sample taken. The mutex covers the queue and not the snapshot, so sampling,
 * reading and resetting belong on one thread.
 */
#include "platform/engine/Input.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {

// One flat record for every kind of event. An inject call sets just the fields its kind needs and
// leaves the rest at their defaults, so read a field only after checking kind.
struct InputEvent {
    enum class Kind { Touch, KeyDown, KeyUp, Text, MouseMove, MouseButton, Scroll };
    explicit InputEvent(Kind k) : kind(k) {}
    Kind kind;
    TouchPhase phase = TouchPhase::Began;
    // For Scroll this holds the scroll delta, not a place on the screen.
    Vector2 position{0, 0};
    int fingerId = 0;
    KeyCode key = KeyCode::None;
    int button = 0;
    bool down = false;
    std::string text;
};

struct FingerState {
    Touch touch;
    // Unscaled time of the latest sample that had an event for this finger. Once the touch has
    // ended it is the end time, which the multi-tap check measures from.
    double lastChange = 0;
    uint64_t order = 0;  // when it went down
};

struct InputState {
    std::mutex m;  // guards the queue only: events may be injected from any thread
    std::deque<std::vector<InputEvent>> queue;  // queue[0] shows at the next sample

    std::vector<Touch> touches;
    std::map<int, FingerState> fingers;  // fingers down (or ending this frame)
    // held carries over from sample to sample; down and up are emptied at the start of each one.
    std::set<KeyCode> held, down, up;
    std::string typed;
    Vector3 mouse{0, 0, 0};
    bool mousePresent = false;
    bool buttons[3] = {false, false, false};
    bool buttonsDown[3] = {false, false, false};
    bool buttonsUp[3] = {false, false, false};
    Vector2 scroll{0, 0};
    // Not set back by clearState: touches are sorted by comparing these numbers, so they need to
    // grow but not to start at 0.
    uint64_t nextOrder = 0;
    int64_t sampledFrame = -1;
    struct LastTap {
        double time;
        Vector2 position;
        int count;
    };
    std::map<int, LastTap> lastTaps;  // per finger: its last touch that ended
    bool installed = false;
};

InputState& inputState() {
    static InputState s;
    return s;
}

// Leaves installed set, so the hooks are not registered a second time after a reset. The lock is
// held for the queue alone; the other fields are unguarded.
void clearState(InputState& s) {
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.queue.clear();
    }
    s.touches.clear();
    s.fingers.clear();
    s.held.clear();
    s.down.clear();
    s.up.clear();
    s.typed.clear();
    s.mouse = {0, 0, 0};
    s.mousePresent = false;
    for (int i = 0; i < 3; ++i) s.buttons[i] = s.buttonsDown[i] = s.buttonsUp[i] = false;
    s.scroll = {0, 0};
    // Forgets the sampled frame, so a sample taken before the reset does not make the next
    // ensureSampled() skip.
    s.sampledFrame = -1;
    s.lastTaps.clear();
}

// Registers the hooks on first use; enqueue, sample and ensureSampled all call it, so no separate
// setup call is needed.
void install() {
    InputState& s = inputState();
    if (s.installed) return;
    s.installed = true;
    // Goes through ensureSampled and not sample: if another hook of this phase has sampled
    // already, a plain sample would use up the next frame's batch too.
    Engine::addFrameHook(FramePhase::Input, [] { Input::ensureSampled(); });
    Engine::addResetHook([] { clearState(inputState()); });
}

// Puts the event into the batch shown afterFrames samples after the next one; a negative delay
// counts as 0. Missing batches before it are created empty, and each still takes up one sample.
// With an empty queue and afterFrames 3, four batches are made and the event goes into the fourth.
void enqueue(int afterFrames, InputEvent e) {
    install();
    InputState& s = inputState();
    if (afterFrames < 0) afterFrames = 0;
    std::lock_guard<std::mutex> lock(s.m);
    while (static_cast<int>(s.queue.size()) <= afterFrames) s.queue.emplace_back();
    s.queue[afterFrames].push_back(std::move(e));
}

bool validButton(int button) { return button >= 0 && button < 3; }

// Returns false when the event must wait for the next frame (a finger that ended this
// frame goes down again only after its end was seen).
bool applyTouch(InputState& s, const InputEvent& e, double now, std::set<int>& changed) {
    // Still points at the finger's state from earlier frames or earlier events of this one.
    // Touches that ended in the previous sample were erased before any event is applied, so ending
    // means ended in this sample.
    auto it = s.fingers.find(e.fingerId);
    bool ending = it != s.fingers.end() &&
                  (it->second.touch.phase == TouchPhase::Ended || it->second.touch.phase == TouchPhase::Canceled);
    if (e.phase == TouchPhase::Began) {
        if (ending) return false;
        if (it != s.fingers.end()) {
            Log::warning("Input: touch " + std::to_string(e.fingerId) + " began while it is already down; ignored");
            return true;
        }
        // A fresh state: delta and deltaTime are 0 and tapCount is 1 unless the check below raises
        // it.
        FingerState f;
        f.touch.fingerId = e.fingerId;
        f.touch.position = f.touch.rawPosition = e.position;
        f.touch.phase = TouchPhase::Began;
        f.lastChange = now;
        f.order = s.nextOrder++;
        // Both limits are inclusive, and the small slack absorbs rounding in the time difference.
        // The count builds on the stored one, so a third quick tap at the same place gets 2 + 1 =
        // 3.
        auto last = s.lastTaps.find(e.fingerId);
        if (last != s.lastTaps.end() && now - last->second.time <= Input::kMultiTapSeconds + 1e-6 &&
            glm::length(e.position - last->second.position) <= Input::kMultiTapPixels)
            f.touch.tapCount = last->second.count + 1;
        s.fingers[e.fingerId] = f;
        changed.insert(e.fingerId);
        return true;
    }
    if (it == s.fingers.end() || ending) {
        Log::warning(std::string("Input: touch ") + std::to_string(e.fingerId) + " " + touchPhaseName(e.phase) +
                     " without a touch down; ignored");
        return true;
    }
    FingerState& f = it->second;
    // Tells a touch that began in this sample from one that still carries Began from the previous
    // sample: the latter is not in changed yet, so its first Moved may replace the phase.
    bool first = !changed.count(e.fingerId);
    Vector2 delta = e.position - f.touch.position;
    // The first event replaces last frame's delta, later ones add to it. From (0, 0), moves to
    // (10, 0) and (15, 5) give (10, 0) + (5, 5) = (15, 5).
    f.touch.deltaPosition = first ? delta : f.touch.deltaPosition + delta;
    f.touch.position = e.position;
    // A touch that began this frame keeps Began until it ends: the begin must be seen.
    if (!(f.touch.phase == TouchPhase::Began && !first && (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary)))
        f.touch.phase = e.phase;
    // Events of one sample share the same now, so computing this again for a second event would
    // overwrite the real interval with 0.
    if (first) {
        f.touch.deltaTime = static_cast<float>(now - f.lastChange);
        f.lastChange = now;
    }
    changed.insert(e.fingerId);
    return true;
}

}  // namespace

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    // Reached for a value outside the enum, such as one cast from an integer.
    return "?";
}

void Input::ensureSampled() {
    install();
    if (inputState().sampledFrame == Time::frameCount()) return;
    sample();
}

// Takes one batch on every call, even twice in the same frame. The steps depend on their order:
// drop finished touches, clear the one-frame flags, apply events, mark untouched fingers
// Stationary, then rebuild the touch list.
void Input::sample() {
    install();
    InputState& s = inputState();
    s.sampledFrame = Time::frameCount();
    std::vector<InputEvent> events;
    {
        // Moves the batch out and releases the lock before applying it, so injecting threads do
        // not wait. The lock must be free again by the time deferred events are put back, as
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(s.m);
        if (!s.queue.empty()) {
            events = std::move(s.queue.front());
            s.queue.pop_front();
        }
    }
    double now = Time::unscaledTime();

    // Last frame's ends are gone; the rest stand still unless an event moves them.
    for (auto it = s.fingers.begin(); it != s.fingers.end();) {
        // Runs before the events so that a finger whose end was already shown can go down again in
        // this sample. An ended touch is remembered for the multi-tap check; a canceled one wipes
        // that memory, so the next touch counts from 1.
        TouchPhase p = it->second.touch.phase;
        if (p == TouchPhase::Ended || p == TouchPhase::Canceled) {
            if (p == TouchPhase::Ended)
                s.lastTaps[it->first] = {it->second.lastChange, it->second.touch.position, it->second.touch.tapCount};
            else
                s.lastTaps.erase(it->first);
            it = s.fingers.erase(it);
        } else {
            ++it;
        }
    }
    s.down.clear();
    s.up.clear();
    s.typed.clear();
    s.scroll = {0, 0};
    for (int i = 0; i < 3; ++i) s.buttonsDown[i] = s.buttonsUp[i] = false;

    std::set<int> changed;
    std::vector<InputEvent> deferred;
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                // Once one touch event has to wait, all later touch events of the batch wait as
                // well, whatever their finger, which keeps their order. Keys, text and mouse
                // events are still applied now.
                if (!deferred.empty() || !applyTouch(s, e, now, changed)) deferred.push_back(e);
                break;
            case InputEvent::Kind::KeyDown:
                // A repeated KeyDown for a held key is not a new press. A press and release in one
                // batch set both down and up but leave held without the key, so getKeyDown is true
                // while getKey is false.
                if (!s.held.count(e.key)) s.down.insert(e.key);
                s.held.insert(e.key);
                break;
            case InputEvent::Kind::KeyUp:
                if (s.held.erase(e.key)) s.up.insert(e.key);
                break;
            case InputEvent::Kind::Text: s.typed += e.text; break;
            case InputEvent::Kind::MouseMove:
                s.mouse = Vector3(e.position, 0);
                s.mousePresent = true;
                break;
            case InputEvent::Kind::MouseButton:
                s.mouse = Vector3(e.position, 0);
                s.mousePresent = true;
                // Compares with the old state, so this must come before buttons is updated. The
                // index needs no check here because injectMouseButton refuses other numbers.
                if (e.down && !s.buttons[e.button]) s.buttonsDown[e.button] = true;
                if (!e.down && s.buttons[e.button]) s.buttonsUp[e.button] = true;
                s.buttons[e.button] = e.down;
                break;
            case InputEvent::Kind::Scroll: s.scroll += e.position; break;
        }
    }
    if (!deferred.empty()) {
        std::lock_guard<std::mutex> lock(s.m);
        // Deferred events go ahead of those already planned for the next frame, since they were
        // due earlier. With no batch left, one is added, so pendingFrames() becomes 1.
        if (s.queue.empty()) s.queue.emplace_back();
        auto& next = s.queue.front();
        next.insert(next.begin(), deferred.begin(), deferred.end());
    }
    // Fingers without an event lose last frame's delta, which would otherwise be reported again.
    // Their deltaTime keeps its value.
    for (auto& [id, f] : s.fingers)
        if (!changed.count(id)) {
            f.touch.phase = TouchPhase::Stationary;
            f.touch.deltaPosition = {0, 0};
        }

    // Platform order: the order in which fingers went down.
    s.touches.clear();
    // The map runs by finger id, hence the sort by order. The pointers stay valid because the map
    // is not changed before the touches are copied out.
    std::vector<const FingerState*> order;
    for (auto& [id, f] : s.fingers) order.push_back(&f);
    std::sort(order.begin(), order.end(), [](const FingerState* a, const FingerState* b) { return a->order < b->order; });
    for (const FingerState* f : order) s.touches.push_back(f->touch);
}

int Input::touchCount() { return static_cast<int>(inputState().touches.size()); }

Touch Input::getTouch(int index) {
    auto& t = inputState().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) {
        Log::error("Input.getTouch: index " + std::to_string(index) + " out of range (" + std::to_string(t.size()) +
                   " touches)");
        return Touch{};
    }
    return t[static_cast<size_t>(index)];
}

// Refers to the live list, which the next sample or reset rebuilds or empties; copy it to keep a
// frame's touches.
const std::vector<Touch>& Input::touches() { return inputState().touches; }

Vector3 Input::mousePosition() { return inputState().mouse; }
Vector2 Input::mouseScrollDelta() { return inputState().scroll; }
bool Input::mousePresent() { return inputState().mousePresent; }
// The range check comes first, so a bad number yields false without indexing the array.
bool Input::getMouseButton(int b) { return validButton(b) && inputState().buttons[b]; }
bool Input::getMouseButtonDown(int b) { return validButton(b) && inputState().buttonsDown[b]; }
bool Input::getMouseButtonUp(int b) { return validButton(b) && inputState().buttonsUp[b]; }

bool Input::getKey(KeyCode key) { return inputState().held.count(key) > 0; }
bool Input::getKeyDown(KeyCode key) { return inputState().down.count(key) > 0; }
bool Input::getKeyUp(KeyCode key) { return inputState().up.count(key) > 0; }
// Looks at keys alone: a press from injectMouseButton goes into the button arrays and does not
// count.
bool Input::anyKeyDown() { return !inputState().down.empty(); }
std::string Input::inputString() { return inputState().typed; }

void Input::injectTouch(TouchPhase phase, Vector2 position, int fingerId, int afterFrames) {
    InputEvent e(InputEvent::Kind::Touch);
    e.phase = phase;
    e.position = position;
    e.fingerId = fingerId;
    enqueue(afterFrames, e);
}

// With 3 moves, Began is at startAfter, the moves at +1 to +3 with t = 1/3, 2/3 and 1, and Ended
// at +4, which makes 5 frames. The result leaves out startAfter. With 0 moves the loop, and so the
// division, is skipped.
int Input::scriptDrag(Vector2 from, Vector2 to, int moveFrames, int fingerId, int startAfter) {
    if (moveFrames < 0) moveFrames = 0;
    injectTouch(TouchPhase::Began, from, fingerId, startAfter);
    for (int i = 1; i <= moveFrames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(moveFrames);
        injectTouch(TouchPhase::Moved, from + (to - from) * t, fingerId, startAfter + i);
    }
    injectTouch(TouchPhase::Ended, to, fingerId, startAfter + moveFrames + 1);
    return moveFrames + 2;
}

int Input::scriptTap(Vector2 position, int fingerId, int startAfter) {
    injectTouch(TouchPhase::Began, position, fingerId, startAfter);
    // One frame later on purpose: in the same batch Ended would replace Began, and the begin would
    // not be seen.
    injectTouch(TouchPhase::Ended, position, fingerId, startAfter + 1);
    return 2;
}

void Input::injectKeyDown(KeyCode key, int afterFrames) {
    InputEvent e(InputEvent::Kind::KeyDown);
    e.key = key;
    enqueue(afterFrames, e);
}

void Input::injectKeyUp(KeyCode key, int afterFrames) {
    InputEvent e(InputEvent::Kind::KeyUp);
    e.key = key;
    enqueue(afterFrames, e);
}

void Input::injectText(const std::string& text, int afterFrames) {
    InputEvent e(InputEvent::Kind::Text);
    e.text = text;
    enqueue(afterFrames, e);
}

void Input::injectMousePosition(Vector2 position, int afterFrames) {
    InputEvent e(InputEvent::Kind::MouseMove);
    e.position = position;
    enqueue(afterFrames, e);
}

void Input::injectMouseButton(int button, bool down, Vector2 position, int afterFrames) {
    // Checked at injection, because sample() uses the number as an array index; the error is
    // logged at once, not when the frame comes.
    if (!validButton(button)) {
        Log::error("Input: mouse button " + std::to_string(button) + " does not exist; ignored");
        return;
    }
    InputEvent e(InputEvent::Kind::MouseButton);
    e.button = button;
    e.down = down;
    e.position = position;
    enqueue(afterFrames, e);
}

void Input::injectScroll(Vector2 delta, int afterFrames) {
    InputEvent e(InputEvent::Kind::Scroll);
    e.position = delta;
    enqueue(afterFrames, e);
}

// Counts batches, not events, including the empty ones made as padding for delayed events.
int Input::pendingFrames() {
    InputState& s = inputState();
    std::lock_guard<std::mutex> lock(s.m);
    return static_cast<int>(s.queue.size());
}

void Input::resetForTests() { clearState(inputState()); }

}  // namespace engine
