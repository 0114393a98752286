// State effects: putting states on (shields, talent immunity, lifetimes, the show flag,
// the follow-up per target), taking them off, changing timed ones, clearing, shielding,
// and the two reset rules.
#include "battle/skills/State_Effect.h"

#include "SkillEngineKit_test.h"
#include "battle/GamePlayStatistics.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/StateShield.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using ST = State::StateType;
using RT = SkillEffectBase::ResetType;
using Lines = std::vector<std::string>;

// Fixture that runs state effects directly on chosen characters. Effects come from the engine's
// own initEffect and get the recording hooks as their delegate, so a test can compare three
// things: the lists on the characters, the calls in hooks.calls, and what was filed in the
// returned output. Characters, hooks and run data persist between applications within a test,
// which is why tests clear hooks.calls before the step they check.
class StateEffectTest : public SkillEngineTest {
public:
    // The targets are handed over ready-made, so the target setting of the skill does not choose
    // them. That lets apply use EnemyTeam even when the states go on heroes.
    std::unique_ptr<Skill::SkillTriggeredEffectBase> effect(bool passive, std::shared_ptr<InGame_Character> owner,
                                                            const InGame_SkillData& s, CharacterList targets) {
        return sys->initEffect(passive, std::move(owner), s, run, std::move(targets), &hooks);
    }
    // Applies a skill of the type straight through its effect.
    SkillEffectOutput apply(bool passive, std::shared_ptr<InGame_Character> owner, ET type, const std::string& args,
                            CharacterList targets, std::string ownerText = "0", std::string id = "1") {
        // ownerText and id form the signature, "u:0_id:1" by default. Tests that need to tell two
        // skills apart have to pass another id.
        auto s = skill(std::move(ownerText), std::move(id), TE::Nil, Target::EnemyTeam, type, args);
        SkillEffectOutput out;
        effect(passive, std::move(owner), *s, std::move(targets))->doSkillEffect(out);
        return out;
    }
    // Keeps list order, so comparisons also prove which entry stayed where. Every entry is
    // dereferenced, so the list must not hold null.
    static std::vector<ST> types(const InGame_Character& c) {
        std::vector<ST> out;
        for (const auto& s : c.stateList) out.push_back(s->stateType);
        return out;
    }
    // Counts the routines filed under one skill id; a grouped routine counts as one however many
    // it holds. An id without a list gives 0.
    static size_t filed(const SkillEffectOutput& out, int32_t id) {
        const auto* list = out.skillEffectFuncDict->get(id);
        return list && *list ? (*list)->size() : 0;
    }
    static void giveTalent(InGame_Hero& h, InGameTalentData::TalentType t, const std::string& args) {
        h.talentDataList.push_back(std::make_shared<InGameTalentData>(t, json(args)));
    }
    std::string n(const std::shared_ptr<InGame_Character>& c) const { return c->getDebugName(); }
};

