/*
 * Checks the arithmetic and the rules of the skill records in memory, without save files. Effect
 * entries are built by small helpers and put into the list of a data object, whose getters then
 * combine them into one sum, factor or flag. Stat getters count each entry in the list, while the
 * global getters pass over entries that are no longer valid. Talents are either plain factors or
 * chance rolls; the rolls draw from the shared engine::Random, so those tests seed or script it
 * and depend on the order of the queries.
 */
#include <gtest/gtest.h>

#include <limits>

#include "EngineFixture.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/InGameSkillEffectData.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/Shield.h"
#include "battle/skills/SkillEffectBase.h"
#include "battle/skills/SkillSeal.h"
#include "battle/skills/State.h"
#include "battle/skills/StateShield.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"

namespace {

using RT = SkillEffectBase::ResetType;
using EType = Element::Type;
using Data = InGameSkillEffectData::EffectData;
using General = InGameGlobalSkillEffectData::GeneralFixData;

// Common base of the tests here; each one starts from a fresh engine fixture.
class SkillRecordsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        // The base runs first, so the flag set next holds whatever the base may have done to it.
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

// Checks three answers an entry derives from its fields. Without lastForever the reset type is
// By_Round, even if an event is set. With it, an event gives By_Event and Nil gives
// By_TriggerFail. Entries by round are valid while the duration is above 0, and the lasting ones
// here are valid at 0 and -1 too.
TEST_F(SkillRecordsTest, EntryResetTypeValidityAndLeaderMark) {
    struct Case {
        bool lastForever;
        TriggerEvent resetEvent;
        int duration;
        // Decides the leader mark: signatures of owner 0, "u:0_...", are not leader skills, while
        // the others here are, even the empty one. "u:10_id:1" guards against a match on the digit
        // 0 alone.
        const char* signature;
        RT type;
        bool valid;
        bool leader;
    } cases[] = {
        {false, TriggerEvent::Nil, 2, "u:1234_ls_id:2", RT::By_Round, true, true},
        {false, TriggerEvent::OnTurnReset, 0, "u:0_id:1", RT::By_Round, false, false},
        {false, TriggerEvent::Nil, -1, "u:0_id:3", RT::By_Round, false, false},
        {true, TriggerEvent::Nil, -1, "u:501_p:3_id:1", RT::By_TriggerFail, true, true},  // enemy passive counts as leader
        {true, TriggerEvent::OnTurnReset, -1, "", RT::By_Event, true, true},
        {true, TriggerEvent::OnTurnReset, 0, "u:10_id:1", RT::By_Event, true, true},
    };
    for (const auto& c : cases) {
        // Names the failing row by its signature, since the checks share the same lines.
        SCOPED_TRACE(c.signature);
        SkillEffectBase e;
        e.lastForever = c.lastForever;
        e.resetEvent = c.resetEvent;
        e.duration = c.duration;
        e.skillSignature = c.signature;
        EXPECT_EQ(e.resetType(), c.type);
        EXPECT_EQ(e.isValid(), c.valid);
        EXPECT_EQ(e.isLeaderSkill(), c.leader);
    }
    SkillEffectBase e;
    e.lastForever = true;
    e.resetEvent = TriggerEvent::OnTurnReset;
    e.duration = -1;
    e.skillSignature = "u:0_id:2";
    // The raw fields come on the first line and the derived answers on a second, indented one.
    // Booleans are written True and False with a capital.
    EXPECT_EQ(e.getDetailDebugStr(),
              "lastForever:True|resetEvent:OnTurnReset|duration:-1|skillSignature:u:0_id:2|\n"
              "  resetType:By_Event|isValid:True|isLeaderSkill:False");
}

// Makes an entry with default values and lets the caller change it. The parameter is a plain
// function pointer, so only lambdas without captures can be passed.
std::shared_ptr<Data> entry(void (*set)(Data&)) {
    auto d = std::make_shared<Data>();
    set(*d);
    return d;
}

// Checks how several entries become one number. Depending on the stat they are summed, summed and
// clamped, or multiplied, so each kind has a row of its own.
TEST_F(SkillRecordsTest, StatEntriesCombine) {
    // With no entries each getter returns the value that changes nothing: 0 for what is added and
    // 1 for what is multiplied. defense_fix is a sum and so reads 0.
    InGameSkillEffectData none;
    EXPECT_EQ(none.hp_fix(), 0);
    EXPECT_EQ(none.attack_fix(), 0);
    EXPECT_EQ(none.defense_fix(), 0.0f);
    EXPECT_EQ(none.protection_all_fix(), 1.0f);
    EXPECT_EQ(none.protection_fire_fix(), 1.0f);
    EXPECT_EQ(none.protection_all_value(), 0);
    EXPECT_EQ(none.final_damage_fix(), 1.0f);
    EXPECT_EQ(none.skill_healing_fix(), 1.0f);

    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Data>> entries;
        // Pointer to a getter returning float, so that one loop serves different stats. Getters
        // returning integers do not fit this type and are checked after the loop.
        float (InGameSkillEffectData::*getter)() const;
        // Worked out from the rows: defense 0.7 + 0.6 = 1.3 is cut to 1, and -0.4 + 0.3 = -0.1 is
        // raised to 0, where a floor on each entry would give 0.3. Protection stores an offset, so
        // two entries of 0.5 give 1.5 * 1.5 = 2.25, and -1.5 gives -0.5, raised to 0. Final damage
        // stores the factor itself: 1.5 * 2 = 3.
        float expected;
    } cases[] = {
        {"defense clamps after summing", {entry([](Data& d) { d.defense_fix = 0.7f; }), entry([](Data& d) { d.defense_fix = 0.6f; })},
         &InGameSkillEffectData::defense_fix, 1.0f},
        {"defense floor", {entry([](Data& d) { d.defense_fix = -0.4f; }), entry([](Data& d) { d.defense_fix = 0.3f; })},
         &InGameSkillEffectData::defense_fix, 0.0f},
        {"protection multiplies 1 + value",
         {entry([](Data& d) { d.protection_all_fix = -0.3f; }), entry([](Data& d) { d.protection_all_fix = -0.5f; })},
         &InGameSkillEffectData::protection_all_fix, (1.0f - 0.3f) * (1.0f - 0.5f)},
        {"protection grows", {entry([](Data& d) { d.protection_water_fix = 0.5f; }), entry([](Data& d) { d.protection_water_fix = 0.5f; })},
         &InGameSkillEffectData::protection_water_fix, 2.25f},
        {"protection never negative", {entry([](Data& d) { d.protection_fire_fix = -1.5f; })},
         &InGameSkillEffectData::protection_fire_fix, 0.0f},
        {"final damage multiplies the factors", {entry([](Data& d) { d.final_damage_fix = 1.5f; }), entry([](Data& d) { d.final_damage_fix = 2.0f; })},
         &InGameSkillEffectData::final_damage_fix, 3.0f},
        {"final damage never negative", {entry([](Data& d) { d.final_damage_fix = -0.5f; })}, &InGameSkillEffectData::final_damage_fix, 0.0f},
        {"healing factor", {entry([](Data& d) { d.skill_healing_fix = 1.2f; }), entry([](Data&) {})},
         &InGameSkillEffectData::skill_healing_fix, 1.2f},
        {"critical chance sums", {entry([](Data& d) { d.criticalChance_fix = 0.1f; }), entry([](Data& d) { d.criticalChance_fix = 0.2f; })},
         &InGameSkillEffectData::criticalChance_fix, 0.1f + 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InGameSkillEffectData s;
        s.skillEffectDataList = c.entries;
        // Exact comparison works because the expected values use the same float operations or end
        // on a clamp.
        EXPECT_EQ((s.*c.getter)(), c.expected);
    }

    InGameSkillEffectData s;
    // Each entry sets a single stat, so the checks below also show that a getter does not pick up
    // its neighbours' fields.
    s.skillEffectDataList = {entry([](Data& d) { d.hp_fix = 100; }), entry([](Data& d) { d.hp_fix = -30; }),
                             entry([](Data& d) { d.attack_fix = 50; }), entry([](Data& d) { d.protection_fire_value = 7; }),
                             entry([](Data& d) { d.protection_all_value = -2; }), entry([](Data& d) { d.protection_fire_fix = -0.5f; })};
    // Expired entries still count: they leave the list rather than being skipped.
    s.skillEffectDataList[0]->duration = 0;
    // 100 - 30 = 70, with the first entry at duration 0. Skipping it would give -30.
    EXPECT_EQ(s.hp_fix(), 70);
    EXPECT_EQ(s.attack_fix(), 50);
    EXPECT_EQ(s.protection_all_value(), -2);
    // The value for Fire stands apart from the value for all elements: 7, not 7 - 2 = 5.
    EXPECT_EQ(s.protection_value(EType::Fire), 7);
    // The offset of -0.5 gives the factor 1 - 0.5 = 0.5.
    EXPECT_EQ(s.protection_fix(EType::Fire), 0.5f);
    // Heart, Chest and Other attacks meet factor 1 and value 0 whatever the entries.
    for (EType t : {EType::Heart, EType::Chest, EType::Other}) {
        EXPECT_EQ(s.protection_fix(t), 1.0f);
        EXPECT_EQ(s.protection_value(t), 0);
    }
}

// Entries at the ends of the 32-bit range (a stat change of percentage 1e30 writes the
// greatest value, a save may hold any): their sums stop at the ends instead of wrapping round.
TEST_F(SkillRecordsTest, StatEntrySumsStopAtTheEndsOfTheRange) {
    // The two ends at which the sums have to stop.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        std::vector<int32_t> values;
        int32_t sum;
    };
    // The rows with three values fix when the limit applies. The greatest value plus 1 minus 1 has
    // to stay the greatest, so the full sum is formed in a wider range and cut once at the end;
    // here that is the exact greatest value. Cutting after each step would give one less. The pair
    // of greatest and least shows that opposite ends still cancel to -1.
    const std::vector<Case> cases = {
        {{kMax, kMax}, kMax}, {{kMin, kMin}, kMin}, {{kMax, kMin}, -1}, {{kMax, 1, -1}, kMax}, {{kMin, -1, 1}, kMin}, {{5, -2}, 3},
    };
    using Field = int32_t Data::*;
    using Getter = int32_t (InGameSkillEffectData::*)() const;
    // Pairs the field that is written with the getter that reads it, so each row of values runs
    // against all the stats listed.
    const std::vector<std::pair<Field, Getter>> fields = {
        {&Data::hp_fix, &InGameSkillEffectData::hp_fix},
        {&Data::attack_fix, &InGameSkillEffectData::attack_fix},
        {&Data::critical_fix, &InGameSkillEffectData::critical_fix},
        {&Data::protection_all_value, &InGameSkillEffectData::protection_all_value},
        {&Data::protection_water_value, &InGameSkillEffectData::protection_water_value},
    };
    for (const Case& c : cases)
        for (const auto& [field, getter] : fields) {
            SCOPED_TRACE(testing::PrintToString(c.values));
            InGameSkillEffectData s;
            for (int32_t v : c.values) {
                // One entry for each value, with the other fields at their defaults, so only the
                // chosen stat can affect the sum.
                auto d = std::make_shared<Data>();
                (*d).*field = v;
                s.skillEffectDataList.push_back(d);
            }
            EXPECT_EQ((s.*getter)(), c.sum);
        }
}

