// Stat changes: the value each type writes, the entry's lifetime fields, replace or stack,
// the hit-point recompute, the three reset rules, and entries matched by signature and maker.
#include "battle/skills/StatsChange_Effect.h"

#include <functional>

#include "SkillEngineKit_test.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using FT = TargetFilter::FilterType;
using TE = TriggerEvent;
using Entry = InGameSkillEffectData::EffectData;

// Runs effects built by the engine's own initEffect against two heroes who share one pool and two
// enemies. The heroes' stats are fixed, so expected values can be worked out by hand.
class StatsChangeTest : public SkillEngineTest {
public:
    void SetUp() override {
        SkillEngineTest::SetUp();
        // With the extra stats at zero, a percentage works on exactly the base numbers set below.
        for (auto* c : std::initializer_list<InGame_Character*>{leader.get(), member.get(), e1.get(), e2.get()}) {
            c->exHp_ = 0, c->exAttack_ = 0, c->exCritical_ = 0;
        }
        leader->hp_ = 600, leader->attack_ = 130, leader->critical_ = 45;
        member->hp_ = 400, member->attack_ = 90, member->critical_ = 10;
        // Has to follow the stat lines, since the pool's maximum is built from them: 600 + 400 =
        // 1000.
        leader->team->initHpMaxAndCurrent();
        leader->team->currentHp = leader->team->maxHp;
    }
    // Builds the effect of the skill for the owner and targets, as the dispatcher does.
    std::unique_ptr<Skill::SkillTriggeredEffectBase> effect(bool passive, std::shared_ptr<InGame_Character> owner,
                                                            const InGame_SkillData& s, CharacterList targets) {
        return sys->initEffect(passive, std::move(owner), s, run, std::move(targets), &hooks);
    }
    const std::vector<std::shared_ptr<Entry>>& entries(const std::shared_ptr<InGame_Character>& c) {
        return c->skillEffectData->skillEffectDataList;
    }
};

// Each case fires an active skill once at the leader and looks at the single entry it leaves.
TEST_F(StatsChangeTest, TheValueEachTypeWrites) {
    struct Case {
        const char* name;
        ET type;
        const char* args;
        std::function<bool(const Entry&)> check;
    };
    // Whole amounts come from the leader's 600, 130 and 45. Both attack cases meet a half, 32.5
    // and -32.5, and go to the even 32 and -32; critical does the same with 4.5, giving 4. The add
    // of 2 shows that anything but 1 lowers: 600 x 0.5 is stored as -300.
    const std::vector<Case> cases = {
        {"AtkChange rounds half to even", ET::AtkChange, R"({"add":1,"percentage":0.25})", [](const Entry& e) { return e.attack_fix == 32; }},
        {"AtkChange lowers", ET::AtkChange, R"({"add":0,"percentage":0.25})", [](const Entry& e) { return e.attack_fix == -32; }},
        {"HpChange", ET::HpChange, R"({"add":1,"percentage":0.1})", [](const Entry& e) { return e.hp_fix == 60; }},
        {"MaxHpChange", ET::MaxHpChange, R"({"add":2,"percentage":0.5})", [](const Entry& e) { return e.hp_fix == -300; }},
        {"CriticalChange", ET::CriticalChange, R"({"add":1,"percentage":0.1})", [](const Entry& e) { return e.critical_fix == 4; }},
        {"CriticalChanceChange", ET::CriticalChanceChange, R"({"add":1,"percentage":0.15})", [](const Entry& e) { return e.criticalChance_fix == 0.15f; }},
        {"DefenseChange", ET::DefenseChange, R"({"add":0,"percentage":0.3})", [](const Entry& e) { return e.defense_fix == -0.3f; }},
        {"FinalDamageChange", ET::FinalDamageChange, R"({"add":0,"percentage":0.2})", [](const Entry& e) { return e.final_damage_fix == 0.8f; }},
        {"HealingSkillChange", ET::HealingSkillChange, R"({"add":1,"percentage":0.5})", [](const Entry& e) { return e.skill_healing_fix == 1.5f; }},
        {"ProtectChange all value", ET::ProtectChange, R"({"add":0,"percentage":50,"element":-1,"baseOn":0})",
         [](const Entry& e) { return e.protection_all_value == -50 && e.protection_all_fix == 0; }},
        {"ProtectChange water factor", ET::ProtectChange, R"({"add":1,"percentage":0.2,"element":2})",
         [](const Entry& e) { return e.protection_water_fix == 0.2f && e.protection_all_fix == 0; }},
        {"ProtectChange thunder value", ET::ProtectChange, R"({"add":1,"percentage":12.5,"element":4,"baseOn":0})",
         [](const Entry& e) { return e.protection_thunder_value == 12; }},
        {"ProtectChange heart changes nothing", ET::ProtectChange, R"({"add":1,"percentage":0.2,"element":5})",
         [](const Entry& e) { return e.getDebugStr() == Entry().getDebugStr() || (e.protection_all_fix == 0 && e.protection_fire_fix == 0 && e.protection_water_fix == 0 && e.protection_wood_fix == 0 && e.protection_thunder_fix == 0 && e.protection_all_value == 0); }},
        {"ProtectChange baseOn 2 changes nothing", ET::ProtectChange, R"({"add":1,"percentage":0.2,"element":-1,"baseOn":2})",
         [](const Entry& e) { return e.protection_all_fix == 0 && e.protection_all_value == 0; }},
    };
    for (const auto& c : cases) {
        // Active skills stack, so entries left by the previous case would break the count of one.
        leader->skillEffectData->skillEffectDataList.clear();
        auto s = skill("0", "1", TE::Nil, Target::HeroTeam, c.type, c.args);
        SkillEffectOutput out;
        effect(false, leader, *s, {leader})->doSkillEffect(out);
        // One entry is expected even for element 5 and baseOn 2, because the entry is stored
        // whether or not a value is written into it.
        ASSERT_EQ(entries(leader).size(), 1u) << c.name;
        EXPECT_TRUE(c.check(*entries(leader)[0])) << c.name << ": " << entries(leader)[0]->getDebugStr();
    }
}

