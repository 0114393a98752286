// Every condition kind against one battle moment: bounds inclusive both ways, "moreThan"
// 1 as at least, absent facts answer false, and the kept quirks.
#include "battle/skills/SkillCondition.h"

#include <functional>

#include "SkillEngineKit_test.h"
#include "battle/InGameAttackData.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/SkillArgs.h"
#include "board/ComboBlock.h"

namespace {

using namespace skilltest;
using CT = Condition::ConditionType;

// The members are public because the change functions of the table are plain lambdas outside the
// class and have to reach ctx, the characters and the hooks.
class SkillConditionTest : public SkillEngineTest {
public:
    ISkillCondition_DataRequred ctx;
    std::shared_ptr<ComboBlockList> blocks = std::make_shared<ComboBlockList>();
    std::shared_ptr<InGameAttackData> attack;
    std::shared_ptr<CompleteEnemySkillData> entry = std::make_shared<CompleteEnemySkillData>();

    // The base builds the world first, because moment() writes into the characters it finds there.
    void SetUp() override {
        SkillEngineTest::SetUp();
        moment();
    }
    // Sets every value the table's rows are computed from. The states are appended, not replaced,
    // so a second call on the same characters would leave them with two of each; the table
    // therefore rebuilds the world before each call.
    void moment() {
        hooks.fullStrike = false;
        blocks = std::make_shared<ComboBlockList>();
        entry = std::make_shared<CompleteEnemySkillData>();
        leader->team->maxHp = 1000;
        // 500 of 1000 is a ratio of exactly 0.5, so the rows with percentage 0.5 pass in both
        // directions. The row with moreThan 2 shows that only 1 means at least: 0.5 is not at most
        // 0.49, whereas at least 0.49 would have passed.
        leader->team->currentHp = 500;
        leader->attack_ = 100;
        leader->exAttack_ = 0;
        leader->critical_ = 40;
        leader->exCritical_ = 0;
        // 0.25 has an exact binary form, so a row with an equal bound is decided by the comparison
        // and not by rounding.
        leader->criticalChance_ = 0.25f;
        leader->race = 7;
        // Differs from the leader's 100 so that the row with checkTriggeringCharacter can tell the
        // two apart: at most 80 holds for e1 and would fail for the leader.
        e1->attack_ = 80;
        e1->exAttack_ = 0;
        e1->race = 9;
        e1->actionCount = 5;
        // The three blocks hold 5 + 3 + 4 = 12 dice, so diceCount 12 passes and 13 fails. Two of
        // them, a and c, have at least 4 dice, so for blockSize 4 a blockCount of 2 passes and 3
        // fails.
        ComboBlock a;  // 5 fire dice of one element
        a.blockSize = 5;
        a.type = Element::Type::Fire;
        a.countOfOneElementDice = 5;
        ComboBlock b;  // 3 water dice of one element
        b.blockSize = 3;
        b.type = Element::Type::Water;
        b.countOfOneElementDice = 3;
        // The mixed block separates the element rules. Without a constraint, a and c give two fire
        // blocks. With constraintDiceElementCount 1 only a is left, so blockCount 2 fails; the
        // dice count is then 5, and diceCount 6 fails although 5 + 1 one-element dice would have
        // reached it. Its 3 two-element dice are what the diceElementCount 2 row counts.
        ComboBlock c;  // 4 fire dice: 1 of one element, 3 of two
        c.blockSize = 4;
        c.type = Element::Type::Fire;
        c.countOfOneElementDice = 1;
        c.countOfTwoElementDice = 3;
        *blocks = {a, b, c};
        // The hit of 300 goes from e1 to the leader. AttackDamage therefore passes with the leader
        // as owner at value 300 and fails at most 299; with e1 as owner it fails even at value 0,
        // because the owner was not the one hit.
        attack = InGameAttackData::createNormalAttackData(e1, leader, 300, false, true, false, false);
        // Count 2 passes and 3 fails, which pins the comparison as at least.
        run->lastTimeCriticalHeroCount = 2;
        // Triggered asks for fewer firings than its count: 1 is below 2, so count 2 passes, and
        // count 1 fails because equal is not below.
        entry->totalTriggered = 1;
        // Together with e1's actionCount of 5 this gives a distance of 3, and Untriggered wants
        // strictly more than its count: 2 passes and 3 fails. With a hero as owner even count -10
        // fails.
        entry->lastTriggeredTurn = 2;
        auto poison = std::make_shared<State>();
        poison->stateType = State::StateType::Poison;
        poison->duration = 2;
        leader->stateList.push_back(poison);
        auto oldStun = std::make_shared<State>();  // expired: counts for AttackFrom, not for State
        oldStun->stateType = State::StateType::Stun;
        oldStun->duration = 0;
        e1->stateList.push_back(oldStun);
        // Built last, since it copies the pointers: blocks, entry and attack were replaced above,
        // and a ctx made earlier would still refer to the old objects.
        ctx = ISkillCondition_DataRequred(leader, e1, blocks, &hooks, run, attack,
                                          std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{3}), entry);
    }
    // Makes the condition through the factory for every call, so each row also covers the choice
    // of class. The temporary lives until the end of the full expression, long enough for the
    // check to run; an exception from a bad argument passes through to the caller.
    bool check(CT type, const std::string& args) {
        return SkillConditionBase::getISkillCondition(Condition(type, json(args)), &ctx)->checkIfConditionIsSatisfied();
    }
};

