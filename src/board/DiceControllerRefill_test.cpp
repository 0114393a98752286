// Refill planning, snapshot and restore, the skill operations, sink and float, the pulse.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "board/DiceBoardKit_test.h"
#include "board/DiceController.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"

namespace {

using T = Element::Type;
using boardtest::LaidDie;

// Widens access to the planner's inner state, so a test can set the dice limit, refill or clear
// the pool, free a cell and run one planning pass without spawning any dice.
class PlanBoard : public DiceController {
public:
    using DiceController::_chestExist;
    using DiceController::_max_ActiveDices;
    using DiceController::_regenDicePool;
    using DiceController::generateGridInfoMap;
    using DiceController::_gridInfoDict;
    // Cells handed to destroyStart, in call order. A refill puts new dice on the board afterwards,
    // so counting the dice cannot show what was destroyed; this record can.
    std::vector<IntVector2> destroyedAt;
    // The cell is noted before the base method runs, while the die still stands as the caller
    // passed it. A null die is not recorded but is still passed on.
    void destroyStart(Dice* dice) override {
        if (dice) destroyedAt.push_back(dice->coordinate);
        DiceController::destroyStart(dice);
    }
};

// Parameterised by the UI kind, so each test body runs once for each value listed at the
// instantiation below. Tests that loop over seeds or cases replace kit to start again from an
// untouched board.
class RefillTest : public boardtest::BoardFixture<PlanBoard> {
protected:
    // The base setup goes first, so the log flag set here is the one in force when the test body
    // starts.
    void SetUp() override {
        boardtest::BoardFixture<PlanBoard>::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    PlanBoard* board() { return kit->board; }
    // The lookup result is dereferenced unchecked, so c must be a cell of the zone. The reference
    // points into the current board and must not be kept once kit is replaced.
    const GridInfo& cell(IntVector2 c) { return *board()->gridInfoDict_readyonly().find(c.toKey()); }
    // Needs a cell that has a face map with an Up entry; callers first make sure that the cell is
    // Ready.
    static T up(const GridInfo& g) { return g.faceElementDict()->at(Dice::FaceName::Up).type(); }
    // Ready means planned but not yet holding a placed die. Dice already laid are not in this
    // list, so its size is the number of dice the last plan added.
    std::vector<IntVector2> readyCells() {
        std::vector<IntVector2> out;
        for (const auto& [key, g] : board()->gridInfoDict_readyonly())
            if (g.isReady()) out.emplace_back(key);
        return out;
    }
    // An empty board of w x h whose limit is then raised to maxDice.
    void emptyBoard(int w, int h, int maxDice, int two = 0, int three = 0) {
        // The limit is 0 while the empty layout is laid, so no die is wanted yet. Raising it
        // afterwards leaves exactly maxDice places for the planner to fill.
        kit->init(w, h, 0, two, three);
        // A failed ASSERT in a helper returns from the helper only, not from the test that called
        // it.
        ASSERT_TRUE(lay({}));
        board()->_max_ActiveDices = maxDice;
    }
    // Every die of the board is one element, laid on the listed cells.
    std::vector<LaidDie> fill(const std::vector<IntVector2>& cells, T element) {
        std::vector<LaidDie> out;
        for (auto c : cells) out.push_back({c, element});
        return out;
    }
};

// ------------------------------------------------------------------ planning

TEST_P(RefillTest, TwoDrawnHeartsComeFirstAsAllHeartDiceNeverBesideEachOther) {
    for (uint32_t seed : {2u, 11u, 77u}) {
        engine::Random::seed(seed);
        kit = std::make_unique<boardtest::BoardKit<PlanBoard>>();
        emptyBoard(3, 3, 2);
        engine::Random::script({0.99});  // past 0.775 and 0.15: two hearts
        // The first argument asks for chained placing, the second lets hearts be drawn. With a
        // limit of 2 and two hearts drawn, both places go to hearts and no pool element appears.
        board()->generateGridInfoMap(false, true);
        const auto ready = readyCells();
        ASSERT_EQ(ready.size(), 2u);
        for (auto c : ready)
            for (const auto& [face, e] : *cell(c).faceElementDict()) EXPECT_EQ(e.type(), T::Heart) << int(face);
        // A sum of 1 means the two cells share an edge. Diagonal cells such as (0,0) and (1,1)
        // give 2 and are allowed.
        EXPECT_NE(std::abs(ready[0].x - ready[1].x) + std::abs(ready[0].z - ready[1].z), 1) << seed;
    }
}

TEST_P(RefillTest, MultiElementLimitsCountTheBoardAndThreeElementDiceComeFirst) {
    // The last two numbers are the limits for two-element and three-element dice: at most two of
    // the first kind and one of the second.
    kit->init(5, 5, 1, 2, 1);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire, T::Water, T::Water}}));  // one two-element die on the board
    board()->_max_ActiveDices = 12;
    board()->generateGridInfoMap(false, false);
    int two = 0, three = 0;
    for (auto c : readyCells()) {
        const auto& g = cell(c);
        const int n = g.getNumOfElementOfDice();
        if (n == 3) ++three;
        if (n == 2) {
            ++two;
            // On a planned two-element die the second element is read from Front. With Fire on
            // top, for example, Thunder, Heart and Fire itself are ruled out there, which leaves
            // Water or Wood.
            const T top = up(g), second = g.faceElementDict()->at(Dice::FaceName::Front).type();
            // Beside the top on the wheel: never Heart, never the neutral partner.
            const T partner = top == T::Fire ? T::Thunder : top == T::Thunder ? T::Fire : top == T::Water ? T::Wood : T::Water;
            EXPECT_NE(second, T::Heart);
            EXPECT_NE(second, partner);
            EXPECT_NE(second, top);
        }
    }
    EXPECT_EQ(three, 1);
    // The limit is two, and the die laid at (0,0) already uses one of them, so the plan may add
    // just one more.
    EXPECT_EQ(two, 1);
    // Limit 12 less the one die on the board leaves 11 cells to plan, whatever their number of
    // elements.
    EXPECT_EQ(readyCells().size(), 11u);
}

