// The dispatcher's passes over fixture skills: who owns skills on an event, what fires,
// how many numbers it draws, follow-up passes under the signature guard, resets, the hero
// active path, enemy pool skills, and contained failures.
#include "battle/skills/SkillSys_Controller.h"

#include "SkillEngineKit_test.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/skills/InGameSkillEffectData.h"
#include "foundation/QB_Setting.h"
#include "ui/UI_DebugConsole.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using FT = TargetFilter::FilterType;
using TE = TriggerEvent;

// Each test gives skills to owners, drives the dispatcher and reads back the firing order, the
// number of random draws, the usage counters and the stored entries. A signature has the form
// u:owner_id:id, so owner "101_ls" with id "7" becomes "u:101_ls_id:7".
class SkillSysTest : public SkillEngineTest {
public:
    std::shared_ptr<InGame_Hero> friendHero;

    // The base set-up has to run first, because battle, run, leader and member come from it. The
    // three heroes go both to the battle's team and to run->inGameHeroList in the same order, and
    // the expected signatures put the leader before the friend.
    void SetUp() override {
        SkillEngineTest::SetUp();
        friendHero = battle->hero(3, {.hp = 500}, UserHeroTeam::JobRoll::Friend);
        battle->team({leader, member, friendHero});
        run->inGameHeroList = {leader, member, friendHero};
    }
    // A skill that only files an empty routine, aimed at its owner.
    static std::shared_ptr<InGame_SkillData> plain(std::string owner, std::string id, TE e, float chance = 1,
                                                   float decay = 0) {
        // An effect of type None leaves the model alone, so a test can count firings, draws and
        // routines without side effects. A decay of 0 keeps the chance as it is: the first test
        // fires the same skill in pass after pass with it.
        auto s = skill(std::move(owner), std::move(id), e, Target::HeroTeam, ET::None, "{}", chance, decay);
        // Enemies use this helper too and still fire, so Single_Self finds the owner on either
        // side although the target says HeroTeam.
        addFilter(*s, FT::Single_Self);
        return s;
    }
    // The caller supplies the output. Tests take a fresh one for each pass, so signatures and
    // routines of an earlier pass do not mix with the new ones.
    void pass(TE e, SkillEffectOutput& out, std::shared_ptr<InGame_Character> trig = nullptr) {
        sys->checkIfPassiveSkillTrigger(e, run, nullptr, nullptr, std::move(trig), &hooks, out);
    }
    // Joins the signatures in firing order with single spaces. An empty result means that nothing
    // fired, which several tests compare against.
    static std::string signatures(const SkillEffectOutput& out) {
        std::string s;
        for (const auto& x : out.successTriggeredSkillSignatureList()) s += (s.empty() ? "" : " ") + x;
        return s;
    }
    // The entry has a signature but no maker yet. A test that wants it to count as a skill's own
    // must also call setMaker, because ownership compares signature, position and side together.
    static std::shared_ptr<InGameSkillEffectData::EffectData> entry(const std::string& signature, bool lastForever,
                                                                    TE resetEvent, int duration = 0) {
        auto e = std::make_shared<InGameSkillEffectData::EffectData>();
        e->skillSignature = signature;
        e->lastForever = lastForever;
        e->resetEvent = resetEvent;
        e->duration = duration;
        return e;
    }
};

