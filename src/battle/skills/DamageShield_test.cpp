/*
 * Checks the three kinds of damage shield (by dice count, block count and critical hit) against
 * hand-built combo blocks. Small builders make the blocks and shields, and the tests pass them to
 * checkIfPassShield, either one shield alone for a bare yes or no, or a list together with a
 * damage value. A list call cuts the damage in place and returns true when no active shield
 * failed. Since the damage is a reference, one value can run through several lists in turn, as the
 * last test does.
 */
#include "battle/skills/DamageShield.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace {

using namespace DamageShield;
using EType = Element::Type;

// The dice not given as two- or three-element count as one-element dice: diceBlock(4, Fire, 1, 2)
// holds 1, 1 and 2 of them. two + three must not exceed size, or the remainder goes negative.
ComboBlock diceBlock(int size, EType type, int two = 0, int three = 0) {
    ComboBlock b;
    b.blockSize = size;
    b.type = type;
    b.countOfTwoElementDice = two;
    b.countOfThreeElementDice = three;
    b.countOfOneElementDice = size - two - three;
    return b;
}

// byElement true counts the dice in blocks of the given element, with -1 for every element; false
// counts the dice that carry numOfElementType elements. baseOn compares the count with the wanted
// one: 1 at least, 0 exactly, -1 at most. The default duration of 2 makes the shield active.
std::shared_ptr<DiceCountDamageShield> diceShield(int element, int baseOn, int count, float percentage, bool byElement = true,
                                                  int numOfElementType = 2, int duration = 2) {
    auto s = std::make_shared<DiceCountDamageShield>();
    s->elementOrNumOfElement = byElement;
    s->numOfElementType = numOfElementType;
    s->elementTypeIntCode = element;
    s->baseOn = baseOn;
    s->diceCount = count;
    s->duration = duration;
    s->percentage = percentage;
    return s;
}

// two and three say whether blocks holding two-element or three-element dice may count. An element
// of -1 takes blocks of every element.
std::shared_ptr<BlockCountDamageShield> blockShield(int size, int baseOn, int count, float percentage, int element = -1,
                                                    bool two = true, bool three = true) {
    auto s = std::make_shared<BlockCountDamageShield>();
    s->elementTypeIntCode = element;
    s->twoOfElementType = two;
    s->threeOfElementType = three;
    s->blockSize = size;
    s->baseOn = baseOn;
    s->blockCount = count;
    s->duration = 1;
    s->percentage = percentage;
    return s;
}

std::shared_ptr<CriticalDamageShield> critShield(float percentage, int duration = 1, bool infinity = false) {
    auto s = std::make_shared<CriticalDamageShield>();
    s->percentage = percentage;
    s->duration = duration;
    s->isInfinity = infinity;
    return s;
}

class DamageShieldTest : public qbtest::EngineTest {};

// What is left is damage x (1 - percentage), with halves rounded to the even neighbour and a floor
// of 1: 5 at 0.5 is 2.5 and gives 2, 7 at 0.5 is 3.5 and gives 4, 3 at 0.9 is 0.3 and gives 1.
TEST_F(DamageShieldTest, TheCutRoundsHalfToEvenAndKeepsOne) {
    struct Case {
        int damage;
        float percentage;
        int expected;
    } cases[] = {
        {1000, 0.7f, 300}, {5, 0.5f, 2}, {7, 0.5f, 4}, {3, 0.9f, 1}, {1000, 1.0f, 1}, {1000, 0.0f, 1000},
        {10, 0.33f, 7},   // 6.7 to 7 significant digits
        {100, 0.33f, 67},
        {0, 0.5f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.damage) + " x " + std::to_string(c.percentage));
        EXPECT_EQ(cutDamage(c.damage, c.percentage), c.expected);
    }
}

