#pragma once
// What a tween's own step and the manager's pass over the running tweens share (inside the
// tween library only).
#include <vector>

#include "platform/tween/Callback.h"

namespace tween {
class Tween;
namespace detail {

// The tween the manager's pass holds while it steps it (its goTo need not hold itself), and
// the tween whose goTo runs innermost: a sequence there holds itself and its children (their
// goTo need not hold them either).
extern const Tween* heldByPass;
extern const Tween* goingTo;

struct HeldByPass {
    const Tween* outer;
    explicit HeldByPass(const Tween* t) : outer(heldByPass) { heldByPass = t; }
    ~HeldByPass() { heldByPass = outer; }
    HeldByPass(const HeldByPass&) = delete;
    HeldByPass& operator=(const HeldByPass&) = delete;
};
struct GoingTo {
    const Tween* outer;
    explicit GoingTo(const Tween* t) : outer(goingTo) { goingTo = t; }
    ~GoingTo() { goingTo = outer; }
    GoingTo(const GoingTo&) = delete;
    GoingTo& operator=(const GoingTo&) = delete;
};

// Set when a tween in the manager's running list is killed or put in a sequence: the list
// then holds a tween for the next prune to drop. The prune clears it.
extern bool listedLeft;
// Set once a tween is given a time scale that is not finite (its time at a frame of no time
// is then not its own); cleared by a reset.
extern bool oddScale;

// The callbacks running now, outermost first. Each runs where it is kept (no copy a call);
// when its place is given a new callback or emptied while it runs, the running one moves to
// its entry here and lives until that run ends. Made on the first call and kept to the end.
struct RunningCall {
    const Callback* slot;
    bool inSlot;
    Callback moved;
};
extern std::vector<RunningCall>* runningCalls;

}  // namespace detail
}  // namespace tween