// Checks how the duration and resetByEvent arguments together decide which reset rule an entry
// falls under.
TEST_F(StatsChangeTest, TheEntryKeepsItsLifetimeAndMaker) {
    struct Case {
        const char* args;
        bool lastForever;
        int duration;
        TE resetEvent;
        SkillEffectBase::ResetType type;
    };
    // A duration takes precedence: with 2 rounds and an event given, the entry still ends by
    // round. A lasting entry ends by its event if it has one, otherwise by a failed check. An
    // unknown event name is read as Nil, so that entry also falls to the failed check.
    const std::vector<Case> cases = {
        {R"({"add":1,"percentage":0.1})", true, -1, TE::Nil, SkillEffectBase::ResetType::By_TriggerFail},
        {R"({"add":1,"percentage":0.1,"duration":3})", false, 3, TE::Nil, SkillEffectBase::ResetType::By_Round},
        {R"({"add":1,"percentage":0.1,"resetByEvent":"OnTurnReset"})", true, -1, TE::OnTurnReset, SkillEffectBase::ResetType::By_Event},
        {R"({"add":1,"percentage":0.1,"duration":2,"resetByEvent":"OnTurnReset"})", false, 2, TE::OnTurnReset, SkillEffectBase::ResetType::By_Round},
        {R"({"add":1,"percentage":0.1,"resetByEvent":"NoSuchEvent"})", true, -1, TE::Nil, SkillEffectBase::ResetType::By_TriggerFail},
    };
    for (const auto& c : cases) {
        e2->skillEffectData->skillEffectDataList.clear();
        auto s = skill("0", "3", TE::Nil, Target::EnemyTeam, ET::AtkChange, c.args);
        SkillEffectOutput out;
        effect(false, member, *s, {e2})->doSkillEffect(out);
        ASSERT_EQ(entries(e2).size(), 1u);
        const Entry& e = *entries(e2)[0];
        EXPECT_EQ(e.lastForever, c.lastForever) << c.args;
        EXPECT_EQ(e.duration, c.duration) << c.args;
        EXPECT_EQ(e.resetEvent, c.resetEvent) << c.args;
        EXPECT_EQ(e.resetType(), c.type) << c.args;
        // The signature joins the two ids given to skill(), here 0 and 3. Position and side are
        // stored beside it, because a hero and an enemy can share both signature and position.
        EXPECT_EQ(e.skillSignature, "u:0_id:3");
        EXPECT_EQ(e.maker_general_pos, 2);
        EXPECT_TRUE(e.maker_isHero);
    }
}

