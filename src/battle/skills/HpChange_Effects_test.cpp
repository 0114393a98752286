// Hit-point and damage effects: amounts per base and their rounding, the clamps, who a
// hero-side change reaches, healing factors, poison changes, revival of a dead enemy,
// damage values through the rules, follow-ups and icon flashes, and bad definitions.
#include "battle/skills/HpChange_Effects.h"

#include "SkillEngineKit_test.h"
#include "battle/GameController.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/StateShield.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;

// Fixture shared by the tests below: it sets hit points to known values, runs one effect directly
// and counts the follow-ups it leaves. Recorded calls pile up within a test, so a test that
// compares the whole hooks list after a further run clears it first.
class HpEffectTest : public SkillEngineTest {
public:
    void setEnemyHp(const std::shared_ptr<InGame_Enemy>& e, int32_t current, int32_t max) {
        e->setMaxHp(max);
        e->setCurrentHp(current);
    }
    // The heroes' hit points live in the team, so this sets those of leader and member together,
    // and a current value of 0 makes a hero owner count as dead.
    void setTeamHp(int32_t current, int32_t max) {
        leader->team->maxHp = max;
        leader->team->currentHp = current;
    }
    // Runs the effect of the skill at once, as the dispatcher does when it fires.
    SkillEffectOutput fire(bool passive, std::shared_ptr<InGame_Character> owner, const InGame_SkillData& s,
                           CharacterList targets) {
        SkillEffectOutput out;
        // The effect is built and run without raising the skill's trigger event, so a definition
        // for OnTurnReset works here although no turn is reset.
        auto effect = sys->initEffect(passive, std::move(owner), s, run, std::move(targets), &hooks);
        // This has to be an EXPECT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one. If the effect is missing, the check below skips the
        // run and an empty output comes back.
        EXPECT_TRUE(effect) << Effect::typeName(s.effect->type) << " is built";
        if (effect) effect->doSkillEffect(out);
        return out;
    }
    // Counts the follow-ups raised for the hero team as a whole. One that carries a character is
    // left out, so an expected 1 also says that the change was reported for the pool and not per
    // hero.
    static int followUps(const SkillEffectOutput& out) {
        int n = 0;
        for (const auto& f : out.derivativeTriggerData)
            if (f.derivativeEvent == TE::OnHeroTeamHpChanged && !f.derivativeTriggerCharacter) ++n;
        return n;
    }
};

TEST_F(HpEffectTest, CurrentHpChangeOnEnemiesByBase) {
    struct Case {
        const char* name;
        const char* args;
        int32_t current, max, expected;
    };
    // An add of 1, or none at all, raises; 0 and 7 both lower. Without baseOn the percentage is a
    // flat amount: 10.2 is rounded up to 11, so 100 becomes 89. With baseOn 1 it is a share of the
    // current hit points, with 2 a share of the maximum: 0.25 of 1000 lifts 100 to 350.
    const std::vector<Case> cases = {
        {"share of current, lowered", R"({"add":0,"percentage":0.5,"baseOn":1})", 100, 1000, 50},
        {"never below 1", R"({"add":0,"percentage":0.9,"baseOn":1})", 1, 1000, 1},
        {"flat amount rounded up", R"({"add":0,"percentage":10.2})", 100, 1000, 89},
        {"share of maximum raised", R"({"percentage":0.25,"baseOn":2})", 100, 1000, 350},
        {"raise capped at the maximum", R"({"add":1,"percentage":0.5,"baseOn":2})", 900, 1000, 1000},
        {"lowering by more than is left", R"({"add":7,"percentage":5000})", 300, 1000, 1},
    };
    for (const auto& c : cases) {
        setEnemyHp(e1, c.current, c.max);
        hooks.calls.clear();
        auto s = skill("0", "5", TE::Nil, Target::EnemyTeam, ET::CurrentHpChange, c.args);
        auto out = fire(false, leader, *s, {e1});
        EXPECT_EQ(e1->currentHp(), c.expected) << c.name;
        // The bar receives the change after clamping, not the amount asked for: the capped raise
        // from 900 reports 100 instead of 500, and lowering 300 by 5000 reports -299. The enemy
        // that already stands at 1 still gets a call, with a change of 0.
        EXPECT_EQ(hooks.calls, (std::vector<std::string>{"updateCharacterHpBarValue Enemy_P_1 " +
                                                         std::to_string(c.expected - c.current)}))
            << c.name;
        EXPECT_EQ(followUps(out), 0) << c.name << ": not on the heroes' side";
        EXPECT_EQ(out.routineCount(), 1u) << c.name;
    }
}