// One row of the table: a kind, its args as JSON text, and the answer expected after the optional
// change.
struct Case {
    const char* name;
    CT type;
    const char* args;
    bool expected;
    // Runs after moment(), so it may replace any fact in ctx or alter a character. An empty
    // function leaves the moment as it stands.
    std::function<void(SkillConditionTest&)> change;  // optional change of the moment
};

// Rows do not depend on one another, because each starts from a newly built world; a new row can
// go anywhere in the table.
TEST_F(SkillConditionTest, EveryKindAgainstTheMoment) {
    // The next five changes each remove one fact from ctx while the args stay usable, so a false
    // answer comes from the missing fact. An unset character is not always fatal: Atk with
    // checkTriggeringCharacter and no trigger falls back to the owner.
    auto noOwner = [](SkillConditionTest& t) { t.ctx.skillOwningCharacter = nullptr; };
    auto noTrigger = [](SkillConditionTest& t) { t.ctx.skillTriggeringCharacter = nullptr; };
    auto noBlocks = [](SkillConditionTest& t) { t.ctx.comboBlockList = nullptr; };
    auto noAttack = [](SkillConditionTest& t) { t.ctx.inGameAttackData = nullptr; };
    auto noEntry = [](SkillConditionTest& t) { t.ctx.completeEnemySkillData = nullptr; };
    // Makes e1 both owner and trigger, for the kinds whose answer depends on the owner being a
    // hero or an enemy.
    auto enemyOwner = [](SkillConditionTest& t) { t.ctx.skillOwningCharacter = t.e1; };
    // The team is down with 300 of 1000 left before death, a ratio of 0.3: at most 0.3 passes and
    // at least 0.31 fails. Both fields are needed, since HpBeforeDeath answers false for a team
    // that is still alive, even at percentage 0.
    auto heroDown = [](SkillConditionTest& t) {
        t.leader->team->currentHp = 0;
        t.leader->team->beforeDieHp = 300;
    };
    // Also makes e1 the owner, because CountDownModX answers false for a hero. The rows fit a test
    // on the count less one: with modValue 3 the counts 1 and 4 leave 0 and 3, which pass, and 3
    // leaves 2, which fails. Count 0, before any action, passes too.
    auto acted = [](int n) { return [n](SkillConditionTest& t) { t.e1->actionCount = n; t.ctx.skillOwningCharacter = t.e1; }; };
    // TeamMateCount rows rest on two heroes and two enemies. Leaving the owner out brings the
    // heroes to 1, so count 2 fails; a dead enemy is not counted, so one death makes an equal
    // count of 1 pass. A compareBy outside the known directions fails even against count 0. For
    // TeamMate the id list outranks the element list, so an absent id fails although a hero of the
    // listed element might be there, and with no list at all the answer is false even when
    // checkSameTeam is 0.
    const std::vector<Case> cases = {
        {"None passes", CT::None, "null", true, noOwner},
        {"unknown kind passes", static_cast<CT>(99), "{}", true, nullptr},
        {"Hp at least, equal", CT::Hp, R"({"moreThan":1,"percentage":0.5})", true, nullptr},
        {"Hp at most, equal", CT::Hp, R"({"moreThan":0,"percentage":0.5})", true, nullptr},
        {"Hp at least, above", CT::Hp, R"({"moreThan":1,"percentage":0.51})", false, nullptr},
        {"Hp moreThan 2 is at most", CT::Hp, R"({"moreThan":2,"percentage":0.49})", false, nullptr},
        {"Hp without owner", CT::Hp, R"({"moreThan":0,"percentage":1})", false, noOwner},
        {"Atk at least equal", CT::Atk, R"({"moreThan":1,"value":100})", true, nullptr},
        {"Atk at most equal", CT::Atk, R"({"moreThan":0,"value":100})", true, nullptr},
        {"Atk at least above", CT::Atk, R"({"moreThan":1,"value":101})", false, nullptr},
        {"Atk of the trigger", CT::Atk, R"({"moreThan":0,"value":80,"checkTriggeringCharacter":1})", true, nullptr},
        {"Atk trigger flag without trigger: owner", CT::Atk,
         R"({"moreThan":1,"value":100,"checkTriggeringCharacter":1})", true, noTrigger},
        {"Critical equal", CT::Critical, R"({"moreThan":1,"value":40})", true, nullptr},
        {"CriticalChance at most", CT::CriticalChance, R"({"moreThan":0,"value":0.2})", false, nullptr},
        {"CriticalChance at least", CT::CriticalChance, R"({"moreThan":1,"value":0.25})", true, nullptr},
        {"HpBeforeDeath alive", CT::HpBeforeDeath, R"({"moreThan":1,"percentage":0})", false, nullptr},
        {"HpBeforeDeath down, equal", CT::HpBeforeDeath, R"({"moreThan":0,"percentage":0.3})", true, heroDown},
        {"HpBeforeDeath down, above", CT::HpBeforeDeath, R"({"moreThan":1,"percentage":0.31})", false, heroDown},
        {"HpBeforeDeath enemy owner", CT::HpBeforeDeath, R"({"moreThan":0,"percentage":1})", false,
         [](SkillConditionTest& t) { t.e1->setCurrentHp(0); t.ctx.skillOwningCharacter = t.e1; }},
        {"BlockCleared size and count", CT::BlockCleared, R"({"blockSize":4,"blockCount":2})", true, nullptr},
        {"BlockCleared too few", CT::BlockCleared, R"({"blockSize":4,"blockCount":3})", false, nullptr},
        {"BlockCleared element", CT::BlockCleared, R"({"blockSize":3,"blockCount":2,"blockDiceElement":1})", true, nullptr},
        {"BlockCleared one-element only", CT::BlockCleared,
         R"({"blockSize":3,"blockCount":2,"blockDiceElement":1,"constraintDiceElementCount":1})", false, nullptr},
        {"BlockCleared no blocks", CT::BlockCleared, R"({"blockSize":0,"blockCount":0})", false, noBlocks},
        {"DiceCleared all sizes equal", CT::DiceCleared, R"({"diceCount":12})", true, nullptr},
        {"DiceCleared all sizes above", CT::DiceCleared, R"({"diceCount":13})", false, nullptr},
        {"DiceCleared element", CT::DiceCleared, R"({"diceCount":3,"diceElement":2})", true, nullptr},
        {"DiceCleared element and constraint", CT::DiceCleared,
         R"({"diceCount":6,"diceElement":1,"constraintDiceElementCount":1})", false, nullptr},
        {"DiceCleared two-element dice", CT::DiceCleared, R"({"diceCount":3,"diceElementCount":2})", true, nullptr},
        {"DiceCleared nothing counted with 0", CT::DiceCleared, R"({"diceCount":0,"diceElement":5})", false, nullptr},
        {"IsFullStrike asks the hooks", CT::IsFullStrike, "{}", true, [](SkillConditionTest& t) { t.hooks.fullStrike = true; }},
        {"IsFullStrike no", CT::IsFullStrike, "{}", false, nullptr},
        {"IsFullStrike no blocks", CT::IsFullStrike, "{}", false,
         [](SkillConditionTest& t) { t.hooks.fullStrike = true; t.ctx.comboBlockList = nullptr; }},
        {"AttackerCriticalCount equal", CT::AttackerCriticalCount, R"({"count":2})", true, nullptr},
        {"AttackerCriticalCount above", CT::AttackerCriticalCount, R"({"count":3})", false, nullptr},
        {"AttackType critical, value 0 still tests", CT::AttackType, R"({"checkCriticalAtk":0})", true, nullptr},
        {"AttackType both keys: only critical", CT::AttackType, R"({"checkCriticalAtk":1,"checkPoisonAtk":1})", false,
         [](SkillConditionTest& t) { t.ctx.inGameAttackData = InGameAttackData::createStateAttackData(t.leader, 5, false, false); t.ctx.inGameAttackData->stateType = State::StateType::Poison; }},
        {"AttackType poison", CT::AttackType, R"({"checkPoisonAtk":1})", true,
         [](SkillConditionTest& t) { t.ctx.inGameAttackData = InGameAttackData::createStateAttackData(t.leader, 5, false, false); t.ctx.inGameAttackData->stateType = State::StateType::Poison; }},
        {"AttackType no key", CT::AttackType, "{}", true, nullptr},
        {"AttackType no attack", CT::AttackType, "{}", false, noAttack},
        {"AttackFrom self", CT::AttackFrom, R"({"self":1})", true, [](SkillConditionTest& t) { t.ctx.skillTriggeringCharacter = t.leader; }},
        {"AttackFrom self, other trigger", CT::AttackFrom, R"({"self":1,"elementList":[3]})", false, nullptr},
        {"AttackFrom self 0, no list", CT::AttackFrom, R"({"self":0})", false, nullptr},
        {"AttackFrom element", CT::AttackFrom, R"({"self":0,"elementList":[1,3]})", true, nullptr},
        {"AttackFrom expired state counts", CT::AttackFrom, R"({"stateList":[3]})", true, nullptr},
        {"AttackFrom hero ids skip an enemy", CT::AttackFrom, R"({"heroIdList":[2001,1]})", false, nullptr},
        {"AttackFrom race", CT::AttackFrom, R"({"elementList":[2],"raceList":[9]})", true, nullptr},
        {"AttackFrom no trigger", CT::AttackFrom, R"({"elementList":[3]})", false, noTrigger},
        {"AttackDamage equal", CT::AttackDamage, R"({"value":300})", true, nullptr},
        {"AttackDamage at most below", CT::AttackDamage, R"({"moreThan":0,"value":299})", false, nullptr},
        {"AttackDamage owner not hit", CT::AttackDamage, R"({"value":0})", false, enemyOwner},
        {"TeamMateCount heroes", CT::TeamMateCount, R"({"count":2})", true, nullptr},
        {"TeamMateCount equal", CT::TeamMateCount, R"({"count":2,"compareBy":0})", true, nullptr},
        {"TeamMateCount compareBy 2", CT::TeamMateCount, R"({"count":0,"compareBy":2})", false, nullptr},
        {"TeamMateCount includeSelf 0", CT::TeamMateCount, R"({"count":2,"includeSelf":0})", false, nullptr},
        {"TeamMateCount enemies at most", CT::TeamMateCount, R"({"count":1,"targetTeam":1,"compareBy":-1})", false, nullptr},
        {"TeamMateCount enemies, one dead", CT::TeamMateCount, R"({"count":1,"targetTeam":1,"compareBy":0})", true,
         [](SkillConditionTest& t) { t.e2->setCurrentHp(0); }},
        {"TeamMate id present", CT::TeamMate, R"({"checkSameTeam":1,"characterIdList":[2]})", true, nullptr},
        {"TeamMate id present, want none", CT::TeamMate, R"({"checkSameTeam":0,"characterIdList":[2]})", false, nullptr},
        {"TeamMate id list rules over elements", CT::TeamMate, R"({"checkSameTeam":1,"characterIdList":[9],"elementList":[1]})", false, nullptr},
        {"TeamMate no thunder", CT::TeamMate, R"({"checkSameTeam":0,"elementList":[4]})", true, nullptr},
        {"TeamMate no list", CT::TeamMate, R"({"checkSameTeam":0})", false, nullptr},
        {"TeamMate enemy ids", CT::TeamMate, R"({"checkSameTeam":1,"targetTeam":1,"characterIdList":[2002]})", true, nullptr},
        {"State poisoned", CT::State, R"({"state":1})", true, nullptr},
        {"State not in", CT::State, R"({"state":1,"checkIsInState":0})", false, nullptr},
        {"State expired is not held", CT::State, R"({"state":3,"checkTriggeringCharacter":1})", false, nullptr},
        {"State no owner", CT::State, R"({"state":1})", false, noOwner},
        {"LeaderCriticalChance equal", CT::StartGame_LeaderCriticalChance, R"({"checkPercentage":0.25,"moreThan":1})", true, nullptr},
        {"LeaderCriticalChance ignores entries", CT::StartGame_LeaderCriticalChance, R"({"checkPercentage":0.25,"moreThan":0})", true,
         [](SkillConditionTest& t) { auto e = std::make_shared<InGameSkillEffectData::EffectData>(); e->criticalChance_fix = 0.5f; t.leader->skillEffectData->skillEffectDataList.push_back(e); }},
        {"TargetEffectTriggered fired", CT::TargetEffectTriggered, R"({"idEqual":"3"})", true, nullptr},
        {"TargetEffectTriggered number", CT::TargetEffectTriggered, R"({"idEqual":3})", true, nullptr},
        {"TargetEffectTriggered other id", CT::TargetEffectTriggered, R"({"idEqual":"4"})", false, nullptr},
        {"TargetEffectTriggered empty text", CT::TargetEffectTriggered, R"({"idEqual":""})", false, nullptr},
        {"Triggered below", CT::Triggered, R"({"count":2})", true, nullptr},
        {"Triggered equal is not below", CT::Triggered, R"({"count":1})", false, nullptr},
        {"Triggered no entry", CT::Triggered, R"({"count":5})", false, noEntry},
        {"Untriggered above", CT::Untriggered, R"({"count":2})", true, enemyOwner},
        {"Untriggered equal", CT::Untriggered, R"({"count":3})", false, enemyOwner},
        {"Untriggered hero owner", CT::Untriggered, R"({"count":-10})", false, nullptr},
        {"CountDownModX before acting", CT::CountDownModX, R"({"modValue":3})", true, acted(0)},
        {"CountDownModX first action", CT::CountDownModX, R"({"modValue":3})", true, acted(1)},
        {"CountDownModX third action", CT::CountDownModX, R"({"modValue":3})", false, acted(3)},
        {"CountDownModX fourth action", CT::CountDownModX, R"({"modValue":3})", true, acted(4)},
        {"CountDownModX negative acts as absolute", CT::CountDownModX, R"({"modValue":-3})", true, acted(4)},
        {"CountDownModX negative, no multiple", CT::CountDownModX, R"({"modValue":-3})", false, acted(3)},
        {"CountDownModX zero answers false", CT::CountDownModX, R"({"modValue":0})", false, acted(1)},
        {"CountDownModX hero owner", CT::CountDownModX, R"({"modValue":1})", false, nullptr},
    };
    // The order inside the loop matters: buildWorld gives new characters, moment() fills them, and
    // the change comes last so that nothing overwrites it.
    for (const auto& c : cases) {
        buildWorld();
        moment();
        if (c.change) c.change(*this);
        // EXPECT keeps the loop going after a wrong answer, so one run reports all failing rows,
        // each by its name.
        EXPECT_EQ(check(c.type, c.args), c.expected) << c.name;
    }
}

