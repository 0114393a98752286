#pragma once
// The base of the battle's game states, as the board sees it until the battle rules
// provide the real ones: the controller's current state is one of these.
class GameState {
public:
    virtual ~GameState() = default;
};
