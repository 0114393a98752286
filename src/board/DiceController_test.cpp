/*
 * Drives a dice board through laying, moving, clearing and refilling, and compares its dice list,
 * cell map, virtual dice, ticket pool and logs after each stage. The fixture owns a kit that holds
 * a probing subclass of the board; tests lay a known position or seed the random source, then step
 * game time until the board is at rest. A move changes the cell map at once while the roll takes
 * frames, so many tests check twice: right after the call and again once the dice are static. The
 * clearing tests add a log filled by the callbacks of one clearing pass. Both fixture suites run
 * once per UI kind; the last test needs no board.
 */
#include "board/DiceController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "battle/cutscene/FXLManager.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "foundation/QB_Setting.h"
#include "board/DiceBoardKit_test.h"
#include "board/Shaking_DiceState.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"

namespace {

using T = Element::Type;
using QuorvelBrevint::Direction;
using boardtest::LaidDie;

// Opens the board's protected steps to the tests and counts what the tests watch.
class ProbeBoard : public DiceController {
public:
    using DiceController::_chestExist;
    using DiceController::_max_ActiveDices;
    using DiceController::_regenDicePool;
    using DiceController::generateFirst4StageGridInfoMap;
    using DiceController::generateGridInfoMap;
    // Counts block tests from their outermost call. Tests set it to 0 after laying a board, so
    // that checks made while laying do not count.
    int topLevelChecks = 0;
    std::vector<IntVector2> destroyedAt;

    // The list is looked at before the base call, which may fill it. A call that arrives with dice
    // already in the block continues an earlier test and is not counted.
    void checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedList) override {
        if (blockList.empty()) ++topLevelChecks;
        DiceController::checkBlock(dice, blockList, checkedList);
    }
    // The coordinate is read before the base step runs, while the die still has its cell. A null
    // die is not recorded but is still passed on.
    void destroyStart(Dice* dice) override {
        if (dice) destroyedAt.push_back(dice->coordinate);
        DiceController::destroyStart(dice);
    }
};

// The test parameter is the UI kind given at the instantiations below, so each body here must hold
// for both kinds.
class DiceControllerTest : public boardtest::BoardFixture<ProbeBoard> {
protected:
    // Read from the kit on each call, because several tests replace the kit per seed. A board or
    // die pointer taken from the earlier kit must not be used after that.
    ProbeBoard* board() { return kit->board; }
    // The base set-up goes first. The flag is static and shared by the whole process, so it is set
    // again before each test body, whatever ran before it.
    void SetUp() override {
        boardtest::BoardFixture<ProbeBoard>::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    // One pool entry is one ticket, so the count of an element against the pool size is its share:
    // 9 of 36 after a reset.
    int poolCount(T t) {
        const auto& p = board()->regenDicePool();
        return static_cast<int>(std::count(p.begin(), p.end(), t));
    }
};

// ------------------------------------------------------------------ first board

TEST_P(DiceControllerTest, FirstBoardFillsToItsLimitWithNoMatchNoHeartAndNoChain) {
    // Fixed seeds make each run repeatable, and the seed streamed into the checks names the board
    // that failed.
    for (uint32_t seed : {1u, 7u, 42u, 1234u, 99991u}) {
        engine::Random::seed(seed);
        // A fresh kit per seed, made after seeding so that no draw depends on the previous round.
        // The assignment destroys the old kit only once the new one has been built.
        kit = std::make_unique<boardtest::BoardKit<ProbeBoard>>();
        // 36 cells with a limit of 20 dice: 20 must end Taken and 16 Free, which leaves no cell
        // marked Ready without its die.
        kit->init(6, 6, 20);
        ASSERT_TRUE(run(board()->spawnInitialDices(nullptr, false, {-1, -1}, false))) << seed;
        EXPECT_EQ(board()->activeDices_readyonly().size(), 20u) << seed;
        EXPECT_EQ(kit->countCells(Grid_State::Taken), 20) << seed;
        EXPECT_EQ(kit->countCells(Grid_State::Free), 16) << seed;
        EXPECT_FALSE(kit->hasSideMatch()) << seed;
        EXPECT_EQ(kit->countTops(T::Heart), 0) << seed;
        EXPECT_EQ(kit->countTops(T::Chest), 0) << seed;
        for (const auto& d : board()->activeDices_readyonly()) {
            EXPECT_EQ(d->_diceState, Dice::standingState());
            // The dice list and the cell map must name the same object: the cell at a die's
            // coordinate holds that very die, not just one with an equal face.
            EXPECT_EQ(board()->gridInfoDict_readyonly().find(d->coordinate.toKey())->dice(), d.get());
        }
    }
}

// With nine dice on nine cells, the chest has to take one of the eight cells around {1, 1}. A
// planner that left the key cell out too late would show up quickly here.
TEST_P(DiceControllerTest, FirstBoardOfAChestDistrictPlacesTheChestOffTheKeyCell) {
    for (uint32_t seed : {3u, 5u, 8u, 13u, 21u, 34u}) {
        engine::Random::seed(seed);
        kit = std::make_unique<boardtest::BoardKit<ProbeBoard>>();
        kit->init(3, 3, 9);  // every cell gets a die: the chest has few places
        ASSERT_TRUE(run(board()->spawnInitialDices(nullptr, true, {1, 1}, false)));
        EXPECT_EQ(kit->countTops(T::Chest), 1) << seed;
        Dice* onKey = board()->getTakenDice({1, 1});
        // The guard is for the dereference: with no die on the key cell there is no top face to
        // compare.
        if (onKey) {
            EXPECT_NE(onKey->diceTopFaceElementType(), T::Chest) << seed;
        }
        // The flag stays false although a chest lies on the board, so it cannot be used to ask
        // whether a chest is present; count the tops for that.
        EXPECT_FALSE(board()->chestExist()) << seed;
    }
}

// Three dice are laid under a limit of 3 with the chest flag set. The single chest must be the one
// given at {2, 2}: a count of 2 would mean that the flag had added another.
TEST_P(DiceControllerTest, AResumedBoardIgnoresTheChestFlagAndPlansNothingAtItsLimit) {
    kit->init(4, 4, 3);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{2, 2}, T::Chest}, {{3, 3}, T::Water}}, true, {1, 1}, true));
    EXPECT_FALSE(board()->chestExist());
    EXPECT_EQ(board()->activeDices_readyonly().size(), 3u);
    EXPECT_EQ(kit->countTops(T::Chest), 1);
    EXPECT_EQ(board()->getTakenDice({2, 2})->diceTopFaceElementType(), T::Chest);
    // This check works by absence, so it says something only as long as the planning step writes
    // its name to the log.
    EXPECT_FALSE(logs.contains("generateGridInfoMap")) << "a resumed board plans no die";
}

