#pragma once
// The turn's end: once the board rests, the input-done skills fire and the board clears
// in passes. Each cleared group becomes a ComboBlock at once: hearts heal the team, every
// hero's active-skill countdown drops, the heroes' block multipliers and attack labels
// grow. After each pass that cleared something the board refills; a draw at the turn's
// start decides how many of the refills (0, 1 or 2, counted from the first) may make new
// groups, which the next pass clears as chain reactions. A chest die on the key cell opens
// with its reward during the passes. When nothing is left to clear, the turn's blocks go
// to ChainReactionDone_GameState.
#include <functional>
#include <memory>
#include <vector>

#include "battle/GameState.h"
#include "battle/skills/OneShotRoutine.h"
#include "board/ComboBlock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

using ComboBlockList = std::vector<ComboBlock>;

class Dice;
class InGameData;

class TurnEnd_GameState : public GameState {
public:
    using MoveCheck = std::function<bool(GameController&)>;

    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;
    // The turn routine; a check that answers false stops it after the board rests, without
    // leaving the state (the tutorial takes over). Unstarted.
    virtual engine::Routine turnEnd(GameController& controller, MoveCheck moveCheck);
    // The chest die's opening (counted, the key tile back to normal, the reward shown);
    // the follow-up runs before the chest closes. Unstarted.
    virtual engine::Routine doOpenChestEvent(Dice* chestDice, engine::Routine afterChestMoveDone);

    // How many refills of the turn may make chains: one rules draw against the weights.
    static int calculateMaxAllowChain();
    static int maxAllowChainFor(float draw);
    // The heal of a block of n hearts: floor(fraction x healRatioFix x maxHp) in single
    // precision, with the settings' r and d when both are usable.
    static int32_t heartHeal(int n, float healRatioFix, int32_t maxHp, float settingR, float settingD);
    static float heartFraction(int n, float r, float d);
    // The countdown reduction of a block: the weighted dice counts, or the block's size
    // when the weights give 0 or there are none.
    static int32_t countdownReduction(const ComboBlock& block, const std::vector<int>* elementDiceCDList);

    const ComboBlockList& comboBlockList() const { return *_comboBlockList; }

protected:
    static engine::Routine turnEndRoutine(std::shared_ptr<TurnEnd_GameState> self,
                                          engine::Ref<GameController> controller, MoveCheck moveCheck);
    static engine::Routine chestRoutine(std::shared_ptr<TurnEnd_GameState> self, engine::Ref<Dice> chestDice,
                                        engine::Routine afterChestMoveDone);
    static engine::Routine doChestRewardPresentation(std::shared_ptr<TurnEnd_GameState> self,
                                                     engine::Vector3 chestWorldPos);
    void onComboUp(const std::vector<Dice*>& dice);
    void playHealingSkillEffectFunc(OneShotRoutine::SharedList routines);

    std::shared_ptr<ComboBlockList> _comboBlockList = std::make_shared<ComboBlockList>();
    std::shared_ptr<InGameData> _inGameData;
    engine::Ref<GameController> _gameController;
};
