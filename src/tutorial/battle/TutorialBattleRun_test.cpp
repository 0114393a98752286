#include "tutorial/battle/TutorialBattleRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "TutorialFixture.h"
#include "battle/InGameData.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "net/InfoController.h"
#include "shell/TipsPopupController.h"
#include "platform/engine/Engine.h"
#include "tutorial/Tuto_Data.h"
#include "ui/Loading.h"

namespace {

using qbtest::BattleFixture;
using qbtest::GameServer;
using Presentation = BattleRunner::Presentation;

// The first battle's canned start: map 41 with district 238 and its first neighbour 239,
// the lesson's fight (four enemies that outlast the lessons), the canned team.
Value tutoRunMap41Reply() {
    Value districts = Value::object();
    districts["238"] = BattleFixture::district(1, Value::array({239}));
    Value enemies = Value::object();
    for (int p = 1; p <= 4; ++p)
        enemies[std::to_string(p)] =
            BattleFixture::enemyEntry(2001, Value{{"hp", qbtest::TutorialFixture::kFirstBattleEnemyHp}});
    districts["239"] = BattleFixture::district(
        3, Value::array({238, 240}), Value{{"enemy", enemies}, {"zone_id", qbtest::TutorialFixture::kLessonZoneId}});
    districts["240"] = BattleFixture::district(2, Value::array({239}));
    Value links = Value::object();
    for (const char* link : {"238|239", "239|240"})
        links[link] = Value{{"ground", {{"asset_key", "link_1"}, {"centerX", 0}, {"centerY", 0}}}};
    Value reply = BattleFixture::gameStartReply();
    reply["map_data"] =
        Value{{"size", 3}, {"start", 238}, {"end", Value::array({240})}, {"district", districts}, {"link", links}};
    reply["i"] = Value{{"us", BattleFixture::profileBlock(20, 30, 0)}};
    return reply;
}

class TutoBattleRunKit : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = false;
        server = std::make_unique<GameServer>();
        BattleFixture::pointClientAt(*server);
        server->reply("u/c", GameServer::ok(GameServer::success()));
        server->reply("*", GameServer::ok(GameServer::success()));
        fixture = std::make_unique<qbtest::TutorialFixture>(tempDir() + "/db");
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
    static BattleRunner::Start player() {
        BattleRunner::Start s;
        s.playerInfo = BattleFixture::playerInfo(100);
        s.playerInfo["us"]["tutor_step"] = 0;
        s.teamId = 3;
        return s;
    }
    BattleRunner::Result play(Presentation p = Presentation::Null, float step = 1.0f / 60.0f,
                              TutorialPlayer::Options options = {}, Value reply = tutoRunMap41Reply()) {
        BattleRunner::Options o;
        o.seed = 5;
        o.presentation = p;
        o.step = step;
        o.frameLimit = 300000;
        BattleRunner runner(o);
        TutorialBattleRun::Start s;
        s.cannedReply = std::move(reply);
        s.districtId = 239;
        s.teamId = 3;
        s.tutorStep = 0;
        s.phase = "1.3";
        s.player = std::move(options);
        return TutorialBattleRun::run(runner, player(), s, &lastPlayer);
    }
    static std::vector<std::string> phases(const BattleRunner::Result& r) {
        std::vector<std::string> out;
        for (const auto& [turn, phase] : r.phaseWalk) out.push_back(phase);
        return out;
    }
    // The rule outcome of the trace: turn, team HP and enemies' HP of each line.
    static std::vector<std::string> outcome(const BattleRunner::Result& r) {
        std::vector<std::string> out;
        for (const auto& line : r.trace) {
            std::string kept;
            for (const char* key : {"turn=", "team=", "enemies="}) {
                const auto at = line.find(std::string(" ") + key);
                if (at == std::string::npos) continue;
                const auto end = line.find(' ', at + 1);
                kept += line.substr(at, end == std::string::npos ? std::string::npos : end - at);
            }
            out.push_back(kept);
        }
        return out;
    }
    std::string dump(const BattleRunner::Result& r) const {
        std::string out = "error: " + r.error + "\nwalk:";
        for (const auto& [turn, phase] : r.phaseWalk) out += " " + std::to_string(turn) + ":" + phase;
        out += "\n";
        for (const auto& l : r.trace) out += l + "\n";
        if (lastPlayer)
            for (const auto& a : lastPlayer->actions) out += "player: " + a + "\n";
        for (const auto& e : logs.entries())
            if (e.level == engine::LogLevel::Error) out += "logged: " + e.text + "\n";
        return out;
    }

    std::unique_ptr<GameServer> server;
    std::unique_ptr<qbtest::TutorialFixture> fixture;
    std::shared_ptr<TutorialPlayer> lastPlayer;
};

class TutoBattleRunTest : public TutoBattleRunKit {};
class TutorialPlayerTest : public TutoBattleRunKit {};

// The first battle's walk when every lesson is right at once; a wrong "1.4" adds the
// retry's "1.4.0" (the refilled lesson board) and "1.4.1".
const std::vector<std::string> kTutoRunFirstWalk = {"1.3", "1.3.1", "1.3.4", "1.4", "1.5", "9.3.2", "4.1"};

TEST_F(TutoBattleRunTest, TheFirstBattleWalksItsPhasesToTheMap) {
    BattleRunner::Result r = play();
    ASSERT_TRUE(r.ok) << dump(r);
    EXPECT_EQ(phases(r), kTutoRunFirstWalk) << dump(r);
    EXPECT_EQ(r.endScene, "Tuto_MapScene");
    EXPECT_FALSE(r.trace.empty());
    // The checkpoint of the demo reached the server with the whole mask (the transfer may
    // still be on its way when the run ends at the scene's request).
    for (int i = 0; i < 500 && server->requestCount("u/c") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool checkpoint = false;
    for (const auto& req : server->requests())
        if (req.route == "u/c") {
            checkpoint = true;
            for (const auto& [key, value] : req.fields)
                if (key == "s") EXPECT_EQ(value, "1");
        }
    EXPECT_TRUE(checkpoint) << dump(r);
}

TEST_F(TutoBattleRunTest, ACannedStartThatDoesNotParseFailsAndStoresNoRunState) {
    Value bad = tutoRunMap41Reply();
    bad.erase("user_team");
    BattleRunner::Result r = play(Presentation::Null, 1.0f / 60.0f, {}, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("does not parse"), std::string::npos) << r.error;
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<InGameData>());
    EXPECT_TRUE(logs.contains("user_team", engine::LogLevel::Error)) << "the parser's message is logged";
}

TEST_F(TutorialPlayerTest, TheFingersWaypointsBecomeCellsAlongRowsAndColumns) {
    EXPECT_EQ(TutorialPlayer::cellsOf({"1|3", "5|3"}), (std::vector<std::string>{"1|3", "2|3", "3|3", "4|3", "5|3"}));
    EXPECT_EQ(TutorialPlayer::cellsOf({"1|5", "1|3", "3|3"}),
              (std::vector<std::string>{"1|5", "1|4", "1|3", "2|3", "3|3"}));
    EXPECT_TRUE(TutorialPlayer::cellsOf({}).empty());
    // Every first-battle lesson is made by following its finger.
    EXPECT_TRUE(TutorialPlayer::moveTable().empty());
}

}  // namespace