// Runs StateIn against shields and talents that may keep the state off, and checks that the
// states, the display calls and the follow-ups agree on which targets were reached.
TEST_F(StateEffectTest, StateInTable) {
    struct Case {
        const char* name;
        std::function<void(StateEffectTest&)> setup;  // shields, talents, scripted rolls
        const char* args;
        bool toHeroes;                // targets: the two heroes (else the two enemies)
        // In the order of the targets: {0, 1} means the first was kept free and the second
        // received one state.
        std::vector<size_t> received;  // states per target afterwards
        bool shown;
        int followUps;
    };
    const std::vector<Case> cases = {
        {"plain", [](StateEffectTest&) {}, R"({"state":3,"duration":2})", false, {1, 1}, true, 2},
        {"shield made from state",
         [](StateEffectTest& t) { t.apply(false, t.e1, ET::StateShield, R"({"state":3,"duration":1})", {t.e1}); },
         R"({"state":3})", false, {0, 1}, true, 1},
        {"shield made from stateList",
         [](StateEffectTest& t) {
             // The args also carry state 0, but the list takes precedence, so the shields cover
             // types 1 and 3 and the Stun is blocked.
             t.apply(false, t.e2, ET::StateShield, R"({"stateList":[1,3],"state":0,"duration":-1})", {t.e2});
         },
         R"({"state":3})", false, {1, 0}, true, 1},
        {"a stateList shield does not read state",
         [](StateEffectTest& t) {
             // The list covers only type 1. State 3 beside it is not read, so the Stun gets
             // through to both enemies.
             t.apply(false, t.e2, ET::StateShield, R"({"stateList":[1],"state":3,"duration":-1})", {t.e2});
         },
         R"({"state":3})", false, {1, 1}, true, 2},
        {"a shield of another type does not block",
         [](StateEffectTest& t) { t.apply(false, t.e1, ET::StateShield, R"({"state":0,"duration":2})", {t.e1}); },
         R"({"state":3})", false, {1, 1}, true, 2},
        {"a spent shield does not block",
         [](StateEffectTest& t) { t.apply(false, t.e1, ET::StateShield, R"({"state":3,"duration":0})", {t.e1}); },
         R"({"state":3})", false, {1, 1}, true, 2},
        {"talent immunity succeeds",
         [](StateEffectTest& t) {
             // The roll has to be below the chance: 0.49 against 0.5 makes the leader immune.
             giveTalent(*t.leader, InGameTalentData::TalentType::State_Immune, R"({"state":2,"chance":0.5})");
             engine::Random::script({0.49});
         },
         R"({"state":2})", true, {0, 1}, true, 1},
        {"talent immunity fails its roll",
         [](StateEffectTest& t) {
             // The boundary case: a roll equal to the chance of 0.5 does not protect, so both
             // heroes receive the state.
             giveTalent(*t.leader, InGameTalentData::TalentType::State_Immune, R"({"state":2,"chance":0.5})");
             engine::Random::script({0.5});
         },
         R"({"state":2})", true, {1, 1}, true, 2},
        {"every target kept off: nothing shown",
         [](StateEffectTest& t) {
             // One shield application covers both enemies. The Poison args include toxicPercentage
             // so that the shields, not the argument check, are what stops the state.
             t.apply(false, t.e1, ET::StateShield, R"({"state":1,"duration":3})", {t.e1, t.e2});
         },
         R"({"state":1,"toxicPercentage":0.5})", false, {0, 0}, false, 0},
    };
    for (const auto& c : cases) {
        // A fresh world for each row, since shields, talents and states left by one row would
        // change the counts of the next.
        buildWorld();
        hooks.calls.clear();
        engine::Random::clearScript();
        c.setup(*this);
        // Cleared a second time because a setup that applies a shield has already recorded display
        // calls of its own.
        hooks.calls.clear();
        CharacterList targets = c.toHeroes ? CharacterList{leader, member} : CharacterList{e1, e2};
        auto s = skill("0", "7", TE::Nil, c.toHeroes ? Target::HeroTeam : Target::EnemyTeam, ET::StateIn, c.args);
        SkillEffectOutput out;
        // The owner is taken from the side opposite the targets. The cast gives both branches of
        // the conditional one common pointer type.
        effect(false, c.toHeroes ? std::shared_ptr<InGame_Character>(e1) : leader, *s, targets)->doSkillEffect(out);
        // A scripted roll left over would mean the immunity check never ran, and the row could
        // then pass for the wrong reason.
        EXPECT_EQ(engine::Random::scriptedLeft(), 0u) << c.name << ": the talent roll is drawn";
        Lines expected;
        for (size_t i = 0; i < targets.size(); ++i) {
            EXPECT_EQ(targets[i]->stateList.size(), c.received[i]) << c.name << " target " << i;
            // Each target starts with no states, so the refreshed display of a target that was
            // reached shows exactly one.
            if (c.received[i]) expected.push_back("updateCharacterStateDisplay " + n(targets[i]) + " 1");
        }
        if (c.shown) {
            const ST t = State::intCodeToStateType(static_cast<int32_t>((*s->effect->args)["state"].get<int64_t>()));
            // Names all targets, including a blocked one, because the state-in effect is played on
            // the full list.
            expected.push_back("playCharacterStateInFx " + RecordingSkillCallBack::names(targets) + " " +
                               State::stateTypeName(t));
            EXPECT_EQ(filed(out, 7), 2u) << c.name << ": the state-in effect, then one grouped routine";
        } else {
            EXPECT_EQ(out.routineCount(), 0u) << c.name;
        }
        EXPECT_EQ(hooks.calls, expected) << c.name;
        ASSERT_EQ(out.derivativeTriggerData.size(), static_cast<size_t>(c.followUps)) << c.name;
        // Walks the follow-ups separately from the targets, since a blocked target has none: with
        // received {0, 1}, follow-up 0 belongs to target 1.
        size_t f = 0;
        for (size_t i = 0; i < targets.size(); ++i)
            if (c.received[i]) {
                EXPECT_EQ(out.derivativeTriggerData[f].derivativeEvent, TE::OnHeroTeamStateIn);
                EXPECT_EQ(out.derivativeTriggerData[f].derivativeTriggerCharacter, targets[i]) << c.name;
                ++f;
            }
        playAll(out);
    }
}

