/*
 * Runs the tutorial board in a stepped engine and compares the dice, cells and stored phase it
 * leaves with expected values. The tests that lay dice store a phase first, because the board
 * reads it from the progress record while it plans, then run the board's routine to its end frame
 * by frame and look at the result. The subclasses at the top replace one step each: one lays
 * chosen dice, one stops a turn end at its handover, one opens the dice limit. The kit can be
 * rebuilt within a test, while the progress record stays for the whole test.
 */
#include "tutorial/battle/Tuto_DiceController.h"

#include <gtest/gtest.h>

#include <set>

#include "EngineFixture.h"
#include "battle/TurnEnd_GameState.h"
#include "board/DiceBoardKit_test.h"
#include "board/DiceHelper.h"
#include "board/InputController.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_InputController.h"

namespace {

using TutoTestElement = Element::Type;

// The board under test, with a way to put chosen dice on it through the board's own spawn
// (the tutorial board ignores snapshots, so the test plans them before the refill runs).
class TutoDiceBoardUnderTest : public Tuto_DiceController {
  public:
    // The plan for the next refill. It serves one refill: once it is used, planning goes back to
    // the tutorial board.
    std::vector<std::pair<IntVector2, TutoTestElement>> forced;
    bool lastHeartAsked = true;
    using DiceController::doComboEffect;

  protected:
    // Stands in for the planning step alone, so forced dice still pass through the board's own
    // spawn and come to rest like planned ones.
    void generateGridInfoMap(bool allowChain, bool genHeartEnabled) override {
        if (!forced.empty()) {
            for (const auto& [c, e] : forced) generateDiceAt(c.toKey(), e);
            // Without this, a later refill in the same test, such as those a turn end runs between
            // its passes, would plan the same cells again.
            forced.clear();
            return;
        }
        Tuto_DiceController::generateGridInfoMap(allowChain, genHeartEnabled);
    }
};

// The battle's turn end, stopped where it hands its blocks on (the next state needs a whole
// battle): it records that it got there and with which blocks.
class TutoTurnEndUnderTest : public TurnEnd_GameState {
  public:
    // Separates a turn end that reached its handover from one that merely stopped running.
    bool left = false;
    // Element and size of the blocks, in the order comboBlockList() holds them, so a test can
    // check the clearing order as well as the sizes.
    std::vector<std::pair<Element::Type, int>> blocks;
    // Does not call the base, so the battle stops here. The blocks are copied at this moment
    // because this is what the next state would have received.
    void leaveState(GameController&) override {
        left = true;
        for (const ComboBlock& b : comboBlockList()) blocks.push_back({b.type, b.blockSize});
    }
};

// The battle's own board, its limit reachable.
class TutoPlainBoardUnderTest : public DiceController {
  public:
    using DiceController::_max_ActiveDices;
};

// Gives a test a fresh engine, progress record and 7 x 7 board. Tests that loop over phases build
// a new kit per round, but the record carries over between rounds, so a round has to set its own
// phase.
class TutoDiceControllerTest : public qbtest::EngineTest {
  protected:
    // Held by pointer so that a test can swap in a board of another size or dice limit. In such an
    // assignment the new kit is built while the old one still exists; the old one goes afterwards.
    std::unique_ptr<boardtest::BoardKit<TutoDiceBoardUnderTest>> kit;

    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The phase lives in this record, and tutoCurrentPhase() is empty without one, so it is
        // stored before a test sets a phase or spawns.
        auto tuto = std::make_shared<Tuto_Data>();
        // A bit mask. The checkpoint test adds Finished_BATTLE to this bit and expects both to
        // survive.
        tuto->tutor_step = Tuto_Data::Finished_DEMO;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        // The lessons' 7 x 7 square, every cell active.
        kit->init(7, 7, 20, 2, 0);
    }
    void TearDown() override {
        // The board goes before the engine it runs in, the reverse of SetUp.
        kit.reset();
        // The hook is static and would otherwise reach into the next test.
        BoardObjects::soundHook = nullptr;
        qbtest::EngineTest::TearDown();
    }
    // A fatal assertion in a helper returns from the helper only: a failed write marks the test as
    // failed, but the test itself runs on.
    void setPhase(const std::string& p) { ASSERT_TRUE(TutorialProgress::setPhase(p)); }
    // Starts the routine on the board of the current kit and steps frames of 0.01 s until it is
    // done. The default limit of 30 s gives 30 / 0.01 = 3000 steps. The result is false if the
    // routine is still running then, so a hang becomes a failed assertion instead of an endless
    // test.
    bool run(engine::Routine r, float maxSeconds = 30) {
        engine::RoutineHandle h = kit->board->startRoutine(std::move(r));
        return stepUntil([&] { return h.isDone(); }, static_cast<int>(maxSeconds / 0.01f), 0.01f);
    }
    // The first spawn of the battle (the cell map, then the phase's refill).
    bool spawnFirst(std::shared_ptr<DiceController::SerializableGridInfoDict> saved = nullptr) {
        // The phase has to be stored before this call, since the refill that follows the cell map
        // plans by it. A null snapshot means that no saved board is offered.
        return run(kit->board->spawnInitialDices(std::move(saved), false, {-1, -1}, false));
    }
    // Needs the cells of an earlier spawnFirst(). An empty list would not mean an empty board: the
    // override would pass the refill on to the tutorial planner.
    bool place(std::vector<std::pair<IntVector2, TutoTestElement>> dice) {
        kit->board->forced = std::move(dice);
        return run(kit->board->spawnDices(false, false, false, 0));
    }
    // Reduces the board to pairs of cell key and top element, so boards compare without regard to
    // spawn order. Being a set, it hides a die laid twice on one cell with the same element; tests
    // that care also compare the number of dice.
    std::set<std::pair<std::string, TutoTestElement>> board() const {
        std::set<std::pair<std::string, TutoTestElement>> out;
        for (const auto& d : kit->board->activeDices_readyonly())
            if (d) out.insert({d->coordinate.toKey(), d->diceTopFaceElementType()});
        return out;
    }
    // Dereferences the layout unchecked, so it may be called only for phases that have one;
    // layoutFor() returns null for the others.
    static std::set<std::pair<std::string, TutoTestElement>> layoutSet(const std::string& phase) {
        std::set<std::pair<std::string, TutoTestElement>> out;
        for (const auto& [c, e] : Tuto_DiceController::layoutFor(phase)->dice) out.insert({c.toKey(), e});
        return out;
    }
    // Counts entries of the list, not distinct cells: a cell disabled twice counts as two.
    int disabledCount() const { return static_cast<int>(kit->zone.activeZone.disabledArea->size()); }
};

