#pragma once
// Plays a clip of a legacy animation (for example a title bar's arrow that turns) when its
// object is tapped. With the Toggle direction each play runs the other way than the last
// one. The trigger remembers whether a play it started is still running; `reset` puts the
// target back to its first frame, stops it and forgets that state, so a pooled widget
// starts over.
#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace gui {

class UIPlayAnimation : public engine::Behaviour {
public:
    enum class Direction { Reverse = -1, Toggle = 0, Forward = 1 };

    engine::Ref<engine::Animation> target;
    std::string clipName;  // empty: the target's default clip
    Direction playDirection = Direction::Forward;

    // Plays the clip the way playDirection says (Toggle: the other way than the last play).
    void play();
    // Rewinds the target to its first frame, stops it and clears the running state.
    void reset();

    // The way the last play ran (Forward before any play).
    Direction lastDirection() const { return lastDirection_; }
    // True while a play this trigger started has not been reset or ended.
    bool isRunning() const;

private:
    Direction lastDirection_ = Direction::Forward;
    bool running_ = false;
    bool played_ = false;
};

}  // namespace gui
