#pragma once
// A die rolling one cell: a quarter turn about the bottom edge on the side it rolls to.
#include "board/DiceState.h"

class Moving_DiceState : public DiceState {
public:
    void enterState(Dice* dice) override;
    void leaveState(Dice*, DiceState*) override {}
};
