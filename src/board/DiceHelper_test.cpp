#include "board/DiceHelper.h"

#include <gtest/gtest.h>

#include "BoardInputKit_test.h"
#include "board/BoardObjects.h"
#include "board/DiceController.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"

namespace {

using boardinput::BoardInputTest;
using QuorvelBrevint::Direction;
using E = Element::Type;
using Side = Direction::Side;

std::vector<Side> sides(const std::vector<Direction>& dirs) {
    std::vector<Side> out;
    for (auto& d : dirs) out.push_back(d.side());
    return out;
}

TEST(DiceHelperPath, LatestExpandedCellWinsTiesAndThePathTurnsIntoRolls) {
    // 3 x 2 cells, start (0,0), target (2,1): two shortest paths, via (0,1) or via (1,0).
    // The search expands front before right, and the rebuild takes the latest-expanded
    // cell that reached the current one: (1,0), not (0,1) which found (1,1) first.
    IntRect zone(0, 0, 3, 2);
    auto anyButStart = [](IntVector2 c) { return c != IntVector2(0, 0); };
    std::vector<IntVector2> path;
    ASSERT_TRUE(DiceHelper::findShortestPath({0, 0}, {2, 1}, zone, path, anyButStart));
    EXPECT_EQ(path, (std::vector<IntVector2>{{1, 1}, {1, 0}}));
    EXPECT_EQ(sides(DiceHelper::convertCoorToDirection({0, 0}, path)), (std::vector<Side>{Direction::right, Direction::front}));

    // A neighbour of the start: found with an empty path.
    ASSERT_TRUE(DiceHelper::findShortestPath({0, 0}, {1, 0}, zone, path, anyButStart));
    EXPECT_TRUE(path.empty());

    // Walled in: no cell passes, the target is not reached.
    EXPECT_FALSE(DiceHelper::findShortestPath({0, 0}, {2, 1}, zone, path, [](IntVector2) { return false; }));
    EXPECT_TRUE(path.empty());

    // A disabled cell is never crossed: the only way round is the longer one.
    IntRect holed(0, 0, 3, 3, std::make_shared<std::vector<IntVector2>>(std::vector<IntVector2>{{1, 1}}));
    ASSERT_TRUE(DiceHelper::findShortestPath({0, 1}, {2, 1}, holed, path, [](IntVector2) { return true; }));
    EXPECT_EQ(path.size(), 3u);
    for (auto c : path) EXPECT_NE(c, IntVector2(1, 1));
}

TEST(DiceHelperPath, SearchesOnBoardsOfOtherSizesAndFromOutsideTheZoneGiveTheirOwnPaths) {
    // The search keeps its scratch between calls: a larger board first, then the tie case
    // above, must give the same path as on its own.
    std::vector<IntVector2> path;
    ASSERT_TRUE(DiceHelper::findShortestPath({0, 0}, {8, 8}, IntRect(0, 0, 9, 9), path, [](IntVector2) { return true; }));
    EXPECT_EQ(path.size(), 15u);
    auto anyButStart = [](IntVector2 c) { return c != IntVector2(0, 0); };
    ASSERT_TRUE(DiceHelper::findShortestPath({0, 0}, {2, 1}, IntRect(0, 0, 3, 2), path, anyButStart));
    EXPECT_EQ(path, (std::vector<IntVector2>{{1, 1}, {1, 0}}));

    // A start outside the zone (a zone that does not begin at 0) enters it by its one
    // neighbour inside; cells outside are never stepped on.
    ASSERT_TRUE(DiceHelper::findShortestPath({4, 5}, {7, 5}, IntRect(5, 5, 3, 1), path, [](IntVector2) { return true; }));
    EXPECT_EQ(path, (std::vector<IntVector2>{{6, 5}, {5, 5}}));
    EXPECT_FALSE(DiceHelper::findShortestPath({4, 4}, {7, 5}, IntRect(5, 5, 3, 1), path, [](IntVector2) { return true; }));
    EXPECT_TRUE(path.empty());
}

TEST(DiceHelperPath, StepsThatAreNotOneCellApartAreWarnedAndSkipped) {
    qbtest::LogCapture logs;
    QB_Setting::SHOW_DEBUG_LOG = true;
    auto moves = DiceHelper::convertCoorToDirection({0, 0}, {{2, 2}, {0, 1}});
    EXPECT_EQ(sides(moves), (std::vector<Side>{Direction::front}));
    EXPECT_TRUE(logs.contains("Direction not found. Coor => 2|2, LastCoor => 0|1, Diff => 2|1", engine::LogLevel::Warning));
    QB_Setting::resetToDefaults();
}

class DiceHelperTest : public BoardInputTest {
protected:
    // Catches the die on (x, z) with the finger and holds it for `seconds` of unscaled time.
    void catchAndHold(int x, int z, float seconds) {
        touchDown(x, z);
        int frames = static_cast<int>(seconds / 0.05f + 0.5f);
        step(frames, 0.05f);
    }
    bool highlighted(Dice* d) const {
        auto all = helper->highLightedDice();
        return std::find(all.begin(), all.end(), d) != all.end();
    }
};

// Fire at (0,0) caught; Fire partners at (4,4) (walled in) and (2,3) and (3,1).
TEST_P(DiceHelperTest, HintAfterThreeSecondsOfRealTimeForTheFirstReachablePartner) {
    build(5, {{{0, 0}, E::Fire},
              {{2, 3}, E::Fire}, {{2, 2}, E::Water},   // reachable, differs from a neighbour
              {{3, 1}, E::Fire}, {{3, 0}, E::Wood},    // reachable too, later in board order
              {{4, 4}, E::Fire}, {{4, 3}, E::Thunder}, {{3, 4}, E::Water}});
    engine::Time::setTimeScale(0.5f);  // the delay ignores the battle speed
    catchAndHold(0, 0, 2.9f);
    EXPECT_TRUE(helper->hintPending());
    EXPECT_TRUE(helper->highLightedDice().empty());
    step(4, 0.05f);
    EXPECT_EQ(helper->highLightedDice(), (std::vector<Dice*>{diceAt(2, 3)}));
    EXPECT_FALSE(helper->hintPending());
    // The effect loops on the partner.
    auto* fx = diceAt(2, 3)->gameObject()->getComponentInChildren<FXLManager>();
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->fxId(), "GFX0196");
    lift();
    EXPECT_TRUE(helper->highLightedDice().empty());
    engine::Time::setTimeScale(1.0f);
}