TEST_F(SkillSysTest, OwnersInOrderAndTheDeathMarkIsCleared) {
    leader->leaderSkillDataList = {plain("101_ls", "7", TE::OnEnemyDeath)};
    friendHero->leaderSkillDataList = {plain("103_ls", "7", TE::OnEnemyDeath)};
    member->leaderSkillDataList = {plain("102_ls", "7", TE::OnEnemyDeath)};  // members never fire
    // The second skill listens to another event, so it is neither checked nor drawn for. That is
    // why the pass below costs four draws and not five.
    e1->passiveSkillDataList = InGame_SkillData::List{plain("2001_p:1", "1", TE::OnEnemyDeath),
                                                      plain("2001_p:1", "2", TE::OnTurnReset)};
    e2->passiveSkillDataList = InGame_SkillData::List{plain("2002_p:2", "1", TE::OnEnemyDeath)};
    // An enemy at zero hit points owns skills in this pass only through the isAttackBeforeDeath
    // mark. The pass uses the mark up, so the next one leaves this enemy out.
    e2->setCurrentHp(0);
    e2->isAttackBeforeDeath = true;

    SkillEffectOutput out;
    const auto draws = engine::Random::draws();
    pass(TE::OnEnemyDeath, out);
    EXPECT_EQ(signatures(out), "u:101_ls_id:7 u:103_ls_id:7 u:2001_p:1_id:1 u:2002_p:2_id:1");
    // One draw for each checked skill: leader, friend and the two enemies. The member's skill is
    // not checked at all.
    EXPECT_EQ(engine::Random::draws() - draws, 4u);
    EXPECT_FALSE(e2->isAttackBeforeDeath);
    EXPECT_EQ(leader->passiveSkillUsageCount, 1);
    EXPECT_EQ(member->passiveSkillUsageCount, 0);
    EXPECT_EQ(e2->passiveSkillUsageCount, 1);
    ASSERT_EQ(out.skillEffectFuncDict->size(), 2u);  // ids 7 and 1, in first-added order
    EXPECT_EQ(out.skillEffectFuncDict->begin()->first, 7);
    // Routines are grouped by skill id, not by owner: id 7 holds those of the leader and the
    // friend, id 1 those of both enemies. Two keys therefore carry four routines.
    EXPECT_EQ(out.routineCount(), 4u);

    SkillEffectOutput again;  // the mark is gone: the dead enemy owns nothing now
    pass(TE::OnEnemyDeath, again);
    EXPECT_EQ(signatures(again), "u:101_ls_id:7 u:103_ls_id:7 u:2001_p:1_id:1");

    run->isInGameScene = false;  // the district walk: enemies never own a pass
    SkillEffectOutput walk;
    e2->isAttackBeforeDeath = true;
    pass(TE::OnEnemyDeath, walk);
    EXPECT_EQ(signatures(walk), "u:101_ls_id:7 u:103_ls_id:7");
    // The mark survives here because outside the battle scene the enemies are not visited, so
    // nothing clears it.
    EXPECT_TRUE(e2->isAttackBeforeDeath);
}

TEST_F(SkillSysTest, ChanceDecaysWithTheOwnersFiringsAndEveryCheckedSkillDraws) {
    // Both skills share the leader's usage counter, so a firing of the first lowers the chance of
    // the second within the same pass. With these values each firing halves the chance: 0.5, then
    // 0.25, then 0.125.
    leader->leaderSkillDataList = {plain("101_ls", "1", TE::OnTurnReset, 0.5f, 0.5f),
                                   plain("101_ls", "2", TE::OnTurnReset, 0.5f, 0.5f)};
    engine::Random::script({0.49, 0.3});  // 0.49 < 0.5 fires; the second is tested at 0.25
    SkillEffectOutput out;
    pass(TE::OnTurnReset, out);
    EXPECT_EQ(signatures(out), "u:101_ls_id:1");
    EXPECT_EQ(leader->passiveSkillUsageCount, 1);
    // Both scripted numbers are used up, which shows that the second skill drew its 0.3 even
    // though it did not fire.
    EXPECT_EQ(engine::Random::scriptedLeft(), 0u);

    // The counter stands at 1 from the pass before. 0.2 is below 0.25 and fires, the counter
    // becomes 2, and 0.12 is below 0.125 and fires too, which leaves the counter at 3.
    engine::Random::script({0.2, 0.12});  // now at 0.25 and, after that firing, 0.125
    SkillEffectOutput next;
    pass(TE::OnTurnReset, next);
    EXPECT_EQ(signatures(next), "u:101_ls_id:1 u:101_ls_id:2");
    EXPECT_EQ(leader->passiveSkillUsageCount, 3);

    // Chance 1 fails on a draw of exactly 1.
    leader->leaderSkillDataList = {plain("101_ls", "3", TE::OnGameStart)};
    engine::Random::script({1.0});
    SkillEffectOutput edge;
    pass(TE::OnGameStart, edge);
    EXPECT_EQ(signatures(edge), "");
}

