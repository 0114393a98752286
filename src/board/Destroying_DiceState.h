#pragma once
// A die whose group clears: it vanishes at once while its clearing effect plays, and
// reports the end after the effect's length.
#include <string>

#include "board/DiceState.h"
#include "board/Element.h"

class Destroying_DiceState : public DiceState {
public:
    void enterState(Dice* dice) override;
    void leaveState(Dice*, DiceState*) override {}
    // The clearing effect by block size and top element; empty for Chest and Other.
    static std::string effectIdFor(int blockSize, Element::Type topElement);
};