TEST_P(DiceHelperTest, OnlyTheFirstCaughtDieGetsAHintAndReleasingCancelsIt) {
    build(5, {{{0, 0}, E::Fire}, {{1, 0}, E::Water},
              {{3, 3}, E::Fire}, {{3, 2}, E::Wood},     // Fire's partner
              {{0, 4}, E::Water}, {{1, 4}, E::Wood}});  // Water's partner
    touchDown(0, 0);
    step(20, 0.05f);  // 1 s
    dragSteps({Direction(Direction::right)});  // now holding the Water die
    ASSERT_EQ(input->indicator()->catchingDice.get(), diceAt(1, 0));
    step(50, 0.05f);  // the first die's time has come
    EXPECT_EQ(helper->highLightedDice(), (std::vector<Dice*>{diceAt(3, 3)}));
    step(80, 0.05f);
    EXPECT_FALSE(highlighted(diceAt(0, 4)));  // none for the second die
    lift();

    catchAndHold(0, 0, 1.0f);
    lift();
    step(80, 0.05f);
    EXPECT_TRUE(helper->highLightedDice().empty());
    EXPECT_FALSE(helper->hintPending());
}

TEST_P(DiceHelperTest, DiceThatCannotTakePartGetNoCandidates) {
    std::vector<boardinput::LaidBoard::Laid> laid = {
        {{0, 0}, E::Fire, E::Fire, E::Fire}, {{0, 1}, E::Fire, E::Fire, E::Fire},  // already touching Fire
        {{2, 0}, E::Water, E::Wood, E::Water},                                        // two elements
        {{4, 4}, E::Wood, E::Wood, E::Wood},                                          // a free side, partners below
        {{4, 2}, E::Wood, E::Wood, E::Wood}, {{4, 1}, E::Fire, E::Fire, E::Fire},
        {{2, 4}, E::Wood, E::Wood, E::Wood},                                          // no neighbour that differs
    };
    buildLaid(5, laid);
    EXPECT_FALSE(helper->findPossibleMatchDice(diceAt(0, 0)));
    EXPECT_FALSE(helper->findPossibleMatchDice(diceAt(2, 0)));
    EXPECT_FALSE(helper->findPossibleMatchDice(nullptr));
    auto wood = helper->findPossibleMatchDice(diceAt(4, 4));
    ASSERT_TRUE(wood);
    EXPECT_EQ(*wood, (std::vector<Dice*>{diceAt(4, 2)}));  // (2,4) has no differing neighbour
    // Shown at once without a delay (as the tutorial asks).
    helper->findPossibleMatchDiceWithDelay(diceAt(4, 4), 0);
    EXPECT_EQ(helper->highLightedDice(), (std::vector<Dice*>{diceAt(4, 2)}));
    helper->highLight(diceAt(4, 2));  // a second highlight of one die adds nothing
    EXPECT_EQ(helper->highLightedDice().size(), 1u);
    helper->removeAllHighLight(false);
    EXPECT_TRUE(helper->highLightedDice().empty());
}