// Makes an entry for the global lists. Its duration decides whether it counts: above 0 it does, at
// 0 it does not, unless lasting is true, in which case the duration is ignored.
std::shared_ptr<General> fix(float value, int duration, bool lasting = false) {
    auto g = std::make_shared<General>();
    g->generalFix = value;
    g->duration = duration;
    g->lastForever = lasting;
    return g;
}

// Checks the battle-wide getters. Unlike the stat getters they leave out entries that are not
// valid, so most lists here contain one of duration 0 that would spoil the result if it were
// counted.
TEST_F(SkillRecordsTest, GlobalGetters) {
    // An object with empty lists gives neutral answers: nothing added, factor 1, no trigger and no
    // seal.
    InGameGlobalSkillEffectData none;
    EXPECT_EQ(none.inputTimeFix(), 0.0f);
    EXPECT_EQ(none.healRatioFix(), 1.0f);
    EXPECT_EQ(none.heartDropFix(), 1.0f);
    EXPECT_EQ(none.getElementRegenPoolFix(EType::Fire), 0);
    EXPECT_FALSE(none.fullStrikeTrigger());
    EXPECT_EQ(none.fullStrikeTriggerCount(), 0);
    EXPECT_FALSE(none.isDiceComboSealed(EType::Fire, 1));
    // The cast picks the overload taking a die. A null die reads as not sealed.
    EXPECT_FALSE(none.isDiceComboSealed(static_cast<const Dice*>(nullptr)));

    InGameGlobalSkillEffectData g;
    // 2 - 1 = 1. The 3 is left out for its duration of 0, while the -1 counts because it is
    // lasting.
    g.inputTimeFixList = {fix(2, 1), fix(3, 0), fix(-1, -1, true)};
    EXPECT_EQ(g.inputTimeFix(), 1.0f);  // the entry of duration 0 is not valid
    // Heal entries are summed and added to 1, then floored at 0. Multiplying the factors 0.5 and
    // 0.3 would give 0.15 instead.
    g.healRatioFixList = {fix(-0.5f, 2), fix(-0.7f, 2)};
    EXPECT_EQ(g.healRatioFix(), 0.0f);  // not -0.2
    g.healRatioFixList = {fix(0.25f, 1), fix(5, 0)};
    EXPECT_EQ(g.healRatioFix(), 1.25f);
    // Heart drop entries are factors in themselves: 2 * -0.5 = -1, with the 7 left out.
    g.heartDropFixList = {fix(2, 1), fix(-0.5f, 3), fix(7, 0)};
    EXPECT_EQ(g.heartDropFix(), -1.0f);  // the product as it is, no floor
    // The value 0 is a real factor and turns the product to 0; it does not mean that nothing is
    // set.
    g.heartDropFixList = {fix(0, -1, true)};
    EXPECT_EQ(g.heartDropFix(), 0.0f);

    // Makes an element entry with a limited duration; lastForever keeps its default.
    auto pool = [](EType t, int f, int duration) {
        auto p = std::make_shared<InGameGlobalSkillEffectData::ElementRegenPoolFixData>();
        p->element = Element(t);
        p->fix = f;
        p->duration = duration;
        return p;
    };
    // Fire gives 2 + 3 = 5 without the expired 9. Water has its own sum, and Heart has no entry
    // and reads 0.
    g.elementRegenPoolFixList = {pool(EType::Fire, 2, 1), pool(EType::Fire, 3, 2), pool(EType::Water, -1, 1), pool(EType::Fire, 9, 0)};
    EXPECT_EQ(g.getElementRegenPoolFix(EType::Fire), 5);
    EXPECT_EQ(g.getElementRegenPoolFix(EType::Water), -1);
    EXPECT_EQ(g.getElementRegenPoolFix(EType::Heart), 0);

    g.fullStrikeTriggerList = {fix(0, -1, true)};
    EXPECT_TRUE(g.fullStrikeTrigger());
    EXPECT_EQ(g.fullStrikeTriggerCount(), -1);  // a lasting entry alone reads -1
    // The count comes from the entry with 2 left. The lasting one does not turn it into -1 once a
    // limited one is present, and the expired one adds nothing.
    g.fullStrikeTriggerList = {fix(0, 2), fix(0, -1, true), fix(0, 0)};
    EXPECT_EQ(g.fullStrikeTriggerCount(), 2);
    // An expired entry alone behaves like an empty list.
    g.fullStrikeTriggerList = {fix(0, 0)};
    EXPECT_FALSE(g.fullStrikeTrigger());
    EXPECT_EQ(g.fullStrikeTriggerCount(), 0);
}

