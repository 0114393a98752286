#pragma once
// A state of the battle's state machine. The controller stores the state it is given and
// calls enterState, which starts the state's work (as a rule one routine run on the
// controller); leaveState builds the next state and hands it to the controller's
// setGameState. The previous state is not told when a new one is set.
class GameController;

class GameState {
public:
    virtual ~GameState() = default;
    virtual void enterState(GameController& controller) = 0;
    virtual void leaveState(GameController& controller) = 0;
};