TEST_F(HpEffectTest, CurrentHpChangeOnTheHeroesActsOnceOnThePool) {
    setTeamHp(900, 1000);
    auto s = skill("101_ls", "3", TE::OnTurnReset, Target::HeroTeam, ET::CurrentHpChange,
                   R"({"add":1,"percentage":0.3,"baseOn":2})");
    // A share of 0.3 of 1000 asks for 300, but the pool has room for 100. Both heroes are targets,
    // yet a single bar call on the owner is expected. The icon flash belongs to this passive run
    // and is absent from the active one further down.
    auto out = fire(true, leader, *s, {leader, member});
    EXPECT_EQ(leader->team->currentHp, 1000);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"updateCharacterHpBarValue Hero_P_1 100", "doIconFlash Hero_P_1"}));
    EXPECT_EQ(followUps(out), 1);

    // An enemy owner's change on the heroes goes through the first target.
    setTeamHp(900, 1000);
    hooks.calls.clear();
    auto lower = skill("0", "4", TE::Nil, Target::HeroTeam, ET::CurrentHpChange, R"({"add":0,"percentage":100})");
    auto out2 = fire(false, e1, *lower, {member, leader});
    // Taking 100 once from 900 leaves 800; acting once per target would leave 700. The capped
    // raise above could not show this in the pool's value, because it ends at 1000 either way.
    EXPECT_EQ(leader->team->currentHp, 800);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"updateCharacterHpBarValue Hero_P_2 -100"}));
    EXPECT_EQ(followUps(out2), 1);
}

// With the pool at 0 the leader is a dead owner, so the OnTurnReset skill leaves the enemy at 500
// and files no routine. The same change defined for OnGameOver goes through and leaves 400. The
// event in the definition decides this, since the test raises neither event.
TEST_F(HpEffectTest, ADeadOwnersCurrentHpChangeFiresOnlyAtGameOver) {
    setEnemyHp(e2, 500, 1000);
    setTeamHp(0, 1000);
    auto s = skill("101_ls", "3", TE::OnTurnReset, Target::EnemyTeam, ET::CurrentHpChange, R"({"add":0,"percentage":100})");
    auto out = fire(true, leader, *s, {e2});
    EXPECT_EQ(e2->currentHp(), 500);
    EXPECT_EQ(out.routineCount(), 0u);
    auto atEnd = skill("101_ls", "3", TE::OnGameOver, Target::EnemyTeam, ET::CurrentHpChange, R"({"add":0,"percentage":100})");
    fire(true, leader, *atEnd, {e2});
    EXPECT_EQ(e2->currentHp(), 400);
}

TEST_F(HpEffectTest, CurrentHpChangeWithAnUnknownBaseChangesNothingAndLogs) {
    setEnemyHp(e1, 700, 1000);
    setTeamHp(300, 1000);
    // The unknown bases 3 and -1 are tried with a lowering and a raise, on both sides. On the hero
    // side the follow-up must be dropped as well, unlike in healing, where an unknown base still
    // leaves one.
    for (const char* args : {R"({"add":0,"percentage":0.5,"baseOn":3})", R"({"add":1,"percentage":0.5,"baseOn":-1})"}) {
        auto s = skill("0", "6", TE::Nil, Target::EnemyTeam, ET::CurrentHpChange, args);
        auto out = fire(false, leader, *s, {e1});
        EXPECT_EQ(e1->currentHp(), 700) << args << ": not set to 1";
        EXPECT_EQ(out.routineCount(), 0u);
        auto h = skill("0", "6", TE::Nil, Target::HeroTeam, ET::CurrentHpChange, args);
        auto outH = fire(false, leader, *h, {leader});
        EXPECT_EQ(leader->team->currentHp, 300) << args;
        EXPECT_EQ(followUps(outH), 0);
    }
    EXPECT_TRUE(logs.contains("unknown baseOn", engine::LogLevel::Error)) << logs.dump();
}

