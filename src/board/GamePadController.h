#pragma once
// Four on-screen direction buttons; each press reports its side. Nothing in the game
// subscribes to it yet.
#include <functional>

#include "foundation/Direction.h"
#include "platform/engine/GameObject.h"

class GamePadController : public engine::MonoBehaviour {
public:
    std::function<void(QuorvelBrevint::Direction::Side)> onKeyPress;

    void OnKeyPressFront() { press(QuorvelBrevint::Direction::front); }
    void OnKeyPressBack() { press(QuorvelBrevint::Direction::back); }
    void OnKeyPressLeft() { press(QuorvelBrevint::Direction::left); }
    void OnKeyPressRight() { press(QuorvelBrevint::Direction::right); }

private:
    void press(QuorvelBrevint::Direction::Side side) {
        if (onKeyPress) onKeyPress(side);
    }
};
