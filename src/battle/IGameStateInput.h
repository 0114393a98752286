#pragma once
// The battle states that have a player input phase: the board starts the phase at the
// first roll and ends it when the finger lifts.
class IGameStateInput {
public:
    virtual ~IGameStateInput() = default;
    virtual bool inputStarted() const = 0;
    virtual void inputStart() = 0;
    virtual void inputEnd() = 0;
};
