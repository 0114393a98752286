// Board effects: the board call each files and its arguments (recording services), the
// coins and random element of an unwritten destroy choice, the combo seal stored at once,
// and, on a real board through the battle controller, a damaging destroy whose damage
// counts the dice found before any die goes and whose dice go only when it is played.
#include "battle/skills/Board_Effects.h"

#include <set>

#include "SkillEngineKit_test.h"
#include "battle/GameController.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Team.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "board/DiceBoardKit_test.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using T = Element::Type;

// Fires board skills owned by the leader against recording services: services.calls notes a
// request when it is made, services.ran when its routine is played.
class BoardEffectTest : public SkillEngineTest {
public:
    // Runs the effect directly, without the trigger check. If no effect is built, the test is
    // marked as failed and an empty output comes back, so nothing dereferences null.
    SkillEffectOutput fire(const InGame_SkillData& s, CharacterList targets, bool passive = false) {
        SkillEffectOutput out;
        auto effect = sys->initEffect(passive, leader, s, run, std::move(targets), &hooks);
        EXPECT_TRUE(effect) << Effect::typeName(s.effect->type) << " is built";
        if (effect) effect->doSkillEffect(out);
        return out;
    }
};

// Each row gives a skill's arguments and the one board call expected from them. The call must be
// recorded as soon as the effect fires, while its routine runs later, when the output is played.
TEST_F(BoardEffectTest, EachEffectFilesItsBoardCallWithItsArguments) {
    struct Case {
        const char* name;
        ET type;
        const char* args;
        std::vector<std::string> calls;
    };
    // The numbers in a recorded call stand in the order of the service's parameters, with flags as
    // 1 or 0 and elements as their codes. 999 is the code recorded for Other, which both a missing
    // "fromElement" and a written 0 lead to. The row with "makeDamage" 0 shows that writing the
    // key is not enough to cause damage.
    const std::vector<Case> cases = {
        {"free move", ET::DiceFreeMove, R"({"duration":4.5})", {"enableDicesFreeMove 4.500000"}},
        {"change by element", ET::DiceChange,
         R"({"fromElementOrNumOfElement":1,"fromNumOfElementType":1,"fromElement":2,"fromCount":3,"toElementOrNumOfElement":1,"toNumOfElementType":1,"toElement":5})",
         {"activeSkill_changeDices 1 1 2 3 1 1 5"}},
        {"change without a from-element: Other", ET::DiceChange,
         R"({"fromElementOrNumOfElement":0,"fromNumOfElementType":1,"fromCount":-1,"toElementOrNumOfElement":0,"toNumOfElementType":3,"toElement":1})",
         {"activeSkill_changeDices 0 1 999 -1 0 3 1"}},
        {"change with a from-element below 1: Other", ET::DiceChange,
         R"({"fromElementOrNumOfElement":0,"fromNumOfElementType":2,"fromElement":0,"fromCount":2,"toElementOrNumOfElement":1,"toNumOfElementType":1,"toElement":4})",
         {"activeSkill_changeDices 0 2 999 2 1 1 4"}},
        {"destroy by element", ET::DiceDestroy, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":3,"count":2})",
         {"activeSkill_destroyDices 1 1 3 2"}},
        {"destroy two-element dice", ET::DiceDestroy, R"({"elementOrNumOfElement":0,"numOfElementType":2,"element":1,"count":-1,"makeDamage":0})",
         {"activeSkill_destroyDices 0 2 1 -1"}},
        {"reset", ET::DiceReset, "{}", {"activeSkill_resetAllDices"}},
    };
    for (const auto& c : cases) {
        // Both records are cleared, since each row compares the whole list of calls and expects
        // exactly one played routine.
        services.calls.clear();
        services.ran->clear();
        auto s = skill("0", "21", TE::Nil, Target::GameBoard, c.type, c.args);
        auto out = fire(*s, {e1});
        EXPECT_EQ(services.calls, c.calls) << c.name;
        EXPECT_TRUE(out.makeDamageDataList.empty()) << c.name;
        // Must hold before the output is played: one skill files one routine.
        ASSERT_EQ(out.routineCount(), 1u) << c.name;
        EXPECT_TRUE(services.ran->empty()) << c.name << ": the board changes only when played";
        playAll(out);
        ASSERT_EQ(services.ran->size(), 1u) << c.name;
        // The played routine is the one made from this row's call, with the same arguments.
        EXPECT_EQ(services.ran->front(), "ran " + c.calls.back()) << c.name;
    }
    // This covers the two destroy rows as well, because both write an element; without one, an
    // element would be drawn.
    EXPECT_EQ(engine::Random::draws(), 0u) << "a written choice draws nothing";
}