TEST_F(SkillSysTest, FailedConditionsDrawAndResetButNoTargetDoesNeither) {
    // Both skills have an entry of their own that a failed check with "conditionFailReset" removes.
    auto failing = skill("101_ls", "4", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange,
                         R"({"add":1,"percentage":0.1,"conditionFailReset":1})");
    addFilter(*failing, FT::Single_Self);
    // This condition is there to fail for the leader, while the target, the chance of 1 and the
    // scripted 0.0 would all let the skill fire.
    addCondition(*failing, Condition::ConditionType::Hp, R"({"moreThan":1,"percentage":2})");
    auto aimless = skill("101_ls", "5", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange,
                         R"({"add":1,"percentage":0.1,"conditionFailReset":1})");
    // No hero of the fixture matches this element, so the target list comes out empty and the
    // check ends before the draw and before the reset.
    addFilter(*aimless, FT::Element, R"({"elementList":[4]})");
    leader->leaderSkillDataList = {failing, aimless};
    auto own4 = entry("u:101_ls_id:4", true, TE::Nil);
    // Position 1 and the hero flag are the leader's. With another maker the entry would not count
    // as the skill's own, and the reset would leave it in place.
    own4->setMaker("u:101_ls_id:4", 1, true);
    auto own5 = entry("u:101_ls_id:5", true, TE::Nil);
    own5->setMaker("u:101_ls_id:5", 1, true);
    leader->skillEffectData->skillEffectDataList = {own4, own5};

    engine::Random::script({0.0});  // would fire: the failed condition stops it
    SkillEffectOutput out;
    const auto draws = engine::Random::draws();
    pass(TE::OnTurnReset, out);
    // The one draw belongs to the skill whose condition failed: the number is taken even when the
    // condition already rules the firing out. The skill without a target takes none.
    EXPECT_EQ(engine::Random::draws() - draws, 1u);
    EXPECT_EQ(signatures(out), "");
    ASSERT_EQ(leader->skillEffectData->skillEffectDataList.size(), 1u);
    EXPECT_EQ(leader->skillEffectData->skillEffectDataList[0], own5);  // no target: no reset
    EXPECT_EQ(leader->passiveSkillUsageCount, 0);
}

TEST_F(SkillSysTest, FollowUpsRunNestedUnderOneSignatureGuard) {
    // Raising the team's maximum hit points sets off a pass for OnHeroTeamHpChanged, and that pass
    // reaches the two skills below although the test itself only raises OnGameStart.
    auto raise = skill("101_ls", "1", TE::OnGameStart, Target::HeroTeam, ET::MaxHpChange,
                       R"({"add":1,"percentage":0.1})");
    addFilter(*raise, FT::Single_Self);
    // This skill both listens to the hit-point change and causes one, so without the guard on
    // signatures it would keep setting itself off.
    auto again = skill("101_ls", "2", TE::OnHeroTeamHpChanged, Target::HeroTeam, ET::MaxHpChange,
                       R"({"add":1,"percentage":0.1,"accumulate":1})");
    addFilter(*again, FT::Single_Self);
    leader->leaderSkillDataList = {raise, again, plain("101_ls", "3", TE::OnHeroTeamHpChanged)};
    SkillEffectOutput out;
    const auto draws = engine::Random::draws();
    pass(TE::OnGameStart, out);
    EXPECT_EQ(signatures(out), "u:101_ls_id:1 u:101_ls_id:2 u:101_ls_id:3");
    EXPECT_EQ(engine::Random::draws() - draws, 3u) << "a guarded skill is not tested again";
    // Skills 1 and 2 store one entry each. Skill 3 fires as well but has no effect to store, so
    // three firings leave two entries.
    EXPECT_EQ(leader->skillEffectData->skillEffectDataList.size(), 2u);
    EXPECT_EQ(leader->passiveSkillUsageCount, 3);
}

