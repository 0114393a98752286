/*
 * Reads skill pools from JSON text and checks the resulting fields, entries and records, the
 * inputs that must be refused, and the building of a whole pool list. A helper runs the steps of
 * createPoolList on a single pool, against a fixed table of three enemy skills. The fixture
 * installs a localization hook that wraps a key in angle brackets, so a bracketed name in the
 * result proves that it went through localization.
 */
#include "battle/skills/EnemySkillPool.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"

namespace {

class EnemySkillPoolTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the hook lives inside its
        // lifetime.
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        DataModelBase::setLocalizeHook([](const std::string& key) { return "<" + key + ">"; });
    }
    void TearDown() override {
        // The hook is static state of DataModelBase; left in place it would reach tests that run
        // later.
        DataModelBase::setLocalizeHook(nullptr);
        EngineTest::TearDown();
    }
    // Skill 11 holds three records, the second with a target that is no side; 12 packs an object
    // where an array is expected; 13 has a record without "triggerChance".
    static Value rows() {
        return Value::parse(R"({
          "11": {"name":"skill_fire","type":2,"extra":"[{\"triggerChance\":1,\"target\":\"HeroTeam\",\"effect\":{\"MakeDamage\":{}}},{\"target\":\"nobody\",\"effect\":{}},{\"triggerChance\":0.5,\"target\":\"EnemyTeam\",\"effect\":{\"StateShield\":{\"state\":3,\"duration\":-1}},\"conditionList\":[{\"condition\":{\"Hp\":{\"percentage\":0.5}}}]}]"},
          "12": {"name":"skill_quiet","type":2,"extra":"{\"not\":\"an array\"}"},
          "13": {"name":"skill_seal","type":2,"extra":"[{\"target\":\"HeroTeam\",\"effect\":{\"PlayerActiveSkillSeal\":{\"duration\":2}}}]"}
        })");
    }
    static std::shared_ptr<EnemySkillPool> pool(const char* text) {
        auto p = std::make_shared<EnemySkillPool>();
        p->dataDict = std::make_shared<Value>(Value::parse(text));
        p->init(false);
        p->parsingDataDict(rows());
        return p;
    }
};

TEST_F(EnemySkillPoolTest, ReadsAPoolAndItsEntries) {
    // The keys are out of numeric order and only 11 has a sound, so both the kept order and the
    // carried sound show: 12 gets none, 11 its own, 13 that of 11.
    auto p = pool(R"({"select":1,"duration":2,"preemptive":0,"skill":{
        "12":{"priority":3,"asset_key":"cut_12"},
        "11":{"priority":5,"asset_key":701,"sound":"#sfx_030"},
        "13":{"priority":5,"asset_key":"cut_13"}}})");
    EXPECT_EQ(p->selectMethod, EnemySkillPool::SkillSelectMethod::In_Series);
    EXPECT_EQ(p->duration, 2);
    EXPECT_FALSE(p->isInfinityPool);
    EXPECT_EQ(p->triggerEvent, EnemySkillPool::TriggerEvent::Normal);
    EXPECT_EQ(p->currentPhase, 0);
    ASSERT_EQ(p->skillList.size(), 3u);
    const auto& quiet = *p->skillList[0];  // entries keep the written order
    EXPECT_EQ(quiet.skill_id, 12);
    EXPECT_EQ(quiet.skillName, "<skill_quiet>");
    EXPECT_TRUE(quiet.enemySkillDataList.empty());  // "extra" holding an object: no records
    EXPECT_FALSE(quiet.soundAssetBundleInfo_activeSkill);  // no earlier sound
    const auto& fire = *p->skillList[1];
    // The asset key was written as the number 701 and is stored as text.
    EXPECT_EQ(fire.asset_key, "701");
    EXPECT_EQ(fire.priority, 5);
    EXPECT_EQ(fire.soundAssetBundleInfo_activeSkill, "#sfx_030");
    ASSERT_EQ(fire.enemySkillDataList.size(), 2u);  // the second record names no side and is dropped
    EXPECT_TRUE(logs.contains("Enemy skill 2 of enemy skill 11 is dropped", engine::LogLevel::Error)) << logs.dump();
    EXPECT_EQ(fire.enemySkillDataList[0]->skillSignature(), "u:0_id:1");
    // The id counts positions in "extra", not the records kept: the third record stays id:3 after
    // the second is dropped.
    EXPECT_EQ(fire.enemySkillDataList[1]->skillSignature(), "u:0_id:3");
    EXPECT_FLOAT_EQ(fire.enemySkillDataList[1]->activeTriggerChance(), 0.5f);
    ASSERT_EQ(fire.enemySkillDataList[1]->conditionList->size(), 1u);
    const auto& seal = *p->skillList[2];
    EXPECT_EQ(seal.soundAssetBundleInfo_activeSkill, "#sfx_030");  // the nearest earlier sound
    EXPECT_EQ(seal.enemySkillDataList[0]->effect->type, Effect::EffectType::ActiveSkillSeal);
    EXPECT_EQ(seal.enemySkillDataList[0]->activeTriggerChance(), 0.0f);  // no "triggerChance": never fires
    EXPECT_EQ(p->soundAssetBundleInfo_activeSkill, "#sfx_030");

    auto endless = pool(R"({"select":0,"duration":-1,"preemptive":1,"skill":{}})");
    EXPECT_EQ(endless->selectMethod, EnemySkillPool::SkillSelectMethod::In_Random);
    EXPECT_TRUE(endless->isInfinityPool);
    EXPECT_EQ(endless->triggerEvent, EnemySkillPool::TriggerEvent::Preemptive);
    EXPECT_TRUE(endless->skillList.empty());  // an empty "skill" holds no entries
}

