// A run state holding every skill record kind, through the real save file of the run
// state and back: equal field by field, the battle-wide store included.
#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/InGameData.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/DamageShield.h"
#include "battle/skills/EnemySkillPool.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/InGameTalentData.h"
#include "battle/skills/LeaderSkillData.h"
#include "battle/skills/SkillSeal.h"
#include "battle/skills/StateShield.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/Device.h"

namespace {

// Gives the save manager a temporary directory and a fixed device identifier, so the test writes
// to its own place and does not depend on the machine's identifier.
class RunStateSaveTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The path and the identifier are set before setupStaticParams, so both are in place when
        // it runs.
        engine::Device::setPersistentDataPath(tempDir());
        engine::Device::setDeviceUniqueIdentifier("run-state-device");
        SerializationGManager::setupStaticParams();
    }
    SerializationGManager& manager() { return *SerializationGManager::GetInstance(); }
};

// Builds a battle of two heroes and one enemy and hangs the skill records on them. The values are
// mostly chosen to differ from zero or empty, so that a field lost on the way through the file
// does not come back equal by chance. A new record kind in the run state needs an entry here to be
// covered by the test.
std::shared_ptr<InGameData> fullRun(qbtest::BattleBuilder& battle) {
    auto leader = battle.hero(1, {}, UserHeroTeam::JobRoll::Leader);
    auto member = battle.hero(2, {}, UserHeroTeam::JobRoll::Member_1);
    battle.team({leader, member});
    // Skill rows keyed by id. "extra" holds JSON as text inside JSON, hence the escaped quotes.
    // The pools below name their skills by these same keys, 11 and 12.
    Value rows = Value::parse(R"({"11":{"name":"n11","extra":"[{\"triggerChance\":0.5,\"target\":\"HeroTeam\",\"effect\":{\"StateIn\":{\"state\":1}}}]"},
                                  "12":{"name":"n12","extra":"[{\"triggerChance\":1,\"target\":\"EnemyTeam\",\"effect\":{\"AtkChange\":{\"add\":1,\"percentage\":0.1}}}]"}})");
    // Two pools that differ in select, duration and preemptive. Skill 12 stands in both with its
    // own priority and asset key, 2 and "b" in the first, 4 and "c" in the second, so these values
    // belong to the pool entry and not to the skill row.
    Value pool = Value::parse(R"([{"select":1,"duration":2,"preemptive":0,"skill":{"11":{"priority":1,"asset_key":"a","sound":"s"},"12":{"priority":2,"asset_key":"b"}}},
                                  {"select":0,"duration":-1,"preemptive":1,"skill":{"12":{"priority":4,"asset_key":"c"}}}])");
    auto enemy = battle.enemy(2001, 2, Value{{"skill_pool", pool}}, rows);
    auto run = battle.runState({leader, member}, {enemy});
    // Later than turn 3, on which the pool skill below is said to have fired.
    run->currentTurn = 6;

    // The id is given as a number and stored as the text "2", which is why the leader's signature
    // checked after loading ends in "id:2".
    auto def = LeaderSkillData::tryRead(101, Value::parse(R"({"id":2,"triggerChance":0.35,"triggerEvent":"OnTurnReset",
        "target":"HeroTeam","effect":{"AtkChange":{"add":1,"percentage":0.2}}})"), 1);
    std::vector<std::shared_ptr<LeaderSkillData>> defs{def};
    leader->leaderSkillDataList = InGame_SkillData::createFrom(&defs);
    // This definition has no "id" of its own; the signature checked after loading still ends in
    // "_id:1".
    Value passive = Value::parse(R"([{"triggerChance":1,"triggerEvent":"OnEnemyDeath","target":"EnemyTeam","effect":{"Revival":{}}}])");
    enemy->passiveSkillDataList = InGame_SkillData::createFrom(&passive, "enemy 2001");
    (*enemy->passiveSkillDataList)[0]->ownner_id = "2001_p:2";
    // The pool walk stands in the first pool after one selection that fired on turn 3.
    enemy->currentSkillPoolIdx = 0;
    (*enemy->enemySkillPoolList)[0]->currentPhase = 1;
    (*enemy->enemySkillPoolList)[0]->skillList[0]->totalTriggered = 1;
    (*enemy->enemySkillPoolList)[0]->skillList[0]->lastTriggeredTurn = 3;
    enemy->actionCount = 2;

    // A lasting change to attack: lastForever is set together with a duration of -1, and both have
    // to come back.
    auto stat = std::make_shared<InGameSkillEffectData::EffectData>();
    stat->attack_fix = -13;
    stat->lastForever = true;
    stat->duration = -1;
    stat->setMaker("u:0_id:1", 2, false);  // made by the enemy at position 2
    member->skillEffectData->skillEffectDataList = {stat};
    // A full copy of the first record, changed only in the maker's side and defense_fix. Signature
    // and position stay equal, so after loading only the side can tell the two makers apart.
    auto ownStat = std::make_shared<InGameSkillEffectData::EffectData>(*stat);
    ownStat->setMaker("u:0_id:1", 2, true);  // the same signature from the hero at position 2
    ownStat->defense_fix = 0.2f;
    member->skillEffectData->skillEffectDataList.push_back(ownStat);
    auto poison = std::make_shared<State>(1);
    poison->stateDamage = 40;
    poison->duration = 2;
    poison->setMaker("u:0_id:1", 2, false);
    leader->stateList = {poison};
    leader->stateShieldList = {std::make_shared<StateShield>(State::StateType::Stun, 2, false)};
    // Values such as 0.33 and 0.7 have no exact binary form. The test compares them without
    // tolerance, so the save has to bring back the very same float.
    auto crit = std::make_shared<DamageShield::CriticalDamageShield>();
    crit->duration = 1;
    crit->percentage = 0.33f;
    enemy->criticalDamageShieldList = {crit};
    auto dice = std::make_shared<DamageShield::DiceCountDamageShield>();
    dice->diceCount = 6;
    dice->percentage = 0.7f;
    enemy->diceCountDamageShieldList = {dice};
    auto block = std::make_shared<DamageShield::BlockCountDamageShield>();
    block->blockSize = 4;
    // This shield is marked endless and gets no duration here, unlike the critical shield above
    // with its duration of 1.
    block->isInfinity = true;
    enemy->blockCountDamageShieldList = {block};
    leader->skillSealList = {std::make_shared<SkillSeal>(false, true, 2)};
    // The talent is built from a type and its own argument object, so a nested free-form value
    // passes through the save as well.
    leader->talentDataList = {std::make_shared<InGameTalentData>(InGameTalentData::TalentType::Break_Ignore,
                                                                 std::make_shared<Value>(Value::parse(R"({"chance":0.3})")))};
    leader->passiveSkillUsageCount = 3;

    // A reference into the run, so the lists assigned below land in the battle-wide store that is
    // saved with it.
    auto& g = *run->globalSkillEffectData;
    g.checkedInGame = true;
    auto heal = std::make_shared<InGameGlobalSkillEffectData::GeneralFixData>();
    heal->generalFix = -0.45f;
    heal->duration = 2;
    // The maker is written as the leader's own skill signature, the hero at position 1.
    heal->setMaker("u:101_ls_id:2", 1, true);
    g.healRatioFixList = {heal};
    auto regen = std::make_shared<InGameGlobalSkillEffectData::ElementRegenPoolFixData>();
    regen->fix = -2;
    regen->element = Element(Element::Type::Thunder);
    regen->lastForever = true;
    g.elementRegenPoolFixList = {regen};
    auto seal = std::make_shared<InGameGlobalSkillEffectData::DiceComboSeal>();
    // With this flag set the seal goes by elementIntCode; the test later expects it to seal Heart.
    seal->elementOrNumOfElement = true;
    seal->elementIntCode = 5;
    seal->duration = 1;
    g.diceComboSealList = {seal};
    return run;
}

