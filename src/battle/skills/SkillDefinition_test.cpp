/*
 * Feeds JSON texts to the three readers of skill definitions and compares the records that come
 * out. Leader and active definitions go through tryRead, which answers with an empty pointer and
 * logs an error when a definition does not read; the single enemy definition goes through
 * createFrom, which throws. Later tests turn the definitions into InGame_SkillData instances and
 * check their ids, owners, signatures and firing chances.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "battle/skills/ActiveSkillData.h"
#include "battle/skills/InGame_SkillData.h"
#include "battle/skills/LeaderSkillData.h"
#include "foundation/QB_Setting.h"

namespace {

using ET = Effect::EffectType;
using CT = Condition::ConditionType;
using FT = TargetFilter::FilterType;

class SkillDefinitionTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    static Value json(const char* text) { return Value::parse(text); }
    // The last argument is the definition's position, which turns up only in the error message.
    std::shared_ptr<LeaderSkillData> leader(const char* text, int owner = 1234) {
        return LeaderSkillData::tryRead(owner, json(text), 1);
    }
    std::shared_ptr<ActiveSkillData> active(const char* text) { return ActiveSkillData::tryRead(77, json(text), 1); }
    // Never compared with null in these tests, because a definition that does not read throws
    // here.
    std::shared_ptr<InGame_SkillData> enemy(const char* text) { return InGame_SkillData::createFrom(json(text)); }
};

TEST_F(SkillDefinitionTest, EffectKeysAreReadByTheDialectsRules) {
    // One text serves both dialects, so the difference in the results comes from the reader alone:
    // Healing for the leader, AtkChange for the enemy.
    const char* both = R"({"triggerEvent":"OnGameStart","target":"HeroTeam",
                          "effect":{"AtkChange":{"add":1},"Healing":{"baseOn":2}}})";
    auto l = leader(both);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->effect->type, ET::Healing);  // the last effect key written decides
    EXPECT_EQ((*l->effect->args)["baseOn"], 2);
    auto e = enemy(both);
    EXPECT_EQ(e->effect->type, ET::AtkChange);  // only the first key counts
    EXPECT_EQ((*e->effect->args)["add"], 1);

    // The leader column holds for active skills too, as both follow the same effect rule.
    struct Case {
        const char* effect;
        ET leaderType;
        ET enemyType;
    } cases[] = {
        {R"({"PlayerActiveSkillSeal":{"duration":2}})", ET::None, ET::ActiveSkillSeal},
        {R"({"PlayerActiveSkillCDChange":{"fixPoint":1}})", ET::None, ET::ActiveSkillCDChange},
        {R"({"ActiveSkillSeal":{"duration":2}})", ET::ActiveSkillSeal, ET::ActiveSkillSeal},
        {R"({"Nothing":{},"StateIn":{"state":3}})", ET::StateIn, ET::None},
        {R"({})", ET::None, ET::None},
        {R"({"stateIn":{}})", ET::None, ET::None},  // names match letter case included
    };
    // The first two rows use names that only the enemy dialect maps to a type; the leader skips
    // them as unknown and ends with None. In the row with "Nothing" the leader goes on to StateIn,
    // while the enemy stops at the first key and gets None.
    for (const auto& c : cases) {
        std::string def = std::string(R"({"triggerEvent":"OnGameStart","target":"EnemyTeam","effect":)") + c.effect + "}";
        SCOPED_TRACE(def);
        auto ld = leader(def.c_str());
        // ASSERT, because the next line dereferences the pointer and a dropped definition would
        // leave it empty.
        ASSERT_TRUE(ld);
        EXPECT_EQ(ld->effect->type, c.leaderType);
        auto ad = active(def.c_str());
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->effect->type, c.leaderType);
        EXPECT_EQ(enemy(def.c_str())->effect->type, c.enemyType);
    }
}

TEST_F(SkillDefinitionTest, TargetIgnoresCaseAndTriggerEventDoesNot) {
    // Both names are in lower case, so the two matching rules show side by side: the target is
    // found, and the trigger becomes Nil without failing the definition.
    const char* def = R"({"triggerEvent":"ongamestart","target":"enemyteam","effect":{}})";
    auto l = leader(def);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->target, Target::EnemyTeam);
    EXPECT_EQ(l->triggerEvent, TriggerEvent::Nil);
    EXPECT_EQ(active(def)->target, Target::EnemyTeam);
    auto e = enemy(def);
    EXPECT_EQ(e->target, Target::EnemyTeam);
    EXPECT_EQ(e->triggerEvent, TriggerEvent::Nil);
    EXPECT_EQ(enemy(R"({"triggerEvent":"OnEnemyNormal","target":"GAMEBOARD","effect":{}})")->triggerEvent,
              TriggerEvent::OnEnemyNormal);
    // Ignoring letter case does not mean matching parts of a name, and an unknown side throws
    // where an unknown trigger does not.
    EXPECT_THROW(enemy(R"({"target":"Board","effect":{}})"), std::exception);
}

TEST_F(SkillDefinitionTest, ConditionFormsAAndB) {
    auto l = leader(R"({"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{},
        "conditionList":[{"State":{"state":1},"Hp":{"moreThan":1}},{"Unknown":{}},{"Atk":5}]})");
    ASSERT_TRUE(l);
    // Three elements go in and two conditions come out, so an index into this list need not be an
    // index into the definition's array.
    ASSERT_EQ(l->conditionList->size(), 2u);  // the element naming no type is dropped
    EXPECT_EQ((*l->conditionList)[0].type, CT::Hp);  // Hp comes before State in value order
    EXPECT_EQ((*(*l->conditionList)[0].args)["moreThan"], 1);
    EXPECT_EQ((*l->conditionList)[1].type, CT::Atk);
    EXPECT_FALSE((*l->conditionList)[1].args);  // a number gives no args

    auto e = enemy(R"({"target":"HeroTeam","effect":{},
        "conditionList":[{"condition":{"State":{"state":1},"Hp":{}}},{"condition":{"Unknown":{}}},{"condition":{}}]})");
    // The enemy form keeps one condition per element, unknown and empty ones included.
    ASSERT_EQ(e->conditionList->size(), 3u);
    EXPECT_EQ((*e->conditionList)[0].type, CT::State);  // the first key written
    EXPECT_EQ((*e->conditionList)[1].type, CT::None);
    // Both None entries look alike by type but differ here: an unknown name with {} has an args
    // object, and the empty condition has none.
    EXPECT_TRUE((*e->conditionList)[1].args);
    EXPECT_EQ((*e->conditionList)[2].type, CT::None);
    EXPECT_FALSE((*e->conditionList)[2].args);
}

TEST_F(SkillDefinitionTest, FiltersAndMultiplier) {
    auto l = leader(R"({"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{"AtkChange":{}},
        "targetFilterList":{"Element":{"element":1},"Nope":{},"Single_Self":[]},
        "effectMultiplier":{"multiplier":"1.5","targetFilterList":{"Race":{"race":2}}}})");
    ASSERT_TRUE(l);
    // No key is lost, not even the unknown one in the middle, so the order of the filters is the
    // order of the keys.
    ASSERT_EQ(l->targetFilterList->size(), 3u);
    EXPECT_EQ((*l->targetFilterList)[0].type, FT::Element);
    EXPECT_EQ((*l->targetFilterList)[1].type, FT::None);  // a key of no type stays as None
    EXPECT_EQ((*l->targetFilterList)[2].type, FT::Single_Self);
    // An array is not an object, so the filter keeps its type and gets no args.
    EXPECT_FALSE((*l->targetFilterList)[2].args);
    ASSERT_TRUE(l->effectMultiplier);
    EXPECT_FLOAT_EQ(l->effectMultiplier->multiplier, 1.5f);  // a numeric text serves
    ASSERT_EQ(l->effectMultiplier->targetFilterList.size(), 1u);
    EXPECT_EQ(l->effectMultiplier->targetFilterList[0].type, FT::Race);

    // An empty "targetFilterList" gives a list without entries, not a null pointer, while the
    // missing "effectMultiplier" does leave its pointer empty.
    auto empty = leader(R"({"triggerEvent":"OnTurnReset","target":"HeroTeam","effect":{},"targetFilterList":{}})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->targetFilterList->empty());
    EXPECT_FALSE(empty->effectMultiplier);
    // The enemy dialect never reads a multiplier.
    EXPECT_FALSE(enemy(R"({"target":"HeroTeam","effect":{},"effectMultiplier":{"multiplier":2}})")->effectMultiplier);
}

// Every way a definition can fail to read: it is dropped and logged with its owner and position.
TEST_F(SkillDefinitionTest, DefinitionsThatDoNotReadAreDroppedWithAnError) {
    // Each text departs from a readable definition in one place, so a row that starts to read
    // points at the rule that was lost.
    const char* leaderBad[] = {
        R"({"target":"HeroTeam","effect":{}})",                                              // no triggerEvent
        R"({"triggerEvent":"OnGameStart","effect":{}})",                                     // no target
        R"({"triggerEvent":"OnGameStart","target":"Heroes","effect":{}})",                   // no such side
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam"})",                             // no effect
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":[]})",                 // effect not an object
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"targetFilterList":[{"Element":{}}]})",
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"conditionList":{"Hp":{}}})",
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"conditionList":[1]})",
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"triggerChance":"half"})",
        R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"effectMultiplier":{}})",
        R"({"id":"two","triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}})",     // id not an integer text
        R"({"id":1.5,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}})",
        R"([1,2])",                                                                            // not an object
    };
    for (const char* def : leaderBad) {
        SCOPED_TRACE(def);
        // Cleared for every row; otherwise the message of an earlier definition, which has the
        // same owner and position, would satisfy the check below.
        logs.clear();
        EXPECT_FALSE(LeaderSkillData::tryRead(1234, json(def), 3));
        EXPECT_TRUE(logs.contains("Leader skill 3 of user hero 1234 is dropped", engine::LogLevel::Error)) << logs.dump();
    }
    logs.clear();
    // Another owner, position and word in the message show that the active reader fills in its own
    // values.
    EXPECT_FALSE(ActiveSkillData::tryRead(55, json(R"({"target":"HeroTeam","effect":{},"targetFilterList":[]})"), 2));
    EXPECT_TRUE(logs.contains("Active skill 2 of user hero 55 is dropped", engine::LogLevel::Error));

    // None of these has a "triggerEvent", and that is not what makes them fail: the enemy dialect
    // reads {"target":"HeroTeam","effect":{}} without one.
    const char* enemyBad[] = {
        R"({"effect":{}})",
        R"({"target":"HeroTeam"})",
        R"({"target":"HeroTeam","effect":{},"conditionList":[{"Hp":{}}]})",  // no "condition"
        R"({"target":"HeroTeam","effect":{},"conditionList":[{"condition":3}]})",
        R"({"target":"HeroTeam","effect":{},"targetFilterList":[]})",
        R"("text")",
    };
    for (const char* def : enemyBad) {
        SCOPED_TRACE(def);
        // No log is expected here, only the exception; the logging of a dropped enemy skill is
        // tested where a whole array is read.
        EXPECT_THROW(enemy(def), std::exception);
    }
}

TEST_F(SkillDefinitionTest, ReadingOnceUnlessForced) {
    auto l = leader(R"({"id":4,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}})");
    ASSERT_TRUE(l);
    (*l->dataDict)["effect"] = json(R"({"Healing":{}})");
    // The definition was already read by tryRead, so this call leaves the effect alone although
    // dataDict has changed; only init(true) below picks up Healing.
    l->init(false);
    EXPECT_EQ(l->effect->type, ET::AtkChange);
    l->init(true);
    EXPECT_EQ(l->effect->type, ET::Healing);
    // The id was written as the number 4 and is kept as text.
    EXPECT_EQ(l->id, "4");
    // A definition without "triggerChance" never fires; one without "id" signs with an empty id.
    auto plain = leader(R"({"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}})", 9);
    // The missing chance counts as 0, in contrast to the active skills further down, whose
    // instances answer 1 without the key.
    EXPECT_FLOAT_EQ(plain->triggerChance, 0.0f);
    EXPECT_EQ(plain->skillSignature(), "u:9_id:");
}

// The hero reader's loop: a definition with an array "targetFilterList" is dropped and
// logged, the other definitions stay and keep their ids.
TEST_F(SkillDefinitionTest, HeroRecordKeepsTheDefinitionsThatRead) {
    // The second definition has an array where an object is required, between two that read, so
    // the test sees both that the loop goes on and that the order is kept.
    Value leaderExtra = json(R"([
        {"id":1,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{"AtkChange":{}}},
        {"id":2,"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{},"targetFilterList":["Element"]},
        {"id":3,"triggerEvent":"OnTurnReset","target":"EnemyTeam","effect":{"MakeDamage":{}}}])");
    std::vector<std::shared_ptr<LeaderSkillData>> kept;
    // Raised before each read, dropped definitions included, so the number in the log is the place
    // in the array counted from 1.
    int position = 0;
    for (const auto& e : leaderExtra)
        if (auto s = LeaderSkillData::tryRead(1234, e, ++position)) kept.push_back(s);
    ASSERT_EQ(kept.size(), 2u);
    // The ids come from the "id" keys, so dropping the second definition does not renumber the
    // third.
    EXPECT_EQ(kept[0]->id, "1");
    EXPECT_EQ(kept[1]->id, "3");
    EXPECT_TRUE(logs.contains("Leader skill 2 of user hero 1234 is dropped", engine::LogLevel::Error));
    auto instances = InGame_SkillData::createFrom(&kept);
    ASSERT_EQ(instances.size(), 2u);
    // The instance adds _ls to the owner part, which the definition's own signature does not have.
    EXPECT_EQ(instances[1]->skillSignature(), "u:1234_ls_id:3");
}

TEST_F(SkillDefinitionTest, SignaturesOfTheFourKinds) {
    auto l = leader(R"({"id":2,"triggerChance":0.5,"triggerChanceChance":0.25,"triggerEvent":"OnTurnReset",
        "target":"HeroTeam","effect":{"AtkChange":{"add":1}},"conditionList":[{"Hp":{}}]})");
    ASSERT_TRUE(l);
    // Chances, trigger and conditions are carried over from the definition; the signature joins
    // its owner 1234 and its id 2.
    auto li = InGame_SkillData::createFrom(*l);
    EXPECT_EQ(li->skillSignature(), "u:1234_ls_id:2");
    EXPECT_FLOAT_EQ(li->triggerChance, 0.5f);
    EXPECT_FLOAT_EQ(li->triggerChanceChance, 0.25f);
    EXPECT_EQ(li->triggerEvent, TriggerEvent::OnTurnReset);
    ASSERT_TRUE(li->conditionList);
    ASSERT_EQ(li->conditionList->size(), 1u);
    // The instance shares the definition's args dictionaries.
    EXPECT_EQ(li->effect->args.get(), l->effect->args.get());
    // Comparing the raw pointers proves sharing, not just equal content: a change made to these
    // args through the instance would show in the definition as well.
    EXPECT_EQ((*li->conditionList)[0].args.get(), (*l->conditionList)[0].args.get());
    // The Effect object around the args is a new one, so the instance can change its type without
    // touching the definition.
    EXPECT_NE(li->effect.get(), l->effect.get());

    std::vector<std::shared_ptr<ActiveSkillData>> actives;
    // These have no "id", no "triggerChance" and no "triggerEvent", so whatever the instances show
    // for them was supplied on the way.
    for (int i = 0; i < 3; ++i) actives.push_back(active(R"({"target":"EnemyTeam","effect":{"MakeDamage":{}},
        "effectMultiplier":{"multiplier":2}})"));
    auto ai = InGame_SkillData::createFrom(&actives);
    ASSERT_EQ(ai.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The ids are the places in the list counted from 1: 1, 2 and 3 for the three entries.
        EXPECT_EQ(ai[i]->id, std::to_string(i + 1));
        // The definitions were read for owner 77, yet the instances carry 0, so signatures of
        // active skills do not tell one hero's from another's.
        EXPECT_EQ(ai[i]->ownner_id, "0");
        EXPECT_FLOAT_EQ(ai[i]->activeTriggerChance(), 1.0f);
        // No list is made at all, so code that walks the conditions must allow for a null pointer.
        EXPECT_FALSE(ai[i]->conditionList);
        EXPECT_EQ(ai[i]->triggerEvent, TriggerEvent::Nil);
        ASSERT_TRUE(ai[i]->effectMultiplier);
        EXPECT_FLOAT_EQ(ai[i]->effectMultiplier->multiplier, 2.0f);
    }
    EXPECT_EQ(ai[0]->skillSignature(), "u:0_id:1");

    // The middle entry names an unknown side and is dropped, which leaves a gap in the ids: 1 and
    // 3.
    Value extra = json(R"([{"target":"HeroTeam","effect":{}},{"target":"bad","effect":{}},{"target":"HeroTeam","effect":{}}])");
    auto passive = InGame_SkillData::createFrom(&extra, "enemy 501 at 3");
    // Unlike the single form, the array form does not throw for a bad entry; it logs it with the
    // text given here and goes on.
    ASSERT_EQ(passive.size(), 2u);
    for (auto& p : passive) p->ownner_id = "501_p:3";  // the enemy builder's owner text
    EXPECT_EQ(passive[0]->skillSignature(), "u:501_p:3_id:1");
    EXPECT_EQ(passive[1]->skillSignature(), "u:501_p:3_id:3");  // ids keep their array positions
    EXPECT_TRUE(logs.contains("Enemy skill 2 of enemy 501 at 3 is dropped", engine::LogLevel::Error));
    // The same two good definitions without the bad one between them get 1 and 2, so the id, and
    // with it the signature, depends on where a definition stands in the array.
    Value two = json(R"([{"target":"HeroTeam","effect":{}},{"target":"HeroTeam","effect":{}}])");
    auto p2 = InGame_SkillData::createFrom(&two, "enemy 501");
    for (auto& p : p2) p->ownner_id = "501_p:3";
    EXPECT_EQ(p2[0]->skillSignature(), "u:501_p:3_id:1");
    EXPECT_EQ(p2[1]->skillSignature(), "u:501_p:3_id:2");

    // The casts pick the overload, since a bare nullptr could stand for more than one pointer
    // type. A null source gives an empty list, not an error.
    EXPECT_TRUE(InGame_SkillData::createFrom(static_cast<const Value*>(nullptr), "x").empty());
    EXPECT_TRUE(InGame_SkillData::createFrom(static_cast<const std::vector<std::shared_ptr<ActiveSkillData>>*>(nullptr)).empty());
}

// The expected values follow triggerChance * (1 - triggerChanceChance) ^ n, with n the number
// passed in.
TEST_F(SkillDefinitionTest, FiringChancesDecayInSinglePrecision) {
    InGame_SkillData s;
    s.triggerChance = 0.5f;
    s.triggerChanceChance = 0.5f;
    // The halves are exact in binary, so plain equality works: 0.5 times 1, then 0.5 * 0.5 = 0.25,
    // then 0.5 * 0.25 = 0.125.
    EXPECT_EQ(s.passiveTriggerChance(0), 0.5f);
    EXPECT_EQ(s.passiveTriggerChance(1), 0.25f);
    EXPECT_EQ(s.passiveTriggerChance(2), 0.125f);

    s.triggerChance = 1;
    s.triggerChanceChance = 1;
    // The base is 1 - 1 = 0, so everything hangs on the power: 0 to the power 0 is 1 and leaves
    // the full chance, and 0 to the power 1 makes the next one 0.
    EXPECT_EQ(s.passiveTriggerChance(0), 1.0f);  // the power 0 gives 1
    EXPECT_EQ(s.passiveTriggerChance(1), 0.0f);

    s.triggerChance = 2;
    s.triggerChanceChance = 0;
    // With no decay the product is 2 * 1 = 2 and is cut to 1.
    EXPECT_EQ(s.passiveTriggerChance(5), 1.0f);  // clamped on the passive path only
    EXPECT_EQ(s.activeTriggerChance(), 2.0f);

    s.triggerChance = 0.9f;
    s.triggerChanceChance = 0.1f;
    // Repeats the steps in their exact types: the subtraction in float, the power in double, then
    // back to float for the product, about 0.9 * 0.729 = 0.656. Other types at any step could
    // round the last bit differently and fail the exact comparison.
    const float expected = 0.9f * static_cast<float>(std::pow(static_cast<double>(1.0f - 0.1f), 3.0));
    EXPECT_EQ(s.passiveTriggerChance(3), expected);

    s.triggerChance = -1;
    // The lower bound is held as well: -1 * 1 = -1 becomes 0.
    EXPECT_EQ(s.passiveTriggerChance(0), 0.0f);
}

TEST_F(SkillDefinitionTest, ParseFunctionsGiveMemberZeroForUnknownNames) {
    EXPECT_EQ(InGame_SkillData::parseTriggerEvent("OnEnemyPreemptive"), TriggerEvent::OnEnemyPreemptive);
    // One letter in another case is enough to miss, so these names have to be written exactly.
    EXPECT_EQ(InGame_SkillData::parseTriggerEvent("onEnemyPreemptive"), TriggerEvent::Nil);
    EXPECT_EQ(InGame_SkillData::parseConditionType("CountDownModX"), CT::CountDownModX);
    EXPECT_EQ(InGame_SkillData::parseConditionType("X"), CT::None);
    EXPECT_EQ(InGame_SkillData::parseTargetFilterType("CriticalChance"), FT::CriticalChance);
    EXPECT_EQ(InGame_SkillData::parseTargetFilterType(""), FT::None);
    EXPECT_EQ(InGame_SkillData::parseEffectType("CriticalShield"), ET::CriticalShield);
    // The alias gives the same member as the plain name "ActiveSkillSeal", so nothing after
    // parsing can tell which one was written.
    EXPECT_EQ(InGame_SkillData::parseEffectType("PlayerActiveSkillSeal"), ET::ActiveSkillSeal);
    // Takes the name and its value together and gives a filter with both type and args set, as one
    // key of a "targetFilterList" would.
    auto f = InGame_SkillData::parseTargetFilter("Multi_Random", json(R"({"count":2})"));
    EXPECT_EQ(f.type, FT::Multi_Random);
    EXPECT_EQ((*f.args)["count"], 2);
}

}  // namespace