// Checks how "duration" and "resetByEvent" set the fields of a new state, and which reset rule
// follows from them.
TEST_F(StateEffectTest, LifetimeFieldsOfTheNewState) {
    struct Case {
        const char* args;
        bool lastForever;
        int duration;
        TE resetEvent;
        RT type;
    };
    // A missing duration is stored as -1, and -3 is kept as it is; both last forever. Zero counts
    // as timed, so it falls under By_Round. An event name that cannot be parsed becomes Nil, which
    // leaves the state under the trigger-fail rule instead of binding it to an event.
    const std::vector<Case> cases = {
        {R"({"state":0})", true, -1, TE::Nil, RT::By_TriggerFail},
        {R"({"state":0,"duration":-3})", true, -3, TE::Nil, RT::By_TriggerFail},
        {R"({"state":0,"duration":3})", false, 3, TE::Nil, RT::By_Round},
        {R"({"state":0,"duration":0})", false, 0, TE::Nil, RT::By_Round},
        {R"({"state":0,"resetByEvent":"OnTurnReset"})", true, -1, TE::OnTurnReset, RT::By_Event},
        {R"({"state":0,"resetByEvent":"NotAnEvent"})", true, -1, TE::Nil, RT::By_TriggerFail},
    };
    for (const auto& c : cases) {
        // States stack, so without the clear the second row would find two entries.
        e1->stateList.clear();
        apply(false, member, ET::StateIn, c.args, {e1});
        ASSERT_EQ(e1->stateList.size(), 1u) << c.args;
        const State& st = *e1->stateList[0];
        EXPECT_EQ(st.lastForever, c.lastForever) << c.args;
        EXPECT_EQ(st.duration, c.duration) << c.args;
        EXPECT_EQ(st.resetEvent, c.resetEvent) << c.args;
        EXPECT_EQ(st.resetType(), c.type) << c.args;
        // The signature comes from the default owner text and id of apply; the 2 goes with member
        // as owner, where the failed-check test uses 1 for leader.
        EXPECT_TRUE(st.isMadeBy("u:0_id:1", 2, true));
        // A state with duration 0 is in the list but does not count as active; permanent and
        // running ones do.
        EXPECT_EQ(e1->isInState(ST::Angry), c.duration != 0) << c.args;
    }
}

