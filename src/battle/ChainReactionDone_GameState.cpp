/*
 * Runs the step between the end of a chain reaction and the next attack. Entering the state sets
 * the input and starts a coroutine that works out hero damage, criticals and passive effects with
 * short pauses, records the turn in the run's data, and then leaves the state. The combo block
 * list is the shared input throughout: damage, passives and records read it, and whether it is
 * empty decides which attack state follows. The controller can disappear during a pause, so it is
 * tested again after each one.
 */
#include "battle/ChainReactionDone_GameState.h"
#include "battle/RoundCounters.h"

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleFlow.h"
#include "battle/GameController.h"
#include "battle/GamePlayStatistics.h"
#include "battle/InGameData.h"
#include "foundation/DebugHelper.h"
#include "foundation/QB_Setting.h"

namespace {

// The enum's numeric value is the index, so the names must stay in the enum's order: value 3 gives
// "Thunder". Values outside 0 to 6 give "Other" instead of reading past the array.
const char* typeName(Element::Type t) {
    static constexpr const char* names[] = {"Fire", "Water", "Wood", "Thunder", "Heart", "Chest", "Other"};
    auto i = static_cast<int>(t);
    return i >= 0 && i < 7 ? names[i] : "Other";
}

engine::Routine wait01() {
    auto wait = engine::WaitForSeconds(0.1f);
    co_await wait;
}

}  // namespace

// The coroutine gets a shared pointer to this state and a checked reference to the controller,
// because it goes on running after this call returns.
void ChainReactionDone_GameState::enterState(GameController& controller) {
    BattleFlow::setInput(controller, false, true);
    controller.startRoutine(
        onChainReactionDone(selfAs<ChainReactionDone_GameState>(), engine::Ref<GameController>(&controller)));
}

// The scene's registered controller takes precedence over the argument, which serves only when
// there is none. With no combo blocks the heroes have nothing to attack with and the enemy's turn
// comes next; otherwise the hero attack state receives the same list.
void ChainReactionDone_GameState::leaveState(GameController& controller) {
    GameController* scene = GameController::GetInstance();
    GameController& target = scene ? *scene : controller;
    if (_comboBlockList->empty()) target.setGameState(target.makeEnemyAttackState());
    else target.setGameState(target.makeHeroAttackState(_comboBlockList));
}

// Updates the run's best records first, then its statistics. A turn without blocks changes
// neither.
void ChainReactionDone_GameState::recordTurn(InGameData& run, ComboBlockList& blocks) {
    if (blocks.empty()) return;
    // Best combo: the better of the stored and this turn's lists.
    std::vector<ComboBlock> best;
    // The stored list holds pointers and the comparison takes values, so the entries are copied
    // out and null ones skipped.
    for (const auto& b : run.bestComboBlockList)
        if (b) best.push_back(*b);
    if (run.bestComboBlockList.empty()) {
        for (const auto& b : blocks) run.bestComboBlockList.push_back(std::make_shared<ComboBlock>(b));
    } else {
        const std::vector<ComboBlock>& winner = ComboBlock::compareComboBlockList(best, blocks);
        // The comparison returns a reference to one of its two arguments, so the address tells
        // which list won. The stored list is rewritten only if this turn's did.
        if (&winner == &blocks) {
            run.bestComboBlockList.clear();
            for (const auto& b : blocks) run.bestComboBlockList.push_back(std::make_shared<ComboBlock>(b));
        }
    }
    std::vector<int> cleared = ComboBlock::getDiceClearedCount(blocks);
    // The saved bests may hold any 32-bit values: the sums are compared in 64 bits.
    if (cleared.size() >= 3 &&
        static_cast<int64_t>(cleared[0]) + cleared[1] + cleared[2] >
            static_cast<int64_t>(run.best_oneElement_DiceCleared) + run.best_twoElement_DiceCleared +
                run.best_threeElement_DiceCleared) {
        // The three values are replaced as a set, judged by their sum. With 5, 3, 0 stored (8) and
        // 4, 4, 1 this turn (9), all three are overwritten and the first drops from 5 to 4. An
        // equal sum keeps the old set.
        run.best_oneElement_DiceCleared = cleared[0];
        run.best_twoElement_DiceCleared = cleared[1];
        run.best_threeElement_DiceCleared = cleared[2];
    }
    GamePlayStatistics* stats = run.statistics.get();
    // Statistics are optional; the bests above are already stored by now.
    if (!stats) return;
    for (const auto& b : blocks) stats->diceClear(b.type, b.blockSize);
    if (cleared.size() >= 3) {
        stats->multiElementDiceClear(2, cleared[1]);
        stats->multiElementDiceClear(3, cleared[2]);
    }
    int largest = 0;
    for (const auto& [block, count] : ComboBlock::getComboBlockDict(blocks)) {
        stats->connectDiceClear(block.type, block.blockSize, count);
        largest = std::max(largest, count);
    }
    stats->max_connect_block_clear = std::max(stats->max_connect_block_clear, largest);
}

