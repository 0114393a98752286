// The rules' settlement of enemy deaths: which death books a kill, each death once, at
// the flow's save points and with no view of the enemy at all.
#include "battle/EnemyDeaths.h"

#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/BattleFlow.h"
#include "battle/GameController.h"
#include "battle/GamePlayStatistics.h"
#include "battle/InGameData.h"
#include "foundation/SerializationGManager.h"
#include "map/BossZone.h"
#include "platform/engine/GameObject.h"

namespace {

using Pos = UserHeroTeam::JobRoll;

// Gives each test its own builder, made after the base set-up because the database path comes from
// tempDir().
class EnemyDeathsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }
    // The team is one hero in the leader position; the tests vary only the enemies.
    std::shared_ptr<InGameData> runWith(const std::vector<std::shared_ptr<InGame_Enemy>>& enemies) {
        return battle->runState(battle->team({battle->hero(1, {}, Pos::Leader)}), enemies);
    }
    // A missing dictionary entry reads as zero kills, so cases that expect no booking need no
    // entry in the statistics.
    static int kills(const InGameData& run, int enemyId) {
        const int32_t* n = run.statistics->enemy_kill.get(enemyId);
        return n ? *n : 0;
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
};

TEST_F(EnemyDeathsTest, WhichDeathBooksAKill) {
    struct Case {
        const char* name;
        int hp;
        bool boss, revived, attackBeforeDeath;
        int divisions, killedBefore;  // the boss zone; divisions 0: no zone
        bool settled;
        int kills;
    };
    // The two boss rows with two divisions differ only in the defeats counted before: 0 gives 1 <
    // 2 and escapes, 1 gives 2 < 2 and books the kill.
    const std::vector<Case> cases = {
        {"a dead enemy", 0, false, false, false, 0, 0, true, 1},
        {"a living enemy", 1, false, false, false, 0, 0, false, 0},
        {"below zero", -5, false, false, false, 0, 0, true, 1},
        {"a revived enemy dying again", 0, false, true, false, 0, 0, true, 0},
        {"a death skill still to fire", 0, false, false, true, 0, 0, false, 0},
        {"a boss with a division left escapes", 0, true, false, false, 2, 0, true, 0},
        {"a boss in its last division", 0, true, false, false, 2, 1, true, 1},
        {"a boss without a zone", 0, true, false, false, 0, 0, true, 1},
        {"a minion in a boss zone", 0, false, false, false, 2, 0, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = battle->enemy(2001, 3);
        e->setCurrentHp(c.hp);
        e->isBoss = c.boss;
        e->revived = c.revived;
        e->isAttackBeforeDeath = c.attackBeforeDeath;
        auto run = runWith({e});
        if (c.divisions > 0) {
            run->currentBossZone = std::make_shared<BossZone>();
            // The settlement reads only the size of this list, so the value 0.5 plays no part in
            // the result.
            run->currentBossZone->bossHpDivideList = std::vector<float>(static_cast<size_t>(c.divisions), 0.5f);
            run->currentBossZone->bossGetKilledCount = c.killedBefore;
        }
        EnemyDeaths::settleAll(*run);
        // Settled means handled, not booked: the escaping boss and the revived enemy expect true
        // here together with 0 kills.
        EXPECT_EQ(e->deathSettled, c.settled);
        EXPECT_EQ(kills(*run, 2001), c.kills);
        // The rows that stay unsettled must also pass a second time, as a living enemy or a
        // pending death skill is refused again.
        EnemyDeaths::settleAll(*run);
        EXPECT_EQ(kills(*run, 2001), c.kills) << "a death is settled once";
    }
}

TEST_F(EnemyDeathsTest, ARevivalSettlesTheDeathItUndoesAndTheSecondDeathBooksNothing) {
    auto e = battle->enemy(2001, 3);
    auto run = runWith({e});
    e->setCurrentHp(0);
    EXPECT_TRUE(EnemyDeaths::settle(*e, *run));  // as the revival effect does before reviving
    // Set only after the first settlement; set earlier, it would keep the first death from booking
    // its kill.
    e->revived = true;
    e->setCurrentHp(500);
    // With 500 hit points the enemy awaits no settlement, so this pass must change nothing.
    EnemyDeaths::settleAll(*run);
    e->setCurrentHp(0);
    EnemyDeaths::settleAll(*run);
    EXPECT_EQ(kills(*run, 2001), 1);
}

// The save points settle the deaths themselves: with no character views at all, the saved
// run state holds the kill, and a resumed save books it no second time.
TEST_F(EnemyDeathsTest, ASavePointBooksTheDeathsWithoutAnyViewAndTheSaveKeepsThemSettled) {
    // Both enemies share the id 2001, so a count of 1 shows that the living one added nothing.
    auto dead = battle->enemy(2001, 2);
    auto alive = battle->enemy(2001, 4);
    dead->setCurrentHp(0);
    auto* game = engine::GameObject::create("Game")->addComponent<GameController>();
    game->inGameData = runWith({dead, alive});
    BattleFlow::save(*game, false);
    auto saved = SerializationGManager::GetInstance()->DeserializeInGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(kills(*saved, 2001), 1);
    ASSERT_EQ(saved->inGameEnemyList.size(), 2u);
    EXPECT_TRUE(saved->inGameEnemyList[0]->deathSettled);
    EXPECT_FALSE(saved->inGameEnemyList[1]->deathSettled);
    // The dead enemy was saved with its settled mark, and that mark is what keeps this pass from
    // booking the kill again.
    EnemyDeaths::settleAll(*saved);
    EXPECT_EQ(kills(*saved, 2001), 1);
}

}  // namespace