TEST_P(RefillTest, AChainedRefillSkipsTheSpotThatWouldMakeABlockOfFive) {
    kit->init(6, 1, 4);
    // Four Fire dice in a row form a block of four. A fifth Fire at (4,0) would touch it, while
    // (5,0) is separated from it by the empty cell.
    ASSERT_TRUE(lay(fill({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, T::Fire)));
    board()->_max_ActiveDices = 5;
    // Pool ticket 0 (Fire); the first untried cell (4,0) is drawn first and refused.
    engine::Random::script({0, 0, 0, 0});
    board()->generateGridInfoMap(true, false);
    EXPECT_TRUE(cell({4, 0}).isFree());
    // Fire at (5,0) has only the free cell (4,0) beside it, so it starts a block of one and is
    // accepted after the first cell is refused.
    ASSERT_TRUE(cell({5, 0}).isReady());
    EXPECT_EQ(up(cell({5, 0})), T::Fire);
}

TEST_P(RefillTest, AChainedTargetAllowedNowhereLeavesThePoolAndPlacesNothing) {
    kit->init(5, 1, 4);
    // The single free cell lies between two pairs of Fire, so a Fire die there would join 2 + 1 +
    // 2 = 5 dice. No other cell is left to try.
    ASSERT_TRUE(lay(fill({{0, 0}, {1, 0}, {3, 0}, {4, 0}}, T::Fire)));
    board()->_max_ActiveDices = 5;
    engine::Random::script({0});  // Fire
    board()->generateGridInfoMap(true, false);
    EXPECT_TRUE(cell({2, 0}).isFree());
    // An element that fits nowhere loses all its tickets, not just the one drawn, so it cannot be
    // drawn again from this pool. The 27 tickets left fit a pool of 36 with nine for each of four
    // elements: 36 - 9 = 27.
    EXPECT_EQ(std::count(board()->regenDicePool().begin(), board()->regenDicePool().end(), T::Fire), 0);
    EXPECT_EQ(board()->regenDicePool().size(), 27u);
    EXPECT_TRUE(logs.contains("DiceGeneration Error: cannot spawn type:Fire for all situation. Please check if algorithm has bug.",
                              engine::LogLevel::Error));
}

TEST_P(RefillTest, ARefillWritesNoFaceMapThatSomethingElseHolds) {
    engine::Random::seed(5);
    emptyBoard(1, 1, 1);
    // Plan, free, plan again: the cell's second plan must not write into a map held elsewhere
    // (a snapshot's record shares its cell's map), only into one nobody else holds.
    board()->generateGridInfoMap(false, false);
    ASSERT_TRUE(cell({0, 0}).isReady());
    // A second owner of the cell's map. It also keeps the map alive, so no later map can get the
    // same address and the pointer comparison below stays meaningful.
    const Dice::FaceElementDictPtr held = cell({0, 0}).faceElementDict();
    auto typesOf = [](const Dice::FaceElementDict& m) {
        std::vector<std::pair<Dice::FaceName, T>> out;
        for (const auto& [face, element] : m) out.emplace_back(face, element.type());
        return out;
    };
    // Copied out by value. Comparing held with itself later would show nothing if a plan had
    // written into it.
    const auto before = typesOf(*held);
    for (int plan = 0; plan < 8; ++plan) {
        // Only plans are made here and no die is spawned, so the cell stays Ready until it is
        // freed by hand. Without this the limit of one would already be met and nothing would be
        // planned.
        board()->_gridInfoDict.find(IntVector2(0, 0))->Free();
        board()->generateGridInfoMap(false, false);
        ASSERT_TRUE(cell({0, 0}).isReady());
        EXPECT_NE(cell({0, 0}).faceElementDict(), held);
        // A fresh map must carry all six faces; a plan that filled in only some of them would
        // leave the die incomplete.
        EXPECT_EQ(cell({0, 0}).faceElementDict()->size(), 6u);
    }
    EXPECT_EQ(typesOf(*held), before);
}

TEST_P(RefillTest, AnEmptyPoolIsNeverDrawnFrom) {
    emptyBoard(3, 3, 4);
    board()->_regenDicePool.clear();
    // Chained and unchained placing both take their element from the pool, so both must stop when
    // it is empty, although nine cells are free and four dice are wanted.
    for (bool chain : {true, false}) {
        board()->generateGridInfoMap(chain, false);
        EXPECT_TRUE(readyCells().empty());
    }
    EXPECT_TRUE(logs.contains("the regeneration pool is empty"));
    // A drawn heart still has its place.
    engine::Random::script({0.8});  // one heart
    // Hearts do not come from the pool, so the one drawn is placed even though the pool is still
    // empty. The other three places stay open.
    board()->generateGridInfoMap(false, true);
    ASSERT_EQ(readyCells().size(), 1u);
    EXPECT_EQ(up(cell(readyCells()[0])), T::Heart);
}

TEST_P(RefillTest, ABoardAtItsLimitPlansNothingAndDrawsNothing) {
    kit->init(3, 3, 2);
    // Two dice against a limit of two leave nothing to plan, so even with both flags on the pass
    // has to end before its first random draw.
    ASSERT_TRUE(lay(fill({{0, 0}, {2, 2}}, T::Wood)));
    // Five tickets of one element are easy to tell from a full pool: a pass that took a ticket or
    // filled the pool again would change the size.
    board()->_regenDicePool.assign(5, T::Water);
    const auto draws = engine::Random::draws();
    board()->generateGridInfoMap(true, true);
    EXPECT_EQ(engine::Random::draws(), draws);
    EXPECT_EQ(board()->regenDicePool().size(), 5u);
    EXPECT_TRUE(readyCells().empty());
}

TEST_P(RefillTest, ATargetAllowedNowhereSkipsItsRoundAndAFullZoneIsAnError) {
    kit->init(3, 1, 2);
    // The one free cell has Fire on both sides. In unchained placing a die may not show the same
    // top as a neighbour.
    ASSERT_TRUE(lay(fill({{0, 0}, {2, 0}}, T::Fire)));
    board()->_max_ActiveDices = 3;
    // (1,0) may not show Fire: a pool of Fire tickets finds no cell, silently.
    board()->_regenDicePool.assign(3, T::Fire);
    board()->generateGridInfoMap(false, false);
    EXPECT_TRUE(cell({1, 0}).isFree());
    // Unlike a chained target that fits nowhere, an unchained one is an ordinary outcome and must
    // not be logged as an error.
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
    // With Water tickets the cell is eligible; its top is any element allowed there.
    board()->_regenDicePool.assign(3, T::Water);
    board()->generateGridInfoMap(false, false);
    ASSERT_TRUE(cell({1, 0}).isReady());
    EXPECT_NE(up(cell({1, 0})), T::Fire);
    // No Free cell at all while dice are still needed.
    board()->_max_ActiveDices = 4;
    // Two cells hold dice and (1,0) is still Ready from the last plan, so all three cells are used
    // up while the limit of 4 asks for more.
    board()->generateGridInfoMap(false, false);
    EXPECT_TRUE(logs.contains("There are no any possible grid. Try check the algrithm is correct.", engine::LogLevel::Error));
}

// ------------------------------------------------------------------ snapshot and restore

TEST_P(RefillTest, SnapshotKeepsTheChestForTheSaveAndLeavesItOutForTheNextDistrict) {
    kit->init(3, 3, 3);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire, T::Water, T::Wood}, {{1, 1}, T::Chest}, {{2, 2}, T::Thunder}}, false, {1, 1}));
    Dice* d = board()->getTakenDice({0, 0});
    const auto rotation = d->transform()->localRotation();
    // The argument tells whether the snapshot is for the next round. With false the chest is kept,
    // as a save needs; with true its cell is written as Free.
    const auto save = board()->getCurrentGridInfoDict(false);
    const auto next = board()->getCurrentGridInfoDict(true);
    EXPECT_EQ(save.size(), 9u);
    // A cell that holds a die is stored as Ready, not Taken: the restored cell is a plan from
    // which the die is spawned again.
    EXPECT_EQ(save.at("1|1")->state, Grid_State::Ready);
    EXPECT_EQ(save.at("1|1")->faceElementDict->at(Dice::FaceName::Up).type(), T::Chest);
    EXPECT_EQ(next.at("1|1")->state, Grid_State::Free);
    EXPECT_EQ(next.at("0|0")->state, Grid_State::Ready);
    EXPECT_EQ(next.at("0|0")->faceElementDict->at(Dice::FaceName::Right).type(), T::Wood);
    EXPECT_EQ(next.at("0|1")->state, Grid_State::Free);
    // Restoring gives the same die back: faces and rotation.
    GridInfo back(*next.at("0|0"));
    // The dot product of two equal unit quaternions is 1. The tolerance leaves room for rounding,
    // since the snapshot stores the rotation as three angles.
    EXPECT_NEAR(glm::dot(back.localRotation(), rotation), 1.0f, 1e-4f);
    // The live board is unchanged.
    EXPECT_EQ(board()->activeDices_readyonly().size(), 3u);
    EXPECT_TRUE(board()->getTakenDice({1, 1}));
}

