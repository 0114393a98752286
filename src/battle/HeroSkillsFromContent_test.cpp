// A hero's skills as a player meets them: the hero record of the server (its "leader_skill"
// and "active_skill" definitions) over the content's hero row, read into the owned hero,
// built into the battle hero and fired by the battle controller with the real skill
// dispatcher and damage rules.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "EngineFixture.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/EnemyData.h"
#include "foundation/QB_Setting.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace {

using qbtest::BattleFixture;
using Pos = UserHeroTeam::JobRoll;

// A leader definition in the leader rules: a form-A condition, an effect object whose last
// key decides, and a multiplier for the heroes of one element.
constexpr const char* kLeaderExtra =
    R"([{"id":2,"triggerChance":0.5,"triggerChanceChance":0.25,"triggerEvent":"OnTurnReset","target":"HeroTeam",)"
    R"("conditionList":[{"Hp":{"moreThan":1,"percentage":0.5}}],)"
    R"("effect":{"AtkChange":{"add":1,"percentage":0.2},"Healing":{"percentage":0.1,"baseOn":3}},)"
    R"("effectMultiplier":{"multiplier":1.5,"targetFilterList":{"Element":{"element":1}}}}])";

class HeroSkillsFromContentTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Random::resetForTests();
        fixture = std::make_unique<BattleFixture>(tempDir() + "/content");
    }

    // The owned hero as the player-state reader makes it from a server hero record.
    static std::shared_ptr<UserHero> ownedHero(const std::string& leaderExtra, const std::string& activeExtra) {
        Value block = BattleFixture::heroBlock(501, 1);
        block["leader_skill"] = Value{{"extra", leaderExtra}};
        block["active_skill"] = Value{{"name", "[[skill_9_name]]"}, {"description", "[[skill_9_description]]"},
                                      {"extra", activeExtra}};
        auto u = std::make_shared<UserHero>();
        u->userHeroDict = std::make_shared<Value>(block);
        u->init(false);
        return u;
    }

    // An enemy of the content's row 2001 at position 3 with the given hit points.
    static std::shared_ptr<InGame_Enemy> contentEnemy(int hp) {
        auto rows = DatabaseGManager::GetInstance()->getDataFromDB<EnemyData>(
            DatabaseGManager::QueryEnum::GetEnemyByEnemyId, {DBParam(2001)});
        if (rows.empty()) return nullptr;
        rows[0]->init(true);
        return InGame_Enemy::createFrom(*rows[0], BattleFixture::enemyEntry(2001, Value{{"hp", hp}}), "3",
                                        Value::object());
    }

    std::unique_ptr<BattleFixture> fixture;
};

TEST_F(HeroSkillsFromContentTest, TheLeaderSkillIsReadByTheLeaderRules) {
    auto u = ownedHero(kLeaderExtra, "[]");
    ASSERT_TRUE(u->heroData) << "the content's hero row joined the record";
    auto hero = InGame_Hero::createFrom(*u, Pos::Leader);  // a form-A condition reads, nothing throws
    ASSERT_TRUE(hero);
    ASSERT_EQ(hero->leaderSkillDataList.size(), 1u);
    const InGame_SkillData& s = *hero->leaderSkillDataList[0];
    EXPECT_EQ(s.skillSignature(), "u:501_ls_id:2");
    EXPECT_FLOAT_EQ(s.triggerChance, 0.5f);
    EXPECT_FLOAT_EQ(s.triggerChanceChance, 0.25f);
    EXPECT_EQ(s.triggerEvent, TriggerEvent::OnTurnReset);
    ASSERT_TRUE(s.conditionList);
    ASSERT_EQ(s.conditionList->size(), 1u);
    EXPECT_EQ((*s.conditionList)[0].type, Condition::ConditionType::Hp);
    ASSERT_TRUE((*s.conditionList)[0].args);
    EXPECT_EQ((*(*s.conditionList)[0].args)["percentage"], 0.5);
    ASSERT_TRUE(s.effect);
    EXPECT_EQ(s.effect->type, Effect::EffectType::Healing) << "the last effect key decides";
    ASSERT_TRUE(s.effect->args);
    EXPECT_EQ((*s.effect->args)["baseOn"], 3);
    ASSERT_TRUE(s.effectMultiplier) << "the leader rules keep the multiplier";
    EXPECT_FLOAT_EQ(s.effectMultiplier->multiplier, 1.5f);
    ASSERT_EQ(s.effectMultiplier->targetFilterList.size(), 1u);
    EXPECT_EQ(s.effectMultiplier->targetFilterList[0].type, TargetFilter::FilterType::Element);
}