// ------------------------------------------------------------------ moves

TEST_P(DiceControllerTest, ThreeQuickMovesOfOneDieGiveOneVirtualDieThreeRollsAndOneBlockTest) {
    kit->init(5, 5, 1);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}}));
    Dice* d = board()->getTakenDice({0, 0});
    ASSERT_TRUE(d);
    int rolls = 0;
    // Rolls are counted by their sound, which tells when a queued roll really starts; the cell map
    // cannot, as it is at the end from the beginning.
    BoardObjects::soundHook = [&](const std::string& key, float, float) {
        if (key == "#sfx_041") ++rolls;
    };
    // The pool size at rest is the reference, so the test does not depend on how many virtual dice
    // the board creates.
    const size_t idle = board()->virtualDicePoolSize();
    board()->topLevelChecks = 0;
    // No frame passes between the calls: the coordinate goes (0,0), (1,0), (2,0), (3,0) while the
    // visible die has only begun its first roll.
    for (int i = 0; i < 3; ++i) board()->moveDice(d, Direction(Direction::right));

    // The cell map and the virtual die are already at the end.
    EXPECT_TRUE(board()->checkIfGridFree({0, 0}));
    EXPECT_TRUE(board()->checkIfGridFree({1, 0}));
    EXPECT_TRUE(board()->checkIfGridFree({2, 0}));
    EXPECT_EQ(board()->getTakenDice({3, 0}), d);
    Dice* v = board()->virtualDiceOf(d);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->coordinate, IntVector2(3, 0));
    EXPECT_TRUE(v->gameObject()->activeSelf());
    // One virtual die is taken for the three moves together. Taking one per move would leave idle
    // - 3.
    EXPECT_EQ(board()->virtualDicePoolSize(), idle - 1);
    EXPECT_FALSE(board()->isAllDicesStatic());
    EXPECT_EQ(rolls, 1);  // only the first roll plays

    // The third roll starts after about 0.14 s, some 14 steps of 0.01 s, so 30 steps leave room
    // without hiding a stalled queue.
    ASSERT_TRUE(stepUntil([&] { return rolls == 3; }, 30, 0.01f));  // two rolls of 0.07 s
    EXPECT_EQ(board()->virtualDiceOf(d), v);
    EXPECT_TRUE(v->gameObject()->activeSelf());
    // The third roll has started but not ended. A count above 0 here would mean that a cell passed
    // on the way had been tested for a block.
    EXPECT_EQ(board()->topLevelChecks, 0);
    ASSERT_TRUE(stepUntil([&] { return board()->isAllDicesStatic(); }, 50, 0.01f));
    EXPECT_EQ(rolls, 3);
    EXPECT_FALSE(v->gameObject()->activeSelf());
    EXPECT_EQ(board()->virtualDicePoolSize(), idle);
    EXPECT_EQ(board()->topLevelChecks, 1);
    // Cells are one unit apart, so column 3 is x = 3. The tolerance allows for the float
    // arithmetic of the roll.
    EXPECT_NEAR(d->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_EQ(d->_diceState, Dice::standingState());
}

