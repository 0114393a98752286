#pragma once
// A die resting at its cell.
#include "board/DiceState.h"

class Standing_DiceState : public DiceState {
public:
    void enterState(Dice*) override {}
    void leaveState(Dice*, DiceState*) override {}
};
