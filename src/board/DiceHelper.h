#pragma once
// The board's look-ahead service: which die a caught die could roll next to so that
// equal top faces meet (the match hint, a looping highlight effect), the shortest roll
// path over free cells, and the automatic player of auto turns, which rolls dice along
// such paths one cell every 0.2 s and drives the board cursor as a finger would.
//
// One helper per battle scene, held by std::shared_ptr (the pending hint and the auto
// mover keep only a weak or shared hold on it). It reads the board through the scene's
// DiceController and the cursor through the scene's InputController.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "battle/cutscene/FXLManager.h"
#include "board/Dice.h"
#include "board/GridInfo.h"
#include "foundation/Direction.h"
#include "foundation/IntRect.h"
#include "foundation/IntVector2.h"
#include "platform/engine/Routine.h"

class DiceController;

class DiceHelper : public std::enable_shared_from_this<DiceHelper> {
public:
    using Side = QuorvelBrevint::Direction::Side;
    using CellCondition = std::function<bool(IntVector2)>;
    using DiceList = std::vector<Dice*>;

    static constexpr int c_autoMoveLimit = 20;
    static constexpr float c_autoMoveInterval = 0.2f;
    static constexpr const char* c_highLightFx = "GFX0196";

    DiceHelper() = default;
    virtual ~DiceHelper();
    DiceHelper(const DiceHelper&) = delete;
    DiceHelper& operator=(const DiceHelper&) = delete;

    // --- hints ---
    virtual void highLight(Dice* dice);
    virtual void removeAllHighLight(bool killTween);
    // delay > 0 schedules the hint in real time, unless one is pending already (that one
    // stays, for its own die); delay <= 0 shows it at once.
    virtual void findPossibleMatchDiceWithDelay(Dice* dice, float delay);
    // The partner candidates, in board order; none when the die cannot take part.
    virtual std::optional<DiceList> findPossibleMatchDice(Dice* dice);
    virtual void highLightDiceFromList(Dice* dice, const DiceList& possibleDices);
    bool hintPending() const;
    // Highlighted dice, in the order they were highlighted.
    std::vector<Dice*> highLightedDice() const;

    // --- board reading (the board of the scene's DiceController) ---
    // Shortest path from A's cell to B's cell over cells that pass condition. The path
    // holds the cells strictly between, from the one next to B back to the one next to A.
    bool findShortestPathBetweenDice(Dice* diceA, Dice* diceB, std::vector<IntVector2>& resultPath,
                                     const CellCondition& condition);
    // The same between two cells of a given board (the search itself).
    static bool findShortestPath(IntVector2 start, IntVector2 target, const IntRect& activeZone,
                                 std::vector<IntVector2>& resultPath, const CellCondition& condition);
    std::map<Side, bool> getSurroundingFreeGrid(IntVector2 coor);
    DiceList getSurroundingDices(IntVector2 coor);
    bool containAdjacentSameElementDice(Dice* dice);
    static std::vector<QuorvelBrevint::Direction> convertCoorToDirection(IntVector2 lastCoor,
                                                                         const std::vector<IntVector2>& path);
    void checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedDiceList);

    // --- the automatic player ---
    // A routine for the auto turn states: picks dice and rolls them to their partners
    // until 20 rolls are made (tested between passes) or no useful move is left.
    engine::Routine findAutoMovePath();
    void togglePauseIfAutoMoving(bool pause) { _pausing = pause; }
    bool pausing() const { return _pausing; }
    // Rolls made by the last (or running) auto mover.
    int autoMoveCount() const { return _autoMoveCount; }
    // Rolls of each pass of the last (or running) auto mover.
    const std::vector<int>& autoMovePasses() const { return _autoMovePasses; }

    // The four neighbours inside the zone, front, back, left, right.
    static std::vector<IntVector2> neighboursOf(IntVector2 cell, const IntRect& zone);

protected:
    static engine::Routine autoMoveRoutine(std::shared_ptr<DiceHelper> self);
    static DiceController* board();
    // One pass of the automatic mover: the die it rolls, the cursor's walk over the dice
    // to it (later passes), and its rolls to the partner. No rolls: no useful move.
    struct AutoPass {
        engine::Ref<Dice> diceToMove;
        std::vector<QuorvelBrevint::Direction> walk;
        std::vector<QuorvelBrevint::Direction> rolls;
    };
    AutoPass planAutoPass(bool movingStarted, Dice* held);

    std::vector<std::pair<engine::Ref<Dice>, engine::Ref<FXLManager>>> _highLighted;
    bool _pausing = false;
    int _autoMoveCount = 0;
    std::vector<int> _autoMovePasses;
};