TEST_F(SkillSysTest, EventPassesFirstRemoveTheEntriesBoundToTheirEvent) {
    auto byTurn = entry("u:2002_p:2_id:1", true, TE::OnTurnReset);  // another owner's: removed all the same
    auto byStart = entry("u:101_ls_id:9", true, TE::OnGameStart);
    // The bound event is the same as that of byTurn, but lastForever is false and the entry has a
    // duration of 2. One pass does not end it, so it is still in the list afterwards.
    auto counted = entry("u:101_ls_id:9", false, TE::OnTurnReset, 2);  // counts down instead
    member->skillEffectData->skillEffectDataList = {byTurn, byStart, counted};
    // Entries on enemies are cleared by the same pass, whoever made them.
    auto onE1 = entry("u:0_id:1", true, TE::OnTurnReset);
    e1->skillEffectData->skillEffectDataList = {onE1};
    member->hp_ = 400;
    // The removed entry carried 100 extra hit points, so taking it away changes the member's
    // maximum and the bar has to be updated. This is what produces the routine expected below.
    byTurn->hp_fix = 100;

    SkillEffectOutput out;
    pass(TE::OnTurnReset, out);
    EXPECT_EQ(member->skillEffectData->skillEffectDataList,
              (std::vector<std::shared_ptr<InGameSkillEffectData::EffectData>>{byStart, counted}));
    EXPECT_TRUE(e1->skillEffectData->skillEffectDataList.empty());
    // An effect object set up for a reset by event never receives a skill id and keeps the default
    // 0, so its routines are filed under that key.
    ASSERT_TRUE(out.skillEffectFuncDict->contains(0)) << "the hit-point update goes under skill id 0";
    playAll(out);
    EXPECT_FALSE(hooks.ran->empty());

    SkillEffectOutput none;  // nothing left to remove: no routine
    pass(TE::OnTurnReset, none);
    // A key under 0 appears only when a removal produced something to show, so a pass with nothing
    // to remove must not leave an empty one.
    EXPECT_FALSE(none.skillEffectFuncDict->contains(0));
}

TEST_F(SkillSysTest, HeroActiveReadiness) {
    auto single = skill("0", "1", TE::Nil, Target::EnemyTeam, ET::AtkChange, R"({"add":0,"percentage":0.1})");
    // Neither enemy is marked as the target here, and the skill still counts as ready.
    addFilter(*single, FT::Single_Target);
    auto thunder = skill("0", "1", TE::Nil, Target::EnemyTeam, ET::AtkChange, R"({"add":0,"percentage":0.1})");
    addFilter(*thunder, FT::Element, R"({"elementList":[4]})");
    auto wood = skill("0", "1", TE::Nil, Target::EnemyTeam, ET::AtkChange, R"({"add":0,"percentage":0.1})");
    addFilter(*wood, FT::Element, R"({"elementList":[3]})");
    // The filter is the same as that of thunder, which no enemy matches. A skill aimed at the
    // board is ready all the same, since it needs no enemy.
    auto board = skill("0", "1", TE::Nil, Target::GameBoard, ET::None, "{}");
    addFilter(*board, FT::Element, R"({"elementList":[4]})");
    struct Case {
        const char* name;
        InGame_SkillData::List actives;
        bool ready;
    };
    // In the mixed case wood alone would be ready, but thunder stands first and makes the whole
    // skill not ready, so the order of the list matters.
    const std::vector<Case> cases = {
        {"no active skill", {}, true},
        {"every instance single-target", {single, single}, true},
        {"no enemy matches", {thunder}, false},
        {"an enemy matches", {wood}, true},
        {"the first instance decides", {thunder, wood}, false},
        {"board skills", {board}, true},
    };
    for (const auto& c : cases) {
        leader->activeSkillDataList = c.actives;
        EXPECT_EQ(sys->checkIfHeroActiveSkillReady(leader, run), c.ready) << c.name;
    }
    e1->setCurrentHp(0);  // the Wood enemy is gone
    leader->activeSkillDataList = {wood};
    // The same skill was ready while this enemy lived. Only living enemies count as matches, and
    // the other one does not match the element.
    EXPECT_FALSE(sys->checkIfHeroActiveSkillReady(leader, run));
}