TEST_P(DiceHelperTest, PartnerWalledInByOtherDiceIsNotHighlighted) {
    // The Fire partner at (4,4) has a free side, (3,4), but that cell is closed in by dice.
    build(5, {{{0, 0}, E::Fire}, {{4, 4}, E::Fire}, {{4, 3}, E::Water}, {{2, 4}, E::Wood}, {{3, 3}, E::Thunder}});
    auto candidates = helper->findPossibleMatchDice(diceAt(0, 0));
    ASSERT_TRUE(candidates);
    EXPECT_EQ(*candidates, (std::vector<Dice*>{diceAt(4, 4)}));
    catchAndHold(0, 0, 3.5f);
    EXPECT_TRUE(helper->highLightedDice().empty());
    EXPECT_TRUE(logs.contains("Search Path From : 0|0 to 4|4"));
}

class AutoMoveTest : public DiceHelperTest {
protected:
    engine::RoutineHandle startAuto() { return input->startRoutine(helper->findAutoMovePath()); }
    bool runToEnd(engine::RoutineHandle& h, int maxFrames = 5000) {
        return stepUntil([&] { return h.isDone(); }, maxFrames, 0.05f);
    }
};

// Only the Thunder die at (3,0) can move: every other die either touches its own element
// or has no partner. Its partners (each next to another Thunder and to a lone die of
// another element) lie at different or equal path lengths.
struct PartnerCase {
    const char* what;
    std::vector<std::pair<IntVector2, E>> dice;
    IntVector2 expectedEnd;
};

