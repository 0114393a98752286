#pragma once
// Touches, the mouse and keys, sampled once per frame in the frame's input phase.
//
// Nothing here reads a device: tests and the client inject events, which become
// visible in the input phase of a later frame. Events injected between frames (or
// during frame N) show from frame N+1; `afterFrames` delays them further, so a test can
// lay out a whole gesture at once (see scriptDrag). Within one frame:
//   - a touch that began shows phase Began, one moved shows Moved with deltaPosition,
//     one with no event shows Stationary, one that ended or was cancelled shows Ended or
//     Canceled and is gone the frame after;
//   - getKeyDown / getMouseButtonDown hold only for the frame in which the press shows.
// Screen positions are pixels from the bottom-left corner.
#include <string>
#include <vector>

#include "platform/engine/Transform.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 rawPosition{0, 0};  // where the touch began
    Vector2 deltaPosition{0, 0};
    float deltaTime = 0;  // unscaled time since the touch last changed
    // 2 or more when the finger went down again soon after a tap near the same place
    // (within kMultiTapSeconds of unscaled time and kMultiTapPixels).
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode {
    None,
    Escape,
    Return,
    Space,
    Backspace,
    Tab,
    Delete,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Mouse0,
    Mouse1,
    Mouse2,
};

class Input {
public:
    static constexpr float kMultiTapSeconds = 0.3f;
    static constexpr float kMultiTapPixels = 40.0f;

    // --- what the frame sees -------------------------------------------------------------
    static int touchCount();
    // The i-th touch of this frame in platform order (began first); a default touch and a
    // logged error for an index out of range.
    static Touch getTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }

    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();  // true once a mouse event was injected
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);

    static bool getKey(KeyCode key);
    static bool getKeyDown(KeyCode key);
    static bool getKeyUp(KeyCode key);
    static bool anyKeyDown();
    // Characters typed this frame.
    static std::string inputString();

    // --- injection -----------------------------------------------------------------------
    // A touch event for finger `fingerId`. Began starts a touch (a second Began for a
    // finger that is down is refused with a warning); Moved, Stationary, Ended and
    // Canceled need a touch that is down. Several events for one finger in one frame are
    // merged: the phase shown is the last one, the delta covers them all.
    static void injectTouch(TouchPhase phase, Vector2 position, int fingerId = 0, int afterFrames = 0);
    // A whole gesture: Began at `from` (frame startAfter), `moveFrames` Moved steps
    // evenly to `to`, then Ended at `to`. Returns the number of frames it spans.
    static int scriptDrag(Vector2 from, Vector2 to, int moveFrames, int fingerId = 0, int startAfter = 0);
    // Began, then Ended at the same place on the next frame.
    static int scriptTap(Vector2 position, int fingerId = 0, int startAfter = 0);

    // A key goes down (getKeyDown for one frame, getKey until released) and stays down
    // until a release is injected.
    static void injectKeyDown(KeyCode key, int afterFrames = 0);
    static void injectKeyUp(KeyCode key, int afterFrames = 0);
    static void injectText(const std::string& text, int afterFrames = 0);

    static void injectMousePosition(Vector2 position, int afterFrames = 0);
    static void injectMouseButton(int button, bool down, Vector2 position, int afterFrames = 0);
    static void injectScroll(Vector2 delta, int afterFrames = 0);

    // Frames of injected events not yet shown (0 when the queue is empty).
    static int pendingFrames();
    // Drops everything: touches, keys, queued events.
    static void resetForTests();

    // Takes the next frame of injected events; the engine's input phase runs it once a
    // frame. Exposed for tests that sample without a full frame.
    static void sample();
    // Samples unless this frame was sampled already: input consumers that run in the
    // input phase call it first, whatever order the phase's hooks run in.
    static void ensureSampled();
};

}  // namespace engine
