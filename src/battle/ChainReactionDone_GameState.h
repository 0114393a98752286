#pragma once
// After the board stopped clearing: the heroes' talent attacks, the chain-reaction skills,
// the critical rolls and the critical-count skills settle this turn's attack (each hero's
// attack label refreshed after each step); the turn's records go into the run state and
// its statistics; then the heroes attack when a block was cleared, else the enemies do.
#include <memory>
#include <vector>

#include "battle/GameState.h"
#include "board/ComboBlock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

using ComboBlockList = std::vector<ComboBlock>;

class ChainReactionDone_GameState : public GameState {
public:
    explicit ChainReactionDone_GameState(ComboBlockList comboBlockList = {})
        : _comboBlockList(std::make_shared<ComboBlockList>(std::move(comboBlockList))) {}

    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;

    const ComboBlockList& comboBlockList() const { return *_comboBlockList; }
    // The turn's records: best combo, best cleared dice, and the statistics' counters.
    static void recordTurn(class InGameData& inGameData, ComboBlockList& blocks);

protected:
    static engine::Routine onChainReactionDone(std::shared_ptr<ChainReactionDone_GameState> self,
                                               engine::Ref<GameController> controller);

    std::shared_ptr<ComboBlockList> _comboBlockList;
};
