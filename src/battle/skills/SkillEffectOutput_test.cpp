// One-shot routines, the output's routine map, grouped routines, and the services' null
// and recording forms.
#include "battle/skills/SkillEffectOutput.h"

#include "SkillEngineKit_test.h"
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace {

using namespace skilltest;

// The log and name are taken by value so that the coroutine keeps its own copies while it is
// suspended between frames. With frames at 0 it never suspends, and both lines are written in one
// go.
engine::Routine stepsThenNote(std::shared_ptr<std::vector<std::string>> log, std::string name, int frames) {
    log->push_back(name + " start");
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    log->push_back(name + " end");
}

class SkillOutputTest : public SkillEngineTest {
public:
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
};

TEST_F(SkillOutputTest, AOneShotRoutineRunsOnceWhoeverStartsIt) {
    OneShotRoutine r(stepsThenNote(log, "a", 2));
    // Copied before the start, so the later checks show that both objects share one run state:
    // starting r is what makes the copy end at once.
    OneShotRoutine copy = r;
    EXPECT_TRUE(log->empty()) << "lazy until started";
    auto h1 = sys->startRoutine(r.run());
    EXPECT_TRUE(r.started());
    auto h2 = sys->startRoutine(copy.run());  // while running: ends at once
    EXPECT_TRUE(h2.isDone());
    // The limit of 10 steps is well above the two frames "a" waits, so a routine that hangs fails
    // the checks below instead of blocking the test.
    stepUntil([&] { return h1.isDone(); }, 10);
    EXPECT_TRUE(copy.ended());
    auto h3 = sys->startRoutine(copy.run());  // after its end: ends at once
    EXPECT_TRUE(h3.isDone());
    EXPECT_EQ(*log, (std::vector<std::string>{"a start", "a end"}));

    int made = 0;
    // The factory counts its calls. It is not called when the routine is built, and the second
    // play does not call it again, so made goes from 0 to 1 and stays there.
    auto later = OneShotRoutine::deferred([&] {
        ++made;
        return stepsThenNote(log, "b", 0);
    });
    EXPECT_EQ(made, 0);
    play(later);
    play(later);
    EXPECT_EQ(made, 1);
    // Plays to its end without writing anything, which is why the last log line is still the one
    // from "b".
    play(OneShotRoutine::empty());
    EXPECT_EQ(log->back(), "b end");
}

// Id 7 is added first, then 3, then 7 again, so the play order differs from both the numeric order
// and the order of the calls: 7a, 7b, 3a. The merge then puts 3b behind 3a and appends id 9 at the
// end.
TEST_F(SkillOutputTest, TheRoutineMapKeepsFirstAddedOrderAndMergesInPlace) {
    SkillEffectOutput out;
    out.addSkillEffectFunc(7, OneShotRoutine(stepsThenNote(log, "7a", 0)));
    out.addSkillEffectFunc(3, OneShotRoutine(stepsThenNote(log, "3a", 0)));
    out.addSkillEffectFunc(7, OneShotRoutine(stepsThenNote(log, "7b", 0)));
    SkillEffectOutput other;
    other.addSkillEffectFunc(3, OneShotRoutine(stepsThenNote(log, "3b", 0)));
    other.addSkillEffectFunc(9, OneShotRoutine(stepsThenNote(log, "9a", 0)));
    // Kept before the merge so that the check compares list identity, not just equal contents.
    auto shared9 = (*other.skillEffectFuncDict)[9];
    out.mergeSkillEffectDict(*other.skillEffectFuncDict);
    EXPECT_EQ((*out.skillEffectFuncDict)[9], shared9) << "a new id takes the other's list itself";
    // Two routines for id 7, two for id 3 after the merge, and one for id 9.
    EXPECT_EQ(out.routineCount(), 5u);
    playAll(out);
    EXPECT_EQ(*log, (std::vector<std::string>{"7a start", "7a end", "7b start", "7b end", "3a start", "3a end",
                                              "3b start", "3b end", "9a start", "9a end"}));
    EXPECT_TRUE(out.hasAnything());
    SkillEffectOutput empty;
    EXPECT_FALSE(empty.hasAnything());
    // A damage request counts as something to play even with no attack data or routines in it.
    empty.makeDamageDataList.push_back(std::make_shared<MakeDamageData>());
    EXPECT_TRUE(empty.hasAnything());
}

// The two waits differ, 3 frames against 1, so the log tells running alongside from running in
// turn: "second end" has to appear while the first is still waiting.
TEST_F(SkillOutputTest, AGroupWaitsForItsFirstAndRunsTheOthersAlongside) {
    auto g = Skill::SkillTriggeredEffectBase::group(
        sys, {OneShotRoutine(stepsThenNote(log, "first", 3)), OneShotRoutine(stepsThenNote(log, "second", 1))});
    auto h = sys->startRoutine(g.run());
    // Checked before any step: the others are started ahead of the first, and all of them reach
    // their first wait within startRoutine.
    EXPECT_EQ(*log, (std::vector<std::string>{"second start", "first start"}));
    stepUntil([&] { return h.isDone(); }, 10);
    EXPECT_EQ(*log, (std::vector<std::string>{"second start", "first start", "second end", "first end"}));
    // Without a host the routines run one after another.
    log->clear();
    // Here x waits a frame and y does not, so y would finish first if they ran together. The log
    // shows y starting only after x has ended.
    auto alone = Skill::SkillTriggeredEffectBase::group(
        nullptr, {OneShotRoutine(stepsThenNote(log, "x", 1)), OneShotRoutine(stepsThenNote(log, "y", 0))});
    play(alone);
    EXPECT_EQ(*log, (std::vector<std::string>{"x start", "x end", "y start", "y end"}));
}

TEST_F(SkillOutputTest, TheNullServicesEndAtOnceAndCallBack) {
    NullSkillBattleServices null;
    int done = 0;
    auto out = std::make_shared<SkillEffectOutput>();
    // No step is taken between the start and the checks, so the routine has to end, and call back,
    // inside startRoutine itself.
    auto h = sys->startRoutine(null.heroActiveSkillTrigger(leader, out, [&] { ++done; }));
    EXPECT_TRUE(h.isDone());
    EXPECT_EQ(done, 1);
    auto h2 = sys->startRoutine(null.enemySkillTrigger(e1, out, "cut", 11, "", [&] { ++done; }));
    EXPECT_TRUE(h2.isDone());
    EXPECT_EQ(done, 2);
    std::vector<engine::Routine> views;
    views.push_back(null.enableDicesFreeMove(5));
    views.push_back(null.enemyRevival(e1));
    views.push_back(null.updateHeroActiveSkillSealCD(leader, true, 2));
    views.push_back(null.playCharacterActiveSkillEffectFX({leader}, Effect::EffectType::AtkChange, true));
    views.push_back(null.activeSkill_resetAllDices());
    for (auto& r : views) EXPECT_TRUE(sys->startRoutine(std::move(r)).isDone());
    EXPECT_EQ(null.activeSkill_getDestroyDicesCount(true, 1, Element::Type::Fire, -1), 0);
    std::shared_ptr<MakeDamageData::RoutineDict> before, after;
    std::shared_ptr<InGameAttackData> attack;
    // Read before the call so that the 100 damage asked for can be shown to leave the enemy
    // untouched. The attack pointer starts null and has to remain so.
    const int hp = e1->currentHp();
    null.calculateActiveSkillDamage(leader, leader, {e1}, {100}, std::nullopt, false, before, after, attack);
    EXPECT_EQ(e1->currentHp(), hp);
    EXPECT_FALSE(attack);
}

TEST_F(SkillOutputTest, TheDispatcherWithoutServicesUsesTheNullOnes) {
    // A second dispatcher is needed because the fixture's own one was initialised with the
    // recording services.
    auto* bare = engine::GameObject::create("Bare")->addComponent<SkillSys_Controller>();
    bare->init(nullptr);
    ASSERT_NE(bare->services(), nullptr);
    auto s = skill("0", "1", TriggerEvent::Nil, Target::HeroTeam, Effect::EffectType::AtkChange, R"({"add":1,"percentage":0.1})");
    s->targetFilterList->emplace_back(TargetFilter::FilterType::Single_Self, json("{}"));
    // Replaces the leader's whole skill list, so the single stat entry expected below can come
    // only from this skill.
    leader->activeSkillDataList = {s};
    int done = 0;
    // The hooks are still passed; only the services are left out.
    bare->checkIfHeroActiveSkillTrigger(leader, run, &hooks, [&] { ++done; });
    step();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(leader->skillEffectData->skillEffectDataList.size(), 1u) << "the model still changes";
}

}  // namespace