TEST_F(StatsChangeTest, PassiveRenewsActiveAndAccumulatingStack) {
    auto passive = skill("101_ls", "1", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange, R"({"add":1,"percentage":0.5})");
    SkillEffectOutput out;
    effect(true, leader, *passive, {leader, member})->doSkillEffect(out);
    leader->attack_ = 200;  // the renewal is valued from the stats of its own moment
    effect(true, leader, *passive, {leader, member})->doSkillEffect(out);
    // The second run replaced the first entry instead of adding to it. It was worth 130 x 0.5 = 65
    // and the new one is worth 200 x 0.5 = 100.
    ASSERT_EQ(entries(leader).size(), 1u);
    EXPECT_EQ(entries(leader)[0]->attack_fix, 100);
    EXPECT_EQ(entries(member).size(), 1u);

    auto stacking = skill("101_ls", "2", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange,
                          R"({"add":1,"percentage":0.5,"accumulate":1})");
    for (int i = 0; i < 3; ++i) effect(true, leader, *stacking, {member})->doSkillEffect(out);
    // Skill 2 has its own signature, so the member's entry from skill 1 survives beside the three
    // stacked ones.
    EXPECT_EQ(entries(member).size(), 4u);
    // Every stacked entry is worth 90 x 0.5 = 45, which shows that the share is taken from attack
    // without the entries already present. The total is 180.
    EXPECT_EQ(member->skillEffectData->attack_fix(), 45 + 3 * 45);

    auto active = skill("0", "1", TE::Nil, Target::EnemyTeam, ET::DefenseChange, R"({"add":1,"percentage":0.1,"duration":2})");
    effect(false, leader, *active, {e1})->doSkillEffect(out);
    // The same active skill from the same owner, yet the first entry is kept, because only passive
    // skills look for earlier ones.
    effect(false, leader, *active, {e1})->doSkillEffect(out);
    EXPECT_EQ(entries(e1).size(), 2u) << "active skills add one entry per use";
}

// The flash depends on the result of the trigger check, not on whether an entry was written: a
// renewal on this event replaces the entry silently.
TEST_F(StatsChangeTest, ARenewalOnHeroTeamHpChangedDoesNotFlashTheIcon) {
    auto s = skill("101_ls", "1", TE::OnHeroTeamHpChanged, Target::HeroTeam, ET::DefenseChange, R"({"add":1,"percentage":0.1})");
    SkillEffectOutput first;
    effect(true, leader, *s, {leader})->doSkillEffect(first);
    SkillEffectOutput second;
    effect(true, leader, *s, {leader})->doSkillEffect(second);
    EXPECT_EQ(entries(leader).size(), 1u);
    // Only the first run flashed, when the leader had no earlier entry of this skill.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"doIconFlash Hero_P_1"}));
    // A passive defence change files neither the active skill's visual effect nor a hit-point
    // update, so the grouped routine is all that remains.
    EXPECT_EQ(second.routineCount(), 1u) << "only the empty grouped routine";

    // Another event renews with a flash; an output that already flashed does not.
    auto other = skill("101_ls", "2", TE::OnTurnReset, Target::HeroTeam, ET::DefenseChange, R"({"add":1,"percentage":0.1})");
    SkillEffectOutput third;
    effect(true, leader, *other, {leader})->doSkillEffect(third);
    effect(true, leader, *other, {leader})->doSkillEffect(third);
    // Both runs flashed, 1 + 2 = 3 calls, although they share one output. An earlier flash on the
    // same output therefore does not stop the next; the isIconFlashed flag set below does.
    EXPECT_EQ(hooks.calls.size(), 3u);
    SkillEffectOutput flashed;
    flashed.isIconFlashed = true;
    effect(true, leader, *other, {leader})->doSkillEffect(flashed);
    EXPECT_EQ(hooks.calls.size(), 3u);
    // An enemy owner never flashes.
    effect(true, e1, *skill("2001_p:1", "1", TE::OnTurnReset, Target::EnemyTeam, ET::DefenseChange, R"({"add":1,"percentage":0.1})"),
           {e1})->doSkillEffect(third);
    EXPECT_EQ(hooks.calls.size(), 3u);
}