TEST_F(SkillSysTest, HeroActiveFiresOnTheMarkedEnemyAndCallsBackAfterThePlay) {
    auto weaken = skill("0", "1", TE::Nil, Target::EnemyTeam, ET::AtkChange, R"({"add":0,"percentage":0.25})");
    addFilter(*weaken, FT::Single_Target);
    auto guard = skill("0", "2", TE::Nil, Target::HeroTeam, ET::DefenseChange, R"({"add":1,"percentage":0.2,"duration":2})");
    addFilter(*guard, FT::Single_Self);
    leader->activeSkillDataList = {weaken, guard};
    // The mark decides which enemy a Single_Target filter takes. Without it the test could not
    // expect e2 to be hit and e1 to stay untouched.
    e2->isTargeted = true;
    // The expected change follows from these numbers: 25 percent of 130 is 32.5, stored as -32
    // because add is 0.
    e2->attack_ = 130;
    e2->exAttack_ = 0;
    int done = 0;
    sys->checkIfHeroActiveSkillTrigger(leader, run, &hooks, [&] { ++done; });
    ASSERT_EQ(e2->skillEffectData->skillEffectDataList.size(), 1u);
    EXPECT_EQ(e2->skillEffectData->skillEffectDataList[0]->attack_fix, -32);
    EXPECT_TRUE(e1->skillEffectData->skillEffectDataList.empty());
    // Each fired skill counts once, so two skills give 2. Active firings leave the passive counter
    // alone, and with it the decay of the hero's passive skills.
    EXPECT_EQ(leader->activeSkillUsageCount, 2);
    EXPECT_EQ(leader->passiveSkillUsageCount, 0);
    // Each effect announces itself in list order, with "lower" or "add" taken from its add
    // argument. The play starts once, after both have been applied, and covers both skills.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"playCharacterActiveSkillEffectFX Enemy_P_2 AtkChange lower",
                                                        "playCharacterActiveSkillEffectFX Hero_P_1 DefenseChange add",
                                                        "heroActiveSkillTrigger Hero_P_1"}));
    ASSERT_TRUE(services.lastOutput);
    std::vector<int32_t> ids;
    for (const auto& [id, list] : *services.lastOutput->skillEffectFuncDict) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
    // The callback waits for the play to end, so the test steps until it has run and then checks
    // that it ran exactly once.
    stepUntil([&] { return done > 0; }, 10);
    EXPECT_EQ(done, 1);

    // Nothing to play: the callback runs at once and no play starts.
    weaken->triggerChance = 0;
    // No draw is below a chance of 0, so neither skill can fire and the output stays empty.
    guard->triggerChance = 0;
    services.calls.clear();
    int direct = 0;
    sys->checkIfHeroActiveSkillTrigger(leader, run, &hooks, [&] { ++direct; });
    EXPECT_EQ(direct, 1);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(logs.contains("Active Skill Direct End"));
}