TEST_P(DiceControllerTest, InvalidMovesAreIgnoredAndAVacatedCellCanBeEnteredAtOnce) {
    // The last argument disables (2,1), the cell to the right of the second die, so one move fails
    // on the zone's edge and another on a hole inside it.
    kit->init(3, 3, 2, 0, 0, {{2, 1}});
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{1, 1}, T::Water}}));
    Dice* a = board()->getTakenDice({0, 0});
    Dice* b = board()->getTakenDice({1, 1});
    board()->moveDice(a, Direction(Direction::left));   // outside
    board()->moveDice(b, Direction(Direction::right));  // disabled cell
    // A refused move must queue nothing; otherwise the board would count as moving with no die
    // rolling.
    EXPECT_TRUE(board()->isAllDicesStatic());
    EXPECT_EQ(a->coordinate, IntVector2(0, 0));
    board()->moveDice(b, Direction(Direction::back));    // (1,1) -> (1,0)
    board()->moveDice(a, Direction(Direction::right));   // into (1,0): Taken, ignored
    EXPECT_EQ(a->coordinate, IntVector2(0, 0));
    board()->moveDice(a, Direction(Direction::front));   // (0,1)
    board()->moveDice(a, Direction(Direction::right));   // into (1,1) just left by b
    EXPECT_EQ(board()->getTakenDice({1, 1}), a);
    // Six moves were asked for and three were refused: a to the left, b to the right, and a into
    // the occupied (1,0). The queue holds b back, a front and a right.
    EXPECT_EQ(board()->pendingMoves(), 3u);
    ASSERT_TRUE(stepUntil([&] { return board()->isAllDicesStatic(); }, 100, 0.01f));
    EXPECT_NEAR(a->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(a->transform()->position().z, 1.0f, 1e-3f);
}

// The third die comes in by (3,0) so that only its last roll, into (2,0), completes the row.
TEST_P(DiceControllerTest, ARollThatMakesABlockShakesItAndRollingAwayStopsTheShaking) {
    kit->init(4, 4, 3);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{1, 0}, T::Fire}, {{3, 1}, T::Fire}}));
    Dice* a = board()->getTakenDice({0, 0});
    Dice* b = board()->getTakenDice({1, 0});
    Dice* c = board()->getTakenDice({3, 1});
    board()->moveDice(c, Direction(Direction::back));  // (3,1) -> (3,0)
    board()->moveDice(c, Direction(Direction::left));  // -> (2,0): a row of three
    ASSERT_TRUE(stepUntil([&] { return board()->isAllDicesStatic(); }, 100, 0.01f));
    // The first and third dice do not touch; they belong to one block through the middle die, and
    // the state must reach the whole block.
    for (Dice* d : {a, b, c}) EXPECT_EQ(d->_diceState, Dice::shakingState());
    // b leaves: a and c no longer touch, both stop as the roll starts.
    board()->moveDice(b, Direction(Direction::front));
    // No frame has been stepped since the move, so the neighbours must be updated inside the call
    // itself and not when the roll ends.
    EXPECT_EQ(a->_diceState, Dice::standingState());
    EXPECT_EQ(c->_diceState, Dice::standingState());
    EXPECT_EQ(b->_diceState, Dice::movingState());
}