// Checks the round trip twice. The first comparison turns both run states into values through the
// member table, which covers the whole tree but cannot notice a field that the table leaves out,
// since it would be absent on both sides. The checks after it read chosen fields of the loaded
// objects directly and call their methods, so they also show that the restored records still work.
TEST_F(RunStateSaveTest, EveryRecordKindComesBackWithTheRunState) {
    qbtest::BattleBuilder battle(tempDir() + "/db");
    auto run = fullRun(battle);
    manager().SerializeInGameData(run, false);
    // The load below must find a finished file, so pending saves are waited for first.
    SerializationGManager::waitForInGameDataSaves();
    auto back = manager().DeserializeInGameData();
    // An assertion that ends the test, because the following lines dereference the result; the
    // captured log is printed to show why a load failed.
    ASSERT_TRUE(back) << logs.dump();
    EXPECT_EQ(InGameData::members().toValue(*back), InGameData::members().toValue(*run));

    // The sizes are asserted before the lists are indexed, so a short list fails here instead of
    // being read past its end.
    ASSERT_EQ(back->inGameHeroList.size(), 2u);
    ASSERT_EQ(back->inGameEnemyList.size(), 1u);
    const auto& leader = *back->inGameHeroList[0];
    const auto& member = *back->inGameHeroList[1];
    const auto& enemy = *back->inGameEnemyList[0];
    // The instance's signature has "_ls" after the owner, whereas the definition's own
    // skillSignature would give "u:101_id:2".
    EXPECT_EQ(leader.leaderSkillDataList[0]->skillSignature(), "u:101_ls_id:2");
    EXPECT_EQ(leader.passiveSkillUsageCount, 3);
    ASSERT_EQ(member.skillEffectData->skillEffectDataList.size(), 2u);
    const auto& fromEnemy = *member.skillEffectData->skillEffectDataList[0];
    const auto& fromHero = *member.skillEffectData->skillEffectDataList[1];
    // The same record is asked twice with equal signature and position. Only the side differs, so
    // the second answer is false only if the side was saved.
    EXPECT_TRUE(fromEnemy.isMadeBy("u:0_id:1", 2, false));
    EXPECT_FALSE(fromEnemy.isMadeBy("u:0_id:1", 2, true)) << "the maker's side is kept";
    EXPECT_TRUE(fromHero.isMadeBy("u:0_id:1", 2, true));
    EXPECT_EQ(fromHero.defense_fix, 0.2f);
    EXPECT_EQ(leader.stateList[0]->stateDamage, 40);
    EXPECT_FALSE(leader.stateList[0]->maker_isHero);
    EXPECT_EQ(leader.stateShieldList[0]->stateType, State::StateType::Stun);
    EXPECT_EQ(leader.skillSealList[0]->remainTurn, 2);
    EXPECT_EQ(leader.talentDataList[0]->talent_type, InGameTalentData::TalentType::Break_Ignore);
    EXPECT_EQ(enemy.criticalDamageShieldList[0]->percentage, 0.33f);
    EXPECT_EQ(enemy.diceCountDamageShieldList[0]->diceCount, 6);
    EXPECT_TRUE(enemy.blockCountDamageShieldList[0]->isInfinity);
    // The owner text set by hand in fullRun, "2001_p:2", sits between "u:" and "_id:1".
    EXPECT_EQ((*enemy.passiveSkillDataList)[0]->skillSignature(), "u:2001_p:2_id:1");
    ASSERT_TRUE(enemy.enemySkillPoolList);
    EXPECT_EQ(enemy.currentSkillPoolIdx, 0);
    const auto& pool = *(*enemy.enemySkillPoolList)[0];
    EXPECT_EQ(pool.currentPhase, 1);
    EXPECT_EQ(pool.skillList[0]->totalTriggered, 1);
    EXPECT_EQ(pool.skillList[0]->lastTriggeredTurn, 3);
    // The second skill of the first pool is row 12, whose effect is AtkChange; finding it here
    // shows that the definitions inside a pool entry are restored too, not just its counters.
    EXPECT_EQ(pool.skillList[1]->enemySkillDataList[0]->effect->type, Effect::EffectType::AtkChange);
    ASSERT_TRUE(back->globalSkillEffectData);
    const auto& g = *back->globalSkillEffectData;
    EXPECT_TRUE(g.checkedInGame);
    // The expected ratio is written as a subtraction so that it is rounded as a float the same
    // way; the literal 0.55f need not have the same bits.
    EXPECT_EQ(g.healRatioFix(), 1.0f - 0.45f);
    EXPECT_TRUE(g.healRatioFixList[0]->isMadeBy("u:101_ls_id:2", 1, true));
    EXPECT_EQ(g.getElementRegenPoolFix(Element::Type::Thunder), -2);
    EXPECT_TRUE(g.isDiceComboSealed(Element::Type::Heart, 1));
    // The team pool is shared again by the restored heroes.
    EXPECT_EQ(leader.team, member.team);
}

}  // namespace
