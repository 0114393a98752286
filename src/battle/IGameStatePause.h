#pragma once
// A battle state that can be paused: the HUD's menu button pauses and opens the pause
// popup only in such a state; closing the popup resumes it.
class IGameStatePause {
public:
    virtual ~IGameStatePause() = default;
    virtual void togglePause(bool paused) = 0;
};