// The key cell is {2, 0}, two rolls from the chest. The Fire die's move is asked for between those
// two, which puts the queue in the order chest, Fire, chest.
TEST_P(DiceControllerTest, ASecondDiesMovesWaitForTheFirstAndAChestShakesOnlyOnTheKeyCell) {
    kit->init(4, 4, 2);
    ASSERT_TRUE(lay({{{0, 0}, T::Chest}, {{3, 3}, T::Fire}}, false, {2, 0}));
    Dice* chest = board()->getTakenDice({0, 0});
    Dice* fire = board()->getTakenDice({3, 3});
    board()->topLevelChecks = 0;
    board()->moveDice(chest, QuorvelBrevint::Direction(Direction::right));
    board()->moveDice(fire, QuorvelBrevint::Direction(Direction::back));
    board()->moveDice(chest, QuorvelBrevint::Direction(Direction::right));  // queued behind the Fire roll
    EXPECT_EQ(board()->getTakenDice({2, 0}), chest);
    // The condition stops at the moment between the Fire die's landing and the end of the chest's
    // second roll. Waiting for a static board would miss it.
    ASSERT_TRUE(stepUntil([&] { return fire->_diceState == Dice::standingState() && fire->coordinate == IntVector2(3, 2) &&
                                        board()->pendingMoves() == 1; },
                          100, 0.01f));
    // The chest rolled once, Fire once; the chest's second roll is the last one queued.
    EXPECT_EQ(board()->virtualDiceOf(fire), nullptr);
    // The chest keeps its virtual die across the other die's turn because a move of its own is
    // still queued; the Fire die has none left and has given its own back.
    EXPECT_NE(board()->virtualDiceOf(chest), nullptr);
    ASSERT_TRUE(stepUntil([&] { return board()->isAllDicesStatic(); }, 100, 0.01f));
    EXPECT_EQ(chest->_diceState, Dice::shakingState());
    EXPECT_EQ(board()->topLevelChecks, 1);  // the Fire die's test; a chest is not tested for a block
    // Leaving the key cell for (3,0) has to end the shaking, which shows that the state follows
    // the cell and is not kept once reached.
    board()->moveDice(chest, QuorvelBrevint::Direction(Direction::right));
    ASSERT_TRUE(stepUntil([&] { return board()->isAllDicesStatic(); }, 100, 0.01f));
    EXPECT_EQ(chest->_diceState, Dice::standingState());
}

// Front is +z and left is -x, so from (1,1) the Fire die at (1,2) is in front and the Water die at
// (0,1) is on the left.
TEST_P(DiceControllerTest, SurroundingDiceReportEachSideInTheZone) {
    kit->init(3, 3, 2);
    ASSERT_TRUE(lay({{{1, 2}, T::Fire}, {{0, 1}, T::Water}}));
    const auto sides = board()->getSurroundingDicesExist({1, 1});
    EXPECT_TRUE(sides.at(Direction::front));
    EXPECT_FALSE(sides.at(Direction::back));
    EXPECT_TRUE(sides.at(Direction::left));
    EXPECT_FALSE(sides.at(Direction::right));
    // The left neighbour would be (-1,2). The side must still have an entry, set to false, since
    // at() throws for a missing key.
    EXPECT_FALSE(board()->getSurroundingDicesExist({0, 2}).at(Direction::left));  // outside
}

// ------------------------------------------------------------------ blocks

struct ClearLog {
    // One entry per block, in clearing order. The same index in blockTimes gives the game time at
    // which that block was reported.
    std::vector<ComboBlock> blocks;
    std::vector<double> blockTimes;
    std::vector<IntVector2> chests;
    // One entry per report of the pass, so comparing with a one-element vector also checks that
    // the report came exactly once.
    std::vector<bool> exists;
};

// Stands in for the chest's opening animation, and its 0.3 s is what the timing checks measure.
// The parameters live in the routine's frame across the wait: the die as a handle, the log as a
// plain pointer that must outlive the routine. A null log records nothing but still waits.
engine::Routine openChest(ClearLog* log, engine::Ref<Dice> chest) {
    if (chest && log) log->chests.push_back(chest->coordinate);
    co_await engine::WaitForSeconds(0.3f);
}

class BlockClearTest : public DiceControllerTest {
protected:
    // The framework builds a new fixture object for each test, so the log starts empty without a
    // reset.
    ClearLog log;
    // Runs one clearing pass to its end and returns whether it finished. The routine handed to the
    // chest callback is not used; openChest's is returned in its place.
    bool clear(float interval = 0.2f) {
        return run(board()->doComboEffect(
            [this](const DiceController::DiceList& dice) {
                // The block is summed up inside the callback, as its dice leave the board during
                // the pass and cannot be read from it afterwards.
                log.blocks.emplace_back(dice);
                log.blockTimes.push_back(engine::Time::time());
            },
            [this](bool any) { log.exists.push_back(any); },
            [this](Dice* chest, engine::Routine) { return openChest(&log, engine::Ref<Dice>(chest)); }, interval));
    }
};