// List order matters: once one active shield has failed, the later ones cut without their own
// condition being asked, so the same two shields leave 250 or 500 of 1000.
TEST_F(DamageShieldTest, AfterOneFailsLaterShieldsCutUntested) {
    const std::vector<ComboBlock> fireBlocks = {diceBlock(4, EType::Fire)};
    // The first fails (needs 10 fire dice), the second would pass (at least 3): both cut.
    DiceCountDamageShield::List failFirst = {diceShield(Element::fire, 1, 10, 0.5f), diceShield(Element::fire, 1, 3, 0.5f)};
    int damage = 1000;
    EXPECT_FALSE(DiceCountDamageShield::checkIfPassShield(failFirst, &fireBlocks, damage));
    EXPECT_EQ(damage, 250);
    // The first passes, the second fails: only the second cuts.
    DiceCountDamageShield::List passFirst = {diceShield(Element::fire, 1, 3, 0.5f), diceShield(Element::fire, 1, 10, 0.5f)};
    damage = 1000;
    EXPECT_FALSE(DiceCountDamageShield::checkIfPassShield(passFirst, &fireBlocks, damage));
    EXPECT_EQ(damage, 500);
    // Both pass: the damage stays.
    DiceCountDamageShield::List allPass = {diceShield(Element::fire, 0, 4, 0.5f), diceShield(-1, -1, 4, 0.5f)};
    damage = 1000;
    EXPECT_TRUE(DiceCountDamageShield::checkIfPassShield(allPass, &fireBlocks, damage));
    EXPECT_EQ(damage, 1000);
    // An inactive shield is skipped; an empty list passes.
    DiceCountDamageShield::List inactive = {diceShield(Element::fire, 1, 10, 0.5f, true, 2, 0)};
    damage = 1000;
    EXPECT_TRUE(DiceCountDamageShield::checkIfPassShield(inactive, &fireBlocks, damage));
    EXPECT_EQ(damage, 1000);
    EXPECT_TRUE(DiceCountDamageShield::checkIfPassShield(DiceCountDamageShield::List{}, &fireBlocks, damage));
    // An endless shield with duration 0 is active.
    DiceCountDamageShield::List endless = {diceShield(Element::fire, 1, 10, 0.5f, true, 2, 0)};
    endless[0]->isInfinity = true;
    // The two calls before this one cut nothing, so damage is still 1000 and a single cut gives
    // 500.
    EXPECT_FALSE(DiceCountDamageShield::checkIfPassShield(endless, &fireBlocks, damage));
    EXPECT_EQ(damage, 500);
}

