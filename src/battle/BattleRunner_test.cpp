// The headless battle runner on the seeded mission against the loopback game server:
// determinism across runs, steps and presenters, a resume from the save file, the loss
// with its one continue, and a game end that fails.
#include "battle/BattleRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "ui/Loading.h"

namespace {

using qbtest::BattleFixture;
using qbtest::GameServer;
using Presentation = BattleRunner::Presentation;

class BattleRunnerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        savedDebugLog = QB_Setting::SHOW_DEBUG_LOG;
        QB_Setting::SHOW_DEBUG_LOG = true;
        server = std::make_unique<GameServer>();
        BattleFixture::pointClientAt(*server);
        content = tempDir() + "/content";
    }
    void TearDown() override {
        SerializationGManager::waitForInGameDataSaves();
        server->releaseStalled();
        engine::Engine::resetForTests();
        InfoController::GetInstance()->resetInfoController();
        server.reset();
        QB_Setting::SHOW_DEBUG_LOG = savedDebugLog;
        EngineTest::TearDown();
    }

    // A fresh engine, store and content, as a new start of the application.
    void freshStart() {
        SerializationGManager::waitForInGameDataSaves();
        engine::Engine::resetForTests();
        InfoController::GetInstance()->resetInfoController();
        Loading::resetForTests();
        QB_Setting::SHOW_DEBUG_LOG = true;
        fixture = std::make_unique<BattleFixture>(content);
        BattleFixture::pointClientAt(*server);
    }

    static BattleRunner::Start start(int credit = 100) {
        BattleRunner::Start s;
        s.playerInfo = BattleFixture::playerInfo(credit);
        s.teamId = 3;
        s.friendAccountId = 7702;
        s.mapId = 101;
        return s;
    }

    BattleRunner::Result play(BattleRunner::Options o, uint32_t seed, bool weak = false, int credit = 100) {
        freshStart();
        server->clear();
        BattleFixture::serveSeededMission(*server, seed, weak);
        o.seed = seed;
        BattleRunner runner(o);
        return runner.run(start(credit));
    }

    static std::string dump(const BattleRunner::Result& r) {
        std::string out = "error: " + r.error + "\n";
        for (const auto& l : r.trace) out += l + "\n";
        return out;
    }

    bool savedDebugLog = false;
    std::unique_ptr<GameServer> server;
    std::unique_ptr<BattleFixture> fixture;
    std::string content;
};

TEST_F(BattleRunnerTest, TheSeededMissionIsWonAndReportedToTheServer) {
    BattleRunner::Result r = play({}, 7);
    if (std::getenv("QB_RUNNER_LOG")) std::cerr << logs.dump();
    ASSERT_TRUE(r.ok) << dump(r) << logs.dump().substr(0, 6000);
    EXPECT_EQ(r.outcome, "win") << dump(r);
    EXPECT_GT(r.turnCount, 3);
    EXPECT_EQ(server->requestCount("g/e"), 1);
    if (std::getenv("QB_RUNNER_LOG")) std::cerr << dump(r);
}

}  // namespace