TEST_P(AutoMoveTest, TakesTheNearerPartnerAndTheEarlierOneOnATie) {
    const PartnerCase cases[] = {
        {"the nearer partner (3 rolls) beats the earlier one in board order (6 rolls)",
         {{{3, 0}, E::Thunder},
          {{0, 4}, E::Thunder}, {{0, 5}, E::Thunder}, {{1, 4}, E::Fire},
          {{5, 2}, E::Thunder}, {{5, 3}, E::Thunder}, {{4, 2}, E::Wood}},
         {5, 1}},
        {"at equal lengths the earlier partner in board order, along the rebuilt path",
         {{{3, 0}, E::Thunder},
          {{1, 2}, E::Thunder}, {{0, 2}, E::Thunder}, {{1, 3}, E::Fire},
          {{5, 2}, E::Thunder}, {{5, 3}, E::Thunder}, {{4, 2}, E::Wood}},
         {2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        build(6, c.dice);
        Dice* mover = diceAt(3, 0);
        const engine::Quaternion poseBefore = previewPose();
        auto h = startAuto();
        ASSERT_TRUE(runToEnd(h));
        EXPECT_EQ(mover->coordinate, c.expectedEnd);
        EXPECT_EQ(diceAt(c.expectedEnd.x, c.expectedEnd.z), mover);
        EXPECT_EQ(helper->autoMoveCount(), 3);
        EXPECT_EQ(helper->autoMovePasses(), (std::vector<int>{3}));
        // The cursor followed the die, and the preview turned with every roll.
        // Three quarter turns never make the identity.
        EXPECT_FALSE(engine::math::sameRotation(previewPose(), poseBefore));
        EXPECT_TRUE(logs.contains("Auto Path Not Found", engine::LogLevel::Warning));  // nothing left after it
    }
}

// Every draw forced to the first candidate. Pass one rolls the Thunder die at (0,0) next
// to its partner (2,2); pass two takes the die connected to the held one that differs
// from it, the Fire die at (3,2): the cursor walks over the dice to it and rolls it to
// its own partner at (5,5); pass three finds nothing for the Wood die and ends.
TEST_P(AutoMoveTest, LaterPassesMoveADieConnectedToTheHeldOne) {
    build(6, {{{0, 0}, E::Thunder},
              {{2, 2}, E::Thunder}, {{2, 3}, E::Thunder}, {{3, 2}, E::Fire},
              {{5, 5}, E::Fire}, {{5, 4}, E::Wood}});
    Dice* thunder = diceAt(0, 0);
    Dice* fire = diceAt(3, 2);
    engine::Random::clearScript();
    for (int k = 0; k < 500; ++k) engine::Random::pushScripted(0);
    auto h = startAuto();
    ASSERT_TRUE(runToEnd(h));
    EXPECT_EQ(helper->autoMovePasses(), (std::vector<int>{3, 4}));
    EXPECT_EQ(fire->coordinate, IntVector2(4, 5));  // next to its partner
    EXPECT_EQ(diceAt(5, 5)->diceTopFaceElementType(), E::Fire);
    IntVector2 t = thunder->coordinate;
    EXPECT_TRUE(t == IntVector2(2, 1) || t == IntVector2(1, 2)) << t.toKey();
    EXPECT_TRUE(logs.contains("Auto Path Not Found", engine::LogLevel::Warning));
    engine::Random::clearScript();
}

TEST_P(AutoMoveTest, PauseHoldsTheNextRollUntilItEnds) {
    build(6, {{{3, 0}, E::Thunder}, {{5, 2}, E::Thunder}, {{5, 3}, E::Thunder}, {{4, 2}, E::Wood}});
    auto h = startAuto();
    ASSERT_TRUE(stepUntil([&] { return helper->autoMoveCount() == 1; }, 100, 0.05f));
    helper->togglePauseIfAutoMoving(true);
    step(60, 0.05f);
    EXPECT_EQ(helper->autoMoveCount(), 1);
    EXPECT_FALSE(h.isDone());
    helper->togglePauseIfAutoMoving(false);
    ASSERT_TRUE(runToEnd(h));
    EXPECT_EQ(helper->autoMoveCount(), 3);
    EXPECT_EQ(diceAt(5, 1)->diceTopFaceElementType(), E::Thunder);
}

// The roll limit is tested between passes only: the pass that crosses 20 rolls to its
// end, and no pass starts after it.
TEST_P(AutoMoveTest, RollLimitIsTestedBetweenPasses) {
    bool sawOvershoot = false;
    for (uint32_t seed = 1; seed <= 40 && !sawOvershoot; ++seed) {
        restart();
        engine::Random::seed(seed);
        std::vector<std::pair<IntVector2, E>> dice;
        const E kinds[] = {E::Fire, E::Water, E::Wood, E::Thunder};
        for (int x = 0; x < 7; ++x)
            for (int z = 0; z < 7; ++z)
                if (engine::Random::range(0, 100) < 45) dice.push_back({{x, z}, kinds[engine::Random::range(0, 4)]});
        build(7, dice);
        auto h = startAuto();
        ASSERT_TRUE(runToEnd(h, 20000));
        const auto& passes = helper->autoMovePasses();
        int total = 0;
        for (int n : passes) total += n;
        EXPECT_EQ(total, helper->autoMoveCount());
        if (total >= DiceHelper::c_autoMoveLimit) {
            EXPECT_LT(total - passes.back(), DiceHelper::c_autoMoveLimit);  // the last pass began under 20
            EXPECT_FALSE(logs.contains("Auto Path Not Found"));
            sawOvershoot = total > DiceHelper::c_autoMoveLimit;
        } else {
            EXPECT_TRUE(logs.contains("Auto Path Not Found", engine::LogLevel::Warning));
        }
        EXPECT_FALSE(input->indicator()->movementDetector->activeSelf());  // hidden at the end
    }
    EXPECT_TRUE(sawOvershoot);
}

TEST_P(AutoMoveTest, NoUsefulMoveEndsAtOnceWithAutoPathNotFound) {
    build(5, {{{0, 0}, E::Fire}, {{0, 1}, E::Fire}, {{3, 3}, E::Water}, {{3, 4}, E::Water}});
    auto h = startAuto();
    ASSERT_TRUE(runToEnd(h, 10));
    EXPECT_TRUE(logs.contains("Auto Path Not Found", engine::LogLevel::Warning));
    EXPECT_EQ(helper->autoMoveCount(), 0);
    EXPECT_FALSE(input->indicator()->movementDetector->activeSelf());
}

// The plan of one auto-play pass as the helper's public readings make it: every usable die
// (or every die connected to the held one) drawn from the rules' stream, each partner's
// path searched on its own, the shortest kept, the earlier on a tie.
class PlanProbe : public DiceHelper {
public:
    struct Plan {
        IntVector2 mover{-1, -1};
        std::vector<Side> walk, rolls;
        uint64_t draws = 0;
        bool operator==(const Plan&) const = default;
    };
    static std::string text(const Plan& p) {
        std::string out = p.mover.toKey() + " walk";
        for (Side s : p.walk) out += " " + std::to_string(static_cast<int>(s));
        out += " rolls";
        for (Side s : p.rolls) out += " " + std::to_string(static_cast<int>(s));
        return out + " draws " + std::to_string(p.draws);
    }
    Plan planned(bool movingStarted, Dice* held) {
        const uint64_t before = engine::Random::draws();
        AutoPass pass = planAutoPass(movingStarted, held);
        return {pass.diceToMove ? pass.diceToMove->coordinate : IntVector2(-1, -1), sides(pass.walk), sides(pass.rolls),
                engine::Random::draws() - before};
    }
    // The reference's plan and the helper's, each made from the draws of one seed.
    std::pair<Plan, Plan> referenceAndPlanned(uint32_t drawSeed, Dice* held) {
        engine::Random::seed(drawSeed);
        Plan want = reference(held != nullptr, held);
        engine::Random::seed(drawSeed);
        return {std::move(want), planned(held != nullptr, held)};
    }
    Plan reference(bool movingStarted, Dice* held) {
        const uint64_t before = engine::Random::draws();
        DiceController* dc = DiceController::GetInstance();
        auto freeAround = [this](Dice* d) {
            for (auto& [side, free] : getSurroundingFreeGrid(d->coordinate))
                if (free) return true;
            return false;
        };
        auto usable = [&](Dice* d) {
            return d && d->getNumOfElementOfDice() == 1 && d->diceTopFaceElementType() != E::Chest && freeAround(d);
        };
        std::vector<Dice*> candidates;
        Dice* mover = nullptr;
        if (!movingStarted) {
            for (const auto& d : dc->activeDices_readyonly())
                if (usable(d.get())) candidates.push_back(d.get());
        } else if (held) {
            std::vector<Dice*> visited{held}, stack{held};
            while (!stack.empty()) {
                Dice* d = stack.back();
                stack.pop_back();
                if (d != held && usable(d) && d->diceTopFaceElementType() != held->diceTopFaceElementType())
                    candidates.push_back(d);
                for (Dice* n : getSurroundingDices(d->coordinate))
                    if (std::find(visited.begin(), visited.end(), n) == visited.end()) {
                        visited.push_back(n);
                        stack.push_back(n);
                    }
            }
            mover = held;
        }
        auto isFree = [dc](IntVector2 c) {
            const GridInfo* g = dc->gridInfoDict_readyonly().find(c);
            return g && g->isFree();
        };
        auto isTaken = [dc](IntVector2 c) {
            const GridInfo* g = dc->gridInfoDict_readyonly().find(c);
            return g && g->isTaken();
        };
        Plan out;
        while (!candidates.empty()) {
            const int at = std::clamp(engine::Random::range(0, static_cast<int>(candidates.size())), 0,
                                      static_cast<int>(candidates.size()) - 1);
            Dice* drawn = candidates[static_cast<size_t>(at)];
            candidates.erase(candidates.begin() + at);
            if (!containAdjacentSameElementDice(drawn)) mover = drawn;
            if (!mover) continue;
            auto partners = findPossibleMatchDice(mover);
            if (!partners || partners->empty()) continue;
            std::vector<IntVector2> path, best;
            bool found = false;
            for (Dice* p : *partners)
                if (findShortestPathBetweenDice(mover, p, path, isFree) && (!found || path.size() < best.size())) {
                    best = path;
                    found = true;
                }
            if (!found) continue;
            out.mover = mover->coordinate;
            if (movingStarted && held && held != mover) {
                std::vector<IntVector2> walk;
                findShortestPathBetweenDice(held, mover, walk, isTaken);
                walk.insert(walk.begin(), mover->coordinate);
                out.walk = sides(convertCoorToDirection(held->coordinate, walk));
            }
            out.rolls = sides(convertCoorToDirection(mover->coordinate, best));
            break;
        }
        if (out.rolls.empty()) out = Plan{};
        out.draws = engine::Random::draws() - before;
        return out;
    }
};

// Seeded 7 x 7 boards from empty to full: the plan makes the reference's choices (the die,
// the walk to it, the rolls) with the same draws, for a first pass and for a pass that
// holds each die in turn.
TEST_P(DiceHelperTest, AnAutoPlanMakesTheChoicesOfItsReadingsOnBoardsOfEveryFill) {
    QB_Setting::SHOW_DEBUG_LOG = false;  // the reference searches log every path otherwise
    auto probe = std::make_shared<PlanProbe>();
    int moved = 0, plans = 0;
    for (int percent : {0, 20, 50, 80, 100})
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE("fill " + std::to_string(percent) + "%, seed " + std::to_string(seed));
            restart();
            QB_Setting::SHOW_DEBUG_LOG = false;
            engine::Random::seed(seed * 31 + static_cast<uint32_t>(percent));
            std::vector<std::pair<IntVector2, E>> dice;
            const E kinds[] = {E::Fire, E::Water, E::Wood, E::Thunder};
            for (int x = 0; x < 7; ++x)
                for (int z = 0; z < 7; ++z)
                    if (engine::Random::range(0, 100) < percent) dice.push_back({{x, z}, kinds[engine::Random::range(0, 4)]});
            build(7, dice);
            std::vector<Dice*> holds{nullptr};
            for (const auto& d : board->activeDices_readyonly()) holds.push_back(d.get());
            auto everyHold = [&] {
                for (Dice* held : holds) {
                    for (int round = 0; round < 2; ++round) {
                        const uint32_t drawSeed = seed * 977 + static_cast<uint32_t>(round);
                        const auto [want, got] = probe->referenceAndPlanned(drawSeed, held);
                        ASSERT_EQ(PlanProbe::text(got), PlanProbe::text(want))
                            << (held ? held->coordinate.toKey() : "no die held");
                        ++plans;
                        moved += want.rolls.empty() ? 0 : 1;
                    }
                }
            };
            everyHold();
            if (HasFatalFailure()) return;
            // Once more with the first die also on a free cell next to it, a state no move
            // leaves: the plan still walks the dice die by die, as the reference does.
            if (holds.size() < 2) continue;
            Dice* twin = holds[1];
            bool laid = false;
            for (IntVector2 n : DiceHelper::neighboursOf(twin->coordinate, board->activeZone_readyonly()))
                if (!laid && board->checkIfGridFree(n)) {
                    board->gridAt(n)->Taken(twin);
                    laid = true;
                }
            if (!laid) continue;
            SCOPED_TRACE("one die on two cells");
            everyHold();
            if (HasFatalFailure()) return;
        }
    EXPECT_GT(moved, plans / 4) << "the boards leave moves to plan";
}

// The plan reads each die's top through the die's kept reading: after dice turn on their
// own and the whole board turns under them, every plan still makes the reference's choices.
// Two-element dice change their top when turned, and their tops decide which single-element
// dice may move or be a partner.
TEST_P(DiceHelperTest, AnAutoPlanSeesEveryDieAndTheBoardTurnSinceTheLastPlan) {
    QB_Setting::SHOW_DEBUG_LOG = false;
    auto probe = std::make_shared<PlanProbe>();
    int moved = 0, plans = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        restart();
        QB_Setting::SHOW_DEBUG_LOG = false;
        engine::Random::seed(seed * 53);
        const E kinds[] = {E::Fire, E::Water, E::Wood, E::Thunder};
        std::vector<boardinput::LaidBoard::Laid> laid;
        for (int x = 0; x < 7; ++x)
            for (int z = 0; z < 7; ++z) {
                if (engine::Random::range(0, 100) >= 70) continue;
                const E a = kinds[engine::Random::range(0, 4)], b = kinds[engine::Random::range(0, 4)];
                if (engine::Random::range(0, 2) == 0) laid.push_back({{x, z}, a, a, a});
                else laid.push_back({{x, z}, a, b, b});
            }
        buildLaid(7, laid);
        QB_Setting::SHOW_DEBUG_LOG = false;
        engine::Transform* parent = board->activeDices_readyonly().front()->transform()->parent();
        ASSERT_TRUE(parent);
        probe->planned(false, nullptr);  // the dice keep their readings of the untouched board
        for (int turn = 0; turn < 6; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn));
            if (turn % 2 == 0) {
                // Some dice turn on their own.
                for (const auto& d : board->activeDices_readyonly())
                    if (engine::Random::range(0, 3) == 0) {
                        engine::Transform* t = d->transform();
                        const Side side = static_cast<Side>(engine::Random::range(0, 4));
                        t->setLocalRotation(Dice::rollRotation(Direction(side)) * t->localRotation());
                    }
            } else {
                // The board turns under every die.
                parent->setLocalRotation(engine::math::euler(turn == 1 ? 90.0f : 0.0f, 0, turn == 3 ? 90.0f : 0.0f) *
                                         parent->localRotation());
            }
            for (Dice* held : {static_cast<Dice*>(nullptr), board->activeDices_readyonly().back().get()}) {
                const uint32_t drawSeed = seed * 131 + static_cast<uint32_t>(turn);
                const auto [want, got] = probe->referenceAndPlanned(drawSeed, held);
                ASSERT_EQ(PlanProbe::text(got), PlanProbe::text(want)) << (held ? held->coordinate.toKey() : "no die held");
                ++plans;
                moved += want.rolls.empty() ? 0 : 1;
            }
        }
    }
    EXPECT_GT(moved, plans / 4) << "the boards leave moves to plan";
}