TEST_F(HeroSkillsFromContentTest, ADefinitionThatDoesNotReadIsDroppedWithALoggedErrorAndTheOthersStay) {
    const std::string leader = R"([{"id":1,"triggerEvent":"OnGameStart","target":"Nobody","effect":{}},)"
                               R"({"id":3,"triggerChance":1,"triggerEvent":"OnGameStart","target":"HeroTeam",)"
                               R"("effect":{"AtkChange":{"add":1,"percentage":0.1}}}])";
    const std::string active = R"([{"target":"EnemyTeam","targetFilterList":[1]},)"
                               R"({"target":"EnemyTeam","effect":{"MakeDamage":{"fixPoint":10,"element":-1,"ignoreDef":0}}}])";
    auto hero = InGame_Hero::createFrom(*ownedHero(leader, active), Pos::Leader);
    ASSERT_TRUE(hero);
    ASSERT_EQ(hero->leaderSkillDataList.size(), 1u);
    EXPECT_EQ(hero->leaderSkillDataList[0]->id, "3");
    ASSERT_EQ(hero->activeSkillDataList.size(), 1u);
    ASSERT_TRUE(hero->activeSkillDataList[0]->effect);
    EXPECT_EQ(hero->activeSkillDataList[0]->effect->type, Effect::EffectType::MakeDamage);
    EXPECT_TRUE(logs.contains("Leader skill 1 of user hero 501 is dropped", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(logs.contains("Active skill 1 of user hero 501 is dropped", engine::LogLevel::Error)) << logs.dump();
}

// A fix point that is no whole number of the 32-bit range would fail at every firing of the
// skill: the owned hero's reader drops such a definition with a logged error, in both rules'
// forms, and keeps those whose fix point reads.
TEST_F(HeroSkillsFromContentTest, AFixPointThatIsNoWholeNumberDropsItsDefinitionWhenRead) {
    struct Case {
        const char* fixPoint;
        bool kept;
    };
    const std::vector<Case> cases = {
        {R"("lots")", false}, {"1e300", false}, {"4294967296", false}, {"null", false},
        {"150", true},        {R"("60")", true}, {"2147483647", true}, {"-2147483648", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixPoint);
        logs.clear();
        const std::string leader = std::string(R"([{"id":4,"triggerChance":1,"triggerEvent":"OnTurnReset","target":"HeroTeam",)") +
                                   R"("effect":{"ActiveSkillCDChange":{"add":1,"fixPoint":)" + c.fixPoint + "}}}]";
        const std::string active = std::string(R"([{"target":"EnemyTeam","effect":{"MakeDamage":{"fixPoint":)") +
                                   c.fixPoint + R"(,"element":-1,"ignoreDef":0}}}])";
        auto hero = InGame_Hero::createFrom(*ownedHero(leader, active), Pos::Leader);
        ASSERT_TRUE(hero);
        EXPECT_EQ(hero->leaderSkillDataList.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(hero->activeSkillDataList.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(logs.contains("Leader skill 1 of user hero 501 is dropped: The effect's \"fixPoint\"", engine::LogLevel::Error),
                  !c.kept)
            << logs.dump();
        EXPECT_EQ(logs.contains("Active skill 1 of user hero 501 is dropped: The effect's \"fixPoint\"", engine::LogLevel::Error),
                  !c.kept)
            << logs.dump();
    }
}

TEST_F(HeroSkillsFromContentTest, TheFiredActiveSkillDealsItsDamageToTheEnemies) {
    auto u = ownedHero("[]", R"([{"target":"EnemyTeam","effect":{"MakeDamage":{"fixPoint":150,"element":-1,"ignoreDef":1}}}])");
    auto hero = InGame_Hero::createFrom(*u, Pos::Leader);
    ASSERT_TRUE(hero);
    ASSERT_EQ(hero->activeSkillDataList.size(), 1u);
    const InGame_SkillData& s = *hero->activeSkillDataList[0];
    EXPECT_EQ(s.skillSignature(), "u:0_id:1");
    EXPECT_EQ(s.target, Target::EnemyTeam);
    EXPECT_FALSE(s.conditionList) << "an active skill has no conditions";
    EXPECT_FLOAT_EQ(s.triggerChance, 1.0f);

    auto enemy = contentEnemy(1000);
    auto twin = contentEnemy(1000);  // the same enemy, for the rules' own value of the hit
    ASSERT_TRUE(enemy && twin);
    auto run = std::make_shared<InGameData>();
    run->isInGameScene = true;
    run->inGameHeroList = {hero};
    InGame_Team::setupInGameTeam(run->inGameHeroList);
    run->inGameEnemyList = {enemy};

    auto* go = engine::GameObject::create("Game");
    auto* game = go->addComponent<GameController>();
    auto* sys = go->addComponent<SkillSys_Controller>();
    auto* views = go->addComponent<NullCharacterController>();
    auto* ui = go->addComponent<NullUIController>();
    game->setSkillSystem(sys);
    game->setCharacterController(views);
    game->setUIController(ui);
    game->inGameData = run;
    game->initSkillSystem();

    // What the damage rules give a 150-point skill hit of this hero on this enemy.
    std::shared_ptr<SkillBattleServices::RoutineDict> before, after;
    std::shared_ptr<InGameAttackData> record;
    auto twinRun = std::make_shared<InGameData>();
    twinRun->isInGameScene = true;
    twinRun->inGameHeroList = run->inGameHeroList;
    twinRun->inGameEnemyList = {twin};
    game->inGameData = twinRun;
    game->calculateActiveSkillDamage(hero, hero, {twin}, {150}, std::nullopt, true, before, after, record);
    const int32_t expected = 1000 - twin->currentHp();
    ASSERT_GT(expected, 0);
    game->inGameData = run;

    hero->activeSkill_Current_CD = 0;
    game->onActiveSkillTrigger(hero, engine::Routine());
    ASSERT_TRUE(stepUntil([&] { return logs.contains("onActiveSkillTriggerDone"); }, 600)) << logs.dump();
    EXPECT_EQ(enemy->currentHp(), 1000 - expected) << "the definition's MakeDamage reached the enemy";
    EXPECT_EQ(hero->activeSkillUsageCount, 1);
}

}  // namespace