TEST_P(BlockClearTest, ChestOnTheKeyCellFirstThenBlocksInDiceOrderWithTheirEffectsAndPoolThinning) {
    boardtest::registerEffect("0127", 1.0f);
    // The limit equals the 11 dice laid below, so the position is full as given.
    kit->init(5, 5, 11);
    ASSERT_TRUE(lay({
                        {{0, 0}, T::Water}, {{0, 1}, T::Water},                     // block of 2, no effect
                        {{0, 4}, T::Thunder},                                       // alone
                        {{2, 0}, T::Fire},  {{2, 1}, T::Fire},  {{2, 2}, T::Fire},  // block of 3
                        {{3, 3}, T::Wood},  {{4, 4}, T::Wood},                      // corner only
                        {{4, 0}, T::Chest},                                         // on the key cell
                        {{4, 2}, T::Heart}, {{4, 3}, T::Heart},                     // hearts clear too
                    },
                    false, {4, 0}));
    const double start = engine::Time::time();
    ASSERT_TRUE(clear(0.2f));
    ASSERT_EQ(log.chests.size(), 1u);
    EXPECT_EQ(log.chests[0], IntVector2(4, 0));
    // Water, Fire and Heart make the three blocks. The Thunder die stands alone, and the Wood dice
    // at (3,3) and (4,4) share only a corner, which does not connect them.
    ASSERT_EQ(log.blocks.size(), 3u);
    EXPECT_EQ(log.blocks[0].type, T::Water);
    EXPECT_EQ(log.blocks[0].blockSize, 2);
    EXPECT_EQ(log.blocks[1].type, T::Fire);
    EXPECT_EQ(log.blocks[1].blockSize, 3);
    EXPECT_FLOAT_EQ(log.blocks[1].blockMultiplier, 1.0f);
    EXPECT_EQ(log.blocks[1].countOfOneElementDice, 3);
    EXPECT_EQ(log.blocks[2].type, T::Heart);
    // The chest opens (0.3 s) before the first block; blocks are 0.2 s apart.
    EXPECT_NEAR(log.blockTimes[0] - start, 0.3, 0.02);
    // With the chest's 0.3 s in front, the blocks fall at about 0.3, 0.5 and 0.7 s.
    EXPECT_NEAR(log.blockTimes[1] - log.blockTimes[0], 0.2, 0.02);
    EXPECT_NEAR(log.blockTimes[2] - log.blockTimes[1], 0.2, 0.02);
    EXPECT_EQ(log.exists, std::vector<bool>{true});
    // One effect, for the block of three, at one of its dice, on the indicator layer.
    auto effects = engine::findObjectsOfType<FXLManager>(true);
    ASSERT_EQ(effects.size(), 1u);
    // The three Fire dice all lie in column 2, so the check holds whichever of them carries the
    // effect.
    EXPECT_NEAR(effects[0]->transform()->position().x, 2.0f, 1e-3f);
    EXPECT_EQ(effects[0]->gameObject()->layer(), engine::Layers::nameToLayer("Indicator"));
    // Equal to the dice cleared in blocks, 2 + 3 + 2; the chest adds nothing.
    EXPECT_EQ(kit->uiCalls->cdUpFx, 7);
    // Off the board: Thunder and the two Wood dice stay; the cleared cells are Free.
    EXPECT_EQ(board()->activeDices_readyonly().size(), 3u);
    for (IntVector2 c : {IntVector2(0, 0), IntVector2(2, 1), IntVector2(4, 0), IntVector2(4, 3)})
        EXPECT_TRUE(board()->checkIfGridFree(c));
    // The pool lost one ticket per cleared Water and Fire die; hearts and the chest take none.
    EXPECT_EQ(poolCount(T::Fire), 6);
    // Each element starts with 9 tickets: Fire loses 3 and keeps 6, Water loses 2 and keeps 7.
    EXPECT_EQ(poolCount(T::Water), 7);
    EXPECT_EQ(poolCount(T::Wood), 9);
    EXPECT_EQ(poolCount(T::Thunder), 9);
    EXPECT_TRUE(board()->poolChanged());
}