// Scripts the draws and checks what each one decides. The first two are compared with 0.5, and the
// third is the index of the element in the candidate list.
TEST_F(BoardEffectTest, AnUnwrittenDestroyChoiceTossesTwoCoinsThenDrawsTheElement) {
    struct Case {
        double first, second, element;
        std::string call;
    };
    // Candidates Fire, Water, Wood, Thunder, Heart; the third draw picks among them.
    const std::vector<Case> cases = {
        {0.7, 0.2, 2, "activeSkill_destroyDices 1 3 3 -1"},
        {0.5, 0.9, 4, "activeSkill_destroyDices 0 2 5 -1"},  // 0.5 is not above 0.5
        {0.51, 0.5, 0, "activeSkill_destroyDices 1 3 1 -1"},
    };
    for (const auto& c : cases) {
        services.calls.clear();
        // The order of the script must match the order of the draws in the effect: the way of
        // choosing, the number of elements, the element.
        engine::Random::script({c.first, c.second, c.element});
        // A written 0 in both fields counts as no choice, as long as "element" is missing too.
        auto s = skill("0", "22", TE::Nil, Target::GameBoard, ET::DiceDestroy,
                       R"({"elementOrNumOfElement":0,"numOfElementType":0,"count":-1})");
        fire(*s, {e1});
        EXPECT_EQ(engine::Random::scriptedLeft(), 0u) << "three draws";
        EXPECT_EQ(services.calls, (std::vector<std::string>{c.call}));
    }
    // A written element draws neither coins nor element; a written choice draws no coins.
    engine::Random::clearScript();
    // The counter already holds the draws of the rows above, so the checks below use the
    // difference.
    const auto before = engine::Random::draws();
    auto s = skill("0", "22", TE::Nil, Target::GameBoard, ET::DiceDestroy,
                   R"({"elementOrNumOfElement":0,"numOfElementType":0,"element":2,"count":-1})");
    fire(*s, {e1});
    EXPECT_EQ(engine::Random::draws() - before, 0u);
    // Two elements are written here, which skips the coins, but no element is, so the third kind
    // of draw remains.
    s = skill("0", "22", TE::Nil, Target::GameBoard, ET::DiceDestroy,
              R"({"elementOrNumOfElement":0,"numOfElementType":2,"count":-1})");
    fire(*s, {e1});
    EXPECT_EQ(engine::Random::draws() - before, 1u) << "only the element";
}