// Lays n dice row by row, with i / w as x and i % w as z; n must not exceed the number of cells.
// Adding i / w shifts the elements of each row: with w = 5 no two dice side by side match, while
// with w = 3 dice of equal z share an element.
std::vector<LaidDie> snapshotDice(int n, int w) {
    std::vector<LaidDie> out;
    const T cycle[] = {T::Fire, T::Water, T::Wood, T::Thunder};
    for (int i = 0; i < n; ++i) out.push_back({{i / w, i % w}, cycle[(i + i / w) % 4]});
    return out;
}

TEST_P(RefillTest, ACarriedFullBoardMakesRoomForTheChestAndNeverEmptiesTheKeyCell) {
    struct Case {
        int w, dice, limit, dropped;
    };
    // The number dropped is dice + 1 chest - limit: 20 + 1 - 20 = 1, 20 + 1 - 18 = 3 and 9 + 1 - 9
    // = 1. The last case fills the whole zone, so the chest can only stand on a cell that was
    // emptied for it.
    for (Case c : {Case{5, 20, 20, 1}, Case{5, 20, 18, 3}, Case{3, 9, 9, 1}}) {
        // Which dice make room depends on the random draws, so one seed could spare the key cell
        // by luck. Eight seeds make that unlikely.
        for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            engine::Random::seed(seed);
            kit = std::make_unique<boardtest::BoardKit<PlanBoard>>();
            kit->init(c.w, c.w, c.limit);
            const auto dice = snapshotDice(c.dice, c.w);
            const IntVector2 key = dice[4].cell;  // a restored cell
            ASSERT_TRUE(run(board()->spawnInitialDices(boardtest::snapshotOf(dice), true, key, false)));
            EXPECT_EQ(static_cast<int>(board()->activeDices_readyonly().size()), c.limit) << c.limit << " " << seed;
            EXPECT_EQ(kit->countTops(T::Chest), 1) << c.limit << " " << seed;
            // This flag means a chest is still owed. Once the chest stands on the board it must be
            // down, or a later refill would place another.
            EXPECT_FALSE(board()->chestExist());
            Dice* onKey = board()->getTakenDice(key);
            ASSERT_TRUE(onKey) << seed;
            EXPECT_EQ(onKey->diceTopFaceElementType(), dice[4].up) << seed;
            int restored = 0;
            for (const auto& s : dice) {
                Dice* d = board()->getTakenDice(s.cell);
                // A cell that lost its die is either empty or holds the chest, and neither matches
                // the saved top. With limit 18, for example, 17 restored dice and the chest fill
                // the board, so no newly drawn die can match by chance.
                if (d && d->diceTopFaceElementType() == s.up) ++restored;
            }
            EXPECT_EQ(restored, c.dice - c.dropped) << c.limit << " " << seed;
        }
    }
}

