// Damage-shield effects: each kind made from its arguments (with a duration or endless),
// stacking on every target, the icon redraws, malformed definitions, and the made shields
// then passing or cutting a hit through the pass operations.
#include "battle/skills/DamageShield_Effect.h"

#include "SkillEngineKit_test.h"
#include "battle/skills/DamageShield.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using EType = Element::Type;
using Lines = std::vector<std::string>;

// two and three are the numbers of two-element and three-element dice in the block; left at 0, the
// block has none.
ComboBlock block(int size, EType type, int two = 0, int three = 0) {
    ComboBlock b;
    b.blockSize = size;
    b.type = type;
    b.countOfTwoElementDice = two;
    b.countOfThreeElementDice = three;
    return b;
}

// Runs shield effects on the kit's participants. Shields stay on e1 and e2 between calls within a
// test, which is how stacking is checked.
class ShieldEffectTest : public SkillEngineTest {
public:
    // Builds a one-effect skill and runs the effect straight away, returning what it filed. The id
    // is the key for looking up filed routines and also shows up in the logged skill signature.
    SkillEffectOutput apply(ET type, const std::string& args, CharacterList targets, std::string id = "1") {
        auto s = skill("0", std::move(id), TE::Nil, Target::EnemyTeam, type, args);
        SkillEffectOutput out;
        sys->initEffect(false, e1, *s, run, std::move(targets), &hooks)->doSkillEffect(out);
        return out;
    }
    // The lookup can give no entry or an entry holding a null list; both count as 0 routines.
    static size_t filed(const SkillEffectOutput& out, int32_t id) {
        const auto* list = out.skillEffectFuncDict->get(id);
        return list && *list ? (*list)->size() : 0;
    }
};

// Covers a shield that counts dice of one element, then stacks an endless one that counts
// three-element dice.
TEST_F(ShieldEffectTest, DiceCountShieldsAreMadeFromTheirArguments) {
    auto out = apply(ET::DiceCountShield,
                     R"({"elementOrNumOfElement":1,"numOfElementType":2,"element":1,"baseOn":1,"dice_count":6,"duration":2,"percentage":0.5})",
                     {e1, e2});
    ASSERT_EQ(e1->diceCountDamageShieldList.size(), 1u);
    ASSERT_EQ(e2->diceCountDamageShieldList.size(), 1u);
    // Compares the pointers, not the contents: the two targets must not share one record.
    EXPECT_NE(e1->diceCountDamageShieldList[0], e2->diceCountDamageShieldList[0]) << "one record per target";
    const auto& s = *e1->diceCountDamageShieldList[0];
    EXPECT_TRUE(s.elementOrNumOfElement);
    EXPECT_EQ(s.numOfElementType, 2);
    EXPECT_EQ(s.elementTypeIntCode, 1);
    EXPECT_EQ(s.baseOn, 1);
    EXPECT_EQ(s.diceCount, 6);
    EXPECT_EQ(s.duration, 2);
    EXPECT_FALSE(s.isInfinity);
    EXPECT_EQ(s.percentage, 0.5f);
    EXPECT_EQ(hooks.calls, (Lines{"updatEnemyeShieldDisplay " + e1->getDebugName(), "updatEnemyeShieldDisplay " + e2->getDebugName()}));
    // Two targets asked for a redraw each, yet a single routine is filed because they are grouped.
    EXPECT_EQ(filed(out, 1), 1u) << "one grouped routine, no icon flash";

    // Six Fire dice pass it; no blocks or five Fire dice are cut by half.
    int32_t damage = 1000;
    // A null block list fails the shield before any counting, so 1000 is cut by 0.5 to 500.
    EXPECT_FALSE(DamageShield::DiceCountDamageShield::checkIfPassShield(e1->diceCountDamageShieldList, nullptr, damage));
    EXPECT_EQ(damage, 500) << "no blocks: the shield cuts";
    // The Fire blocks give 4 + 2 = 6 dice, just enough, and 3 + 2 = 5 in the second set. The Water
    // block shows that the element filter works: counted in, it would lift the second set to 10
    // and let it pass.
    const std::vector<ComboBlock> six = {block(4, EType::Fire), block(2, EType::Fire), block(5, EType::Water)};
    const std::vector<ComboBlock> five = {block(3, EType::Fire), block(2, EType::Fire), block(5, EType::Water)};
    // The checks write to damage, so it is set back before the next hit is tried.
    damage = 1000;
    EXPECT_TRUE(DamageShield::DiceCountDamageShield::checkIfPassShield(e1->diceCountDamageShieldList, &six, damage));
    EXPECT_EQ(damage, 1000);
    EXPECT_FALSE(DamageShield::DiceCountDamageShield::checkIfPassShield(e1->diceCountDamageShieldList, &five, damage));
    EXPECT_EQ(damage, 500);

    // An endless one stacks after it; without "percentage" it cuts any hit to 1.
    apply(ET::DiceCountShield, R"({"elementOrNumOfElement":0,"numOfElementType":3,"element":1,"baseOn":1,"dice_count":1,"duration":-1})", {e1});
    // The new shield goes to the end, so the first one is still tested before it.
    ASSERT_EQ(e1->diceCountDamageShieldList.size(), 2u);
    const auto& endless = *e1->diceCountDamageShieldList[1];
    EXPECT_TRUE(endless.isInfinity);
    EXPECT_EQ(endless.percentage, 1.0f);
    damage = 1000;
    // The first shield passes the six Fire dice, so only the second one cuts. It finds 0
    // three-element dice where 1 is wanted, and its default percentage of 1 takes 1000 to 0, which
    // is raised to 1.
    EXPECT_FALSE(DamageShield::DiceCountDamageShield::checkIfPassShield(e1->diceCountDamageShieldList, &six, damage))
        << "six Fire dice but no three-element die";
    EXPECT_EQ(damage, 1);
}