// A row of five Fire tops would be one block of 5. With the middle die sealed it falls into (0,0),
// (1,0) and (3,0), (4,0).
TEST_P(BlockClearTest, ASealedDieSplitsABlockAndStaysAndAChestBesideTheKeyStays) {
    kit->init(5, 5, 6);
    // The middle die is the only two-element die; the seal holds two-element dice.
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{1, 0}, T::Fire}, {{2, 0}, T::Fire, T::Water}, {{3, 0}, T::Fire}, {{4, 0}, T::Fire},
                     {{4, 1}, T::Chest}},
                    false, {4, 4}));
    Dice* sealed = board()->getTakenDice({2, 0});
    ASSERT_EQ(sealed->getNumOfElementOfDice(), 2);
    auto seal = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
    // False selects by number of elements. The Fire code set next must then have no effect: if it
    // had, the four plain Fire dice would be held too and no block would clear.
    seal->elementOrNumOfElement = false;
    seal->elementIntCode = Element::fire;
    seal->numOfElementType = 2;
    seal->duration = 0;
    kit->skills().diceComboSealList.push_back(seal);
    ASSERT_TRUE(clear(0));
    // The chest lies at (4,1) and the key cell is (4,4), so it is not opened, and it does not join
    // the Fire die beside it either.
    EXPECT_TRUE(log.chests.empty());
    ASSERT_EQ(log.blocks.size(), 2u);
    EXPECT_EQ(log.blocks[0].blockSize, 2);
    EXPECT_EQ(log.blocks[1].blockSize, 2);
    EXPECT_EQ(board()->getTakenDice({2, 0}), sealed);
    EXPECT_TRUE(board()->getTakenDice({4, 1}));
    // With interval 0 both blocks start in the same frame.
    EXPECT_DOUBLE_EQ(log.blockTimes[0], log.blockTimes[1]);
}

TEST_P(BlockClearTest, AChestOnlyPassCountsAsThePoolsOneChange) {
    kit->init(3, 3, 1);
    ASSERT_TRUE(lay({{{1, 1}, T::Chest}}, false, {1, 1}));
    const double start = engine::Time::time();
    ASSERT_TRUE(clear(0));
    EXPECT_EQ(log.chests.size(), 1u);
    EXPECT_TRUE(log.blocks.empty());
    EXPECT_EQ(log.exists, std::vector<bool>{true});
    EXPECT_TRUE(board()->poolChanged());
    // Four elements with 9 tickets each: the chest removes none, yet the pool counts as changed.
    // That mark cannot be read as a sign that the pool is smaller.
    EXPECT_EQ(board()->regenDicePool().size(), 36u);
    // The lower bound is 0.43 s: 0.3 for the opening and 0.15 at the end, less 0.02 for frame
    // steps.
    EXPECT_GE(engine::Time::time() - start, 0.3 + 0.15 - 0.02);  // the opening, then the closing wait
    EXPECT_TRUE(board()->activeDices_readyonly().empty());
}

// The Fire dice at (0,0), (1,1) and (2,0) meet only at corners, so an equal element alone must not
// clear them.
TEST_P(BlockClearTest, NoBlockResetsThePoolAndReportsNothing) {
    kit->init(5, 5, 3);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{1, 1}, T::Fire}, {{2, 0}, T::Fire}}));
    // The pool is overwritten with three Wood tickets so that a reset can be seen; starting from a
    // full pool, 36 would say nothing.
    board()->_regenDicePool.assign(3, T::Wood);
    ASSERT_TRUE(clear());
    EXPECT_TRUE(log.blocks.empty());
    // The report must come even when nothing was cleared, with false: the turn loop below stops on
    // that value.
    EXPECT_EQ(log.exists, std::vector<bool>{false});
    EXPECT_EQ(board()->regenDicePool().size(), 36u);
    EXPECT_FALSE(board()->poolChanged());
    EXPECT_EQ(board()->activeDices_readyonly().size(), 3u);
}

// ------------------------------------------------------------------ regeneration pool

TEST_P(DiceControllerTest, PoolThinsOncePerResetAndKeepsOneTicketPerElement) {
    kit->init(10, 1, 10);
    std::vector<LaidDie> fire;
    for (int x = 0; x < 10; ++x) fire.push_back({{x, 0}, T::Fire});
    ASSERT_TRUE(lay(fire));
    // Describes one block made of the first n dice of the row. Nothing is taken off the board, so
    // the same ten dice serve every case.
    auto blockOf = [&](int n) {
        DiceController::ComboList list(1);
        for (int x = 0; x < n; ++x) list[0].emplace_back(board()->getTakenDice({x, 0}));
        return list;
    };
    struct Case {
        int cleared, fireLeft;
    };
    // From 9 tickets, clearing 5 leaves 4. Clearing 9 would leave 0 and clearing 10 would go below
    // it; both stop at 1, so the element can still be drawn.
    for (Case c : {Case{5, 4}, Case{9, 1}, Case{10, 1}}) {
        // Needed in each round, because after one change the pool ignores further ones until it is
        // reset.
        board()->resetRegenPool();
        board()->changeRegenPool(blockOf(c.cleared));
        EXPECT_EQ(poolCount(T::Fire), c.fireLeft) << c.cleared;
        EXPECT_EQ(poolCount(T::Water), 9);
        // The first case is the one that shows this: a second removal would take Fire from 4 to 1.
        // In the other two the count is already at the minimum.
        board()->changeRegenPool(blockOf(c.cleared));  // already changed: no effect
        EXPECT_EQ(poolCount(T::Fire), c.fireLeft) << c.cleared;
    }
    board()->resetRegenPool();
    for (T t : Element::getNormalElementTypeList()) EXPECT_EQ(poolCount(t), 9);
    // The order matters to scripted draws: the refill test below counts on ticket 0 being Fire.
    EXPECT_EQ(board()->regenDicePool().front(), T::Fire);
    EXPECT_EQ(board()->regenDicePool().back(), T::Thunder);
}