// Checks the Poison damage with and without the multiplier, and which applications raise the enemy
// counters.
TEST_F(StateEffectTest, PoisonDamageAndStatistics) {
    // Round attack values make the damage easy to follow: 0.25 of 1000 is 250.
    leader->attack_ = 1000;
    leader->exAttack_ = 0;
    auto s = skill("0", "1", TE::Nil, Target::EnemyTeam, ET::StateIn, R"({"state":1,"toxicPercentage":0.25,"duration":2})");
    s->effectMultiplier = std::make_shared<EffectMultiplier>();
    s->effectMultiplier->multiplier = 2;
    // The filter is meant to match only one of the two enemies, so a single application shows both
    // the plain and the multiplied damage.
    s->effectMultiplier->targetFilterList.emplace_back(TargetFilter::FilterType::Element, json(R"({"elementList":[1]})"));
    SkillEffectOutput out;
    effect(false, leader, *s, {e1, e2})->doSkillEffect(out);
    EXPECT_EQ(e1->stateList[0]->stateDamage, 250);
    EXPECT_EQ(e2->stateList[0]->stateDamage, 500) << "the Fire enemy is in the multiplier's subset";
    // Counted per target, so one skill on two enemies adds 2.
    EXPECT_EQ(run->statistics->enemy_poison, 2);
    apply(false, leader, ET::StateIn, R"({"state":3})", {e1});
    apply(false, leader, ET::StateIn, R"({"state":2})", {e1});
    // Angry has no counter of its own, so this application must leave the others as they are.
    apply(false, leader, ET::StateIn, R"({"state":0})", {e1});
    EXPECT_EQ(run->statistics->enemy_stun, 1);
    EXPECT_EQ(run->statistics->enemy_exhaust, 1);
    // An enemy's states on heroes and a hero's on heroes count nothing.
    apply(false, e1, ET::StateIn, R"({"state":3})", {leader});
    apply(false, leader, ET::StateIn, R"({"state":3})", {member});
    // Still 1 from the Stun on e1: a state counts only when a hero puts it on a non-hero.
    EXPECT_EQ(run->statistics->enemy_stun, 1);
}

// Each row leaves out one required argument. The effect must then stop before it touches states,
// shields, output or display, and log an error naming the skill and the key.
TEST_F(StateEffectTest, MissingArgumentsChangeNothing) {
    struct Case {
        ET type;
        const char* args;
        const char* key;
    };
    // The second StateIn row has a valid state, so only the extra check for Poison can stop it.
    // The shield row has types to block but no duration.
    const std::vector<Case> cases = {
        {ET::StateIn, R"({"duration":2})", "state"},
        {ET::StateIn, R"({"state":1,"duration":2})", "toxicPercentage"},
        {ET::StateOut, R"({})", "state"},
        {ET::StateChange, R"({"add":1,"duration":2})", "state"},
        {ET::StateShield, R"({"stateList":[1]})", "duration"},
    };
    for (const auto& c : cases) {
        // A held state with 2 rounds serves as a probe: an added, removed or altered entry shows
        // up in the size or the duration.
        auto held = std::make_shared<State>(1);
        held->duration = 2;
        e1->stateList = {held};
        e1->stateShieldList.clear();
        hooks.calls.clear();
        // Without this, the error of an earlier row could satisfy the checks of a later one.
        logs.clear();
        auto out = apply(false, leader, c.type, c.args, {e1}, "0", "9");
        EXPECT_EQ(e1->stateList.size(), 1u) << c.args;
        EXPECT_EQ(e1->stateList[0]->duration, 2) << c.args;
        EXPECT_TRUE(e1->stateShieldList.empty()) << c.args;
        EXPECT_EQ(out.routineCount(), 0u) << c.args;
        EXPECT_TRUE(out.derivativeTriggerData.empty());
        EXPECT_TRUE(hooks.calls.empty()) << c.args;
        EXPECT_TRUE(logs.contains(std::string("u:0_id:9"), engine::LogLevel::Error)) << logs.dump();
        // The key is searched with its quotes, so "state" cannot be matched by a longer word that
        // contains it.
        EXPECT_TRUE(logs.contains(std::string("\"") + c.key + "\"", engine::LogLevel::Error)) << logs.dump();
    }
}

