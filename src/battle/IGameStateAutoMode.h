#pragma once
// A battle state that can hand its turn to the automatic player: the HUD's auto toggle
// calls it with the run state's auto-mode flag. In any other state the toggle does nothing.
class IGameStateAutoMode {
public:
    virtual ~IGameStateAutoMode() = default;
    virtual void toggleAutoMode(bool active) = 0;
};
