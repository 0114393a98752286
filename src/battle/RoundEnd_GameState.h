#pragma once
// The round's close after the enemies attacked: states count down with their poison
// damage, then state shields, then the damage presentation (enemies, heroes) and the
// state displays, then the stored skill effects and seals with their displays and the
// battle-wide effect display. Then the win check, the loss check, and otherwise the turn
// reset (turn counters, damage record, displays, timer, camera, the board rising, a fresh
// board snapshot and a save) before the next TurnStart_GameState.
//
// The round end resumed after a paid continue from a defeat in a round end only resets
// the turn: the count-downs do not run twice.
#include <memory>

#include "battle/GameState.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class InGameData;

class RoundEnd_GameState : public GameState {
public:
    explicit RoundEnd_GameState(bool returnFromGameLose = false) : _returnFromGameLose(returnFromGameLose) {}
    // The tutorial swaps in its subclass with this; only the resume flag is copied.
    RoundEnd_GameState(const RoundEnd_GameState& other) : GameState(), _returnFromGameLose(other._returnFromGameLose) {}
    RoundEnd_GameState& operator=(const RoundEnd_GameState&) = delete;

    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;
    // The round's close; the hook (the tutorial's) runs first. Unstarted.
    virtual engine::Routine roundEnded(GameController& controller, engine::Routine beforeRoundEnded);

    bool returnFromGameLose() const { return _returnFromGameLose; }

protected:
    static engine::Routine roundEndedRoutine(std::shared_ptr<RoundEnd_GameState> self,
                                             engine::Ref<GameController> controller, engine::Routine before);
    static engine::Routine stateSystemEndCount(engine::Ref<GameController> controller);
    static engine::Routine skillEffectEndCount(engine::Ref<GameController> controller);
    static engine::Routine resetTurn(std::shared_ptr<InGameData> inGameData, engine::Ref<GameController> controller);

    bool _returnFromGameLose = false;
    std::shared_ptr<InGameData> _inGameData;
};