// The amount is rounded up before the healing factor and again after it: a flat 0.4 becomes 1,
// times 1.5 is 1.5, so 2 are healed. Rounding just once at the end would turn 0.6 into 1 and miss
// the expected 1002. A share of 0.1 of 1001 is 100.1 and heals 101.
TEST_F(HpEffectTest, HealingAmountsFloorsAndFactors) {
    struct Case {
        const char* name;
        const char* args;
        float healingFix;
        int32_t current, expected;
        // Whether a bar update is expected. The two cases that heal nothing must file none, not
        // one with a change of 0.
        bool filed;
    };
    // The heroes' pool: maximum 5000; the leader's realHp is 600.
    const std::vector<Case> cases = {
        {"share of maximum by default, times the factor", R"({"percentage":0.2})", 1.5f, 1000, 2500, true},
        {"flat amount rounded up", R"({"percentage":0.4,"baseOn":1})", 1.0f, 1000, 1001, true},
        {"flat amount times factor rounded up", R"({"percentage":0.4,"baseOn":1})", 1.5f, 1000, 1002, true},
        {"share of current", R"({"percentage":0.1,"baseOn":2})", 1.0f, 1001, 1102, true},
        {"share of own base hit points", R"({"percentage":0.5,"baseOn":4})", 1.0f, 1000, 1300, true},
        {"factor 0 heals nothing", R"({"percentage":0.2})", 0.0f, 1000, 1000, false},
        {"unknown base heals nothing", R"({"percentage":0.2,"baseOn":7})", 1.0f, 1000, 1000, false},
        {"capped at the maximum", R"({"percentage":1})", 1.0f, 4000, 5000, true},
    };
    for (const auto& c : cases) {
        setTeamHp(c.current, 5000);
        auto fix = std::make_shared<InGameSkillEffectData::EffectData>();
        fix->skill_healing_fix = c.healingFix;
        fix->lastForever = true;
        fix->duration = -1;
        // The list is replaced, not extended, so the factor of the previous case cannot combine
        // with this one.
        leader->skillEffectData->skillEffectDataList = {fix};
        hooks.calls.clear();
        auto s = skill("101_ls", "8", TE::OnTurnReset, Target::HeroTeam, ET::Healing, c.args);
        auto out = fire(true, leader, *s, {leader, member});
        EXPECT_EQ(leader->team->currentHp, c.expected) << c.name;
        // Searching backwards from position 0 is a prefix test, so the amount is not compared
        // here. When nothing is healed the first recorded call is the icon flash, which does not
        // match.
        const bool hpFiled = !hooks.calls.empty() && hooks.calls[0].rfind("updateCharacterHpBarValue Hero_P_1", 0) == 0;
        EXPECT_EQ(hpFiled, c.filed) << c.name;
        EXPECT_EQ(hooks.calls.back(), "doIconFlash Hero_P_1") << c.name << ": the flash happens anyway";
        EXPECT_EQ(followUps(out), 1) << c.name << ": the follow-up happens anyway";
    }
}

// The three runs build on each other: the enemy stays at 100, then gains a flat 50 twice and ends
// at 200. What differs between them is the owner: a dead enemy, the same enemy with
// isAttackBeforeDeath set, and a hero whose pool is empty.
TEST_F(HpEffectTest, HealingByADeadOwner) {
    setEnemyHp(e2, 100, 1000);
    auto s = skill("0", "8", TE::Nil, Target::EnemyTeam, ET::Healing, R"({"percentage":50,"baseOn":1})");
    setEnemyHp(e1, 0, 1000);
    fire(false, e1, *s, {e2});
    EXPECT_EQ(e2->currentHp(), 100) << "a dead enemy without its death skill heals nobody";
    e1->isAttackBeforeDeath = true;
    fire(false, e1, *s, {e2});
    EXPECT_EQ(e2->currentHp(), 150) << "a dead enemy still running its death skill heals";
    setTeamHp(0, 1000);
    fire(false, leader, *s, {e2});
    EXPECT_EQ(e2->currentHp(), 200) << "a hero owner heals anyway";
}