TEST_F(SkillSysTest, HooksAreFiledInOrderAndPlayLazily) {
    auto grow = skill("101_ls", "6", TE::OnGameStart, Target::HeroTeam, ET::HpChange, R"({"add":1,"percentage":0.5})");
    leader->leaderSkillDataList = {grow};
    // Fixed base values with no extra part give the 50 percent raise a known start.
    leader->hp_ = 600;
    leader->exHp_ = 0;
    const int maxBefore = leader->maxHp();
    SkillEffectOutput out;
    pass(TE::OnGameStart, out);
    EXPECT_GT(leader->maxHp(), maxBefore) << "the model changes at once";
    // The hooks are called during the pass, since they build the routines, but what they show is
    // recorded in hooks.ran only when a routine is played. The icon flash is filed before the bar
    // update.
    ASSERT_EQ(hooks.calls.size(), 2u);
    EXPECT_EQ(hooks.calls[0], "doIconFlash Hero_P_1");
    // The bar hook gets the numbers as they stand after the change, so the routine shows the new
    // maximum even if it is played later.
    EXPECT_EQ(hooks.calls[1], "updateCharacterHpBarMaxAndCurrent Hero_P_1 " + std::to_string(leader->maxHp()) + " " +
                                  std::to_string(leader->currentHp()));
    EXPECT_TRUE(hooks.ran->empty()) << "nothing is shown before the caller plays it";
    playAll(out);
    EXPECT_EQ(*hooks.ran, (std::vector<std::string>{"ran " + hooks.calls[0], "ran " + hooks.calls[1]}));
    playAll(out);  // played again: the routines have ended and end at once
    EXPECT_EQ(hooks.ran->size(), 2u);
}

TEST_F(SkillSysTest, AFailingSkillIsContainedAndThePassGoesOn) {
    // The three skills fail at different stages: "x7" is not an integer text, badArg lacks its add
    // argument, and badCondition has a condition without its percentage.
    auto badId = plain("101_ls", "x7", TE::OnTurnReset);
    auto badArg = skill("101_ls", "8", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange, R"({"percentage":0.1})");
    addFilter(*badArg, FT::Single_Self);
    auto badCondition = skill("101_ls", "9", TE::OnTurnReset, Target::HeroTeam, ET::AtkChange,
                              R"({"add":1,"percentage":0.1,"conditionFailReset":1})");
    addFilter(*badCondition, FT::Single_Self);
    addCondition(*badCondition, Condition::ConditionType::Hp, R"({"moreThan":1})");
    // This is the entry that a failed condition with conditionFailReset would remove. It stays,
    // which shows that an error while checking is not treated as a failed condition.
    auto kept = entry("u:101_ls_id:9", true, TE::Nil);
    kept->setMaker("u:101_ls_id:9", 1, true);
    leader->skillEffectData->skillEffectDataList = {kept};
    // The sound skill stands last, so it fires only if the pass went on after all three failures.
    leader->leaderSkillDataList = {badId, badArg, badCondition, plain("101_ls", "10", TE::OnTurnReset)};
    SkillEffectOutput out;
    pass(TE::OnTurnReset, out);
    EXPECT_EQ(signatures(out), "u:101_ls_id:10");
    EXPECT_EQ(leader->passiveSkillUsageCount, 1);
    EXPECT_TRUE(logs.contains("u:101_ls_id:x7", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(logs.contains("u:101_ls_id:8", engine::LogLevel::Error));
    EXPECT_TRUE(logs.contains("u:101_ls_id:9", engine::LogLevel::Error));
    ASSERT_EQ(out.skillEffectFuncDict->size(), 1u);
    EXPECT_EQ(out.skillEffectFuncDict->begin()->first, 10) << "a failed skill leaves nothing in the output";
    EXPECT_EQ(leader->skillEffectData->skillEffectDataList,
              (std::vector<std::shared_ptr<InGameSkillEffectData::EffectData>>{kept}))
        << "a failed skill makes no reset";
}

TEST_F(SkillSysTest, EnemyPoolSkillsWalkThePoolsAndCountTheEntry) {
    // Each entry wraps one skill that changes nothing, so the chance alone decides whether a
    // selection fires: 1 or 0.
    auto makeEntry = [](int id, float chance) {
        auto e = std::make_shared<CompleteEnemySkillData>();
        e->skill_id = id;
        e->asset_key = "cut_" + std::to_string(id);
        auto s = skill("0", "1", TE::Nil, Target::HeroTeam, ET::None, "{}", chance);
        e->enemySkillDataList = {s};
        return e;
    };
    auto first = std::make_shared<EnemySkillPool>();
    // In_Series takes the entries in list order, and the duration is the number of selections
    // before the next pool takes over. With a duration of 2 the pool uses entries 11 and 12, and
    // 13 is never reached.
    first->selectMethod = EnemySkillPool::SkillSelectMethod::In_Series;
    first->duration = 2;
    first->triggerEvent = EnemySkillPool::TriggerEvent::Normal;
    first->skillList = {makeEntry(11, 1), makeEntry(12, 0), makeEntry(13, 1)};
    auto second = std::make_shared<EnemySkillPool>();
    second->selectMethod = EnemySkillPool::SkillSelectMethod::In_Series;
    second->duration = 1;
    second->skillList = {makeEntry(21, 1)};
    e1->enemySkillPoolList = EnemySkillPool::List{first, second};
    run->currentTurn = 4;

    OneShotRoutine::List plays;
    // The four calls go: entry 11 fires, entry 12 is selected but fails, entry 21 of the second
    // pool fires, and then no selection is left.
    EXPECT_TRUE(sys->checkIfEnemyActiveSkillTrigger(TE::OnEnemyNormal, e1, run, &hooks, plays));
    EXPECT_EQ(first->skillList[0]->totalTriggered, 1);
    EXPECT_EQ(first->skillList[0]->lastTriggeredTurn, 4);
    EXPECT_FALSE(sys->checkIfEnemyActiveSkillTrigger(TE::OnEnemyNormal, e1, run, &hooks, plays))
        << "chance 0: nothing comes out, the selection is spent";
    // A selection that fails to fire still moves the pool forward. Otherwise entry 12 would be
    // chosen again and the second pool never reached.
    EXPECT_EQ(first->currentPhase, 2);
    EXPECT_TRUE(sys->checkIfEnemyActiveSkillTrigger(TE::OnEnemyNormal, e1, run, &hooks, plays));
    EXPECT_EQ(e1->currentSkillPoolIdx, 1);
    EXPECT_EQ(second->skillList[0]->totalTriggered, 1);
    EXPECT_FALSE(sys->checkIfEnemyActiveSkillTrigger(TE::OnEnemyNormal, e1, run, &hooks, plays)) << "all spent";
    // The first and third calls add a play each. The calls that returned false add none, and the
    // enemy's usage counter agrees with 2.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"enemySkillTrigger Enemy_P_1 cut_11 11",
                                                        "enemySkillTrigger Enemy_P_1 cut_21 21"}));
    EXPECT_EQ(e1->activeSkillUsageCount, 2);
}