// ------------------------------------------------------------------ refills, fixed boards, logs

TEST_P(DiceControllerTest, ARefillDieThatLandsBesideItsElementShakesWithTheBlock) {
    kit->init(3, 1, 1);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}}));
    // The board was laid full at a limit of 1. Raising the limit by one makes room for a single
    // refill die.
    board()->_max_ActiveDices = 2;
    // No heart; ticket 0 (Fire); the first untried cell (1,0); no yaw.
    engine::Random::script({0, 0, 0, 0});
    ASSERT_TRUE(run(board()->spawnDices(false, true, false, 0.01f)));
    Dice* landed = board()->getTakenDice({1, 0});
    ASSERT_TRUE(landed);
    EXPECT_EQ(landed->diceTopFaceElementType(), T::Fire);
    EXPECT_EQ(landed->_diceState, Dice::shakingState());
    // The die that was already lying there must change state too, although only its neighbour has
    // landed.
    EXPECT_EQ(board()->getTakenDice({0, 0})->_diceState, Dice::shakingState());
}

TEST_P(DiceControllerTest, TheFixedFirstBoardMarksItsTwelveCells) {
    // The zone starts at (1,1), so its keys run from 1|1 to 5|5. The kit gets the same zone as the
    // board so that both describe the same cells.
    ZoneLayout zone = boardtest::zoneOf(5, 5, {}, 1, 1);
    kit->zone = zone;
    board()->init(zone, boardtest::limitsOf(0));
    ASSERT_TRUE(lay({}));
    board()->_max_ActiveDices = 3;  // fewer than twelve: the layout is marked whole
    engine::Random::script({1});
    board()->generateFirst4StageGridInfoMap();
    // Ready marks a cell that is planned but holds no die yet, so the twelve cells are counted
    // before any spawning.
    EXPECT_EQ(kit->countCells(Grid_State::Ready), 12);
    const auto& cells = board()->gridInfoDict_readyonly();
    EXPECT_EQ(cells.find("1|1")->faceElementDict()->at(Dice::FaceName::Up).type(), T::Thunder);
    EXPECT_EQ(cells.find("2|5")->faceElementDict()->at(Dice::FaceName::Right).type(), T::Fire);
    EXPECT_EQ(cells.find("5|3")->faceElementDict()->at(Dice::FaceName::Front).type(), T::Wood);
    EXPECT_TRUE(cells.find("1|2")->isFree());
}

TEST_P(DiceControllerTest, StateAndPoolLogsAndMissingLimits) {
    kit->init(2, 2, 1, 0, 0, {{1, 0}});
    ASSERT_TRUE(lay({{{0, 1}, T::Fire}}));
    board()->printCellsState();
    // Rows are printed from the highest z down, with x to the right and each name padded to 10
    // characters. The Fire die at (0,1) therefore comes first, and the disabled (1,0) is last, as
    // N/A.
    EXPECT_TRUE(logs.contains("cellsState:\n     Taken      Free\n      Free       N/A\n"));
    board()->printRegenPool();
    EXPECT_TRUE(logs.contains("RegenPool:\nFire:9\nWater:9\nWood:9\nThunder:9\n"));
    // Just one limit is given. The missing one is logged as an error and taken as 0, while the
    // given 3 must still be applied.
    board()->init(kit->zone, {{"max_ActiveDices_Count", 3}});
    EXPECT_TRUE(logs.contains("DiceController.init: the dice limits lack \"two_ElementDice_limit\"; 0 is used.",
                              engine::LogLevel::Error));
    EXPECT_EQ(board()->maxActiveDices(), 3);
}

TEST_P(DiceControllerTest, TheBoardSharesTheZonesDisabledCells) {
    kit->init(3, 3, 0);
    const IntRect zone = board()->activeZone_readyonly();
    // Compares the pointers, not the lists: board and kit must hold the same list of disabled
    // cells.
    EXPECT_EQ(zone.disabledArea, kit->zone.activeZone.disabledArea);
    // The cell is added through the kit's zone, without a new init. The board must refuse it at
    // once, which a copied list would not do.
    kit->zone.activeZone.disabledArea->push_back({1, 1});
    EXPECT_FALSE(board()->activeZone_readyonly().Contains({1, 1}));
}