// Checks the order count, damage, destroy and the value handed to the damage rules. The services
// return a set number of dice, so the arithmetic is tested apart from any board.
TEST_F(BoardEffectTest, ADamagingDestroyHitsEveryTargetForTheDiceFoundNow) {
    // With 1000 attack and nothing extra, a percentage of 0.3 is worth 300 for each die found.
    leader->attack_ = 1000, leader->exAttack_ = 0;
    e1->setMaxHp(5000), e1->setCurrentHp(5000);
    e2->setMaxHp(5000), e2->setCurrentHp(5000);
    struct Case {
        int found;
        const char* args;
        std::string value;
    };
    // Four dice give 4 x 300 = 1200 for each enemy. No dice give 0, and the damage call is still
    // made. Three dice at 0.2501 give 750.3, rounded up to 751.
    const std::vector<Case> cases = {
        {4, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"count":-1,"makeDamage":1,"percentage":0.3})", "1200,1200"},
        {0, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"count":-1,"makeDamage":1,"percentage":0.3})", "0,0"},
        {3, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"count":2,"makeDamage":1,"percentage":0.2501})", "751,751"},
    };
    for (const auto& c : cases) {
        services.calls.clear();
        // The hit follows this number and not the "count" argument: the last row asks for 2 dice,
        // but the services answer 3 and the value is for 3.
        services.destroyDicesCount = c.found;
        auto s = skill("0", "23", TE::Nil, Target::GameBoard, ET::DiceDestroy, c.args);
        auto out = fire(*s, {e1, e2});
        // The expected calls carry the written count, so it is worked out from the row's text.
        const std::string count = std::string(c.args).find("\"count\":2") != std::string::npos ? "2" : "-1";
        // Stops the test here if a call is missing, before the list is indexed.
        ASSERT_EQ(services.calls.size(), 3u);
        EXPECT_EQ(services.calls[0], "activeSkill_getDestroyDicesCount 1 1 5 " + count) << "counted first";
        // Both enemies are hit through a single call, with their values joined in target order.
        EXPECT_EQ(services.calls[1], "calculateActiveSkillDamage Hero_P_1 Enemy_P_1,Enemy_P_2 " + c.value +
                                         " ignoreDefense side:Hero_P_1 element:none");
        EXPECT_EQ(services.calls[2], "activeSkill_destroyDices 1 1 5 " + count);
        // One damage entry covers the whole skill, however many targets it has.
        ASSERT_EQ(out.makeDamageDataList.size(), 1u);
        EXPECT_EQ(out.makeDamageDataList[0]->skill_id, 23);
        // The recording services supply no routines around the attack, so both dictionaries stay
        // null.
        EXPECT_FALSE(out.makeDamageDataList[0]->beforeAtk_skillEffectDict);
        EXPECT_FALSE(out.makeDamageDataList[0]->afterAtk_skillEffectDict);
    }
}

// Stores one seal by element and one by number of elements, and asks the battle data which dice
// each keeps out.
TEST_F(BoardEffectTest, TheComboSealIsStoredAtOnce) {
    // A reference to the live list, so a seal shows up here as soon as the effect has run.
    auto& seals = run->globalSkillEffectData->diceComboSealList;
    auto s = skill("0", "24", TE::Nil, Target::GameBoard, ET::DiceComboSeal,
                   R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"duration":2})");
    // The empty target list does not matter, because the seal belongs to the whole battle.
    auto out = fire(*s, {});
    ASSERT_EQ(seals.size(), 1u);
    EXPECT_TRUE(seals[0]->elementOrNumOfElement);
    EXPECT_EQ(seals[0]->elementIntCode, 5);
    EXPECT_EQ(seals[0]->numOfElementType, 1);
    EXPECT_EQ(seals[0]->duration, 2);
    EXPECT_EQ(out.routineCount(), 1u) << "one empty grouped routine";
    EXPECT_TRUE(services.calls.empty());
    // The second argument is the die's number of elements: a Heart die with one element is sealed,
    // a Fire die with one is not.
    EXPECT_TRUE(run->globalSkillEffectData->isDiceComboSealed(T::Heart, 1));
    EXPECT_FALSE(run->globalSkillEffectData->isDiceComboSealed(T::Fire, 1));

    auto byCount = skill("0", "25", TE::Nil, Target::GameBoard, ET::DiceComboSeal,
                         R"({"elementOrNumOfElement":0,"numOfElementType":2,"duration":1})");
    fire(*byCount, {});
    ASSERT_EQ(seals.size(), 2u);
    EXPECT_EQ(seals[1]->elementIntCode, -1);
    // The first seal names Heart, so it is the second that stops this Fire die: it has two
    // elements, and the seal has no element of its own.
    EXPECT_TRUE(run->globalSkillEffectData->isDiceComboSealed(T::Fire, 2));
}