// Covers the factory alone: which class it picks, without asking for an answer.
TEST_F(SkillConditionTest, EveryKindHasItsClass) {
    // All twenty codes make an object; the three stat kinds share one class.
    for (int code = 0; code <= 20; ++code) {
        // The empty args would not satisfy many of these kinds, but making an object does not read
        // them, so every code can be built with the same text.
        auto obj = SkillConditionBase::getISkillCondition(Condition(static_cast<CT>(code), json("{}")), &ctx);
        ASSERT_NE(obj, nullptr) << code;
    }
    // Only the dynamic type is tested, which is why null args do no harm here. The pointer from
    // get() is compared within the same expression, while the temporary owner is still alive.
    EXPECT_NE(dynamic_cast<Stat_Condition*>(SkillConditionBase::getISkillCondition(Condition(CT::Critical, nullptr), &ctx).get()), nullptr);
    EXPECT_NE(dynamic_cast<CountDownModX_Condition*>(SkillConditionBase::getISkillCondition(Condition(CT::CountDownModX, nullptr), &ctx).get()), nullptr);
    // The kind is called Triggered and its class TriggeredCount_Condition, so the pairing cannot
    // be read off the names.
    EXPECT_NE(dynamic_cast<TriggeredCount_Condition*>(SkillConditionBase::getISkillCondition(Condition(CT::Triggered, nullptr), &ctx).get()), nullptr);
}

