#include "battle/TurnStart_GameState.h"

#include "board/DiceHelper.h"
#include "platform/engine/Time.h"

void TurnStart_GameState::inputStart() {
    if (_inputStarted) return;
    _inputStarted = true;
    ++inputStartCount;
    engine::Time::setTimeScale(1.0f);
}

void TurnStart_GameState::inputEnd() {
    if (_inputEnded) return;  // the phase ends once, by the finger or by the timer
    _inputEnded = true;
    ++inputEndCount;
    if (_diceHelper) _diceHelper->removeAllHighLight(true);
}