// The filter picks a part of the targets, and the rest must keep the plain percentage.
TEST_F(StatsChangeTest, TheMultiplierAppliesToItsOwnTargets) {
    auto s = skill("0", "1", TE::Nil, Target::HeroTeam, ET::AtkChange, R"({"add":1,"percentage":0.1})");
    s->effectMultiplier = std::make_shared<EffectMultiplier>();
    s->effectMultiplier->multiplier = 3;
    s->effectMultiplier->targetFilterList.emplace_back(FT::Element, json(R"({"elementList":[2]})"));
    SkillEffectOutput out;
    effect(false, leader, *s, {leader, member})->doSkillEffect(out);
    // The leader is outside the filter and gets 130 x 0.1 = 13. The member matches element 2, so
    // his share becomes 0.1 x 3 before it meets his attack.
    EXPECT_EQ(entries(leader)[0]->attack_fix, 13);
    EXPECT_EQ(entries(member)[0]->attack_fix, 27);  // 0.3 x 90
}

// Follows one pool through three changes, each starting from the state the last one left, so the
// order of the steps matters.
TEST_F(StatsChangeTest, HitPointChangesRecomputeThePool) {
    auto team = leader->team;
    ASSERT_EQ(team->maxHp, 1000);
    // Half full, so that keeping the current value and scaling it give different results.
    team->currentHp = 500;
    // MaxHpChange from the leader: the maximum grows, the current stays, a follow-up is asked for.
    auto maxUp = skill("101_ls", "1", TE::OnGameStart, Target::HeroTeam, ET::MaxHpChange, R"({"add":1,"percentage":0.1})");
    SkillEffectOutput out;
    effect(true, leader, *maxUp, {leader, member})->doSkillEffect(out);
    // The entries add 600 x 0.1 = 60 and 400 x 0.1 = 40.
    EXPECT_EQ(team->maxHp, 1100);
    EXPECT_EQ(team->currentHp, 500);
    ASSERT_EQ(out.derivativeTriggerData.size(), 1u);
    EXPECT_EQ(out.derivativeTriggerData[0].derivativeEvent, TE::OnHeroTeamHpChanged);
    // The follow-up names no character, since the change belongs to the whole team.
    EXPECT_EQ(out.derivativeTriggerData[0].derivativeTriggerCharacter, nullptr);

    // HpChange: current scales with the maximum.
    auto hpUp = skill("101_ls", "2", TE::OnGameStart, Target::HeroTeam, ET::HpChange, R"({"add":1,"percentage":0.1})");
    SkillEffectOutput out2;
    effect(true, leader, *hpUp, {leader, member})->doSkillEffect(out2);
    // Again 100, not 110: the share is taken from the heroes' own hit points, not from the maximum
    // already raised to 1100.
    EXPECT_EQ(team->maxHp, 1200);
    EXPECT_EQ(team->currentHp, 545);  // 500 x 1200 / 1100 = 545.45
    EXPECT_TRUE(out2.derivativeTriggerData.empty());

    // An enemy's change on the heroes recomputes the heroes' pool, not the enemy.
    const int enemyMax = e1->maxHp();
    auto curse = skill("0", "1", TE::Nil, Target::HeroTeam, ET::MaxHpChange, R"({"add":0,"percentage":0.5})");
    SkillEffectOutput out3;
    effect(false, e1, *curse, {leader, member})->doSkillEffect(out3);
    // The enemy's entries take 300 from the leader and 200 from the member. The recompute goes
    // through the leader, the first hero among the targets.
    EXPECT_EQ(team->maxHp, 1200 - 500);
    EXPECT_EQ(team->currentHp, 545);
    EXPECT_EQ(e1->maxHp(), enemyMax);
    // The pool was already right before any routine ran; playing them brings the new numbers to
    // the hit-point bar.
    playAll(out3);
    EXPECT_EQ(hooks.ran->back(), "ran updateCharacterHpBarMaxAndCurrent Hero_P_1 700 545");
}