TEST_P(RefillTest, EmptyingForAChestEndsWhenThereAreTooFewReadyCells) {
    kit->init(3, 3, 0);
    // The limit of 0 leaves no room for the chest, and there is no restored die to give up. The
    // emptying must still come to an end.
    ASSERT_TRUE(run(board()->spawnInitialDices(boardtest::snapshotOf({}), true, {1, 1}, false)));
    EXPECT_TRUE(board()->activeDices_readyonly().empty());
    kit = std::make_unique<boardtest::BoardKit<PlanBoard>>();
    kit->init(3, 3, 0);
    // Here 2 + 1 - 0 = 3 cells would have to be emptied but only two are Ready. Both go, and the
    // board ends without dice and without a chest.
    ASSERT_TRUE(run(board()->spawnInitialDices(boardtest::snapshotOf(fill({{0, 0}, {2, 2}}, T::Fire)), true, {1, 1}, false)));
    EXPECT_TRUE(board()->activeDices_readyonly().empty());
}

TEST_P(RefillTest, AChestWithNoCellStaysOwedAndLandsOnTheNextRefill) {
    kit->init(3, 1, 3);
    ASSERT_TRUE(run(board()->spawnInitialDices(boardtest::snapshotOf({{{1, 0}, T::Fire}, {{2, 0}, T::Water}}), true,
                                               {0, 0}, false)));
    // Only the key cell was free: the chest could not be placed and is still owed.
    EXPECT_EQ(kit->countTops(T::Chest), 0);
    // The debt survives the failed placing, which is what lets the next refill pay it.
    EXPECT_TRUE(board()->chestExist());
    EXPECT_EQ(board()->activeDices_readyonly().size(), 2u);
    // The reset plans the cells anew, so (1,0) and (2,0) become open to the chest as well.
    ASSERT_TRUE(run(board()->activeSkill_resetAllDices()));
    EXPECT_EQ(kit->countTops(T::Chest), 1);
    EXPECT_FALSE(board()->chestExist());
    Dice* onKey = board()->getTakenDice({0, 0});
    // The key cell may be left empty after the reset. If it holds a die, that die must not be the
    // chest.
    if (onKey) {
        EXPECT_NE(onKey->diceTopFaceElementType(), T::Chest);
    }
}

TEST_P(RefillTest, RestoringIntoASmallerZoneKeepsOnlyItsCellsAndTopsUp) {
    kit->init(3, 3, 4);
    // Only (0,0) lies inside the 3 x 3 zone. The other two saved dice are dropped and three new
    // ones bring the board to its limit of 4. The key (-1,-1) names no cell, so none is reserved.
    ASSERT_TRUE(run(board()->spawnInitialDices(
        boardtest::snapshotOf({{{0, 0}, T::Fire}, {{4, 4}, T::Water}, {{3, 0}, T::Wood}}), false, {-1, -1}, false)));
    EXPECT_EQ(board()->activeDices_readyonly().size(), 4u);
    EXPECT_EQ(board()->getTakenDice({0, 0})->diceTopFaceElementType(), T::Fire);
    EXPECT_FALSE(board()->gridInfoDict_readyonly().contains("4|4"));
}

TEST_P(RefillTest, AResumedBoardComesBackDieForDieEvenShortOfItsLimit) {
    for (bool resuming : {true, false}) {
        SCOPED_TRACE(resuming ? "resumed" : "carried into a new fight");
        kit = std::make_unique<boardtest::BoardKit<PlanBoard>>();
        kit->init(3, 3, 4);
        // The last argument alone decides between the two outcomes: a resumed board keeps its two
        // dice, while one carried into a new fight is topped up from 2 to 4.
        ASSERT_TRUE(run(board()->spawnInitialDices(boardtest::snapshotOf({{{0, 0}, T::Fire}, {{2, 2}, T::Water}}),
                                                   false, {-1, -1}, resuming)));
        // A refill may leave the board short; the saved board is the one to go on with.
        EXPECT_EQ(board()->activeDices_readyonly().size(), resuming ? 2u : 4u);
        ASSERT_TRUE(board()->getTakenDice({0, 0}));
        EXPECT_EQ(board()->getTakenDice({0, 0})->diceTopFaceElementType(), T::Fire);
        ASSERT_TRUE(board()->getTakenDice({2, 2}));
        EXPECT_EQ(board()->getTakenDice({2, 2})->diceTopFaceElementType(), T::Water);
    }
}

TEST_P(RefillTest, DamagedSnapshotCellsComeBackFree) {
    kit->init(3, 1, 1);
    auto snap = boardtest::snapshotOf({{{0, 0}, T::Fire}});
    (*snap)["1|0"] = std::make_shared<GridInfoForSerialization>(Grid_State::Taken, engine::math::identity(), nullptr);
    (*snap)["2|0"] = std::make_shared<GridInfoForSerialization>(Grid_State::Ready, engine::math::identity(), nullptr);
    // With a limit of 1 and the board resumed, nothing is topped up, so the two damaged cells stay
    // visible as Free instead of getting new dice.
    ASSERT_TRUE(run(board()->spawnInitialDices(snap, false, {-1, -1}, true)));
    EXPECT_EQ(board()->activeDices_readyonly().size(), 1u);
    EXPECT_TRUE(board()->checkIfGridFree({1, 0}));
    EXPECT_TRUE(board()->checkIfGridFree({2, 0}));
    // One warning for each damaged cell: the first has a state that snapshots do not use, the
    // second is Ready but has no faces.
    EXPECT_EQ(logs.count("is neither Free nor a Ready die with faces; it is restored Free.", engine::LogLevel::Warning), 2);
}

// ------------------------------------------------------------------ skill operations