// Checks the ways a seal can choose its dice: by the top element, by the number of elements, or
// every die. It also fixes that a seal still holds at duration 0 and ends at -1, one step later
// than the entries in GlobalGetters.
TEST_F(SkillRecordsTest, DiceComboSeals) {
    // byElement selects whether code or num is compared. Without it, code -1 together with num 0
    // stands for every die.
    auto seal = [](bool byElement, int code, int num, int duration) {
        auto s = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
        s->elementOrNumOfElement = byElement;
        s->elementIntCode = code;
        s->numOfElementType = num;
        s->duration = duration;
        return s;
    };
    struct Case {
        const char* what;
        std::shared_ptr<InGameGlobalSkillEffectData::DiceComboSeal> seal;
        // The element on top of the die, compared when the seal works by element.
        EType top;
        // The number of elements on the die, compared when the seal works by number. In the row
        // with Wood on top and 2 elements the seal's Fire code does not matter.
        int elements;
        // The last row has num 0 but a real element code, so it is not a seal on every die and
        // leaves a die of one element free.
        bool sealed;
    } cases[] = {
        {"every die", seal(false, -1, 0, 1), EType::Heart, 1, true},
        {"every die, duration 0 still holds", seal(false, -1, 0, 0), EType::Fire, 3, true},
        {"expired", seal(false, -1, 0, -1), EType::Fire, 1, false},
        {"by element, match", seal(true, Element::water, 0, 1), EType::Water, 2, true},
        {"by element, other", seal(true, Element::water, 0, 1), EType::Fire, 1, false},
        {"by number, match", seal(false, Element::fire, 2, 1), EType::Wood, 2, true},
        {"by number, other", seal(false, Element::fire, 2, 1), EType::Fire, 1, false},
        {"by number zero with an element", seal(false, Element::fire, 0, 1), EType::Fire, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InGameGlobalSkillEffectData g;
        // A fresh object with one seal, so no other row can cause the result.
        g.diceComboSealList = {c.seal};
        EXPECT_EQ(g.isDiceComboSealed(c.top, c.elements), c.sealed);
    }
}

TEST_F(SkillRecordsTest, StateCodesAndShieldTypes) {
    using ST = State::StateType;
    // Codes 0 to 3 are the valid ones, and each equals the value of its StateType.
    for (int code = 0; code < 4; ++code) {
        // Goes from code to type and back, so the two conversions have to be exact opposites.
        EXPECT_EQ(State::stateTypeToIntCode(State::intCodeToStateType(code)), code);
        EXPECT_EQ(State(code).stateType, static_cast<ST>(code));
        // The shield types for states begin at 3, so Poison with code 1 becomes shield type 4. New
        // enumerators placed before them would break this offset.
        EXPECT_EQ(Shield::stateToShieldType(static_cast<ST>(code)), static_cast<Shield::ShieldType>(code + 3));
    }
    // A code out of range is logged as an error and falls back to Angry, the type of code 0, so
    // callers still get a valid state.
    EXPECT_EQ(State::intCodeToStateType(7), ST::Angry);
    EXPECT_TRUE(logs.contains("Inacceptable int code!!!!", engine::LogLevel::Error));
    // The constructor reports a bad code with its own message, which includes the number.
    State bad(9);
    EXPECT_EQ(bad.stateType, ST::Angry);
    EXPECT_TRUE(logs.contains("State: intCode Error:9", engine::LogLevel::Error));
    EXPECT_EQ(State::stateTypeToIntCode(static_cast<ST>(6)), 0);
    EXPECT_TRUE(logs.contains("Inacceptable state type!!!!", engine::LogLevel::Error));
    // The fallback here is the shield type of Angry, the first of the state shields.
    EXPECT_EQ(Shield::stateToShieldType(static_cast<ST>(-1)), Shield::ShieldType::StateShield_Angry);
    // The space before the exclamation marks tells this message from the "state type" one, which
    // is already in the log by now.
    EXPECT_TRUE(logs.contains("Inacceptable state !!!!", engine::LogLevel::Error));

    State poison(1);
    poison.stateDamage = 250;
    // Prints only what State adds, not the fields of the base entry.
    EXPECT_EQ(poison.getDebugStr(), "stateType:Poison|stateDamage:250");
    // lastForever is off by default, which gives By_Round.
    EXPECT_EQ(poison.resetType(), RT::By_Round);  // the base defaults
    StateShield shield(ST::Stun, 1, false);
    EXPECT_EQ(shield.getDebugStr(), "stateType:Stun|remainTurn:1");
    // A shield is active while turns remain or when it is infinite. The two lines after this one
    // use 0 turns to show each side of that rule.
    EXPECT_TRUE(shield.isActive());
    EXPECT_FALSE(StateShield(ST::Stun, 0, false).isActive());
    EXPECT_TRUE(StateShield(ST::Stun, 0, true).isActive());
    EXPECT_EQ(SkillSeal(false, true, 3).getDebugStr(), "leaderSeal:False|activeSeal:True|remainTurn:3");
}

// Builds a talent list from pairs of type and JSON text. The order is kept, which matters to
// queries that use the first match.
InGameTalentData::List talents(std::initializer_list<std::pair<InGameTalentData::TalentType, const char*>> list) {
    InGameTalentData::List out;
    for (const auto& [type, args] : list) out.push_back(std::make_shared<InGameTalentData>(type, std::make_shared<Value>(Value::parse(args))));
    return out;
}

// Checks the talents that give a fixed factor or number. The reductions are returned as the factor
// left over, 1 minus the percentage, so 1 means no talent applies.
TEST_F(SkillRecordsTest, TalentFactors) {
    using TT = InGameTalentData::TalentType;
    // Two talents for element 1 show that the first match ends the search: the result is 0.9, not
    // 0.9 * 0.8. The third gives its numbers as text and has to be read all the same.
    auto fire = talents({{TT::Element_DamageReduce, R"({"element":1,"percentage":0.1})"},
                         {TT::Element_DamageReduce, R"({"element":1,"percentage":0.2})"},
                         {TT::Element_DamageReduce, R"({"element":"2","percentage":"0.5"})"}});
    EXPECT_EQ(InGameTalentData::get_Element_DamageReduce(fire, EType::Fire), 1.0f - 0.1f);  // only the first counts
    EXPECT_EQ(InGameTalentData::get_Element_DamageReduce(fire, EType::Water), 0.5f);  // numbers given as text
    EXPECT_EQ(InGameTalentData::get_Element_DamageReduce(fire, EType::Wood), 1.0f);

    // Race and type are judged separately and their factors multiplied: 0.9 * 0.8 = 0.72. With
    // type 1 only the race part matches and 0.9 remains.
    auto from = talents({{TT::AttackFrom_DamageReduce, R"({"race":2,"percentage":0.1})"},
                         {TT::AttackFrom_DamageReduce, R"({"type":3,"percentage":0.2})"}});
    EXPECT_EQ(InGameTalentData::get_AttackFrom_DamageReduce(from, 2, 3), (1.0f - 0.1f) * (1.0f - 0.2f));
    // Compared with a tolerance, because the product of the two floats need not equal the literal
    // 0.72 exactly.
    EXPECT_FLOAT_EQ(InGameTalentData::get_AttackFrom_DamageReduce(from, 2, 3), 0.72f);
    EXPECT_EQ(InGameTalentData::get_AttackFrom_DamageReduce(from, 2, 1), 1.0f - 0.1f);
    // One talent naming both race and type applies its factor for each match: 0.5 * 0.5 = 0.25.
    auto both = talents({{TT::AttackFrom_DamageReduce, R"({"race":2,"type":3,"percentage":0.5})"}});
    EXPECT_EQ(InGameTalentData::get_AttackFrom_DamageReduce(both, 2, 3), 0.25f);  // counts twice

    auto misc = talents({{TT::Poison_DamageReduce, R"({"percentage":0.25})"}, {TT::NonCrit_DamageReduce, R"({"percentage":0.4})"},
                         {TT::SpreadAttack, R"({"percentage":0.3})"}, {TT::AciveSkillCD_Reduce, R"({"value":2,"currentOrMax":1})"},
                         {TT::AciveSkillCD_Reduce, R"({"value":1,"currentOrMax":0})"}});
    EXPECT_EQ(InGameTalentData::get_Poison_DamageReduce(misc), 0.75f);
    EXPECT_EQ(InGameTalentData::get_NonCrit_DamageReduce(misc), 1.0f - 0.4f);
    // Here the percentage is returned as it is and not taken from 1, so the value without a talent
    // is 0.
    EXPECT_EQ(InGameTalentData::get_SpreadAttack(misc), 0.3f);
    // The flag picks between the two cooldown talents: false reads the one whose "currentOrMax" is
    // 1, true the one where it is 0.
    EXPECT_EQ(InGameTalentData::get_AciveSkillCD_Reduce(misc, false), 2);  // "currentOrMax" not 0
    EXPECT_EQ(InGameTalentData::get_AciveSkillCD_Reduce(misc, true), 1);
    // An empty list gives the neutral value of each query.
    const InGameTalentData::List empty;
    EXPECT_EQ(InGameTalentData::get_Poison_DamageReduce(empty), 1.0f);
    EXPECT_EQ(InGameTalentData::get_NonCrit_DamageReduce(empty), 1.0f);
    EXPECT_EQ(InGameTalentData::get_SpreadAttack(empty), 0.0f);
    EXPECT_EQ(InGameTalentData::get_AciveSkillCD_Reduce(empty, true), 0);
    EXPECT_EQ(engine::Random::draws(), 0u);  // the factors draw nothing
}

// Checks the talents decided by chance. How many numbers are drawn matters as much as the result,
// because an extra or missing draw would shift every later roll in the same stream.
TEST_F(SkillRecordsTest, TalentRollsUseTheRulesStream) {
    using TT = InGameTalentData::TalentType;
    auto list = talents({{TT::State_Immune, R"({"state":3,"chance":0.5})"}, {TT::SkillSeal_Immune, R"({"activeOrLeader":0,"chance":1})"},
                         {TT::SkillSeal_Immune, R"({"activeOrLeader":1,"chance":0.5})"}, {TT::Break_Ignore, R"({"chance":0.3})"},
                         {TT::Attack_When_OtherElementBlock, R"({"element":2,"chance":1})"}});
    // Seeded: each query draws once when a talent matches and compares the draw with the chance.
    engine::Random::resetForTests(4242);
    std::vector<float> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(engine::Random::value());
    // Seeding again replays the same numbers, so draws[i] is what query i will see. The queries
    // below therefore have to stay in this order.
    engine::Random::resetForTests(4242);
    State stun(3);
    // The stun state has code 3, which matches the "state" of the talent.
    EXPECT_EQ(InGameTalentData::checkIf_State_Immune(list, stun), draws[0] < 0.5f);
    // The first seal talent has chance 1 but is passed over without a draw; otherwise this query
    // would not use draws[1].
    EXPECT_EQ(InGameTalentData::checkIf_SkillSeal_Immune(list), draws[1] < 0.5f);  // the activeOrLeader 1 talent
    EXPECT_EQ(InGameTalentData::checkIf_Break_Ignore(list), draws[2] < 0.3f);
    EXPECT_EQ(InGameTalentData::checkIf_Attack_When_OtherElementBlock(list, EType::Water), draws[3] < 1.0f);
    // Four queries with a match, four draws.
    EXPECT_EQ(engine::Random::draws(), 4u);
    // No matching talent: no roll.
    EXPECT_FALSE(InGameTalentData::checkIf_State_Immune(list, State(1)));
    EXPECT_FALSE(InGameTalentData::checkIf_Attack_When_OtherElementBlock(list, EType::Fire));
    EXPECT_EQ(engine::Random::draws(), 4u);

    // Scripted edges: a draw of exactly the chance fails, chance 1 fails only on a draw of 1.
    engine::Random::script({0.3, 0.2999, 1.0, 0.99});
    // The scripted numbers are used in turn. The test is draw < chance: 0.3 fails against 0.3,
    // 0.2999 passes, 1.0 fails against 1 and 0.99 passes.
    EXPECT_FALSE(InGameTalentData::checkIf_Break_Ignore(list));
    EXPECT_TRUE(InGameTalentData::checkIf_Break_Ignore(list));
    EXPECT_FALSE(InGameTalentData::checkIf_Attack_When_OtherElementBlock(list, EType::Water));
    EXPECT_TRUE(InGameTalentData::checkIf_Attack_When_OtherElementBlock(list, EType::Water));
    // An activeOrLeader 0 talent alone never protects.
    auto zeroOnly = talents({{TT::SkillSeal_Immune, R"({"activeOrLeader":0,"chance":1})"}});
    // A draw of 0 would win against a chance of 1, so a false result can only mean that the talent
    // was not rolled.
    engine::Random::script({0.0});
    EXPECT_FALSE(InGameTalentData::checkIf_SkillSeal_Immune(zeroOnly));
    // The scripted number is still there, which proves that no draw was made.
    EXPECT_EQ(engine::Random::scriptedLeft(), 1u);
    // Removes the unused number so that it cannot reach a later roll.
    engine::Random::clearScript();
}

// Checks that a faulty talent is passed over instead of stopping the query or being read with a
// made-up value.
TEST_F(SkillRecordsTest, ATalentLackingItsKeyIsLoggedAndCountsAsAbsent) {
    using TT = InGameTalentData::TalentType;
    // The faults differ: "chance" is missing, a percentage is not a number, and "state" is
    // missing. The second poison talent is sound and has to be reached after the bad one.
    auto list = talents({{TT::Break_Ignore, R"({})"}, {TT::Poison_DamageReduce, R"({"percentage":"lots"})"},
                         {TT::Poison_DamageReduce, R"({"percentage":0.5})"}, {TT::State_Immune, R"({"chance":1})"}});
    // A talent without arguments and, next, a null entry: the queries have to get past both.
    list.push_back(std::make_shared<InGameTalentData>(TT::SpreadAttack, nullptr));
    list.push_back(nullptr);
    engine::Random::script({0.0});
    EXPECT_FALSE(InGameTalentData::checkIf_Break_Ignore(list));
    EXPECT_EQ(engine::Random::scriptedLeft(), 1u);  // no roll for a talent without "chance"
    EXPECT_TRUE(logs.contains("Talent Break_Ignore is ignored", engine::LogLevel::Error)) << logs.dump();
    // The search goes on after the bad talent and finds 1 - 0.5 = 0.5.
    EXPECT_EQ(InGameTalentData::get_Poison_DamageReduce(list), 0.5f);  // the bad one is passed over
    EXPECT_TRUE(logs.contains("Talent Poison_DamageReduce is ignored", engine::LogLevel::Error));
    // State 0 is asked for on purpose. If the missing "state" were read as 0, the talent would
    // match, and chance 1 with the waiting draw of 0 would return true.
    EXPECT_FALSE(InGameTalentData::checkIf_State_Immune(list, State(0)));
    // Null arguments count as no talent, so the result is the neutral 0.
    EXPECT_EQ(InGameTalentData::get_SpreadAttack(list), 0.0f);
    engine::Random::clearScript();
}

}  // namespace