// Each row leaves out one argument its effect needs: "duration", "toElement", "count",
// "percentage" for a damaging destroy, and "duration" again for the combo seal.
TEST_F(BoardEffectTest, MalformedBoardDefinitionsLogAndChangeNothing) {
    const std::vector<std::pair<ET, const char*>> cases = {
        {ET::DiceFreeMove, "{}"},
        {ET::DiceChange, R"({"fromElementOrNumOfElement":1,"fromNumOfElementType":1,"fromCount":1,"toElementOrNumOfElement":1,"toNumOfElementType":1})"},
        {ET::DiceDestroy, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":1})"},
        {ET::DiceDestroy, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":1,"count":-1,"makeDamage":1})"},
        {ET::DiceComboSeal, R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5})"},
    };
    for (const auto& [type, args] : cases) {
        logs.clear();
        auto s = skill("0", "26", TE::Nil, Target::GameBoard, type, args);
        SkillEffectOutput out;
        // Goes through the trigger check instead of fire, since it is there that an unreadable
        // argument becomes a logged error and a false result.
        EXPECT_FALSE(sys->checkIfSkillTrigger(false, *s, leader, nullptr, nullptr, run, nullptr, &hooks, nullptr, out));
        EXPECT_FALSE(out.hasAnything()) << args;
        EXPECT_TRUE(logs.contains("u:0_id:26", engine::LogLevel::Error)) << args << logs.dump();
    }
    // Holds because the arguments are read before the services are asked. If "percentage" were
    // read after the dice are counted, the damaging row would leave a call here.
    EXPECT_TRUE(services.calls.empty()) << "no board call, no count, no damage";
    // The combo seal reads "duration" before it is stored, so the incomplete one does not reach
    // the list.
    EXPECT_TRUE(run->globalSkillEffectData->diceComboSealList.empty());
}

// ------------------------------------------------------------------ on a real board

// A board that notes the cells of the dice it destroys.
class NotingBoard : public DiceController {
public:
    std::vector<IntVector2> destroyedAt;
    // The cell is noted before the base class starts the destruction, while the die still has its
    // place. A null die is passed on without a note.
    void destroyStart(Dice* dice) override {
        if (dice) destroyedAt.push_back(dice->coordinate);
        DiceController::destroyStart(dice);
    }
};

// Replaces the recording services with a board and battle controller from the kit, so that filed
// routines move real dice.
class RealBoardEffectTest : public SkillEngineTest {
public:
    std::unique_ptr<boardtest::BoardKit<NotingBoard>> kit;

    void SetUp() override {
        SkillEngineTest::SetUp();
        kit = std::make_unique<boardtest::BoardKit<NotingBoard>>();
        // The controller gets the battle data and skill system of the base fixture before the
        // system is started with it. Skills and board then share one state, which the combo seal
        // test relies on.
        kit->game->inGameData = run;
        kit->game->setSkillSystem(sys);
        sys->init(kit->game);  // the battle controller's rules and the scene's board
    }
    void TearDown() override {
        // The board and its controller go before the base fixture is torn down, since the
        // controller was given that fixture's data and skill system.
        kit.reset();
        // The hook is static and would otherwise carry over into the next test.
        BoardObjects::soundHook = nullptr;
        SkillEngineTest::TearDown();
    }
    // Starts a routine on the board and steps until it is done. The result is false if the limits
    // given to stepUntil run out first, so a stuck routine fails the test instead of hanging it.
    bool runOnBoard(engine::Routine r) {
        engine::RoutineHandle h = kit->board->startRoutine(std::move(r));
        return stepUntil([&] { return h.isDone(); }, 3000, 0.01f);
    }
    // Puts down the given dice as the starting board, so a test knows which element lies in which
    // cell.
    bool lay(const std::vector<boardtest::LaidDie>& dice) {
        return runOnBoard(kit->board->spawnInitialDices(boardtest::snapshotOf(dice), false, {-1, -1}, true));
    }
    // Plays the filed routines one at a time, each finished before the next starts, so a later
    // skill meets the board its predecessors left.
    void playOnBoard(const SkillEffectOutput& out) {
        auto all = out.allSkillEffectFunc();
        for (const auto& r : *all) ASSERT_TRUE(runOnBoard(r.run()));
    }
    // Passes the real controller where the other fixture passes the recording hooks.
    SkillEffectOutput fire(const InGame_SkillData& s, CharacterList targets) {
        SkillEffectOutput out;
        auto effect = sys->initEffect(false, leader, s, run, std::move(targets), kit->game);
        if (effect) effect->doSkillEffect(out);
        return out;
    }
};

