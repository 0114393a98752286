// The stage maps' start in the battle runner's tutorial mode: the game start goes to the
// loopback game server (not a canned reply), and the run state is built from the served graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "TutorialFixture.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/ActionGameStart.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "net/InfoController.h"
#include "platform/engine/Engine.h"
#include "shell/TipsPopupController.h"
#include "tutorial/battle/TutorialBattleRun.h"

namespace {

using qbtest::BattleFixture;
using qbtest::GameServer;
using qbtest::TutorialFixture;

class TutoStageRunTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        server = std::make_unique<GameServer>();
        BattleFixture::pointClientAt(*server);
        server->reply("*", GameServer::ok(GameServer::success()));
        fixture = std::make_unique<TutorialFixture>(tempDir() + "/db");
        TipsPopupController::registerTemplate(1);
    }
    void TearDown() override {
        SerializationGManager::waitForInGameDataSaves();
        server->releaseStalled();
        engine::Engine::resetForTests();
        InfoController::GetInstance()->resetInfoController();
        fixture.reset();
        server.reset();
        EngineTest::TearDown();
    }
    void fresh() {
        TearDown();
        SetUp();
    }

    std::unique_ptr<GameServer> server;
    std::unique_ptr<TutorialFixture> fixture;
};

// A stage map's run starts from the server's game start, not a canned reply: the request
// names the map and the team, and the run state is the served graph's, at its first fight
// with that district's enemy on the lesson board.
TEST_F(TutoStageRunTest, AStageMapStartsFromTheServersGameStartWithTheServedGraph) {
    for (int mapId : {TutorialFixture::kStageMapId, TutorialFixture::kStage2MapId}) {
        SCOPED_TRACE("map " + std::to_string(mapId));
        server->clear();
        server->reply("*", GameServer::ok(GameServer::success()));
        TutorialFixture::serveStageMap(*server, mapId);
        auto mapRow = std::make_shared<Map>();
        mapRow->map_id = mapId;
        std::string error;
        auto start = TutorialBattleRun::startOnServer(mapRow, 3, 0, &error);
        ASSERT_TRUE(start) << error;
        ASSERT_EQ(server->requestCount("g/s"), 1);
        for (const auto& req : server->requests())
            if (req.route == "g/s") {
                EXPECT_EQ(req.field("m"), std::to_string(mapId));
                EXPECT_EQ(req.field("h"), "3");
            }
        auto run = TutorialBattleRun::buildRunState(*start, 8, &error);
        ASSERT_TRUE(run) << error;
        auto district = run->getCurrentDistrict();
        ASSERT_TRUE(district);
        EXPECT_EQ(district->zone_id, TutorialFixture::kLessonZoneId);
        ASSERT_EQ(run->inGameEnemyList.size(), 1u);
        EXPECT_EQ(run->inGameEnemyList[0]->pos, mapId == TutorialFixture::kStageMapId ? InGame_Character::Enemy_Pos::P_4 : InGame_Character::Enemy_Pos::P_3);
        EXPECT_FALSE(run->autoMode);
    }
}

}  // namespace