// Both enemies are dead and the boss comes first in the target list, so skipping it must not stop
// the effect from reaching e1. That enemy also owns the skill: a dead owner does not block a
// revival, and here it brings itself back.
TEST_F(HpEffectTest, RevivalBringsBackADeadMinionOnly) {
    setEnemyHp(e1, 0, 1000);
    setEnemyHp(e2, 0, 800);
    e2->isBoss = true;
    // These are leftovers of the first life. The revival has to empty the states, state shields
    // and stat entries and reset the last attack value, while the critical damage shield added
    // below has to survive.
    e1->stateList = {std::make_shared<State>(1)};
    e1->stateShieldList = {std::make_shared<StateShield>(State::StateType::Stun, 2, false)};
    e1->skillEffectData->skillEffectDataList = {std::make_shared<InGameSkillEffectData::EffectData>()};
    e1->lastNormalAttackValue = 321;
    auto shield = std::make_shared<DamageShield::CriticalDamageShield>();
    e1->criticalDamageShieldList = {shield};
    auto s = skill("0", "9", TE::Nil, Target::EnemyTeam, ET::Revival, "{}");
    auto out = fire(false, e1, *s, {e2, e1});
    EXPECT_EQ(e1->currentHp(), 1000);
    EXPECT_TRUE(e1->revived);
    EXPECT_TRUE(e1->stateList.empty());
    EXPECT_TRUE(e1->stateShieldList.empty());
    EXPECT_TRUE(e1->skillEffectData->skillEffectDataList.empty());
    EXPECT_EQ(e1->lastNormalAttackValue, 0);
    EXPECT_EQ(e1->criticalDamageShieldList.size(), 1u) << "damage shields stay";
    EXPECT_EQ(e2->currentHp(), 0) << "a boss stays down";
    EXPECT_FALSE(e2->revived);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"updateCharacterHpBarValue Enemy_P_1 1000"}));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"enemyRevival Enemy_P_1"}));
    ASSERT_EQ(out.routineCount(), 1u) << "one grouped routine";
    // The service call is recorded when the effect runs, but its "ran" entry appears once the
    // routine is played. The hit points checked above had therefore changed before any
    // presentation.
    playAll(out);
    EXPECT_EQ(*services.ran, (std::vector<std::string>{"ran enemyRevival Enemy_P_1"}));

    // Nobody to bring back: still the empty grouped routine, nothing changed.
    auto again = fire(false, e1, *s, {e1, e2});
    EXPECT_EQ(again.routineCount(), 1u);
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST_F(HpEffectTest, PoisonDamageChanges) {
    auto poison = [](int32_t damage) {
        auto p = std::make_shared<State>(1);
        p->stateDamage = damage;
        return p;
    };
    struct Case {
        const char* args;
        int32_t a, b;
    };
    // With baseOn 1 the change is a share of each state's own damage: 0.5 turns 100 into 150 and
    // 250 into 375. Without baseOn it is flat, and a half goes to the even number: 12.5 added to
    // 100 gives 112, and 13.5 taken from 100 gives 86. With baseOn 2 both damages stay as they
    // are.
    const std::vector<Case> cases = {
        {R"({"baseOn":1,"toxicDamageChange":0.5})", 150, 375},
        {R"({"baseOn":1,"toxicDamageChange":0.5,"add":0})", 50, 125},
        {R"({"toxicDamageChange":12.5})", 112, 262},  // halves to even
        {R"({"toxicDamageChange":13.5,"add":0})", 86, 236},
        {R"({"baseOn":2,"toxicDamageChange":0.5})", 100, 250},
    };
    for (const auto& c : cases) {
        e1->stateList = {poison(100), std::make_shared<State>(0)};
        e2->stateList = {poison(250)};
        auto s = skill("101_ls", "4", TE::OnTurnReset, Target::EnemyTeam, ET::PoisonDamageChange, c.args);
        hooks.calls.clear();
        auto out = fire(true, leader, *s, {e1, e2});
        EXPECT_EQ(e1->stateList[0]->stateDamage, c.a) << c.args;
        EXPECT_EQ(e2->stateList[0]->stateDamage, c.b) << c.args;
        // The routine and the flash are expected even for baseOn 2, where no damage changes. What
        // holds the routine back is the lack of a poisoned target, as the run after the loop
        // shows.
        EXPECT_EQ(out.routineCount(), 1u);
        EXPECT_EQ(hooks.calls, (std::vector<std::string>{"doIconFlash Hero_P_1"}));
    }
    e1->stateList.clear();
    // A state of code 3 is not Poison, so e2 counts as not poisoned although its list is not
    // empty.
    e2->stateList = {std::make_shared<State>(3)};
    auto s = skill("101_ls", "4", TE::OnTurnReset, Target::EnemyTeam, ET::PoisonDamageChange, R"({"toxicDamageChange":5})");
    auto out = fire(true, leader, *s, {e1, e2});
    EXPECT_EQ(out.routineCount(), 0u) << "no poisoned target: nothing filed";
}

