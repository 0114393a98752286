#pragma once
// A new die dropping into its cell (ease-in cubic over the duration), then its landing
// clip and sound, then the die's fall-done callback.
#include "board/DiceState.h"
#include "platform/engine/Routine.h"

class Falling_DiceState : public DiceState {
public:
    explicit Falling_DiceState(float duration) : _duration(duration) {}
    void enterState(Dice* dice) override;
    void leaveState(Dice*, DiceState*) override {}
    float duration() const { return _duration; }

protected:
    float _duration;
};