TEST_P(RefillTest, DestroyingEveryDieOfTheBoardSparesOneAndARefillTopsUp) {
    struct Case {
        int dice;
        size_t destroyed;
    };
    // One die is always spared when the selection covers the whole board: of four dice three go,
    // and of a single die none.
    for (Case c : {Case{4, 3}, Case{1, 0}}) {
        kit = std::make_unique<boardtest::BoardKit<PlanBoard>>();
        kit->init(4, 4, c.dice);
        std::vector<IntVector2> cells;
        for (int i = 0; i < c.dice; ++i) cells.emplace_back(i, i);
        ASSERT_TRUE(lay(fill(cells, T::Fire)));
        // The count reports how many dice match and does not subtract the spared one, so it
        // answers 4 where only 3 are destroyed. The -1 asks for no cap.
        EXPECT_EQ(board()->activeSkill_getDestroyDicesCount(true, 0, T::Fire, -1), c.dice);
        ASSERT_TRUE(run(board()->activeSkill_destroyDices(true, 0, T::Fire, -1)));
        EXPECT_EQ(board()->destroyedAt.size(), c.destroyed);
        EXPECT_EQ(static_cast<int>(board()->activeDices_readyonly().size()), c.dice);
        EXPECT_EQ(board()->regenDicePool().size(), 36u);
        // With one die nothing is destroyed, so a wait for the end of a destruction must not hang
        // until its time-out.
        EXPECT_FALSE(logs.contains("WaitForFlagUp Timed out"));
    }
}

TEST_P(RefillTest, ADestroyCountPicksDistinctDiceAndCountsAreCapped) {
    std::vector<LaidDie> dice;
    // Ten Fire dice fill z = 0 and 1, and everything else is at z = 3, so a cell's z alone tells
    // which group a destroyed die came from.
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 2; ++z) dice.push_back({{x, z}, T::Fire});
    dice.push_back({{0, 3}, T::Water});
    dice.push_back({{2, 3}, T::Water});
    dice.push_back({{4, 3}, T::Water, T::Fire, T::Fire});  // two elements: never "by element"
    kit->init(5, 5, 13);
    ASSERT_TRUE(lay(dice));
    // Five are asked for but only two match: choosing by element takes dice made of that element
    // alone, so the Water and Fire die is not counted.
    EXPECT_EQ(board()->activeSkill_getDestroyDicesCount(true, 0, T::Water, 5), 2);
    EXPECT_EQ(board()->activeSkill_getDestroyDicesCount(true, 0, T::Fire, -1), 10);
    // With false first, dice are chosen by their number of elements. Only the die at (4,3) has
    // two.
    EXPECT_EQ(board()->activeSkill_getDestroyDicesCount(false, 2, T::Other, -1), 1);
    ASSERT_TRUE(run(board()->activeSkill_destroyDices(true, 0, T::Fire, 3)));
    ASSERT_EQ(board()->destroyedAt.size(), 3u);
    // Three records could still name one die several times; the set of keys shows that three
    // different dice were picked.
    std::set<std::string> distinct;
    for (auto c : board()->destroyedAt) {
        distinct.insert(c.toKey());
        EXPECT_LT(c.z, 2);
    }
    EXPECT_EQ(distinct.size(), 3u);
    // A fresh board: the refill above may have drawn new Water dice.
    kit = std::make_unique<boardtest::BoardKit<PlanBoard>>();
    kit->init(5, 5, 13);
    ASSERT_TRUE(lay(dice));
    ASSERT_TRUE(run(board()->activeSkill_destroyDices(true, 0, T::Water, 3)));
    // Three were asked for and two match. Both go, since other dice remain on the board and none
    // has to be spared.
    EXPECT_EQ(board()->destroyedAt.size(), 2u);
    for (auto c : board()->destroyedAt) EXPECT_EQ(c.z, 3);
    EXPECT_TRUE(board()->getTakenDice({4, 3}));
}

TEST_P(RefillTest, ChangingEveryDieLeavesTheChestAndNumberSelectionsNeverTakeIt) {
    kit->init(3, 3, 4);
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{1, 1}, T::Chest}, {{2, 2}, T::Thunder}, {{0, 2}, T::Wood, T::Water, T::Fire}},
                    false, {2, 0}));
    EXPECT_EQ(board()->activeSkill_getDestroyDicesCount(false, 1, T::Other, -1), 2);  // the chest is not one of them
    // The first four arguments choose the dice and the last three say what they become. With -1 as
    // the count every die but the chest changes, even the three-element die at (0,2), which the
    // count above leaves out.
    ASSERT_TRUE(run(board()->activeSkill_changeDices(false, 1, T::Other, -1, true, 0, T::Water)));
    EXPECT_EQ(board()->getTakenDice({1, 1})->diceTopFaceElementType(), T::Chest);
    for (IntVector2 c : {IntVector2(0, 0), IntVector2(2, 2), IntVector2(0, 2)}) {
        EXPECT_EQ(board()->getTakenDice(c)->diceTopFaceElementType(), T::Water);
        EXPECT_EQ(board()->getTakenDice(c)->getNumOfElementOfDice(), 1);
    }
    // Of the three dice that are now plain Water, one becomes a three-element die. The sum below
    // adds 1 for each such die.
    ASSERT_TRUE(run(board()->activeSkill_changeDices(true, 0, T::Water, 1, false, 3, T::Other)));
    int three = 0;
    for (const auto& d : board()->activeDices_readyonly()) three += d->getNumOfElementOfDice() == 3;
    EXPECT_EQ(three, 1);
}

TEST_P(RefillTest, AResetKeepsTheChestAndFloatsASunkBoard) {
    kit->init(3, 3, 1);
    ASSERT_TRUE(lay({{{1, 1}, T::Chest}}, false, {0, 0}));
    // Raised only after the chest is laid, so the reset has three places to fill around it: 1 + 3
    // = 4 dice.
    board()->_max_ActiveDices = 4;
    ASSERT_TRUE(run(board()->sinkAllDices()));
    EXPECT_TRUE(board()->isAllDiceSinked());
    ASSERT_TRUE(run(board()->activeSkill_resetAllDices()));
    // The chest is the only die here and it is kept, so the reset must not send anything through
    // destroyStart.
    EXPECT_TRUE(board()->destroyedAt.empty());
    EXPECT_FALSE(board()->isAllDiceSinked());
    EXPECT_EQ(board()->activeDices_readyonly().size(), 4u);
    EXPECT_EQ(board()->getTakenDice({1, 1})->diceTopFaceElementType(), T::Chest);
}

