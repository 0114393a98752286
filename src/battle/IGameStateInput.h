#pragma once
// A battle state with a player input phase: the board input starts the phase at the
// first move of a held die into a free cell and ends it when the finger lifts.
class IGameStateInput {
public:
    virtual ~IGameStateInput() = default;
    virtual void inputStart() = 0;
    virtual void inputEnd() = 0;
    virtual bool inputStarted() const = 0;
};