TEST_F(HpEffectTest, MakeDamageValuesGoToTheRules) {
    // The four attacks add up to 1000, the base that baseOn 1 uses, so a share of 0.5 gives 500.
    // The extra parts are zeroed to keep them out of these sums.
    leader->attack_ = 100, leader->exAttack_ = 0;
    member->attack_ = 200, member->exAttack_ = 0;
    auto third = battle->hero(3, {.attack = 300}, UserHeroTeam::JobRoll::Member_2);
    auto fourth = battle->hero(1, {.attack = 400, .userHeroId = 9}, UserHeroTeam::JobRoll::Member_3);
    third->attack_ = 300, third->exAttack_ = 0;
    fourth->attack_ = 400, fourth->exAttack_ = 0;
    run->inGameHeroList = {leader, member, third, fourth};
    // The float 0.35f lies slightly below 0.35, but its product with 100 rounds to exactly 35 in
    // float arithmetic, so rounding down does not lose a point.
    leader->criticalChance_ = 0.35f;
    leader->critical_ = 70, leader->exCritical_ = 0;
    // Half of 999 is 499.5, and the expected 499 shows that damage is rounded down, whereas
    // healing and flat hit-point changes are rounded up.
    leader->lastNormalAttackValue = 999;
    setEnemyHp(e1, 5000, 9000);
    setEnemyHp(e2, 3000, 9000);
    struct Case {
        const char* name;
        const char* args;
        bool multiplier;
        std::string values;
    };
    const std::vector<Case> cases = {
        {"heroes' attack, doubled for the covered target", R"({"fixPoint":-1,"baseOn":1,"percentage":0.5,"element":-1,"ignoreDef":0})", true, "1000,500"},
        {"fixed value ignores the multiplier", R"({"fixPoint":300,"element":2,"ignoreDef":1})", true, "300,300"},
        {"owner's attack rounded down", R"({"fixPoint":-1,"baseOn":0,"percentage":0.333,"element":-1,"ignoreDef":0})", false, "33,33"},
        {"target's current hit points", R"({"fixPoint":-1,"baseOn":2,"percentage":0.1,"element":-1,"ignoreDef":0})", false, "500,300"},
        {"critical chance", R"({"fixPoint":-1,"baseOn":3,"percentage":100,"element":-1,"ignoreDef":0})", false, "35,35"},
        {"last normal attack", R"({"fixPoint":-1,"baseOn":4,"percentage":0.5,"element":-1,"ignoreDef":0})", false, "499,499"},
        {"critical", R"({"fixPoint":-1,"baseOn":5,"percentage":2,"element":-1,"ignoreDef":0})", false, "140,140"},
        {"unknown base", R"({"fixPoint":-1,"baseOn":9,"percentage":2,"element":-1,"ignoreDef":0})", false, "0,0"},
    };
    for (const auto& c : cases) {
        setEnemyHp(e1, 5000, 9000);
        setEnemyHp(e2, 3000, 9000);
        services.calls.clear();
        auto s = skill("0", "12", TE::Nil, Target::EnemyTeam, ET::MakeDamage, c.args);
        // The multiplier works per target: e1 passes the filter and its 500 becomes 1000, while e2
        // keeps 500. With a fixPoint of 300 the same multiplier changes neither value.
        if (c.multiplier) {
            s->effectMultiplier = std::make_shared<EffectMultiplier>();
            s->effectMultiplier->multiplier = 2;
            // Covers the Wood enemy at position 1 only.
            s->effectMultiplier->targetFilterList.emplace_back(TargetFilter::FilterType::Element,
                                                               json(R"({"elementList":[3]})"));
        }
        auto out = fire(false, leader, *s, {e1, e2});
        ASSERT_EQ(services.calls.size(), 1u) << c.name;
        // One call carries both targets, and the values follow the order of the names, so the
        // first belongs to e1.
        EXPECT_NE(services.calls[0].find(" Enemy_P_1,Enemy_P_2 " + c.values), std::string::npos)
            << c.name << ": " << services.calls[0];
        ASSERT_EQ(out.makeDamageDataList.size(), 1u);
        const auto& d = *out.makeDamageDataList[0];
        EXPECT_EQ(d.skill_id, 12);
        ASSERT_TRUE(d.inGameAttackData);
        EXPECT_FALSE(d.beforeAtk_skillEffectDict) << "absent, not empty";
        EXPECT_FALSE(d.afterAtk_skillEffectDict);
        EXPECT_EQ(out.routineCount(), 0u) << "nothing else is filed";
    }
    // The calls are cleared at the start of each case, so this looks at the last one, whose
    // element of -1 reaches the rules as none.
    EXPECT_NE(services.calls[0].find("side:Hero_P_1 element:none"), std::string::npos) << services.calls[0];
}

