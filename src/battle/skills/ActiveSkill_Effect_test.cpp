// Effects on heroes' active skills: the countdown change (floored at 0, the multiplier's
// rounding up, the hook told the new value, the flash) and the seal (stacking, talent
// refusal with scripted rolls, unavailable skills), both only on the hero side.
#include "battle/skills/ActiveSkill_Effect.h"

#include "SkillEngineKit_test.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/SkillSeal.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using Lines = std::vector<std::string>;
using TT = InGameTalentData::TalentType;

// Runs the effects on the kit's two heroes, with e1 as the enemy owner. The hooks record the
// countdown and flash calls, the services the seal display calls.
class ActiveSkillEffectTest : public SkillEngineTest {
public:
    void SetUp() override {
        SkillEngineTest::SetUp();
        // The seal passes over a hero whose active skill is unavailable, so both heroes start with
        // theirs available.
        leader->isActiveSkillAvailible = true;
        member->isActiveSkillAvailible = true;
    }
    // Builds the effect and runs it directly, without the trigger check, and returns what it
    // filed.
    SkillEffectOutput apply(std::shared_ptr<InGame_SkillData> s, std::shared_ptr<InGame_Character> owner,
                            CharacterList targets, bool passive = false) {
        SkillEffectOutput out;
        sys->initEffect(passive, std::move(owner), *s, run, std::move(targets), &hooks)->doSkillEffect(out);
        return out;
    }
    // Counts the routines filed under one skill id; a missing entry or a null list counts as 0.
    static size_t filed(const SkillEffectOutput& out, int32_t id) {
        const auto* list = out.skillEffectFuncDict->get(id);
        return list && *list ? (*list)->size() : 0;
    }
    std::string n(const std::shared_ptr<InGame_Character>& c) const { return c->getDebugName(); }
};

TEST_F(ActiveSkillEffectTest, TheCountdownMovesAndTheHookIsToldTheNewValue) {
    struct Case {
        const char* args;
        float multiplier;  // 0: none
        int before;
        int after;
        int memberAfter;  // the Water hero, outside the multiplier, from 5
    };
    // With x1.5, the step 3 grows to 4.5 and rounds up to 5, so 10 becomes 5, and 4 stops at 0
    // instead of -1. With "add" 1 the step -4.5 rounds up to -4, so 0 becomes 4. The member gets
    // the plain step each time: 5 - 3 = 2, or 5 + 3 = 8.
    const std::vector<Case> cases = {
        {R"({"fixPoint":3})", 0, 2, 0, 2},
        {R"({"fixPoint":3,"add":0})", 0, 7, 4, 2},
        {R"({"fixPoint":2,"add":1})", 0, 0, 2, 7},
        {R"({"fixPoint":2,"add":1})", 0, 9, 11, 7},
        {R"({"fixPoint":3})", 1.5f, 10, 5, 2},
        {R"({"fixPoint":3,"add":1})", 1.5f, 0, 4, 8},
        {R"({"fixPoint":3})", 1.5f, 4, 0, 2},
        {R"({"fixPoint":6})", 0, 3, 0, 0},
    };
    for (const auto& c : cases) {
        // The recorded calls are compared as a whole list, so those of the previous row must go
        // first.
        hooks.calls.clear();
        auto s = skill("0", "2", TE::Nil, Target::HeroTeam, ET::ActiveSkillCDChange, c.args);
        if (c.multiplier != 0) {
            s->effectMultiplier = std::make_shared<EffectMultiplier>();
            s->effectMultiplier->multiplier = c.multiplier;
            // This filter takes in the leader and leaves out the member, so one run checks a
            // scaled and an unscaled step.
            s->effectMultiplier->targetFilterList.emplace_back(TargetFilter::FilterType::Element, json(R"({"elementList":[1]})"));
        }
        leader->activeSkill_Current_CD = c.before;
        // The effect changes the heroes themselves, so both countdowns are set again for each row.
        member->activeSkill_Current_CD = 5;
        auto out = apply(s, e1, {leader, member});
        EXPECT_EQ(leader->activeSkill_Current_CD, c.after) << c.args << " x" << c.multiplier;
        const int memberAfter = c.memberAfter;
        EXPECT_EQ(member->activeSkill_Current_CD, memberAfter) << c.args << ": the Water hero is outside the multiplier";
        // The calls follow the order of the target list and carry the value after the floor, not
        // the step.
        EXPECT_EQ(hooks.calls, (Lines{"updateHeroActiveSkillCD " + n(leader) + " " + std::to_string(c.after),
                                      "updateHeroActiveSkillCD " + n(member) + " " + std::to_string(memberAfter)}))
            << c.args;
        // Both heroes share one group, so a second routine under this id could only come from a
        // flash.
        EXPECT_EQ(filed(out, 2), 1u) << "an enemy owner: no flash";
    }
}