// The parameters are taken by value and so live in the coroutine's frame, which keeps the state
// alive across the pauses even if nobody else holds it.
engine::Routine ChainReactionDone_GameState::onChainReactionDone(std::shared_ptr<ChainReactionDone_GameState> self,
                                                                 engine::Ref<GameController> controller) {
    if (!controller) co_return;
    std::shared_ptr<const ComboBlockList> blocks = self->_comboBlockList;
    controller->initEachHeroAttackByTalentResult(blocks.get());
    {
        engine::Routine pass =
            BattleFlow::passiveRoutine(controller, TriggerEvent::OnChainReactionDone, blocks, nullptr);
        co_await pass;
    }
    if (!controller) co_return;
    // The first pass leaves criticals out; they are rolled only after the pause, and the labels
    // are then updated again if any occurred.
    controller->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(blocks.get(), true);
    {
        engine::Routine wait = wait01();
        co_await wait;
    }
    if (!controller) co_return;
    int32_t criticalCount = controller->initEachHeroCriticalResult(blocks.get());
    // Without a critical the totals from the first pass still stand, so the recalculation and its
    // pause are skipped.
    if (criticalCount > 0) {
        if (controller->inGameData && controller->inGameData->statistics)
            controller->inGameData->statistics->critical_trigger =
                round_counters::sum(controller->inGameData->statistics->critical_trigger, criticalCount);
        controller->calculateHeroDamage_And_UpdateAttackLabel(blocks.get(), true);
        engine::Routine wait = wait01();
        co_await wait;
        if (!controller) co_return;
    }
    {
        // The flag is shared with the passive pass, which can set it while this coroutine is
        // suspended. Damage is worked out again only if it comes back true.
        auto produced = std::make_shared<bool>(false);
        engine::Routine pass =
            BattleFlow::passiveRoutine(controller, TriggerEvent::OnCriticalCountEnd, blocks, produced);
        co_await pass;
        if (!controller) co_return;
        if (*produced) {
            controller->calculateHeroDamage_And_UpdateAttackLabel(blocks.get(), true);
            engine::Routine wait = wait01();
            co_await wait;
            if (!controller) co_return;
        }
    }
    // A Fire block of size 3 in first place is written as "Block 0: Fire_3, ".
    if (BattleFlow::consoleOn()) {
        std::string line = "Chain Reaction Done. \nCombo: ";
        for (size_t i = 0; i < blocks->size(); ++i)
            line += "Block " + std::to_string(i) + ": " + typeName((*blocks)[i].type) + "_" +
                    std::to_string((*blocks)[i].blockSize) + ", ";
        BattleFlow::console(line + "\n" + BattleFlow::statusText(*controller));
    }

    if (controller->inGameData) {
        recordTurn(*controller->inGameData, *self->_comboBlockList);
        // The statistics' text is a whole JSON document: built only for a log that shows it.
        if (controller->inGameData->statistics && QB_Setting::SHOW_DEBUG_LOG)
            DebugHelper::Log("Game Play Statistics : " + controller->inGameData->statistics->ToJson());
    }
    // Must come last, after the turn is recorded, since it moves the controller on to the next
    // state.
    self->leaveState(*controller);
}