// Three skills differ in one respect each: the first lasts and asks for the reset, the second asks
// for it but counts rounds, the third lasts but does not ask.
TEST_F(StatsChangeTest, AFailedCheckRemovesOnlyLastingEntriesOfThatSkillAndOwner) {
    auto lasting = skill("0", "1", TE::Nil, Target::HeroTeam, ET::HpChange, R"({"add":1,"percentage":0.1,"conditionFailReset":1})");
    auto counted = skill("0", "2", TE::Nil, Target::HeroTeam, ET::AtkChange, R"({"add":1,"percentage":0.1,"duration":3,"conditionFailReset":1})");
    auto keep = skill("0", "3", TE::Nil, Target::HeroTeam, ET::AtkChange, R"({"add":1,"percentage":0.1})");
    SkillEffectOutput out;
    // The same signatures from a hero at position 2 and from the enemy at position 2.
    for (auto owner : std::vector<std::shared_ptr<InGame_Character>>{member, e2}) {
        effect(false, owner, *lasting, {leader})->doSkillEffect(out);
        effect(false, owner, *counted, {leader})->doSkillEffect(out);
        effect(false, owner, *keep, {leader})->doSkillEffect(out);
    }
    // Three skills from two owners, all on the leader.
    ASSERT_EQ(entries(leader).size(), 6u);
    SkillEffectOutput reset;
    // Only the enemy's copies are reset. The hero's entries carry the same signatures and the same
    // position, so the side alone tells them apart.
    for (const auto& s : {lasting, counted, keep}) effect(false, e2, *s, {leader})->resetSkillEffect(reset);
    ASSERT_EQ(entries(leader).size(), 5u) << "only the enemy's own lasting entry of skill 1 goes";
    for (const auto& e : entries(leader))
        EXPECT_FALSE(e->skillSignature == "u:0_id:1" && !e->maker_isHero) << e->getDetailDebugStr();
    // Skill 1 changes hit points and must file a recompute. Skill 2 changes attack, so its reset
    // files nothing.
    ASSERT_TRUE(reset.skillEffectFuncDict->contains(1)) << "hit-point types file their update after a reset";
    EXPECT_FALSE(reset.skillEffectFuncDict->contains(2));

    // No target: nothing happens.
    SkillEffectOutput idle;
    effect(false, member, *lasting, {})->resetSkillEffect(idle);
    EXPECT_EQ(entries(leader).size(), 5u);
    // Even a hit-point type files no recompute here, because the reset returns at once on an empty
    // target list.
    EXPECT_EQ(idle.routineCount(), 0u);
}