// Follows a damaging destroy in two stages: firing it takes hit points but no dice, playing it
// takes the dice.
TEST_F(RealBoardEffectTest, ADamagingDestroyCountsTheDiceBeforeTheyGo) {
    kit->init(5, 5, 7);
    // Four Heart dice among seven, so a hit worked out from the whole board would differ from one
    // for the matching dice.
    ASSERT_TRUE(lay({{{0, 0}, T::Heart}, {{2, 0}, T::Heart}, {{4, 0}, T::Heart}, {{1, 2}, T::Heart},
                     {{0, 4}, T::Fire}, {{2, 4}, T::Water}, {{4, 4}, T::Wood}}));
    leader->attack_ = 1000, leader->exAttack_ = 0;
    e1->setMaxHp(100000), e1->setCurrentHp(100000);
    auto s = skill("0", "31", TE::Nil, Target::GameBoard, ET::DiceDestroy,
                   R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"count":-1,"makeDamage":1,"percentage":0.3})");
    auto out = fire(*s, {e1});
    ASSERT_EQ(out.makeDamageDataList.size(), 1u);
    const auto& d = *out.makeDamageDataList[0];
    ASSERT_TRUE(d.inGameAttackData);
    ASSERT_TRUE(d.inGameAttackData->attackDetailDict);
    const auto hit = d.inGameAttackData->attackDetailDict->find(e1);
    ASSERT_NE(hit, d.inGameAttackData->attackDetailDict->end());
    // Taken from the result instead of being written as 1200, because the battle rules may change
    // the value they are given.
    const int32_t dealt = hit->second->attackValue;
    EXPECT_EQ(e1->currentHp(), 100000 - dealt) << "the hit points fall at once";
    EXPECT_EQ(kit->countTops(T::Heart), 4) << "the dice go only when the routine plays";
    EXPECT_TRUE(kit->board->destroyedAt.empty());

    // The same rules with the value of four dice written out give the same hit.
    auto fixed = skill("0", "32", TE::Nil, Target::GameBoard, ET::MakeDamage,
                       R"({"fixPoint":1200,"element":-1,"ignoreDef":1})");
    // The enemy has already lost the first hit, so the second is measured from here.
    const int32_t beforeFixed = e1->currentHp();
    fire(*fixed, {e1});
    EXPECT_EQ(beforeFixed - e1->currentHp(), dealt) << "four dice x 0.3 x 1000 before the rules";
    // Needed beside the comparison above, which would also hold if both hits were 0.
    EXPECT_GT(dealt, 0);

    playOnBoard(out);
    std::set<std::string> gone;
    // Collected as a set of cell keys, so the order in which the dice break does not matter.
    for (auto c : kit->board->destroyedAt) gone.insert(c.toKey());
    EXPECT_EQ(gone, (std::set<std::string>{IntVector2(0, 0).toKey(), IntVector2(2, 0).toKey(),
                                           IntVector2(4, 0).toKey(), IntVector2(1, 2).toKey()}));
    EXPECT_EQ(kit->brokenInvariants(), "");
    // Four dice went and the board is back to the seven it started with.
    EXPECT_EQ(static_cast<int>(kit->board->activeDices_readyonly().size()), 7) << "refilled";
}