// Compares the spawned board with the layout table. The dice limit is 40 here, above the largest
// lesson board of 23 dice, which the fixture's 20 is not.
TEST_F(TutoDiceControllerTest, EachLayoutLaysExactlyItsSingleElementDiceAndIgnoresASavedBoard) {
    struct Case {
        const char* phase;
        size_t count;
    };
    // The counts are written out because both sides of the board comparison follow the layout
    // table; a die dropped from the table would go unnoticed without them.
    const Case cases[] = {{"1.3", 21},     {"1.4", 23},     {"362_8", 12}, {"362_8.01", 12},
                          {"362_8.2", 12}, {"362_8.0", 2},  {"362_13", 4}, {"363_8", 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        kit->init(7, 7, 40, 2, 0);
        setPhase(c.phase);
        // A saved board of Water dice everywhere on row 0: the lesson ignores it.
        ASSERT_TRUE(spawnFirst(
            boardtest::snapshotOf({{{0, 0}, TutoTestElement::Water}, {{6, 0}, TutoTestElement::Water}})));
        EXPECT_EQ(board(), layoutSet(c.phase));
        // Catches a die laid twice, which the set comparison above cannot see.
        EXPECT_EQ(kit->board->activeDices_readyonly().size(), c.count);
        for (const auto& d : kit->board->activeDices_readyonly()) {
            ASSERT_TRUE(d);
            const TutoTestElement top = d->diceTopFaceElementType();
            // A die with a second element on a side face would show the right top now and a wrong
            // one after a roll, so the faces are checked one by one.
            for (const auto& [face, element] : *d->facesElement)
                EXPECT_EQ(element.type(), top) << d->coordinate.toKey();
        }
    }
}

// Holds a second, handwritten copy of the lesson boards, independent of the table behind
// layoutFor(), so changing a lesson cell means changing it here too. No board is spawned.
TEST_F(TutoDiceControllerTest, TheLessonBoardsHoldTheirCells) {
    using E = TutoTestElement;
    using Cells = std::vector<IntVector2>;
    // Phases that share one layout stand in one entry, with the cells grouped by element.
    struct Board {
        std::vector<const char*> phases;
        std::vector<std::pair<E, Cells>> dice;
    };
    // Water, Wood and Thunder are the same in "1.3" and "1.4", 5 + 6 + 6 = 17 dice. With 4 Fire
    // dice "1.3" has 21, with 6 Fire dice "1.4" has 23.
    const Cells l13Water = {{2, 4}, {3, 5}, {4, 4}, {4, 6}, {5, 5}};
    const Cells l13Wood = {{0, 5}, {1, 4}, {1, 6}, {2, 5}, {3, 0}, {3, 6}};
    const Cells l13Thunder = {{0, 1}, {0, 6}, {1, 0}, {2, 1}, {5, 6}, {6, 5}};
    const std::vector<Board> boards = {
        {{"1.3"}, {{E::Fire, {{1, 3}, {3, 1}, {5, 1}, {5, 3}}}, {E::Water, l13Water}, {E::Wood, l13Wood},
                   {E::Thunder, l13Thunder}}},
        {{"1.3.1"}, {{E::Fire, {{2, 2}, {3, 3}, {4, 1}, {4, 2}}}}},
        {{"1.4", "1.4.1"},
         {{E::Fire, {{2, 2}, {3, 1}, {3, 3}, {4, 1}, {4, 2}, {5, 1}}}, {E::Water, l13Water}, {E::Wood, l13Wood},
          {E::Thunder, l13Thunder}}},
        {{"362_8", "362_8.01", "362_8.2"},
         {{E::Fire, {{3, 2}, {3, 5}, {5, 3}}},
          {E::Water, {{2, 2}, {4, 4}, {5, 5}}},
          {E::Wood, {{1, 2}, {4, 5}, {5, 1}}},
          {E::Thunder, {{1, 5}, {2, 3}, {4, 2}}}}},
        {{"362_8.0"}, {{E::Thunder, {{1, 5}, {2, 3}}}}},
        {{"362_13"}, {{E::Fire, {{1, 3}}}, {E::Water, {{1, 5}}}, {E::Wood, {{2, 4}}}, {E::Chest, {{1, 4}}}}},
        {{"363_8"},
         {{E::Fire, {{1, 2}, {2, 1}, {3, 2}}},
          {E::Water, {{2, 5}, {4, 5}}},
          {E::Wood, {{4, 2}, {5, 3}}},
          {E::Thunder, {{1, 3}, {1, 5}, {2, 4}, {3, 3}, {3, 5}, {4, 4}}}}},
    };
    for (const Board& b : boards)
        for (const char* phase : b.phases) {
            SCOPED_TRACE(phase);
            std::set<std::pair<std::string, E>> expected;
            for (const auto& [element, cells] : b.dice)
                for (IntVector2 c : cells) expected.insert({c.toKey(), element});
            const auto* layout = Tuto_DiceController::layoutFor(phase);
            // Fatal, because the next lines dereference the layout.
            ASSERT_TRUE(layout);
            // The set drops repeats and the layout's vector does not, so a cell listed twice makes
            // the two sizes differ.
            EXPECT_EQ(layout->dice.size(), expected.size()) << "a cell twice";
            EXPECT_EQ(layoutSet(phase), expected);
        }
    // Phases that plan through the battle's planner have no lesson board.
    for (const char* phase : {"1.5", "362_3", "362_13.1", "9.3.2", "7.7.7"})
        EXPECT_EQ(Tuto_DiceController::layoutFor(phase), nullptr) << phase;
}

// Laying the "1.3.1" board itself moves the stored phase on to "1.3.4", and in that phase the
// touching Fire dice have to stay on the board. Both effects are checked, since the second depends
// on the first.
TEST_F(TutoDiceControllerTest, Layout131StoresPhase134AndTheSearchThenFindsNothing) {
    setPhase("1.3.1");
    ASSERT_TRUE(spawnFirst());
    EXPECT_EQ(board(), layoutSet("1.3.1"));
    EXPECT_EQ(TutorialProgress::read()->current_phase, "1.3.4");
    ASSERT_TRUE(kit->board->tutoData);
    // The board keeps its own copy of the progress, which has to show the new phase just as the
    // store does.
    EXPECT_EQ(kit->board->tutoData->current_phase, "1.3.4");
    // (3,3), (4,2), (4,1) and (2,2) touch along (4,2)-(4,1): a real search would clear them.
    bool found = true;
    // The first argument, the callback for cleared blocks, is null, so the result is read from the
    // search report and the dice count. The report variable starts as true, so only a report of
    // false passes.
    ASSERT_TRUE(run(kit->board->doComboEffect(
        nullptr, [&found](bool f) { found = f; }, nullptr, 0)));
    EXPECT_FALSE(found);
    EXPECT_EQ(kit->board->activeDices_readyonly().size(), 4u);
}

// The two phases share one layout and both leave "1.4.0" in the store. The record is not reset
// between the rounds, so the second one starts with both checkpoint bits already set.
TEST_F(TutoDiceControllerTest, Phases14And141LayL14AndStore140KeepingTheMask) {
    for (const char* phase : {"1.4", "1.4.1"}) {
        SCOPED_TRACE(phase);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        kit->init(7, 7, 40, 2, 0);
        setPhase(phase);
        // A checkpoint another step stored meanwhile survives the board's phase write.
        auto stored = TutorialProgress::read();
        // Adds the bit to the record that already carries the phase, then stores it, so the board
        // finds both when it lays the dice.
        stored->tutor_step |= Tuto_Data::Finished_BATTLE;
        InfoController::GetInstance()->setInstanceInfo(stored);
        ASSERT_TRUE(spawnFirst());
        EXPECT_EQ(board(), layoutSet("1.4"));
        EXPECT_EQ(TutorialProgress::read()->current_phase, "1.4.0");
        // Both bits have to remain. A phase write made from a copy taken before the checkpoint
        // would bring back Finished_DEMO alone.
        EXPECT_EQ(TutorialProgress::read()->tutor_step,
                  Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE);
    }
}

// The planner fills the board up to its limit, so the number of dice has to equal the limit. The
// kit starts at 20: "1.5" raises that to 24, the "362" phases lower it to 12, and an unknown phase
// leaves it.
TEST_F(TutoDiceControllerTest, BasePlannerPhasesSetTheirLimits) {
    struct Case {
        const char* phase;
        int max;
    };
    // "1.5": 24 and no hearts; a "362" phase: 12, no two-element dice; an unknown phase:
    // the district's own maximum (20 here).
    for (const Case& c : {Case{"1.5", 24}, Case{"362_3", 12}, Case{"362_13.1", 12}, Case{"7.7.7", 20}}) {
        SCOPED_TRACE(c.phase);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        kit->init(7, 7, 20, 5, 0);
        setPhase(c.phase);
        ASSERT_TRUE(spawnFirst());
        EXPECT_EQ(kit->board->maxActiveDices(), c.max);
        EXPECT_EQ(static_cast<int>(kit->board->activeDices_readyonly().size()), c.max);
        for (const auto& d : kit->board->activeDices_readyonly()) {
            EXPECT_NE(d->diceTopFaceElementType(), TutoTestElement::Heart);
            if (std::string(c.phase).find("362") != std::string::npos) {
                // Collects the elements of the faces; a set of size one means that the whole die
                // shows a single element.
                std::set<TutoTestElement> elements;
                for (const auto& [face, e] : *d->facesElement) elements.insert(e.type());
                EXPECT_EQ(elements.size(), 1u) << "a two-element die in " << c.phase;
            }
        }
        // This phase is also held to a start without matching neighbours.
        if (std::string(c.phase) == "362_13.1") {
            EXPECT_FALSE(kit->hasSideMatch());
        }
    }
}

// First shows that the chosen chances do produce hearts on the battle's own board, so that a count
// of zero on the tutorial board means something.
TEST_F(TutoDiceControllerTest, ARefillThatAsksForHeartsGetsNone) {
    // Every refill of the battle asks for hearts; with these chances the battle's own board
    // plans two each time. The lesson boards and the tutorial's planner never do.
    const auto chances = QB_Setting::heartGenProbability;
    // The position in the list is the number of hearts, so all the weight on the third entry means
    // two per refill. The setting is global, hence the saved copy put back at the end.
    QB_Setting::heartGenProbability = {0.0f, 0.0f, 1.0f};
    // Empties the board first, so the refill plans a whole board and not a few gaps. It captures
    // the fixture, not the kit, and so works on whichever kit the loop built last.
    auto refillEmptied = [this] {
        kit->board->resetAllDices();
        return run(kit->board->spawnDices(false, false, false, 0));
    };
    {
        // The battle's board, empty with its cells, then refilled.
        boardtest::BoardKit<TutoPlainBoardUnderTest> plain(boardui::UIKind::Null);
        // With a limit of 0 the first spawn builds the cells and lays no dice. Raising the limit
        // to 20 afterwards leaves all the planning to the refill under test.
        plain.init(7, 7, 0, 2, 0);
        // The fixture's run() starts routines on its own kit's board, so this second board needs
        // its own runner, with the same limit of 3000 steps.
        auto runPlain = [&](engine::Routine r) {
            engine::RoutineHandle h = plain.board->startRoutine(std::move(r));
            return stepUntil([&] { return h.isDone(); }, 3000, 0.01f);
        };
        ASSERT_TRUE(runPlain(plain.board->spawnInitialDices(nullptr, false, {-1, -1}, false)));
        plain.board->_max_ActiveDices = 20;
        ASSERT_TRUE(runPlain(plain.board->spawnDices(false, false, false, 0)));
        EXPECT_EQ(plain.countTops(TutoTestElement::Heart), 2) << "the battle's board plans the hearts";
    }
    for (const char* phase : {"1.3", "1.4", "362_8", "1.5", "362_3", "7.7.7"}) {
        SCOPED_TRACE(phase);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        kit->init(7, 7, 20, 2, 0);
        setPhase(phase);
        ASSERT_TRUE(spawnFirst());
        setPhase(phase);  // the "1.4" layout moved the phase on
        ASSERT_TRUE(refillEmptied());
        EXPECT_EQ(kit->countTops(TutoTestElement::Heart), 0);
        if (const auto* layout = Tuto_DiceController::layoutFor(phase)) {
            EXPECT_EQ(board(), layoutSet(phase));
            EXPECT_EQ(kit->board->activeDices_readyonly().size(), layout->dice.size());
        } else {
            // A planner phase has no fixed board to compare with. Without this check an empty
            // board would pass as one without hearts.
            EXPECT_GT(kit->board->activeDices_readyonly().size(), 0u);
        }
    }
    QB_Setting::heartGenProbability = chances;
}

// The opened flag in the battle's data decides: while it is false the four lesson dice are laid,
// and once it is true the phase goes through the planner with the 12 dice of the other "362"
// phases.
TEST_F(TutoDiceControllerTest, Phase36213LaysTheChestUntilItIsOpened) {
    setPhase("362_13");
    kit->game->inGameData->isChestOpened = false;
    ASSERT_TRUE(spawnFirst());
    EXPECT_EQ(board(), layoutSet("362_13"));
    // The layout puts a Chest die on (1,4), and yet chestExist() stays false: it does not report
    // the lesson's chest.
    EXPECT_FALSE(kit->board->chestExist());

    kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
    kit->init(7, 7, 20, 2, 0);
    // The flag belongs to the new kit's game and has to be set before the spawn that reads it.
    kit->game->inGameData->isChestOpened = true;
    ASSERT_TRUE(spawnFirst());
    EXPECT_EQ(kit->board->maxActiveDices(), 12);
    EXPECT_EQ(kit->board->activeDices_readyonly().size(), 12u);
}

// A lesson board larger than the zone must not stop the spawn: the cells that exist are still
// laid.
TEST_F(TutoDiceControllerTest, ALayoutCellOutsideTheZoneIsLoggedAndSkipped) {
    kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
    kit->init(5, 5, 40, 2, 0);  // x and z 0..4: the 362_8 cells at (5,1), (5,3), (5,5) fall out
    setPhase("362_8");
    ASSERT_TRUE(spawnFirst());
    // Of the 12 cells, (5,1), (5,3) and (5,5) have x = 5 and (1,5), (3,5) and (4,5) have z = 5.
    // These six lie outside 0..4, and the other six get their dice.
    EXPECT_EQ(kit->board->activeDices_readyonly().size(), 6u);
    EXPECT_TRUE(logs.contains("is not a cell of the board"));
}

// Puts a few dice on an otherwise empty board and asks the check directly. The phase to check is
// an argument, so the stored phase can stay "7.7.7" and keep the lesson layouts out of the spawn.
TEST_F(TutoDiceControllerTest, MoveChecksFollowTheLessonTable) {
    struct Case {
        const char* name;
        const char* phase;
        std::vector<std::pair<IntVector2, TutoTestElement>> dice;
        bool right;
    };
    // For "1.3" two Fire dice must stand at one end of row 3, on (4,3) and (5,3) or on (1,3) and
    // (2,3). The left pair is refused while Fire is still on (5,3). Pairs such as (1,3) and (3,3),
    // or Water in place of Fire, are refused as well.
    const std::vector<Case> cases = {
        {"1.3 right end", "1.3", {{{4, 3}, TutoTestElement::Fire}, {{5, 3}, TutoTestElement::Fire}}, true},
        {"1.3 left end", "1.3", {{{1, 3}, TutoTestElement::Fire}, {{2, 3}, TutoTestElement::Fire}}, true},
        {"1.3 fire left in the middle",
         "1.3",
         {{{1, 3}, TutoTestElement::Fire}, {{3, 3}, TutoTestElement::Fire}},
         false},
        {"1.3 fire left at (3,3) from the left",
         "1.3",
         {{{3, 3}, TutoTestElement::Fire}, {{5, 3}, TutoTestElement::Fire}},
         false},
        {"1.3 water at (5,3)",
         "1.3",
         {{{4, 3}, TutoTestElement::Fire}, {{5, 3}, TutoTestElement::Water}},
         false},
        {"1.3 left end blocked at (5,3)",
         "1.3",
         {{{1, 3}, TutoTestElement::Fire}, {{2, 3}, TutoTestElement::Fire}, {{5, 3}, TutoTestElement::Fire}},
         false},
        {"362_8.01", "362_8.01", {{{2, 3}, TutoTestElement::Wood}, {{1, 3}, TutoTestElement::Fire}}, true},
        {"362_8.01 one missing", "362_8.01", {{{2, 3}, TutoTestElement::Wood}}, false},
        {"362_8.2",
         "362_8.2",
         {{{1, 3}, TutoTestElement::Wood},
          {{2, 3}, TutoTestElement::Fire},
          {{4, 1}, TutoTestElement::Water},
          {{5, 1}, TutoTestElement::Water}},
         true},
        {"362_13 fire", "362_13", {{{4, 2}, TutoTestElement::Fire}}, false},
        {"362_13 chest", "362_13", {{{4, 2}, TutoTestElement::Chest}}, true},
        {"other phase", "5.5", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        // A limit of 0 keeps planned dice away, so the board holds just the dice of the case.
        kit->init(7, 7, 0, 0, 0);
        setPhase("7.7.7");
        ASSERT_TRUE(spawnFirst());
        // An empty list would send place() to the tutorial planner, so a case without dice keeps
        // the empty board.
        if (!c.dice.empty()) {
            ASSERT_TRUE(place(c.dice));
        }
        EXPECT_EQ(kit->board->checkIfInputValid(c.phase), c.right);
    }
    // Once the chest is open any board is right.
    kit->game->inGameData->isChestOpened = true;
    // The last case left a board without dice, so the result cannot come from a chest on (4,2).
    EXPECT_TRUE(kit->board->checkIfInputValid("362_13"));
}

// Tries one die too few, the right number and one too many, so a check for "at least six" would
// fail at seven.
TEST_F(TutoDiceControllerTest, Phase14CountsExactlySixShakingDice) {
    for (int shaking : {5, 6, 7}) {
        SCOPED_TRACE(shaking);
        kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
        kit->init(7, 7, 0, 0, 0);
        setPhase("7.7.7");
        ASSERT_TRUE(spawnFirst());
        std::vector<std::pair<IntVector2, TutoTestElement>> dice;
        // Fire on even x and Water on odd x, so no two neighbours match and no block forms that
        // could change the dice states before the test does.
        for (int i = 0; i < 7; ++i)
            dice.push_back({{i, 0}, i % 2 ? TutoTestElement::Water : TutoTestElement::Fire});
        ASSERT_TRUE(place(dice));
        int n = 0;
        for (const auto& d : kit->board->activeDices_readyonly())
            if (n++ < shaking) d->setDiceState(Dice::shakingState());
        EXPECT_EQ(kit->board->checkIfInputValid("1.4"), shaking == 6);
        EXPECT_EQ(kit->board->checkIfInputValid("1.4.1"), shaking == 6);
    }
}

// The square has 49 cells and "1.3" leaves 5 of them open, so one call adds 44 entries.
TEST_F(TutoDiceControllerTest, ActiveZoneDisablesAroundTheLessonCellsInTheSharedList) {
    kit->board->setActiveZone(true, "1.3");
    EXPECT_EQ(disabledCount(), 44);
    EXPECT_TRUE(kit->board->activeZone_readyonly().Contains({3, 3}));
    EXPECT_FALSE(kit->board->activeZone_readyonly().Contains({3, 2}));
    kit->board->setActiveZone(true, "1.3");
    EXPECT_EQ(disabledCount(), 88);  // appending does not check
    kit->board->setActiveZone(false, "1.3");
    // Enabling takes out one entry per cell. After two disables a cell needs two enables, so calls
    // with true and false have to be paired.
    EXPECT_EQ(disabledCount(), 44);
    EXPECT_FALSE(kit->board->activeZone_readyonly().Contains({3, 2}));
    kit->board->setActiveZone(false, "1.3");
    EXPECT_EQ(disabledCount(), 0);
    kit->board->setActiveZone(true, "no such phase");
    // A phase outside the table has no lesson cells, so the whole square of 49 is disabled.
    EXPECT_EQ(disabledCount(), 49);
    kit->board->setActiveZone(false, "no such phase");
    EXPECT_EQ(disabledCount(), 0);
}

// Input and board see the same disabled cells because copies of the zone share one list; a copy
// that owned its own list would let the player touch a closed cell.
TEST_F(TutoDiceControllerTest, TheInputsIndicatorRefusesACellTheBoardDisabled) {
    auto* input = engine::GameObject::create("InputController", kit->scene->transform())
                      ->addComponent<Tuto_InputController>();
    // Both read the zone of the same layout, so the list is one object.
    ZoneLayout shared = kit->zone;
    // Compares the pointers, not the contents: two equal but separate lists would fail.
    EXPECT_EQ(shared.activeZone.disabledArea, kit->board->activeZone_readyonly().disabledArea);
    kit->board->setActiveZone(true, "1.3");
    IntRect inputZone = shared.activeZone;
    EXPECT_FALSE(inputZone.Contains({0, 0}));
    EXPECT_TRUE(inputZone.Contains({1, 3}));
    (void)input;
}

// The dice are placed under a neutral phase with a limit of 0, and the phase changes once they
// rest. Thunder and Fire are cleared in that order; the Wood block stays, and the pass must not
// come back for it.
TEST_F(TutoDiceControllerTest, Phase932ClearsInItsOrderOnceAndTheTurnEndStops) {
    setPhase("7.7.7");
    kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
    kit->init(7, 7, 0, 0, 0);
    ASSERT_TRUE(spawnFirst());
    // Thunder 4 on row 0, Fire 2 on row 2, Wood 3 on row 4.
    ASSERT_TRUE(place({{{0, 0}, TutoTestElement::Thunder},
                       {{1, 0}, TutoTestElement::Thunder},
                       {{2, 0}, TutoTestElement::Thunder},
                       {{3, 0}, TutoTestElement::Thunder},
                       {{0, 2}, TutoTestElement::Fire},
                       {{1, 2}, TutoTestElement::Fire},
                       {{0, 4}, TutoTestElement::Wood},
                       {{1, 4}, TutoTestElement::Wood},
                       {{2, 4}, TutoTestElement::Wood}}));
    setPhase("9.3.2");
    std::vector<std::pair<TutoTestElement, size_t>> cleared;
    // Called once per cleared block. The dice of a block share their element, so the first one
    // speaks for the block.
    auto onComboUp = [&cleared](const DiceController::DiceList& block) {
        cleared.push_back({block.front()->diceTopFaceElementType(), block.size()});
    };
    bool found = false;
    ASSERT_TRUE(run(kit->board->doComboEffect(
        onComboUp, [&found](bool f) { found = f; }, nullptr, 0)));
    EXPECT_TRUE(found);
    const std::vector<std::pair<TutoTestElement, size_t>> expected = {{TutoTestElement::Thunder, 4},
                                                                      {TutoTestElement::Fire, 2}};
    EXPECT_EQ(cleared, expected);
    // The flag records that the one clearing of this phase has happened; the second pass below
    // runs with it set.
    EXPECT_TRUE(kit->board->hotFix9_3_2);
    // 9 dice less 4 Thunder and 2 Fire leave the 3 Wood dice.
    EXPECT_EQ(kit->board->activeDices_readyonly().size(), 3u);

    // A second pass clears nothing, and the search reports no block although Wood 3 stands,
    // so a turn end's clear-and-refill loop ends.
    cleared.clear();
    // Set back to true, so that the false expected below has to come from the second pass.
    found = true;
    ASSERT_TRUE(run(kit->board->doComboEffect(
        onComboUp, [&found](bool f) { found = f; }, nullptr, 0)));
    EXPECT_TRUE(cleared.empty());
    EXPECT_FALSE(found);
    EXPECT_EQ(kit->board->activeDices_readyonly().size(), 3u);
}

// Uses the same dice as the previous test but drives them through the battle's turn end, which
// repeats its passes until a search reports no block. A report that still counted the Wood block
// would keep it looping.
TEST_F(TutoDiceControllerTest, ATurnEndIn932WithTheWoodBlockLeftEnds) {
    setPhase("7.7.7");
    kit = std::make_unique<boardtest::BoardKit<TutoDiceBoardUnderTest>>(boardui::UIKind::Null);
    kit->init(7, 7, 0, 0, 0);
    ASSERT_TRUE(spawnFirst());
    ASSERT_TRUE(place({{{0, 0}, TutoTestElement::Thunder},
                       {{1, 0}, TutoTestElement::Thunder},
                       {{2, 0}, TutoTestElement::Thunder},
                       {{3, 0}, TutoTestElement::Thunder},
                       {{0, 2}, TutoTestElement::Fire},
                       {{1, 2}, TutoTestElement::Fire},
                       {{0, 4}, TutoTestElement::Wood},
                       {{1, 4}, TutoTestElement::Wood},
                       {{2, 4}, TutoTestElement::Wood}}));
    setPhase("9.3.2");
    // The whole turn end: the board rests, the passes clear and refill until a search finds
    // no block. The Wood block stays on the board, and the turn still hands its blocks on.
    auto turnEnd = std::make_shared<TutoTurnEndUnderTest>();
    engine::RoutineHandle h = kit->game->startRoutine(turnEnd->turnEnd(*kit->game, nullptr));
    // 3000 steps of 0.01 s are 30 s of game time; a turn end still looping by then fails here.
    ASSERT_TRUE(stepUntil([&] { return h.isDone(); }, 3000, 0.01f)) << "the turn end did not end";
    EXPECT_TRUE(turnEnd->left);
    const std::vector<std::pair<Element::Type, int>> expected = {{TutoTestElement::Thunder, 4},
                                                                 {TutoTestElement::Fire, 2}};
    EXPECT_EQ(turnEnd->blocks, expected);
    EXPECT_EQ(kit->countTops(TutoTestElement::Wood), 3);
    // The Wood dice are the whole board, so the refills between the passes added nothing.
    EXPECT_EQ(kit->board->activeDices_readyonly().size(), 3u);
}

// Resets the board while two dice are in the middle of a roll, when ghosts are out and cells may
// be held for dice still under way.
TEST_F(TutoDiceControllerTest, ResetAllDicesReturnsGhostsAndFreesEveryCell) {
    setPhase("1.3");
    ASSERT_TRUE(spawnFirst());
    Dice* fire = kit->board->getTakenDice({1, 3});
    ASSERT_TRUE(fire);
    // The neighbouring cells in x are free for both chosen dice on the "1.3" board, so nothing
    // blocks either roll.
    kit->board->moveDice(fire, QuorvelBrevint::Direction(QuorvelBrevint::Direction::right));
    Dice* water = kit->board->getTakenDice({4, 4});
    ASSERT_TRUE(water);
    kit->board->moveDice(water, QuorvelBrevint::Direction(QuorvelBrevint::Direction::left));
    // Two frames start the rolls without finishing them. The assertion that the board is not
    // static guards this; on a resting board the reset would have no ghosts to bring back.
    step(2, 0.01f);
    // Taken while the ghosts are in use, so the pool has to be larger after the reset.
    const size_t ghostsBefore = kit->board->virtualDicePoolSize();
    ASSERT_FALSE(kit->board->isAllDicesStatic());
    kit->board->resetAllDices();
    EXPECT_TRUE(kit->board->activeDices_readyonly().empty());
    EXPECT_TRUE(kit->board->isAllDicesStatic());
    EXPECT_GT(kit->board->virtualDicePoolSize(), ghostsBefore);
    EXPECT_EQ(kit->countCells(Grid_State::Taken), 0);
    // 49 is the full 7 x 7 square: neither the cells the rolling dice left nor those they were
    // heading for may stay occupied.
    EXPECT_EQ(kit->countCells(Grid_State::Free), 49);
}

}  // namespace