// A passive skill that fires again still adds its permanent state, but without display, icon flash
// or follow-up, because the target already holds a permanent one of its own.
TEST_F(StateEffectTest, APassiveSkillFiringAgainStacksItsPermanentStateUnseen) {
    auto s = skill("101_ls", "2", TE::OnTurnReset, Target::EnemyTeam, ET::StateIn, R"({"state":0})");
    SkillEffectOutput first;
    effect(true, leader, *s, {e1})->doSkillEffect(first);
    // This is the order in which the delegate is asked for routines, not the order of filing: the
    // state-in effect is requested last but filed ahead of the group.
    EXPECT_EQ(hooks.calls, (Lines{"updateCharacterStateDisplay " + n(e1) + " 1", "doIconFlash " + n(leader),
                                  "playCharacterStateInFx " + n(e1) + " Angry"}));
    EXPECT_EQ(first.derivativeTriggerData.size(), 1u);
    hooks.calls.clear();
    SkillEffectOutput second;
    effect(true, leader, *s, {e1})->doSkillEffect(second);
    // Two entries prove that the second pass was silent but not skipped.
    EXPECT_EQ(types(*e1), (std::vector<ST>{ST::Angry, ST::Angry}));
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(second.routineCount(), 0u);
    EXPECT_TRUE(second.derivativeTriggerData.empty());
    // The same skill of another owner shows: the held state is not its own.
    SkillEffectOutput third;
    // Same skill text but another owner, so the ownership check finds no earlier state and the
    // pass shows again.
    effect(true, member, *s, {e1})->doSkillEffect(third);
    EXPECT_EQ(third.derivativeTriggerData.size(), 1u);
    EXPECT_EQ(e1->stateList.size(), 3u);
    // An output that already flashed gets no flash.
    hooks.calls.clear();
    // A different id and an untouched target rule out the silent repeat, leaving the flag as the
    // only reason for a missing flash.
    auto other = skill("101_ls", "3", TE::OnTurnReset, Target::EnemyTeam, ET::StateIn, R"({"state":3,"duration":1})");
    SkillEffectOutput flashed;
    flashed.isIconFlashed = true;
    effect(true, leader, *other, {e2})->doSkillEffect(flashed);
    EXPECT_EQ(hooks.calls, (Lines{"updateCharacterStateDisplay " + n(e2) + " 1", "playCharacterStateInFx " + n(e2) + " Stun"}));
}

// Goes through the dispatcher instead of calling the effect, to show that a follow-up queued by
// StateIn really triggers other skills, and only for targets that received the state.
TEST_F(StateEffectTest, TheDispatcherRunsOneStateInPassPerAffectedTarget) {
    // A leader skill reacting to states: each pass it fires adds an attack entry to the
    // character that received the state.
    auto reactor = skill("101_ls", "5", TE::OnHeroTeamStateIn, Target::HeroTeam, ET::AtkChange,
                         R"({"add":1,"percentage":0.1,"accumulate":1})");
    // Narrows the hero team to the character that triggered the pass, so the attack entry lands on
    // whoever got the state.
    addFilter(*reactor, TargetFilter::FilterType::SkillTriggerCharacter);
    leader->leaderSkillDataList = {reactor};
    auto stun = skill("0", "1", TE::Nil, Target::HeroTeam, ET::StateIn, R"({"state":3,"duration":1})");
    giveTalent(*member, InGameTalentData::TalentType::State_Immune, R"({"state":3,"chance":1})");
    // The order matters, as rolls are used up in sequence. The leader has no immunity talent and
    // draws none, so the second roll reaches member, where 0.2 is below the chance of 1.
    engine::Random::script({0.3 /* the skill's chance */, 0.2 /* member's talent: immune */});
    SkillEffectOutput out;
    EXPECT_TRUE(sys->checkIfSkillTrigger(false, *stun, e1, nullptr, nullptr, run, nullptr, &hooks, nullptr, out));
    EXPECT_EQ(leader->stateList.size(), 1u);
    EXPECT_TRUE(member->stateList.empty());
    EXPECT_EQ(leader->skillEffectData->skillEffectDataList.size(), 1u) << "one pass for the one affected target";
    EXPECT_TRUE(member->skillEffectData->skillEffectDataList.empty());
}