// Covers a shield for any element that wants two blocks of size 4 or more and refuses
// three-element dice.
TEST_F(ShieldEffectTest, BlockCountShieldsAreMadeFromTheirArguments) {
    apply(ET::BlockCountShield,
          R"({"element":-1,"twoOfElementType":1,"threeOfElementType":0,"blockSize":4,"baseOn":1,"block_count":2,"duration":1,"percentage":0.7})",
          {e2});
    ASSERT_EQ(e2->blockCountDamageShieldList.size(), 1u);
    const auto& s = *e2->blockCountDamageShieldList[0];
    EXPECT_EQ(s.elementTypeIntCode, -1);
    EXPECT_TRUE(s.twoOfElementType);
    EXPECT_FALSE(s.threeOfElementType);
    EXPECT_EQ(s.blockSize, 4);
    EXPECT_EQ(s.blockCount, 2);
    EXPECT_EQ(s.duration, 1);
    EXPECT_FALSE(s.isInfinity);
    // Both blocks count here: the two-element die is allowed, and size 4 meets the minimum
    // exactly. That makes 2, which is enough.
    const std::vector<ComboBlock> fiveFour = {block(5, EType::Fire, 1), block(4, EType::Water)};
    // The three-element die drops the first block, leaving 1 where 2 are wanted. The 0.7 cut then
    // takes 1000 to 300.
    const std::vector<ComboBlock> withThree = {block(5, EType::Fire, 0, 1), block(4, EType::Water)};
    int32_t damage = 1000;
    EXPECT_TRUE(DamageShield::BlockCountDamageShield::checkIfPassShield(e2->blockCountDamageShieldList, &fiveFour, damage));
    EXPECT_EQ(damage, 1000);
    EXPECT_FALSE(DamageShield::BlockCountDamageShield::checkIfPassShield(e2->blockCountDamageShieldList, &withThree, damage));
    EXPECT_EQ(damage, 300);
    // A second shield on the same target lands at index 1, endless and with the default
    // percentage.
    apply(ET::BlockCountShield,
          R"({"element":2,"twoOfElementType":0,"threeOfElementType":0,"blockSize":3,"baseOn":0,"block_count":1,"duration":-1})", {e2});
    EXPECT_TRUE(e2->blockCountDamageShieldList[1]->isInfinity);
    EXPECT_EQ(e2->blockCountDamageShieldList[1]->percentage, 1.0f);
}

