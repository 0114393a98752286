#pragma once
// A die's state: entered and left through Dice::setDiceState. The state objects are
// shared by every die and keep nothing per die; what one roll or clearing needs lives in
// a routine on the die's own object, so it stops with that object.
class Dice;

class DiceState {
public:
    virtual ~DiceState() = default;
    virtual void enterState(Dice* dice) = 0;
    virtual void leaveState(Dice* dice, DiceState* nextState) = 0;
};