// The facts stay complete here, because an absent fact answers false and could hide the exception
// the test waits for.
TEST_F(SkillConditionTest, AMissingOrBadArgumentRaises) {
    // The percentage is missing; moreThan alone is not enough, and no default is put in its place.
    EXPECT_THROW(check(CT::Hp, R"({"moreThan":1})"), std::exception);
    EXPECT_THROW(check(CT::Atk, R"({"moreThan":1,"value":"lots"})"), std::exception);
    // A single number is not taken as a list of one.
    EXPECT_THROW(check(CT::AttackFrom, R"({"elementList":3})"), std::exception);
    // With null args the required count is missing as well. The record is built directly because
    // check() would need a JSON text.
    EXPECT_THROW(SkillConditionBase::getISkillCondition(Condition(CT::Triggered, nullptr), &ctx)->checkIfConditionIsSatisfied(),
                 std::exception);
}

}  // namespace

namespace {

TEST(SkillArgsTest, ValuesConvertThroughTheirTextForm) {
    // One object holds a sample of each form, so every line below differs from the others only in
    // the key it reads.
    auto a = skilltest::json(R"({"i":7,"d":3.0,"f":3.5,"s":"12","big":4294967296,"neg":-5,"b":true,"list":[1,"2",3.0],"n":null})");
    // Borrowed from a, which has to stay in scope for as long as v is used.
    const Value* v = a.get();
    EXPECT_EQ(skill_args::toInt(v, "i"), 7);
    // 3.0 has no fraction and reads as 3, while 3.5 below is refused instead of being cut to 3.
    EXPECT_EQ(skill_args::toInt(v, "d"), 3);
    EXPECT_EQ(skill_args::toInt(v, "s"), 12);
    EXPECT_EQ(skill_args::toInt(v, "neg"), -5);
    EXPECT_THROW(skill_args::toInt(v, "f"), std::exception);
    // 4294967296 is 2 to the power 32, above the int32_t maximum of 2147483647. Plain narrowing
    // would give 0, so the conversion has to check the range.
    EXPECT_THROW(skill_args::toInt(v, "big"), std::exception);
    // A truth value is not read as 1.
    EXPECT_THROW(skill_args::toInt(v, "b"), std::exception);
    // A key that is present but holds null raises just like the absent key on the next line.
    EXPECT_THROW(skill_args::toInt(v, "n"), std::exception);
    EXPECT_THROW(skill_args::toInt(v, "missing"), std::exception);
    EXPECT_EQ(skill_args::toFloat(v, "f"), 3.5f);
    EXPECT_EQ(skill_args::toFloat(v, "i"), 7.0f);
    // Each element is converted by itself, so a number, a numeric text and a whole float can stand
    // in one list.
    EXPECT_EQ(skill_args::intList(v, "list"), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_THROW(skill_args::intList(v, "i"), std::exception);
    // The default stands in for an absent key, and on the next line for absent args as a whole, so
    // callers need no null test of their own.
    EXPECT_EQ(skill_args::intOr(v, "missing", -1), -1);
    EXPECT_EQ(skill_args::intOr(nullptr, "i", 4), 4);
}

}  // namespace