// One definition is fired at the leader by two owners. From an enemy the attacking side is the
// owner; from a fellow hero it is none, though that hero is still named first in the call.
TEST_F(HpEffectTest, MakeDamageAttackingSideAndElement) {
    setTeamHp(1000, 1000);
    auto s = skill("0", "12", TE::Nil, Target::HeroTeam, ET::MakeDamage, R"({"fixPoint":50,"element":3,"ignoreDef":1})");
    fire(false, e1, *s, {leader});
    fire(false, member, *s, {leader});
    ASSERT_EQ(services.calls.size(), 2u);
    EXPECT_EQ(services.calls[0], "calculateActiveSkillDamage Enemy_P_1 Hero_P_1 50 ignoreDefense side:Enemy_P_1 element:3");
    EXPECT_EQ(services.calls[1], "calculateActiveSkillDamage Hero_P_2 Hero_P_1 50 ignoreDefense side:none element:3")
        << "a hit on the owner's own side has no attacking side";
}

TEST_F(HpEffectTest, MalformedDefinitionsLogAndChangeNothing) {
    setEnemyHp(e1, 500, 1000);
    setTeamHp(500, 1000);
    struct Case {
        ET type;
        Target side;
        const char* args;
    };
    // In order: a missing percentage twice, a missing baseOn that a fixPoint of -1 makes
    // necessary, a missing ignoreDef, and a percentage of the wrong type.
    const std::vector<Case> cases = {
        {ET::CurrentHpChange, Target::EnemyTeam, R"({"add":0})"},
        {ET::Healing, Target::HeroTeam, R"({"baseOn":1})"},
        {ET::MakeDamage, Target::EnemyTeam, R"({"fixPoint":-1,"percentage":1,"element":-1,"ignoreDef":0})"},
        {ET::MakeDamage, Target::EnemyTeam, R"({"fixPoint":10,"element":-1})"},
        {ET::CurrentHpChange, Target::EnemyTeam, R"({"percentage":"lots"})"},
    };
    for (const auto& c : cases) {
        logs.clear();
        auto s = skill("0", "13", TE::Nil, c.side, c.type, c.args);
        e1->enemySkillPoolList.reset();
        SkillEffectOutput out;
        // The dispatcher is called here instead of the fixture's shortcut, because its own answer
        // is under test: false, an untouched output and an error that names the skill.
        const bool fired = sys->checkIfSkillTrigger(false, *s, leader, nullptr, nullptr, run, nullptr, &hooks, nullptr, out);
        EXPECT_FALSE(fired) << c.args;
        EXPECT_FALSE(out.hasAnything()) << c.args;
        EXPECT_TRUE(out.derivativeTriggerData.empty());
        EXPECT_TRUE(logs.contains("u:0_id:13", engine::LogLevel::Error)) << c.args << logs.dump();
    }
    EXPECT_EQ(e1->currentHp(), 500);
    EXPECT_EQ(leader->team->currentHp, 500);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(HpEffectTest, HeroSideHealsFollowUpOnceInTheSamePass) {
    setTeamHp(1000, 5000);
    // The heal fires, its follow-up runs the second skill, whose own follow-up finds both
    // already fired in this output and stops.
    leader->leaderSkillDataList = {
        skill("101_ls", "1", TE::OnInputDone, Target::HeroTeam, ET::Healing, R"({"percentage":0.1})"),
        skill("101_ls", "2", TE::OnHeroTeamHpChanged, Target::HeroTeam, ET::CurrentHpChange,
              R"({"add":1,"percentage":100})")};
    SkillEffectOutput out;
    sys->checkIfPassiveSkillTrigger(TE::OnInputDone, run, nullptr, nullptr, nullptr, &hooks, out);
    // The heal gives 0.1 of the maximum 5000, which is 500, and the follow-up skill adds a flat
    // 100, so the pool ends at 1600. A repeated run of either skill would show as a larger sum.
    EXPECT_EQ(leader->team->currentHp, 1000 + 500 + 100);
    EXPECT_EQ(out.successTriggeredSkillSignatureList(),
              (std::vector<std::string>{"u:101_ls_id:1", "u:101_ls_id:2"}));
    EXPECT_EQ(leader->passiveSkillUsageCount, 2);
}

TEST_F(HpEffectTest, MakeDamageThroughTheBattleRules) {
    auto* game = engine::GameObject::create("GameController")->addComponent<GameController>();
    game->inGameData = run;
    game->setSkillSystem(sys);
    // With a GameController behind the skill system the hit points really fall, whereas the damage
    // tests above look at the recorded request.
    sys->init(game);
    setEnemyHp(e1, 5000, 5000);
    setEnemyHp(e2, 5000, 5000);
    auto s = skill("0", "14", TE::Nil, Target::EnemyTeam, ET::MakeDamage, R"({"fixPoint":200,"element":-1,"ignoreDef":1})");
    auto out = fire(false, leader, *s, {e1, e2});
    ASSERT_EQ(out.makeDamageDataList.size(), 1u);
    const auto& d = *out.makeDamageDataList[0];
    EXPECT_EQ(d.skill_id, 14);
    ASSERT_TRUE(d.inGameAttackData && d.inGameAttackData->attackDetailDict);
    EXPECT_EQ(d.inGameAttackData->attackType, InGameAttackData::AttackType::Skill);
    for (const auto& e : {e1, e2}) {
        auto hit = d.inGameAttackData->attackDetailDict->find(e);
        ASSERT_NE(hit, d.inGameAttackData->attackDetailDict->end());
        EXPECT_GT(hit->second->attackValue, 0);
        // The loss is compared with the value in the attack detail and not with the 200 of the
        // definition, so the test holds for any positive value that the rules produce.
        EXPECT_EQ(e->currentHp(), 5000 - hit->second->attackValue) << "the hit points fall at once";
    }
    EXPECT_FALSE(d.beforeAtk_skillEffectDict) << "no skill around the hit: absent, not empty";
    EXPECT_FALSE(d.afterAtk_skillEffectDict);
    EXPECT_EQ(out.routineCount(), 0u);
}

}  // namespace