// StateOut removes by type alone, whatever the lifetime, and files nothing if no target held the
// type.
TEST_F(StateEffectTest, StateOutRemovesEveryEntryOfTheType) {
    // Builds Poison, Stun, Poison with permanent Poisons; the line after adds a timed one, so both
    // lifetimes are covered.
    for (int code : {1, 3, 1}) apply(false, e1, ET::StateIn, code == 1 ? R"({"state":1,"toxicPercentage":0.1})" : R"({"state":3,"duration":2})", {leader});
    apply(false, e1, ET::StateIn, R"({"state":1,"toxicPercentage":0.1,"duration":4})", {leader});
    ASSERT_EQ(types(*leader), (std::vector<ST>{ST::Poison, ST::Stun, ST::Poison, ST::Poison}));
    hooks.calls.clear();
    auto out = apply(false, e1, ET::StateOut, R"({"state":1})", {leader, member});
    EXPECT_EQ(types(*leader), (std::vector<ST>{ST::Stun}));
    // Member held nothing but is refreshed as well, with 0 states, because every target is noted
    // once any of them lost one.
    EXPECT_EQ(hooks.calls, (Lines{"playCharacterStateOutFx " + n(leader) + "," + n(member),
                                  "updateCharacterStateDisplay " + n(leader) + " 1",
                                  "updateCharacterStateDisplay " + n(member) + " 0"}));
    EXPECT_EQ(filed(out, 1), 2u);
    // Nothing of the type held: nothing filed.
    hooks.calls.clear();
    auto none = apply(false, e1, ET::StateOut, R"({"state":1})", {leader, member});
    EXPECT_EQ(none.routineCount(), 0u);
    EXPECT_TRUE(hooks.calls.empty());
    // A passive skill of a hero flashes once it removed something.
    auto out2 = apply(true, member, ET::StateOut, R"({"state":3})", {leader}, "102_ls", "4");
    // The flash comes first because StateOut adds it before asking for the other routines.
    EXPECT_EQ(hooks.calls.front(), "doIconFlash " + n(member));
    EXPECT_TRUE(leader->stateList.empty());
}

// StateChange alters the duration of timed states of one type, drops those that fall below 1, and
// leaves permanent states and other types alone.
TEST_F(StateEffectTest, StateChangeMovesTimedStatesOnly) {
    // Fills the list directly, so the test does not depend on StateIn; a negative duration marks
    // the state as permanent, as StateIn does.
    auto add = [&](ST t, int duration) {
        auto s = std::make_shared<State>(static_cast<int32_t>(t));
        s->duration = duration;
        s->lastForever = duration < 0;
        e1->stateList.push_back(s);
    };
    add(ST::Stun, 3);
    add(ST::Stun, 6);
    add(ST::Stun, -1);
    add(ST::Angry, 2);
    // Shortens by 5: the Stun of 3 falls to -2 and goes, the one of 6 stays with 1, and the
    // permanent Stun and the Angry keep their values.
    auto out = apply(false, leader, ET::StateChange, R"({"state":3,"add":0,"duration":5})", {e1});
    ASSERT_EQ(types(*e1), (std::vector<ST>{ST::Stun, ST::Stun, ST::Angry}));
    EXPECT_EQ(e1->stateList[0]->duration, 1);
    EXPECT_TRUE(e1->stateList[1]->lastForever);
    EXPECT_EQ(e1->stateList[2]->duration, 2);
    EXPECT_EQ(hooks.calls, (Lines{"updateCharacterStateDisplay " + n(e1) + " 3"})) << "no state-in or state-out effect";
    EXPECT_EQ(filed(out, 1), 1u);

    // The remaining timed Stun goes from 1 to 3.
    apply(false, leader, ET::StateChange, R"({"state":3,"duration":2})", {e1});
    EXPECT_EQ(e1->stateList[0]->duration, 3) << "no \"add\" lengthens";
    apply(false, leader, ET::StateChange, R"({"state":3,"add":1})", {e1});
    EXPECT_EQ(e1->stateList[0]->duration, 3) << "no \"duration\" moves by 0";

    // Only permanent states of the type: nothing found, nothing filed.
    hooks.calls.clear();
    auto none = apply(false, leader, ET::StateChange, R"({"state":3,"add":0,"duration":9})", {e2});
    EXPECT_EQ(none.routineCount(), 0u);
    // Only e2 was targeted, so the three states of e1 must still be there.
    EXPECT_EQ(e1->stateList.size(), 3u);
}