// ------------------------------------------------------------------ sink, float, pulse

TEST_P(RefillTest, SinkingTwiceSinksOnceAndFloatingAlwaysRises) {
    kit->init(3, 3, 1);
    ASSERT_TRUE(lay({{{1, 1}, T::Fire}}));
    const double t0 = engine::Time::time();
    ASSERT_TRUE(run(board()->sinkAllDices()));
    const double sinkTime = engine::Time::time() - t0;
    // The bound sits just under half a second to allow for the size of the time steps.
    EXPECT_GE(sinkTime, 0.49);
    const double t1 = engine::Time::time();
    ASSERT_TRUE(run(board()->sinkAllDices()));
    // The board is already down, so the second call must return almost at once instead of playing
    // the movement again.
    EXPECT_LT(engine::Time::time() - t1, 0.05);
    ASSERT_TRUE(run(board()->floatAllDices()));
    EXPECT_FALSE(board()->isAllDiceSinked());
    const double t2 = engine::Time::time();
    ASSERT_TRUE(run(board()->floatAllDices()));
    // Floating has no such shortcut: a board that is already afloat still takes the full time.
    EXPECT_GE(engine::Time::time() - t2, 0.49);
}

TEST_P(RefillTest, ThePulseQuickensAsTheTurnTimerRunsOut) {
    kit->init(3, 3, 0);
    auto* pulse = board()->oscillatingObj->transform();
    auto durationNow = [&] {
        auto tweens = tween::Tweens::find(pulse);
        // The value -1 stands for no tween at all. It is far from every expected length, so a
        // missing pulse fails the comparisons.
        return tweens.empty() ? -1.0 : tweens.front()->duration();
    };
    EXPECT_NEAR(durationNow(), 0.5, 1e-6);
    // A 4 s turn timer three quarters run.
    kit->ui->resetTimer();
    kit->ui->startTimer(4.0f, nullptr);
    engine::Engine::step(3.0f);
    ASSERT_NEAR(kit->ui->getCurrentTimerPercentage(), 0.25f, 1e-4);
    // Called by hand to start a new cycle now. Left alone, the running cycle would keep the length
    // it began with. The lengths in this test fit 0.1 + 0.4 x the share of time left: 0.25 gives
    // 0.2, and 0 gives 0.1.
    board()->onOscillatingCycleComplete();
    EXPECT_NEAR(durationNow(), 0.2, 1e-6);
    // The new cycle must replace the one that was still running, not play beside it.
    EXPECT_EQ(tween::Tweens::find(pulse).size(), 1u);
    engine::Engine::step(1.0f);
    ASSERT_NEAR(kit->ui->getCurrentTimerPercentage(), 0.0f, 1e-6);
    // The last cycle has to end by itself before the shortest one can start, so up to 100 steps of
    // 0.01 s are allowed.
    ASSERT_TRUE(stepUntil([&] { return std::abs(durationNow() - 0.1) < 1e-6; }, 100, 0.01f));
}