// ------------------------------------------------------------------ whole turns

// Turns as the battle plays them: random moves, then clearing passes each followed by a
// refill (chained while the allowance lasts), until a pass finds nothing.
TEST_P(DiceControllerTest, RandomTurnsKeepTheBoardConsistent) {
    for (uint32_t seed : {5u, 17u, 2024u}) {
        engine::Random::seed(seed);
        kit = std::make_unique<boardtest::BoardKit<ProbeBoard>>();
        // Two corners are disabled, leaving 34 cells for at most 24 dice, so at least 10 stay open
        // and the random moves have somewhere to go.
        kit->init(6, 6, 24, 3, 2, {{5, 5}, {0, 5}});
        ASSERT_TRUE(run(board()->spawnInitialDices(nullptr, true, {2, 2}, false)));
        ASSERT_EQ(kit->brokenInvariants(), "") << seed;
        int cleared = 0;
        for (int turn = 0; turn < 6; ++turn) {
            for (int k = 0; k < 8; ++k) {
                const auto& dice = board()->activeDices_readyonly();
                // The upper bound is not drawn, so the index stays inside the list. In the same
                // way range(1, 5) below gives 1 to 4, one value per side.
                Dice* d = dice[static_cast<size_t>(engine::Random::range(0, static_cast<int>(dice.size())))].get();
                // Many of these moves lead into a taken cell or off the zone. They are left in on
                // purpose of coverage: a refused move must not disturb the queue.
                board()->moveDice(d, QuorvelBrevint::Direction(
                                         static_cast<Direction::Side>(engine::Random::range(1, 5))));
            }
            // Clearing starts only when every roll has ended, since the cell map runs ahead of the
            // dice while they move.
            ASSERT_TRUE(stepUntil([&] { return board()->isAllDicesStatic(); }, 500, 0.01f));
            int allowance = 1;
            // The bound keeps a long chain of lucky refills from running without end; normally the
            // break below ends the loop.
            for (int pass = 0; pass < 30; ++pass) {
                bool any = false;
                ASSERT_TRUE(run(board()->doComboEffect([&](const DiceController::DiceList& b) { cleared += int(b.size()); },
                                                       [&](bool a) { any = a; },
                                                       [](Dice* chest, engine::Routine) { return openChest(nullptr, engine::Ref<Dice>(chest)); },
                                                       0)));
                if (!any) break;
                // The allowance is 1 for the first refill of a turn and 0 or less afterwards, so
                // only the first one passes true.
                ASSERT_TRUE(run(board()->spawnDices(false, allowance > 0, false, 0.01f)));
                --allowance;
                ASSERT_EQ(kit->brokenInvariants(), "") << seed << " turn " << turn << " pass " << pass;
            }
            ASSERT_EQ(kit->brokenInvariants(), "") << seed << " turn " << turn;
            EXPECT_FALSE(board()->poolChanged());  // the last pass found nothing and reset it
        }
        // Without this, a seed that never made a block would pass every check above while testing
        // no clearing at all.
        EXPECT_GT(cleared, 0) << seed;
        EXPECT_FALSE(logs.contains("WaitForFlagUp Timed out")) << seed;
    }
}

INSTANTIATE_TEST_SUITE_P(BothUIControllers, DiceControllerTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);
// A derived fixture is a suite of its own and does not take over the instantiation above, so its
// tests need this one to run.
INSTANTIATE_TEST_SUITE_P(BothUIControllers, BlockClearTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);

// The entry for column 10 is set first and must stay first although 2 is the smaller number: the
// map keeps the order of insertion.
TEST(GridInfoMapPoints, EachEntryKeepsThePointOfItsKeyInTheMapsOrder) {
    GridInfoMap map;
    map.set("10|1", GridInfo());
    map.set("2|1", GridInfo());
    map.set("not a cell", GridInfo());
    map.set("10|1", GridInfo());  // replaced in place: the order and the points stay
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at(0).first, "10|1");
    EXPECT_EQ(map.pointAt(0), IntVector2(10, 1));
    EXPECT_EQ(map.pointAt(1), IntVector2(2, 1));
    // A key that does not read as two numbers keeps its place in the map but has no point, so
    // callers must test the result before using it.
    EXPECT_FALSE(map.pointAt(2).has_value());
    EXPECT_NE(map.find(IntVector2(2, 1)), nullptr);
    // Clearing must drop the stored points along with the entries; otherwise index 0 would still
    // give (10,1) for the new key.
    map.clear();
    map.set("3|4", GridInfo());
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.pointAt(0), IntVector2(3, 4));
}

}  // namespace