// Calls the two selecting helpers directly. They only choose entries; taking them out of a
// character's list is left to the caller.
TEST_F(StatsChangeTest, ReplaceOrStackMatchesSignatureAndMaker) {
    // Entries of one signature from a hero and from an enemy at the same position.
    auto heroMade = std::make_shared<Entry>();
    heroMade->setMaker("u:0_id:1", 2, true);
    auto enemyMade = std::make_shared<Entry>();
    enemyMade->setMaker("u:0_id:1", 2, false);
    auto unknownMaker = std::make_shared<Entry>();
    unknownMaker->skillSignature = "u:0_id:1";  // an entry from before makers were kept
    auto otherSkill = std::make_shared<Entry>();
    otherSkill->setMaker("u:0_id:2", 2, false);
    const std::vector<std::shared_ptr<Entry>> all{heroMade, enemyMade, unknownMaker, otherSkill};
    auto s = skill("0", "1", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange, R"({"add":1,"percentage":0.1})");
    // Built for the enemy at position 2, so the entry that enemy made is the skill's own and the
    // hero's is not.
    auto byEnemy = effect(true, e2, *s, {leader});

    auto entriesToRemove = all;
    EXPECT_TRUE(byEnemy->initEffectData_And_Check_TriggerSuc(entriesToRemove, "u:0_id:1", false, TE::OnTurnReset));
    // The list passed in is cut down to the entries to remove. An entry without a maker counts as
    // a match on its signature alone, while the hero's entry and the other skill's stay out.
    EXPECT_EQ(entriesToRemove, (std::vector<std::shared_ptr<Entry>>{enemyMade, unknownMaker}));
    entriesToRemove = all;
    // The same two are still selected on this event. Only the result changes to false, which is
    // what keeps the icon from flashing.
    EXPECT_FALSE(byEnemy->initEffectData_And_Check_TriggerSuc(entriesToRemove, "u:0_id:1", false, TE::OnHeroTeamHpChanged));
    EXPECT_EQ(entriesToRemove.size(), 2u);
    entriesToRemove = all;
    // Stacking gives true even on the event that returned false above, because nothing is being
    // renewed.
    EXPECT_TRUE(byEnemy->initEffectData_And_Check_TriggerSuc(entriesToRemove, "u:0_id:1", true, TE::OnHeroTeamHpChanged));
    EXPECT_TRUE(entriesToRemove.empty()) << "accumulating: nothing to remove";
    entriesToRemove = all;
    EXPECT_TRUE(byEnemy->initEffectData_And_Check_TriggerSuc(entriesToRemove, "", false, TE::OnTurnReset));
    EXPECT_TRUE(entriesToRemove.empty());
    entriesToRemove = {heroMade};
    // With no earlier entry of its own the skill counts as freshly triggered.
    EXPECT_TRUE(byEnemy->initEffectData_And_Check_TriggerSuc(entriesToRemove, "u:0_id:1", false, TE::OnTurnReset));
    EXPECT_TRUE(entriesToRemove.empty()) << "another owner's entry is not this skill's earlier one";

    // The event rule ignores the maker; the failure rule needs it; rounds are never selected.
    for (auto& e : all) e->lastForever = true;
    otherSkill->resetEvent = TE::OnTurnReset;
    auto byEvent = byEnemy->checkIfEffectShouldReset(all, SkillEffectBase::ResetType::By_Event, "", true, TE::OnTurnReset);
    // Only this entry carries the event; the lasting ones without it stay.
    EXPECT_EQ(byEvent, (std::vector<std::shared_ptr<Entry>>{otherSkill}));
    auto byFail = byEnemy->checkIfEffectShouldReset(all, SkillEffectBase::ResetType::By_TriggerFail, "u:0_id:1", true, TE::Nil);
    // The failure rule matches signature and maker just as the renewal does, including the entry
    // without a maker.
    EXPECT_EQ(byFail, (std::vector<std::shared_ptr<Entry>>{enemyMade, unknownMaker}));
    // The same call with the flag off selects nothing.
    EXPECT_TRUE(byEnemy->checkIfEffectShouldReset(all, SkillEffectBase::ResetType::By_TriggerFail, "u:0_id:1", false, TE::Nil).empty());
    EXPECT_TRUE(byEnemy->checkIfEffectShouldReset(all, SkillEffectBase::ResetType::By_Round, "u:0_id:1", true, TE::Nil).empty());
}

// Removing a hit-point entry recomputes the pool, and that must not bring back a team that has
// already fallen to 0.
TEST_F(StatsChangeTest, ResetsKeepADeadTeamDown) {
    auto s = skill("101_ls", "1", TE::OnTurnReset, Target::HeroTeam, ET::MaxHpChange, R"({"add":1,"percentage":0.5,"conditionFailReset":1})");
    SkillEffectOutput out;
    effect(true, leader, *s, {leader})->doSkillEffect(out);
    // Far more damage than the pool holds; the current value stops at 0 instead of going negative.
    leader->team->updateCurrentHp(-100000);
    ASSERT_EQ(leader->team->currentHp, 0);
    SkillEffectOutput reset;
    effect(true, leader, *s, {leader})->resetSkillEffect(reset);
    EXPECT_TRUE(entries(leader).empty());
    // The leader's 600 x 0.5 = 300 is gone from the maximum, while the current value stays at 0.
    EXPECT_EQ(leader->team->maxHp, 1000);
    EXPECT_EQ(leader->team->currentHp, 0);

    // The same through an event pass.
    auto byEvent = std::make_shared<Entry>();
    byEvent->lastForever = true;
    byEvent->resetEvent = TE::OnTurnReset;
    byEvent->hp_fix = 200;
    member->skillEffectData->skillEffectDataList.push_back(byEvent);
    // Pushing the entry into the list by hand recomputes nothing, so the pool has to take in the
    // 200 before the event removes it again.
    leader->team->updateHpMaxAndCurrent(false);
    SkillEffectOutput pass;
    sys->checkIfPassiveSkillTrigger(TE::OnTurnReset, run, nullptr, nullptr, nullptr, &hooks, pass);
    // The event dropped the 200 and the maximum is back at 1000, still with nobody revived.
    EXPECT_EQ(leader->team->maxHp, 1000);
    EXPECT_EQ(leader->team->currentHp, 0);
}

}  // namespace
