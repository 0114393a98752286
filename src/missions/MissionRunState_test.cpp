// The run state of a game start, built once for the mission screen and the headless runner:
// field by field what the loopback server's reply gives.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "foundation/Map.h"
#include "missions/MissionDetailLayer.h"
#include "net/ActionGameStart.h"
#include "net/LoopbackFixture_test.h"

namespace {

using qbtest::BattleFixture;

class MissionRunStateTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        fixture = std::make_unique<BattleFixture>(tempDir() + "/db");
    }
    std::unique_ptr<BattleFixture> fixture;
};

TEST_F(MissionRunStateTest, TheRunStateIsWhatTheReplyGivesWithTheShownEnergy) {
    struct Case {
        const char* name;
        Value price;  // the reply's "continue_requirement"
        int32_t credits;
    };
    const Case cases[] = {{"a price", Value{{"credit", 3}}, 3}, {"no price", Value(), -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto row = fixture->mapRow();
        row->exploration = 40;
        auto a = make<ActionGameStart>();
        a->setParams(3, 77, row);
        Value reply = BattleFixture::gameStartReply();
        reply["continue_requirement"] = c.price;
        ASSERT_TRUE(sendAgainst(*a, "g/s", reply)) << logs.dump();
        ASSERT_EQ(sender->successes, 1) << logs.dump();

        std::string error;
        auto run = MissionDetailLayer::buildRunState(*a, MissionThemeType::Weekly, 7, &error);
        ASSERT_TRUE(run) << error;
        EXPECT_EQ(run->userGameId, 9001);
        EXPECT_EQ(run->missionThemeType, MissionThemeType::Weekly);
        EXPECT_TRUE(run->isInGameScene);
        EXPECT_EQ(run->map, a->map);
        EXPECT_NE(run->map, row) << "the run has the reply's copy of the row";
        EXPECT_EQ(run->map->exploration, 0);
        EXPECT_EQ(row->exploration, 40) << "the row keeps its exploration";
        EXPECT_TRUE(row->districtDict.empty()) << "the row keeps no run graph";
        EXPECT_EQ(run->energy, 7);
        EXPECT_EQ(run->team_id, 3);
        ASSERT_EQ(run->inGameHeroList.size(), 4u);
        std::vector<std::pair<int, int>> heroes;  // (position, kind)
        for (const auto& h : run->inGameHeroList) {
            heroes.emplace_back(static_cast<int>(h->pos), h->heroId);
            EXPECT_EQ(h->team, run->inGameHeroList.front()->team) << "one shared hit-point pool";
        }
        EXPECT_EQ(heroes, (std::vector<std::pair<int, int>>{{1, 1}, {2, 2}, {3, 3}, {5, 4}})) << "the lent hero at Friend";
        EXPECT_TRUE(run->inGameHeroList.front()->team);
        EXPECT_EQ(run->currentDistrictId, 1);
        EXPECT_TRUE(run->exploratedDistrictIdList.empty());
        EXPECT_EQ(run->turnRewardCount, run->map->turn_limit);
        EXPECT_EQ(run->friendAccountId, 77);
        EXPECT_EQ(run->friendHeroId, 4) << "the lent hero is the reply team's Friend";
        EXPECT_EQ(run->friendHeroLevel, a->team->teamHeroDict.at(UserHeroTeam::JobRoll::Friend)->level);
        EXPECT_EQ(run->continueRequireCredits, c.credits);
        EXPECT_FALSE(run->autoMode);
    }
}

TEST_F(MissionRunStateTest, AStartWithoutTeamOrMapGivesNoRunStateAndTheReason) {
    ActionGameStart a;
    a.setParams(3, 77, fixture->mapRow());
    std::string error;
    EXPECT_FALSE(MissionDetailLayer::buildRunState(a, MissionThemeType::Normal, 5, &error));
    EXPECT_EQ(error, "the game start's reply holds no team or map");
}

}  // namespace