// Shields live in a list of their own, which AllStateOut does not touch.
TEST_F(StateEffectTest, AllStateOutClearsStatesButNotShields) {
    apply(false, leader, ET::StateIn, R"({"state":0})", {e1});
    apply(false, leader, ET::StateIn, R"({"state":3,"duration":2})", {e1});
    apply(false, leader, ET::StateShield, R"({"state":2,"duration":2})", {e1});
    hooks.calls.clear();
    auto out = apply(false, leader, ET::AllStateOut, "{}", {e1, e2});
    EXPECT_TRUE(e1->stateList.empty());
    EXPECT_EQ(e1->stateShieldList.size(), 1u);
    // Both enemies are refreshed although only e1 held states, since one cleared target is enough
    // to show all.
    EXPECT_EQ(hooks.calls, (Lines{"playCharacterStateOutFx " + n(e1) + "," + n(e2), "updateCharacterStateDisplay " + n(e1) + " 0",
                                  "updateCharacterStateDisplay " + n(e2) + " 0"}));
    EXPECT_EQ(filed(out, 1), 2u);
    hooks.calls.clear();
    // With both lists already empty, a second run finds nothing to clear and files nothing.
    auto none = apply(false, leader, ET::AllStateOut, "{}", {e1, e2});
    EXPECT_EQ(none.routineCount(), 0u);
    EXPECT_TRUE(hooks.calls.empty());
}

// Shields are added one per listed type and only guard against later states; those already held
// stay.
TEST_F(StateEffectTest, StateShieldsStackAndLeaveStatesAlone) {
    // Applied before the shield on purpose; afterwards the Poison shield would block it.
    apply(false, leader, ET::StateIn, R"({"state":1,"toxicPercentage":0.1,"duration":3})", {e1});
    hooks.calls.clear();
    auto out = apply(false, e1, ET::StateShield, R"({"stateList":[1,3],"duration":-1})", {e1, e2});
    ASSERT_EQ(e1->stateShieldList.size(), 2u);
    EXPECT_EQ(e1->stateShieldList[0]->stateType, ST::Poison);
    EXPECT_EQ(e1->stateShieldList[1]->stateType, ST::Stun);
    EXPECT_TRUE(e1->stateShieldList[0]->isInfinity);
    // The raw -1 is kept beside the isInfinity flag.
    EXPECT_EQ(e1->stateShieldList[0]->remainTurn, -1);
    EXPECT_EQ(e1->stateList.size(), 1u) << "a held Poison keeps ticking";
    // Two types on two targets ask for four refreshes, all filed as the one group checked below.
    EXPECT_EQ(hooks.calls, (Lines{"updatEnemyeShieldDisplay " + n(e1), "updatEnemyeShieldDisplay " + n(e1),
                                  "updatEnemyeShieldDisplay " + n(e2), "updatEnemyeShieldDisplay " + n(e2)}));
    EXPECT_EQ(filed(out, 1), 1u);

    auto timed = apply(false, e1, ET::StateShield, R"({"state":0,"duration":2})", {e2});
    // New shields go to the end, so the latest is the last entry.
    EXPECT_EQ(e2->stateShieldList.back()->remainTurn, 2);
    EXPECT_FALSE(e2->stateShieldList.back()->isInfinity);
    EXPECT_TRUE(e2->isInStateShield(ST::Angry));
    // Neither "stateList" nor "state": no shield, an empty group is still filed.
    hooks.calls.clear();
    auto empty = apply(false, e1, ET::StateShield, R"({"duration":2})", {e2});
    // Two from the endless shields and one from the timed one; the last call added none.
    EXPECT_EQ(e2->stateShieldList.size(), 3u);
    EXPECT_EQ(filed(empty, 1), 1u);
    EXPECT_TRUE(hooks.calls.empty());
}