TEST_F(SkillSysTest, TraceLinesGoToTheDebugConsoleWhenItIsOn) {
    auto* console = engine::GameObject::create("Console")->addComponent<UI_DebugConsole>();
    UI_DebugConsole::regDebugConsole(console);
    // The first copy fires and the second is turned away by the guard, which produces the
    // "triggered before" line expected below.
    leader->leaderSkillDataList = {plain("101_ls", "7", TE::OnTurnReset),
                                   plain("101_ls", "7", TE::OnTurnReset)};  // the same signature twice
    // The console is already registered here, so the empty text shows that the switch alone holds
    // the lines back.
    SkillEffectOutput quiet;
    pass(TE::OnTurnReset, quiet);
    EXPECT_EQ(console->consoleString(), "") << "off by default";
    QB_Setting::enabled_DebugConsole = true;
    SkillEffectOutput out;
    pass(TE::OnTurnReset, out);
    // Switch and registration are shared by the whole program. They are put back before the
    // checks, so a failed check cannot leave them set for later tests.
    QB_Setting::enabled_DebugConsole = false;
    UI_DebugConsole::regDebugConsole(nullptr);
    const std::string& text = console->consoleString();
    EXPECT_NE(text.find("TriggerEvent: OnTurnReset\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Checking Hero_P_1 skillData:7\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Checking Hero_P_1 skillSignature:u:101_ls_id:7 is triggered before, cannot triggered again this time. \n"),
              std::string::npos)
        << text;
}

}  // namespace
