#pragma once
// The player's turn, as the board sees it until the battle rules provide the real state:
// its input phase begins at the first roll (the game runs at normal speed then) and ends
// once, removing the match hints. Counts are kept for the board's tests and tools.
#include <memory>

#include "battle/GameState.h"
#include "battle/IGameStateInput.h"

class DiceHelper;

class TurnStart_GameState : public GameState, public IGameStateInput {
public:
    explicit TurnStart_GameState(std::shared_ptr<DiceHelper> diceHelper = nullptr) : _diceHelper(std::move(diceHelper)) {}

    // Stand-in: the turn's routine and its successor belong to the battle rules.
    void enterState(GameController&) override {}
    void leaveState(GameController&) override {}

    bool inputStarted() const override { return _inputStarted; }
    void inputStart() override;
    void inputEnd() override;

    int inputStartCount = 0;
    int inputEndCount = 0;

protected:
    bool _inputStarted = false;
    bool _inputEnded = false;
    std::shared_ptr<DiceHelper> _diceHelper;
};