// The pulse asks for its next cycle from its own end, with the cycle's length read from the
// timer then: one pulse tween on the object after every frame, each cycle starting as the
// last ends and as long as the timer left said at that moment.
TEST_P(RefillTest, EachPulseCycleStartsWhereTheLastEndsAndIsTheObjectsOnlyTween) {
    kit->init(3, 3, 0);
    auto* pulse = board()->oscillatingObj->transform();
    kit->ui->resetTimer();
    kit->ui->startTimer(4.0f, nullptr);
    std::vector<double> lengths;
    const tween::Tween* last = nullptr;
    // 500 frames of 0.01 s make 5 s: the whole 4 s timer and about one second after it, in which
    // the cycles should have reached their shortest length.
    for (int frame = 0; frame < 500; ++frame) {
        step(1, 0.01f);
        auto tweens = tween::Tweens::find(pulse);
        // Checked after every frame, so a gap between two cycles fails as surely as an overlap.
        ASSERT_EQ(tweens.size(), 1u) << "frame " << frame;
        if (tweens.front().get() != last) {
            last = tweens.front().get();
            lengths.push_back(tweens.front()->duration());
        }
    }
    ASSERT_GE(lengths.size(), 10u);
    // Each cycle is shorter than the one before as the 4 s timer runs out, down to 0.1 s.
    for (size_t i = 1; i < lengths.size(); ++i) EXPECT_LE(lengths[i], lengths[i - 1] + 1e-6) << i;
    EXPECT_NEAR(lengths.back(), 0.1, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(BothUIControllers, RefillTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);

// ------------------------------------------------------------------ the snapshot of an unchanged board

class SnapshotTest : public boardtest::BoardFixture<> {
protected:
    DiceController* board() { return kit->board; }
    // Each cell as text: its key, state, rotation (whole degrees) and faces.
    static std::string describe(const DiceController::SerializableGridInfoDict& snap) {
        // Two texts can be compared only if both dictionaries list their cells in the same order.
        // A missing rotation or face map simply adds nothing to the text.
        std::string out;
        for (const auto& [key, cell] : snap) {
            out += key + ":" + std::to_string(static_cast<int>(cell->state));
            if (cell->sv3)
                out += " " + std::to_string(std::lround(cell->sv3->eulerX)) + "," +
                       std::to_string(std::lround(cell->sv3->eulerY)) + "," + std::to_string(std::lround(cell->sv3->eulerZ));
            if (cell->faceElementDict)
                for (const auto& [face, e] : *cell->faceElementDict)
                    out += " " + std::to_string(static_cast<int>(face)) + "=" + std::to_string(static_cast<int>(e.type()));
            out += "; ";
        }
        return out;
    }
    // The snapshot as its definition gives it: every cell of the zone, Free, but the cell of
    // each die (the later of two on one cell; a chest left out of the next round's) Ready with
    // the die's rotation and a copy of its faces.
    DiceController::SerializableGridInfoDict expected(bool forNextRound) {
        // Worked out from the zone and the dice alone, without asking the controller for a
        // snapshot, so a stale cell there cannot hide here too. The upper bounds are exclusive,
        // and Contains leaves out disabled cells.
        const IntRect zone = board()->activeZone_readyonly();
        DiceController::SerializableGridInfoDict out;
        for (int x = zone.xMin; x < zone.xMax(); ++x)
            for (int z = zone.zMin; z < zone.zMax(); ++z)
                if (zone.Contains({x, z})) out[IntVector2(x, z).toKey()] = GridInfo().toSerializableObj();
        for (const auto& d : board()->activeDices_readyonly()) {
            if (!d || (forNextRound && d->diceTopFaceElementType() == T::Chest)) continue;
            auto it = out.find(d->coordinate.toKey());
            // A die whose coordinate lies outside the zone has no entry and must not create one.
            if (it == out.end()) continue;
            GridInfo g;
            g.Ready(d->transform()->localRotation(),
                    d->facesElement ? std::make_shared<Dice::FaceElementDict>(*d->facesElement) : nullptr);
            it->second = g.toSerializableObj();
        }
        return out;
    }
};

TEST_P(SnapshotTest, AnUnchangedBoardGivesTheLastCellsAndEveryChangeOfTheBoardBuildsThemAgain) {
    kit->init(3, 3, 3, 0, 0, {IntVector2(2, 1)});
    ASSERT_TRUE(lay({{{0, 0}, T::Fire, T::Water, T::Wood}, {{1, 1}, T::Chest}, {{2, 2}, T::Thunder}}, false, {1, 1}));
    const auto first = board()->getCurrentGridInfoDict(false);
    const auto again = board()->getCurrentGridInfoDict(false);
    // Nine cells of the 3 x 3 zone less the disabled (2,1).
    ASSERT_EQ(first.size(), 8u);
    EXPECT_EQ(first.at("0|0").get(), again.at("0|0").get()) << "an unchanged board is not built again";
    EXPECT_EQ(describe(first), describe(again));

    Dice* fire = board()->getTakenDice({0, 0});
    Dice* thunder = board()->getTakenDice({2, 2});
    Dice* chest = board()->getTakenDice({1, 1});
    ASSERT_TRUE(fire && thunder && chest);
    // Each case changes the board, takes a snapshot and runs its own check on the cells concerned,
    // beside the general comparison with expected().
    struct Case {
        const char* change;
        bool forNextRound;
        std::function<void()> make;
        std::function<void(const DiceController::SerializableGridInfoDict&)> check;
    };
    // The cases share one board and build on each other, so their order matters. The thunder die
    // moves to (2,0) before it is destroyed and that cell is looked at; its pointer is not used
    // after that.
    const Case cases[] = {
        {"a die turns", false,
         [&] { fire->transform()->setLocalRotation(engine::math::euler(engine::Vector3(0, 90, 0))); },
         [](const auto& s) { EXPECT_EQ(std::lround(s.at("0|0")->sv3->eulerY), 90); }},
        {"a face changes", false, [&] { (*fire->facesElement)[Dice::FaceName::Up] = Element(T::Heart); },
         [](const auto& s) { EXPECT_EQ(s.at("0|0")->faceElementDict->at(Dice::FaceName::Up).type(), T::Heart); }},
        {"a die changes cell", false, [&] { thunder->coordinate = IntVector2(2, 0); },
         [](const auto& s) {
             EXPECT_EQ(s.at("2|2")->state, Grid_State::Free);
             EXPECT_EQ(s.at("2|0")->state, Grid_State::Ready);
         }},
        {"the next round's snapshot", true, [] {}, [](const auto& s) { EXPECT_EQ(s.at("1|1")->state, Grid_State::Free); }},
        {"the save's again", false, [] {}, [](const auto& s) { EXPECT_EQ(s.at("1|1")->state, Grid_State::Ready); }},
        {"a cell joins the zone", false, [&] { board()->activeZone_readyonly().disabledArea->clear(); },
         [](const auto& s) { EXPECT_EQ(s.count("2|1"), 1u); }},
        {"a die leaves the board", false, [&] { board()->destroyStart(thunder); },
         [](const auto& s) { EXPECT_EQ(s.at("2|0")->state, Grid_State::Free); }},
        {"a die stands off the zone", false, [&] { fire->coordinate = IntVector2(5, 5); },
         [](const auto& s) {
             EXPECT_EQ(s.at("0|0")->state, Grid_State::Free);
             EXPECT_EQ(s.count("5|5"), 0u);
         }},
        {"two dice share a cell", false,
         [&] {
             fire->coordinate = IntVector2(0, 0);
             chest->coordinate = IntVector2(0, 0);
         },
         [](const auto& s) {
             // The chest has left (1,1), and (0,0) has a single entry for the two dice. Which of
             // them it shows is settled by the comparison with expected().
             EXPECT_EQ(s.at("1|1")->state, Grid_State::Free);
             EXPECT_EQ(s.at("0|0")->state, Grid_State::Ready);
         }},
    };
    std::string before = describe(again);
    for (const Case& c : cases) {
        c.make();
        const auto snap = board()->getCurrentGridInfoDict(c.forNextRound);
        // Every step must alter the text compared with the step before. This proves that the case
        // really changes something, so a snapshot that was merely kept would be caught.
        EXPECT_NE(describe(snap), before) << c.change;
        EXPECT_EQ(describe(snap), describe(expected(c.forNextRound))) << c.change;
        c.check(snap);
        before = describe(snap);
    }
}

// One cell as exact text: its state, the bits of its three angles and its faces.
static std::string exactCell(const GridInfoForSerialization& cell) {
    std::string out = std::to_string(static_cast<int>(cell.state));
    if (cell.sv3)
        for (float f : {cell.sv3->eulerX, cell.sv3->eulerY, cell.sv3->eulerZ})
            out += " " + std::to_string(std::bit_cast<uint32_t>(f));
    if (cell.faceElementDict)
        for (const auto& [face, e] : *cell.faceElementDict)
            out += " " + std::to_string(static_cast<int>(face)) + "=" + std::to_string(static_cast<int>(e.type()));
    else
        out += " no faces";
    return out;
}

// A snapshot built again after a change keeps the objects of the cells that change left alone:
// every cell is still exactly what its definition gives, a cell whose text changed has a new
// object, one whose text did not keeps its object, and no object stands at two cells (a save
// would write the second as a reference).
TEST_P(SnapshotTest, ARebuiltSnapshotKeepsTheObjectsOfUnchangedCellsOnlyAndEachCellIsItsDefinition) {
    kit->init(3, 3, 3, 0, 0, {IntVector2(2, 1)});
    ASSERT_TRUE(lay({{{0, 0}, T::Fire, T::Water, T::Wood},
                     {{1, 1}, T::Chest},
                     {{2, 2}, T::Thunder, T::Fire},
                     {{0, 2}, T::Water, T::Heart, T::Wood}},
                    false, {1, 1}));
    Dice* fire = board()->getTakenDice({0, 0});
    Dice* thunder = board()->getTakenDice({2, 2});
    Dice* chest = board()->getTakenDice({1, 1});
    Dice* water = board()->getTakenDice({0, 2});
    ASSERT_TRUE(fire && thunder && chest && water);
    // A turn of a hundredth of a degree: the angles' bits change, their whole degrees do not.
    auto nudge = [](Dice* d) {
        // Multiplied onto the current rotation, so the die keeps its orientation apart from the
        // tiny extra turn.
        d->transform()->setLocalRotation(d->transform()->localRotation() *
                                         engine::math::euler(engine::Vector3(0, 0.01f, 0)));
    };
    struct Case {
        const char* change;
        bool forNextRound;
        std::function<void()> make;
        std::vector<std::string> changed;  // the cells whose text changes
    };
    // These cases also run in order on one board. After the swap the water die stands at (0,0), so
    // its removal at the end changes 0|0 and not 0|2. The case with an equal copy of the face map
    // lists no cell: a new map with the same faces must not cause a new object.
    const Case cases[] = {
        {"a die turns by a hundredth of a degree", false, [&] { nudge(fire); }, {"0|0"}},
        {"a face changes in place", false, [&] { (*water->facesElement)[Dice::FaceName::Front] = Element(T::Fire); },
         {"0|2"}},
        {"a die gets a new face map of the same faces", false,
         [&] { fire->facesElement = std::make_shared<Dice::FaceElementDict>(*fire->facesElement); }, {}},
        {"a face map of one face less", false, [&] { water->facesElement->erase(Dice::FaceName::Right); }, {"0|2"}},
        {"a die loses its face map", false, [&] { thunder->facesElement = nullptr; }, {"2|2"}},
        {"two dice swap cells", false,
         [&] {
             fire->coordinate = IntVector2(0, 2);
             water->coordinate = IntVector2(0, 0);
         },
         {"0|0", "0|2"}},
        {"a die moves to a free cell", false, [&] { thunder->coordinate = IntVector2(1, 0); }, {"2|2", "1|0"}},
        {"the next round's snapshot", true, [] {}, {"1|1"}},
        {"the save's again", false, [] {}, {"1|1"}},
        {"another die turns", false, [&] { nudge(chest); }, {"1|1"}},
        {"a cell joins the zone", false, [&] { board()->activeZone_readyonly().disabledArea->clear(); }, {"2|1"}},
        {"a die leaves the board", false, [&] { board()->destroyStart(water); }, {"0|0"}},
    };
    auto last = board()->getCurrentGridInfoDict(false);
    for (const Case& c : cases) {
        c.make();
        const auto snap = board()->getCurrentGridInfoDict(c.forNextRound);
        const auto want = expected(c.forNextRound);
        ASSERT_EQ(snap.size(), want.size()) << c.change;
        // Addresses only. Free cells all have the same text, so one object could easily end up at
        // several of them; the set would then be smaller than the snapshot.
        std::set<const GridInfoForSerialization*> objects;
        for (const auto& [key, cell] : snap) {
            ASSERT_TRUE(cell) << c.change << " " << key;
            objects.insert(cell.get());
            ASSERT_TRUE(want.count(key)) << c.change << " " << key;
            EXPECT_EQ(exactCell(*cell), exactCell(*want.at(key))) << c.change << " " << key;
            const bool listed = std::find(c.changed.begin(), c.changed.end(), key) != c.changed.end();
            auto before = last.find(key);
            // Only a cell that has just joined the zone has no earlier object to compare with, and
            // it must be listed as changed.
            if (before == last.end()) {
                EXPECT_TRUE(listed) << c.change << ": a new cell " << key;
                continue;
            }
            // The text must differ exactly when the cell is listed, so this checks both
            // directions: a listed cell that stayed the same fails, and so does an unlisted one
            // that moved.
            EXPECT_EQ(exactCell(*cell) != exactCell(*before->second), listed) << c.change << " " << key;
            // The previous snapshot still holds the old objects, so none of their addresses can
            // have been reused. A different address therefore means a different object.
            if (listed) EXPECT_NE(cell.get(), before->second.get()) << c.change << ": changed but kept " << key;
            else EXPECT_EQ(cell.get(), before->second.get()) << c.change << ": unchanged but built again " << key;
        }
        EXPECT_EQ(objects.size(), snap.size()) << c.change << ": an object at two cells";
        // Each snapshot is measured against the one just before it, not the first, so the lists
        // name only what a single step changed.
        last = snap;
    }
}

INSTANTIATE_TEST_SUITE_P(BothUIControllers, SnapshotTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);

}  // namespace