TEST_F(DamageShieldTest, DiceCountTests) {
    // Totals behind the rows below: fire 4 + 5 = 9 dice, all elements 12, two-element dice 1 + 2 =
    // 3, three-element dice 2. The percentage of 1 plays no part, as this overload takes no
    // damage.
    const std::vector<ComboBlock> blocks = {diceBlock(4, EType::Fire, 1, 2), diceBlock(3, EType::Water, 2, 0), diceBlock(5, EType::Fire)};
    struct Case {
        const char* what;
        std::shared_ptr<DiceCountDamageShield> shield;
        bool passes;
    } cases[] = {
        {"fire dice at least 9", diceShield(Element::fire, 1, 9, 1), true},
        {"fire dice at least 10", diceShield(Element::fire, 1, 10, 1), false},
        {"fire dice exactly 9", diceShield(Element::fire, 0, 9, 1), true},
        {"all dice at most 12", diceShield(-1, -1, 12, 1), true},
        {"all dice at most 11", diceShield(-1, -1, 11, 1), false},
        {"no element counts every block even by number", diceShield(-1, 0, 12, 1, false), true},
        {"two-element dice over all blocks", diceShield(Element::fire, 0, 3, 1, false, 2), true},
        {"three-element dice over all blocks, whatever their element", diceShield(Element::water, 0, 2, 1, false, 3), true},
        {"any other baseOn passes", diceShield(Element::heart, 5, 99, 1), true},
        {"heart dice: none cleared", diceShield(Element::heart, 1, 1, 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DiceCountDamageShield::checkIfPassShield(*c.shield, &blocks), c.passes);
    }
    const std::vector<ComboBlock> none;
    // Zero dice would satisfy "at most 100", yet an empty or null block list is a failure.
    EXPECT_FALSE(DiceCountDamageShield::checkIfPassShield(*diceShield(-1, -1, 100, 1), &none));
    EXPECT_FALSE(DiceCountDamageShield::checkIfPassShield(*diceShield(-1, -1, 100, 1), nullptr));
}

TEST_F(DamageShieldTest, BlockCountTests) {
    const std::vector<ComboBlock> fiveFour = {diceBlock(5, EType::Fire), diceBlock(4, EType::Water)};
    const std::vector<ComboBlock> fiveThree = {diceBlock(5, EType::Fire), diceBlock(3, EType::Water)};
    // Asks for two blocks of at least 4 dice: 5 and 4 qualify, 5 and 3 give only one.
    auto s = blockShield(4, 1, 2, 1);
    EXPECT_TRUE(BlockCountDamageShield::checkIfPassShield(*s, &fiveFour));
    EXPECT_FALSE(BlockCountDamageShield::checkIfPassShield(*s, &fiveThree));
    EXPECT_FALSE(BlockCountDamageShield::checkIfPassShield(*blockShield(4, 1, 1, 1, Element::water), &fiveThree));
    EXPECT_TRUE(BlockCountDamageShield::checkIfPassShield(*blockShield(4, 1, 1, 1, Element::water), &fiveFour));
    // Three fire blocks of 5: one with a two-element die, one with a three-element die, one with
    // neither. The count asked for falls from 3 to 2 to 1 as the flags shut out the first and then
    // the second.
    const std::vector<ComboBlock> mixed = {diceBlock(5, EType::Fire, 1, 0), diceBlock(5, EType::Fire, 0, 1), diceBlock(5, EType::Fire)};
    EXPECT_TRUE(BlockCountDamageShield::checkIfPassShield(*blockShield(5, 0, 3, 1), &mixed));
    EXPECT_TRUE(BlockCountDamageShield::checkIfPassShield(*blockShield(5, 0, 2, 1, -1, false, true), &mixed));
    EXPECT_TRUE(BlockCountDamageShield::checkIfPassShield(*blockShield(5, 0, 1, 1, -1, false, false), &mixed));
    const std::vector<ComboBlock> none;
    EXPECT_FALSE(BlockCountDamageShield::checkIfPassShield(*blockShield(1, -1, 5, 1), &none));

    // A not-passed shield of 0.7 on 1000 leaves 300.
    BlockCountDamageShield::List list = {blockShield(4, 1, 2, 0.7f)};
    int damage = 1000;
    EXPECT_FALSE(BlockCountDamageShield::checkIfPassShield(list, &fiveThree, damage));
    EXPECT_EQ(damage, 300);
    // With an empty block list every shield fails and cuts.
    damage = 1000;
    BlockCountDamageShield::List two = {blockShield(1, -1, 99, 0.5f), blockShield(1, -1, 99, 0.5f)};
    EXPECT_FALSE(BlockCountDamageShield::checkIfPassShield(two, &none, damage));
    EXPECT_EQ(damage, 250);
}

TEST_F(DamageShieldTest, CriticalShieldsAndTheOrderOfTheThreeLists) {
    CriticalDamageShield::List crit = {critShield(0.5f)};
    int damage = 1000;
    EXPECT_TRUE(CriticalDamageShield::checkIfPassShield(crit, true, damage));
    EXPECT_EQ(damage, 1000);
    // A dice-count shield not passed (0.5) then a critical shield (0.5) without a critical hit.
    const std::vector<ComboBlock> blocks = {diceBlock(3, EType::Fire)};
    // Asks for a water die where only fire was cleared, so it fails and takes 1000 to 500. The
    // same variable then goes on to the critical list.
    DiceCountDamageShield::List dice = {diceShield(Element::water, 1, 1, 0.5f)};
    EXPECT_FALSE(DiceCountDamageShield::checkIfPassShield(dice, &blocks, damage));
    EXPECT_EQ(damage, 500);
    EXPECT_FALSE(CriticalDamageShield::checkIfPassShield(crit, false, damage));
    EXPECT_EQ(damage, 250);
    // No active critical shield: passes without a critical.
    CriticalDamageShield::List spent = {critShield(0.5f, 0)};
    EXPECT_TRUE(CriticalDamageShield::checkIfPassShield(spent, false, damage));
    EXPECT_EQ(damage, 250);
    // The first shield is active through isInfinity although its duration is 0. Both cut, starting
    // from the 250 left above.
    CriticalDamageShield::List endless = {critShield(0.5f, 0, true), critShield(0.5f, 3)};
    EXPECT_FALSE(CriticalDamageShield::checkIfPassShield(endless, false, damage));
    EXPECT_EQ(damage, 62);  // 125, then 62.5 to even
    EXPECT_EQ(critShield(0.5f, 4)->getDebugStr(), "duration:4");
}

}  // namespace