// Stacks a timed and an endless shield on one target, to show that both cut a plain hit and
// neither cuts a critical one.
TEST_F(ShieldEffectTest, CriticalShieldsCutEveryHitButACriticalOne) {
    apply(ET::CriticalShield, R"({"duration":3,"percentage":0.5})", {e1});
    apply(ET::CriticalShield, R"({"duration":-1,"percentage":0.5})", {e1});
    ASSERT_EQ(e1->criticalDamageShieldList.size(), 2u);
    EXPECT_FALSE(e1->criticalDamageShieldList[0]->isInfinity);
    EXPECT_EQ(e1->criticalDamageShieldList[0]->duration, 3);
    EXPECT_TRUE(e1->criticalDamageShieldList[1]->isInfinity);
    int32_t damage = 1000;
    EXPECT_TRUE(DamageShield::CriticalDamageShield::checkIfPassShield(e1->criticalDamageShieldList, true, damage));
    EXPECT_EQ(damage, 1000);
    // Damage is still 1000 after the critical hit, so the two cuts of 0.5 give 500 and then 250.
    EXPECT_FALSE(DamageShield::CriticalDamageShield::checkIfPassShield(e1->criticalDamageShieldList, false, damage));
    EXPECT_EQ(damage, 250);
    // e2 had no shield so far, so this one is at index 0, and its percentage falls back to 1.
    apply(ET::CriticalShield, R"({"duration":2})", {e2});
    EXPECT_EQ(e2->criticalDamageShieldList[0]->percentage, 1.0f);
}

// Runs definitions that each lack one required argument and expects an error in the log and no
// other trace.
TEST_F(ShieldEffectTest, AShieldLackingAnArgumentAddsNothing) {
    struct Case {
        ET type;
        const char* args;
        // The argument left out of args, which the error must name.
        const char* key;
    };
    // Most of these leave out percentage as well, but the error is expected for the required key,
    // since percentage is optional.
    const std::vector<Case> cases = {
        {ET::DiceCountShield, R"({"elementOrNumOfElement":1,"numOfElementType":2,"element":1,"baseOn":1,"duration":2})", "dice_count"},
        {ET::DiceCountShield, R"({"numOfElementType":2,"element":1,"baseOn":1,"dice_count":3,"duration":2})", "elementOrNumOfElement"},
        {ET::BlockCountShield, R"({"element":1,"twoOfElementType":1,"threeOfElementType":1,"blockSize":3,"baseOn":1,"block_count":1})", "duration"},
        {ET::BlockCountShield, R"({"element":1,"twoOfElementType":1,"blockSize":3,"baseOn":1,"block_count":1,"duration":1})", "threeOfElementType"},
        {ET::CriticalShield, R"({"percentage":0.5})", "duration"},
    };
    for (const auto& c : cases) {
        // Logs and hook calls are cleared so a case cannot pass on the output of an earlier one.
        // The shield lists are not cleared, because they have to be empty after every case.
        logs.clear();
        hooks.calls.clear();
        auto out = apply(c.type, c.args, {e1, e2}, "12");
        EXPECT_TRUE(e1->diceCountDamageShieldList.empty() && e1->blockCountDamageShieldList.empty() &&
                    e1->criticalDamageShieldList.empty() && e2->diceCountDamageShieldList.empty() &&
                    e2->blockCountDamageShieldList.empty() && e2->criticalDamageShieldList.empty())
            << c.args;
        // Not even an empty group may be filed, which holds only if the effect returns before
        // addShields.
        EXPECT_EQ(out.routineCount(), 0u) << c.args;
        EXPECT_TRUE(hooks.calls.empty()) << c.args;
        // The signature joins the "0" that apply passes to skill with this case's id of 12, so the
        // log tells which skill is malformed.
        EXPECT_TRUE(logs.contains("u:0_id:12", engine::LogLevel::Error)) << logs.dump();
        // The key is looked for with its quotes, so a longer name that merely contains it does not
        // match.
        EXPECT_TRUE(logs.contains(std::string("\"") + c.key + "\"", engine::LogLevel::Error)) << c.key << logs.dump();
    }
}

}  // namespace