TEST_F(EnemySkillPoolTest, BadPoolsFailToRead) {
    // In order: no "select"; "skill" as an array; an entry that is a number; no "priority"; a null
    // asset key; an id missing from rows(); a key that is neither a number nor in rows().
    const char* bad[] = {
        R"({"duration":1,"preemptive":0,"skill":{}})",
        R"({"select":1,"duration":1,"preemptive":0,"skill":[]})",
        R"({"select":1,"duration":1,"preemptive":0,"skill":{"11":3}})",
        R"({"select":1,"duration":1,"preemptive":0,"skill":{"11":{"asset_key":"a"}}})",
        R"({"select":1,"duration":1,"preemptive":0,"skill":{"11":{"priority":1,"asset_key":null}}})",
        R"({"select":1,"duration":1,"preemptive":0,"skill":{"99":{"priority":1,"asset_key":"a"}}})",
        R"({"select":1,"duration":1,"preemptive":0,"skill":{"x1":{"priority":1,"asset_key":"a"}}})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The exception types differ from case to case, so their common base is what is expected.
        EXPECT_THROW(pool(text), std::exception);
    }
}

TEST_F(EnemySkillPoolTest, PoolListsOfAnEnemy) {
    Value none = Value::array();
    EXPECT_FALSE(EnemySkillPool::createPoolList(&none, rows()));  // an empty array: no pools
    EXPECT_FALSE(EnemySkillPool::createPoolList(nullptr, rows()));
    Value two = Value::parse(R"([{"select":1,"duration":1,"preemptive":1,"skill":{"13":{"priority":1,"asset_key":"a"}}},
                                 {"select":0,"duration":-1,"preemptive":0,"skill":{"11":{"priority":2,"asset_key":"b"}}}])");
    auto pools = EnemySkillPool::createPoolList(&two, rows());
    ASSERT_TRUE(pools);
    ASSERT_EQ(pools->size(), 2u);
    EXPECT_EQ((*pools)[0]->triggerEvent, EnemySkillPool::TriggerEvent::Preemptive);
    EXPECT_TRUE((*pools)[1]->isInfinityPool);
    EXPECT_TRUE((*pools)[1]->initiated);
}

}  // namespace