// Fires two skills before playing either. The second looks for Heart dice, and there are none on
// the board when it is fired.
TEST_F(RealBoardEffectTest, BoardSkillsFiledInOnePassSeeTheBoardAsTheEarlierOnesLeftIt) {
    kit->init(5, 5, 6);
    // A row of Fire and a row of Water; the Fire row shows that the dice left unchanged also stay.
    ASSERT_TRUE(lay({{{0, 0}, T::Fire}, {{2, 0}, T::Fire}, {{4, 0}, T::Fire},
                     {{0, 4}, T::Water}, {{2, 4}, T::Water}, {{4, 4}, T::Water}}));
    // Water becomes Heart, then every Heart goes: the destroy chooses when it plays.
    auto change = skill("0", "33", TE::Nil, Target::GameBoard, ET::DiceChange,
                        R"({"fromElementOrNumOfElement":1,"fromNumOfElementType":1,"fromElement":2,"fromCount":-1,"toElementOrNumOfElement":1,"toNumOfElementType":1,"toElement":5})");
    auto destroy = skill("0", "34", TE::Nil, Target::GameBoard, ET::DiceDestroy,
                         R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"count":-1})");
    SkillEffectOutput out;
    for (const auto& s : {change, destroy}) {
        SkillEffectOutput one = fire(*s, {e1});
        // Merges the outputs in firing order, so the change under id 33 plays before the destroy
        // under id 34.
        out.mergeSkillEffectDict(*one.skillEffectFuncDict);
    }
    playOnBoard(out);
    std::set<std::string> gone;
    for (auto c : kit->board->destroyedAt) gone.insert(c.toKey());
    // These are the cells the Water dice lay in. If the destroy had chosen its dice when it was
    // fired, the set would be empty.
    EXPECT_EQ(gone, (std::set<std::string>{IntVector2(0, 4).toKey(), IntVector2(2, 4).toKey(),
                                           IntVector2(4, 4).toKey()}));
}

// Lays two rows of three equal dice and seals one element, so the board's own search should report
// one block where it would otherwise find two.
TEST_F(RealBoardEffectTest, SealedDiceFormNoBlocksInTheBoardsSearch) {
    kit->init(5, 5, 6);
    ASSERT_TRUE(lay({{{0, 0}, T::Heart}, {{1, 0}, T::Heart}, {{2, 0}, T::Heart},
                     {{0, 3}, T::Fire}, {{1, 3}, T::Fire}, {{2, 3}, T::Fire}}));
    auto s = skill("0", "35", TE::Nil, Target::GameBoard, ET::DiceComboSeal,
                   R"({"elementOrNumOfElement":1,"numOfElementType":1,"element":5,"duration":2})");
    // Nothing has to be played: the seal is in the shared battle data once the effect has run, and
    // the search reads it there.
    fire(*s, {});
    std::vector<std::vector<std::string>> blocks;
    // The first callback collects the cells of each block found; the other two do nothing of their
    // own, the last handing its routine back unchanged.
    ASSERT_TRUE(runOnBoard(kit->board->doComboEffect(
        [&](const DiceController::DiceList& b) {
            std::vector<std::string> cells;
            for (Dice* d : b) cells.push_back(d->coordinate.toKey());
            // Sorted so that the comparison does not depend on the order in which the search lists
            // a block's dice.
            std::sort(cells.begin(), cells.end());
            blocks.push_back(cells);
        },
        [](bool) {}, [](Dice*, engine::Routine r) { return r; }, 0)));
    // Checked before the first block is read, as an empty result would make that index invalid.
    ASSERT_EQ(blocks.size(), 1u) << "the Heart row is sealed";
    EXPECT_EQ(blocks[0], (std::vector<std::string>{IntVector2(0, 3).toKey(), IntVector2(1, 3).toKey(),
                                                   IntVector2(2, 3).toKey()}));
}

}  // namespace