// A failed check removes only states that are permanent, not bound to an event, and made by the
// same skill of the same owner. The five entries on e1 each differ in one of these points, except
// the first.
TEST_F(StateEffectTest, AFailedCheckRemovesThisSkillsTriggerFailStates) {
    auto s = skill("0", "4", TE::Nil, Target::EnemyTeam, ET::StateIn, R"({"state":0})");
    // The output is a throwaway that lives until the end of the statement; only the state left on
    // e1 matters here.
    effect(false, leader, *s, {e1})->doSkillEffect(*std::make_unique<SkillEffectOutput>());
    effect(false, e2, *s, {e1})->doSkillEffect(*std::make_unique<SkillEffectOutput>());  // same signature, an enemy's
    apply(false, leader, ET::StateIn, R"({"state":0,"duration":2})", {e1}, "0", "4");                 // timed
    apply(false, leader, ET::StateIn, R"({"state":0,"resetByEvent":"OnTurnReset"})", {e1}, "0", "4");  // event-bound
    apply(false, leader, ET::StateIn, R"({"state":0})", {e1}, "0", "5");                              // another skill
    ASSERT_EQ(e1->stateList.size(), 5u);
    hooks.calls.clear();
    SkillEffectOutput out;
    effect(false, leader, *s, {e1, e2})->resetSkillEffect(out);
    ASSERT_EQ(e1->stateList.size(), 4u);
    // The other owner's, the timed, the event-bound and the other skill's state remain, and each
    // fails one part of this condition.
    for (const auto& st : e1->stateList)
        EXPECT_FALSE(st->lastForever && st->resetEvent == TE::Nil && st->isMadeBy("u:0_id:4", 1, true));
    // e2 is a target too but lost nothing, so it is not refreshed.
    EXPECT_EQ(hooks.calls, (Lines{"updateCharacterStateDisplay " + n(e1) + " 4"}));
    EXPECT_EQ(filed(out, 4), 1u);
    // Nothing left of its own: nothing filed.
    SkillEffectOutput again;
    effect(false, leader, *s, {e1, e2})->resetSkillEffect(again);
    EXPECT_EQ(again.routineCount(), 0u);
}

// The event pass looks at all heroes and living enemies, whichever skill made the states, and
// removes permanent ones bound to the given event.
TEST_F(StateEffectTest, TheEventPassRemovesStatesBoundToItsEvent) {
    apply(false, e1, ET::StateIn, R"({"state":0,"resetByEvent":"OnTurnReset"})", {leader, member});
    apply(false, leader, ET::StateIn, R"({"state":3,"resetByEvent":"OnTurnReset"})", {e2}, "0", "2");
    apply(false, leader, ET::StateIn, R"({"state":2,"resetByEvent":"OnGameStart"})", {e2}, "0", "3");
    // A duration puts the state under the round rule, so this one outlives the event it names.
    apply(false, leader, ET::StateIn, R"({"state":2,"duration":2,"resetByEvent":"OnTurnReset"})", {e2}, "0", "4");
    apply(false, leader, ET::StateIn, R"({"state":2})", {e2}, "0", "5");
    hooks.calls.clear();
    SkillEffectOutput out;
    sys->resetSkill_forTriggerEvent(TE::OnTurnReset, run, &hooks, out);
    EXPECT_TRUE(leader->stateList.empty());
    EXPECT_TRUE(member->stateList.empty());
    // Left are the state bound to another event, the timed one and the one with no event; only the
    // Stun went.
    EXPECT_EQ(types(*e2), (std::vector<ST>{ST::Exhaustion, ST::Exhaustion, ST::Exhaustion}));
    // Heroes are visited before enemies, which fixes the order of the calls.
    EXPECT_EQ(hooks.calls, (Lines{"updateCharacterStateDisplay " + n(leader) + " 0",
                                  "updateCharacterStateDisplay " + n(member) + " 0",
                                  "updateCharacterStateDisplay " + n(e2) + " 3"}));
    // The event pass files under id 0, with all three refreshes in one group.
    EXPECT_EQ(filed(out, 0), 1u);
    // A pass of an event nothing is bound to files nothing.
    SkillEffectOutput idle;
    sys->resetSkill_forTriggerEvent(TE::OnEnemyDeath, run, &hooks, idle);
    EXPECT_EQ(idle.routineCount(), 0u);
}

}  // namespace