// The plans of a thread share one reading of the board and its lists: each plan must read
// the board it is given anew. The same helper plans on boards of other sizes and with holes,
// after dice rolled to other cells and were taken off the board since its last plan, with no
// die held and with a die held, each time making the reference's choices.
TEST_P(DiceHelperTest, AnAutoPlanReadsTheBoardAnewAfterItChangedSinceTheLastPlan) {
    QB_Setting::SHOW_DEBUG_LOG = false;
    auto probe = std::make_shared<PlanProbe>();
    struct Case {
        int side;
        std::vector<IntVector2> inactive;
    };
    const Case cases[] = {{7, {}}, {5, {}}, {9, {{4, 4}, {0, 8}, {5, 1}}}, {6, {{2, 3}}}, {7, {}}, {3, {}}};
    const E kinds[] = {E::Fire, E::Water, E::Wood, E::Thunder};
    int moved = 0, plans = 0, rolls = 0, removals = 0;
    uint32_t seed = 0;
    for (const Case& c : cases) {
        ++seed;
        SCOPED_TRACE("side " + std::to_string(c.side) + ", seed " + std::to_string(seed));
        restart();
        QB_Setting::SHOW_DEBUG_LOG = false;
        engine::Random::seed(seed * 71);
        std::vector<std::pair<IntVector2, E>> dice;
        for (int x = 0; x < c.side; ++x)
            for (int z = 0; z < c.side; ++z)
                if (std::find(c.inactive.begin(), c.inactive.end(), IntVector2(x, z)) == c.inactive.end() &&
                    engine::Random::range(0, 100) < 60)
                    dice.push_back({{x, z}, kinds[engine::Random::range(0, 4)]});
        build(c.side, dice, c.inactive);
        QB_Setting::SHOW_DEBUG_LOG = false;
        for (int change = 0; change < 8; ++change) {
            SCOPED_TRACE("change " + std::to_string(change));
            const auto& active = board->activeDices_readyonly();
            std::vector<Dice*> holds{nullptr};
            if (!active.empty()) {
                holds.push_back(active.front().get());
                holds.push_back(active[static_cast<size_t>(engine::Random::range(0, static_cast<int>(active.size())))].get());
            }
            for (Dice* held : holds) {
                const uint32_t drawSeed = seed * 389 + static_cast<uint32_t>(change);
                const auto [want, got] = probe->referenceAndPlanned(drawSeed, held);
                ASSERT_EQ(PlanProbe::text(got), PlanProbe::text(want)) << (held ? held->coordinate.toKey() : "no die held");
                ++plans;
                moved += want.rolls.empty() ? 0 : 1;
            }
            if (active.empty()) break;
            Dice* d = active[static_cast<size_t>(engine::Random::range(0, static_cast<int>(active.size())))].get();
            if (change % 2 == 0) {
                // A die rolls to a free cell next to it: its old cell is free, its new one taken.
                for (Side side : {Direction::front, Direction::back, Direction::left, Direction::right}) {
                    const IntVector2 to = d->coordinate + Direction::vectorOf(side);
                    if (!board->activeZone_readyonly().Contains(to) || !board->checkIfGridFree(to)) continue;
                    const IntVector2 from = d->coordinate;
                    board->moveDice(d, Direction(side));
                    ASSERT_EQ(d->coordinate, to);
                    ASSERT_TRUE(board->checkIfGridFree(from));
                    ++rolls;
                    break;
                }
            } else {
                // A die is taken off: its cell is free and it is no die of the board.
                board->destroyStart(d);
                BoardObjects::despawn(BoardObjects::InGame, d->transform());
                ++removals;
            }
        }
    }
    EXPECT_GT(moved, plans / 4) << "the boards leave moves to plan";
    EXPECT_GT(rolls, 6) << "dice rolled between plans";
    EXPECT_GT(removals, 6) << "dice were taken off between plans";
}

INSTANTIATE_TEST_SUITE_P(BothUIControllers, DiceHelperTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);
INSTANTIATE_TEST_SUITE_P(BothUIControllers, AutoMoveTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);

}  // namespace