// A countdown already at 0 stays there, yet its display routine is still made. The hook hears of
// the countdown first because that call is made inside the target loop; the flash is requested
// after the loop but filed ahead of the group.
TEST_F(ActiveSkillEffectTest, AHeroPassiveSkillFlashesFirstEvenWhenNothingMoves) {
    leader->activeSkill_Current_CD = 0;
    auto s = skill("101_ls", "3", TE::OnTurnReset, Target::HeroTeam, ET::ActiveSkillCDChange, R"({"fixPoint":1})");
    auto out = apply(s, leader, {leader}, true);
    EXPECT_EQ(hooks.calls, (Lines{"updateHeroActiveSkillCD " + n(leader) + " 0", "doIconFlash " + n(leader)}));
    EXPECT_EQ(filed(out, 3), 2u);
    SkillEffectOutput flashed;
    // An output already marked as flashed gets no second flash, which leaves the countdown group
    // alone under the id.
    flashed.isIconFlashed = true;
    sys->initEffect(true, leader, *s, run, {leader}, &hooks)->doSkillEffect(flashed);
    EXPECT_EQ(filed(flashed, 3), 1u);
}

TEST_F(ActiveSkillEffectTest, TheEnemySideIsLeftAlone) {
    leader->activeSkill_Current_CD = 4;
    for (ET type : {ET::ActiveSkillCDChange, ET::ActiveSkillSeal}) {
        // The target list still holds the leader, so it is the effect's side check that keeps him
        // untouched. Both arguments are written so that neither effect stops for a missing one.
        auto s = skill("0", "4", TE::Nil, Target::EnemyTeam, type, R"({"fixPoint":2,"duration":2})");
        auto out = apply(s, e1, {leader});
        // Not even an empty group is filed, since both effects return before that step.
        EXPECT_EQ(out.routineCount(), 0u);
        EXPECT_EQ(leader->activeSkill_Current_CD, 4);
        EXPECT_TRUE(leader->skillSealList.empty());
    }
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(services.calls.empty());
    // "fixPoint" is read before the side is looked at; "duration" after.
    auto noFix = apply(skill("0", "5", TE::Nil, Target::EnemyTeam, ET::ActiveSkillCDChange, "{}"), e1, {leader});
    EXPECT_TRUE(logs.contains("u:0_id:5", engine::LogLevel::Error)) << logs.dump();
    // Without this the error logged for skill 5 would be counted against skill 6.
    logs.clear();
    apply(skill("0", "6", TE::Nil, Target::EnemyTeam, ET::ActiveSkillSeal, "{}"), e1, {leader});
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
    auto noDuration = apply(skill("0", "7", TE::Nil, Target::HeroTeam, ET::ActiveSkillSeal, "{}"), e1, {leader});
    EXPECT_TRUE(logs.contains("u:0_id:7", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(logs.contains("\"duration\"", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(noDuration.routineCount(), 0u);
    EXPECT_TRUE(leader->skillSealList.empty());
}

// The longer seal goes on first and the shorter one is appended behind it. The last display call
// therefore says 3, the maximum of 3 and 2, although the seal just added lasts 2.
TEST_F(ActiveSkillEffectTest, SealsStackAndTheDisplayShowsTheLongest) {
    auto two = skill("0", "8", TE::Nil, Target::HeroTeam, ET::ActiveSkillSeal, R"({"duration":2})");
    auto three = skill("0", "9", TE::Nil, Target::HeroTeam, ET::ActiveSkillSeal, R"({"duration":3})");
    auto out = apply(three, e1, {leader, member});
    apply(two, e1, {leader});
    ASSERT_EQ(leader->skillSealList.size(), 2u);
    EXPECT_TRUE(leader->skillSealList[1]->activeSkillSeal);
    EXPECT_FALSE(leader->skillSealList[1]->leaderSkillSeal);
    EXPECT_EQ(leader->skillSealList[1]->remainTurn, 2);
    EXPECT_TRUE(leader->isInSkillSeal_ActiveSkill());
    EXPECT_EQ(services.calls, (Lines{"updateHeroActiveSkillSealCD " + n(leader) + " sealed 3",
                                     "updateHeroActiveSkillSealCD " + n(member) + " sealed 3",
                                     "updateHeroActiveSkillSealCD " + n(leader) + " sealed 3"}));
    // Two sealed heroes still make one grouped routine.
    EXPECT_EQ(filed(out, 9), 1u);
    EXPECT_TRUE(hooks.calls.empty()) << "no icon flash";
}

// Three steps share one leader: the talent refuses the seal, then its roll fails and the seal
// lands, then the skill is unavailable. The seal count carries over from step to step.
TEST_F(ActiveSkillEffectTest, TalentsAndUnavailableSkillsKeepTheSealOff) {
    auto seal = skill("0", "10", TE::Nil, Target::HeroTeam, ET::ActiveSkillSeal, R"({"duration":2})");
    leader->talentDataList = {std::make_shared<InGameTalentData>(TT::SkillSeal_Immune, json(R"({"activeOrLeader":1,"chance":0.5})"))};
    // The chance of 1 makes the point: a talent that applied here would refuse the seal for
    // certain.
    member->talentDataList = {std::make_shared<InGameTalentData>(TT::SkillSeal_Immune, json(R"({"activeOrLeader":0,"chance":1})"))};
    engine::Random::script({0.1});  // the leader's roll succeeds; the member's talent never rolls
    auto out = apply(seal, e1, {leader, member});
    EXPECT_EQ(engine::Random::scriptedLeft(), 0u);
    EXPECT_TRUE(leader->skillSealList.empty()) << "refused by the talent";
    EXPECT_EQ(member->skillSealList.size(), 1u) << "an \"activeOrLeader\" 0 talent never protects";
    EXPECT_EQ(services.calls, (Lines{"updateHeroActiveSkillSealCD " + n(member) + " sealed 2"}));

    services.calls.clear();
    // The roll must be below the chance: 0.1 passes against 0.5, while 0.5 itself does not.
    engine::Random::script({0.5});  // a failing roll
    apply(seal, e1, {leader});
    EXPECT_EQ(leader->skillSealList.size(), 1u);

    // An unavailable active skill is never sealed; the talent's roll is still drawn first.
    services.calls.clear();
    leader->isActiveSkillAvailible = false;
    // A roll of 0.9 fails the talent, so the unavailable skill is what keeps the seal off.
    engine::Random::script({0.9});
    auto none = apply(seal, e1, {leader});
    EXPECT_EQ(engine::Random::scriptedLeft(), 0u);
    // This is the seal from the step before; a new one would make it 2.
    EXPECT_EQ(leader->skillSealList.size(), 1u);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(filed(none, 10), 1u) << "the empty group is still filed";
}

}  // namespace
