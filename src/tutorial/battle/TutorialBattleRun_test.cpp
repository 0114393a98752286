#include "tutorial/battle/TutorialBattleRun.h"

#include <gtest/gtest.h>

#include <algorithm>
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

Value tutoRunMap41Reply() { return qbtest::TutorialFixture::firstBattleStartReply(); }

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
        s.districtId = qbtest::TutorialFixture::kFirstBattleDistrictId;
        s.teamId = 3;
        s.tutorStep = 0;
        s.phase = "1.3";
        s.player = std::move(options);
        seen = TutorialBattleRun::Seen();
        return TutorialBattleRun::run(runner, player(), s, &seen);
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
        if (seen.player)
            for (const auto& a : seen.player->actions) out += "player: " + a + "\n";
        out += "script:";
        for (const auto& l : seen.script) out += " [" + l + "]";
        out += "\n";
        for (const auto& e : logs.entries())
            if (e.level == engine::LogLevel::Error) out += "logged: " + e.text + "\n";
        return out;
    }

    std::unique_ptr<GameServer> server;
    std::unique_ptr<qbtest::TutorialFixture> fixture;
    TutorialBattleRun::Seen seen;
    bool scriptHas(const std::string& line) const {
        return std::find(seen.script.begin(), seen.script.end(), line) != seen.script.end();
    }
    // The game time from the first script line `from` to the first `to` after it (-1: none).
    double timeBetween(const std::string& from, const std::string& to) const {
        auto a = std::find(seen.script.begin(), seen.script.end(), from);
        if (a == seen.script.end()) return -1;
        auto b = std::find(a, seen.script.end(), to);
        if (b == seen.script.end()) return -1;
        return seen.times[b - seen.script.begin()] - seen.times[a - seen.script.begin()];
    }
    int scriptCount(const std::string& line) const {
        return static_cast<int>(std::count(seen.script.begin(), seen.script.end(), line));
    }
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
            for (const auto& [key, value] : req.fields) {
                if (key == "s") {
                    EXPECT_EQ(value, "1");
                }
            }
        }
    EXPECT_TRUE(checkpoint) << dump(r);
}

TEST_F(TutoBattleRunTest, TheActiveSkillFiresOnceThenTheCinematicAndTheWayOut) {
    BattleRunner::Result r = play();
    ASSERT_TRUE(r.ok) << dump(r);
    EXPECT_EQ(scriptCount("activeSkillLesson"), 1) << dump(r);
    std::vector<std::string> order;
    for (const char* step : {"activeSkillLesson", "dialog 9.3.5", "cinematic", "dialog 9.3.8", "dialog 9.3.9", "leave",
                             "checkpoint sent", "cells destroyed"}) {
        auto at = std::find(seen.script.begin(), seen.script.end(), step);
        EXPECT_NE(at, seen.script.end()) << step;
        order.push_back(step);
    }
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(std::find(seen.script.begin(), seen.script.end(), order[i - 1]),
                  std::find(seen.script.begin(), seen.script.end(), order[i]))
            << order[i];
    EXPECT_EQ(Loading::sceneLoads().back().sceneName, "Tuto_MapScene");
    EXPECT_TRUE(scriptHas("load Tuto_MapScene")) << "the win state chose the map";
    EXPECT_EQ(r.phaseWalk.back().second, "4.1");
}

TEST_F(TutoBattleRunTest, WrongMovesIn13And14ShowTheirRetriesAndTheRunEndsTheSameWay) {
    TutorialPlayer::Options o;
    o.wrongMovePhases = {"1.3", "1.4"};
    BattleRunner::Result r = play(Presentation::Null, 1.0f / 60.0f, o);
    ASSERT_TRUE(r.ok) << dump(r);
    EXPECT_TRUE(scriptHas("dialog move_fail_1_3")) << dump(r);
    EXPECT_TRUE(scriptHas("dialog move_fail_1_5_0")) << dump(r);
    const std::vector<std::string> walk = {"1.3", "1.3.1", "1.3.4", "1.4", "1.4.0", "1.4.1", "1.5", "9.3.2", "4.1"};
    EXPECT_EQ(phases(r), walk) << dump(r);
    EXPECT_EQ(r.endScene, "Tuto_MapScene");
}

TEST_F(TutoBattleRunTest, TheSkipIn932StartsTheWayOutAtOnce) {
    TutorialPlayer::Options o;
    o.skipPhase = "9.3.2";
    BattleRunner::Result r = play(Presentation::Null, 1.0f / 60.0f, o);
    ASSERT_TRUE(r.ok) << dump(r);
    auto skip = std::find(seen.script.begin(), seen.script.end(), "skip");
    ASSERT_NE(skip, seen.script.end()) << dump(r);
    ASSERT_NE(skip + 1, seen.script.end());
    EXPECT_EQ(*(skip + 1), "leave") << "the way out starts at once";
    EXPECT_FALSE(scriptHas("dialog 9.3.8")) << "the cinematic does not go on";
    EXPECT_EQ(phases(r).back(), "4.1");
    EXPECT_EQ(r.endScene, "Tuto_MapScene");
}

TEST_F(TutoBattleRunTest, ADefeatOfAWeakTeamHealsItAndTheWalkGoesOn) {
    Value reply = tutoRunMap41Reply();
    for (auto& [pos, enemy] : reply["map_data"]["district"]["239"]["enemy"].items()) enemy["attack"] = 1000000;
    BattleRunner::Result r = play(Presentation::Null, 1.0f / 60.0f, {}, reply);
    ASSERT_TRUE(r.ok) << dump(r);
    EXPECT_TRUE(scriptHas("loss")) << dump(r);
    EXPECT_TRUE(scriptHas("dialog game_over"));
    // The defeat's board reset leaves the "1.4" lesson a board its finger does not fit: the
    // player's fallback move is wrong, and the retry lays the lesson's board again.
    const std::vector<std::string> walk = {"1.3", "1.3.1", "1.3.4", "1.4", "1.4.0", "1.4.1", "1.5", "9.3.2", "4.1"};
    EXPECT_EQ(phases(r), walk) << dump(r);
    EXPECT_EQ(r.endScene, "Tuto_MapScene");
}

// Enemies weaker than the lessons assume die before the active skill: the win takes the
// way out to the story map, and no game end goes out for the canned game.
TEST_F(TutoBattleRunTest, AFirstBattleWonBeforeItsWayOutTakesTheWayOut) {
    for (int hp : {1, 50, 300}) {
        SCOPED_TRACE("enemy hp " + std::to_string(hp));
        fresh();
        Value reply = tutoRunMap41Reply();
        for (auto& [pos, enemy] : reply["map_data"]["district"]["239"]["enemy"].items()) enemy["hp"] = hp;
        BattleRunner::Result r = play(Presentation::Null, 1.0f / 60.0f, {}, reply);
        ASSERT_TRUE(r.ok) << dump(r);
        EXPECT_TRUE(scriptHas("won before the way out")) << dump(r);
        EXPECT_FALSE(scriptHas("activeSkillLesson")) << "the enemies outlived the lessons";
        EXPECT_EQ(phases(r).back(), "4.1") << dump(r);
        EXPECT_EQ(r.endScene, "Tuto_MapScene");
        for (int i = 0; i < 500 && server->requestCount("u/c") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> masks;
        for (const auto& req : server->requests())
            if (req.route == "u/c") masks.push_back(req.field("s"));
        EXPECT_EQ(masks, std::vector<std::string>{"1"}) << "the demo's checkpoint";
        EXPECT_EQ(server->requestCount("g/e"), 0) << "a game end for a game no server started";
    }
}

TEST_F(TutoBattleRunTest, ThePresentersAndTheStepGiveTheSameWalkAndOutcome) {
    struct Case {
        Presentation p;
        float step;
        const char* name;
    };
    const std::vector<Case> cases = {{Presentation::Null, 1.0f / 60.0f, "null"},
                                     {Presentation::Real, 1.0f / 60.0f, "real"},
                                     {Presentation::RealInstant, 1.0f / 60.0f, "instant"},
                                     {Presentation::Null, 0.1f, "null at 0.1 s"}};
    std::vector<BattleRunner::Result> results;
    std::vector<double> lessonTimes;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!results.empty()) fresh();
        results.push_back(play(c.p, c.step));
        ASSERT_TRUE(results.back().ok) << dump(results.back());
        // Up to the checkpoint's request: the wait for its reply is game time as well, but it
        // is polled until the loopback server answers, so its length follows how fast the
        // server was (a loaded machine once gave it 0.9 s more under one presenter).
        lessonTimes.push_back(timeBetween("cinematic", "checkpoint sent"));
        EXPECT_GE(timeBetween("checkpoint sent", "cells destroyed"), 0);
    }
    for (size_t i = 1; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(phases(results[i]), phases(results[0]));
        EXPECT_EQ(outcome(results[i]), outcome(results[0]));
        EXPECT_EQ(results[i].ruleDraws, results[0].ruleDraws);
    }
    // The lessons' own steps take the same game time under null and real presenters; the
    // instant pace shortens only their displays.
    EXPECT_NEAR(lessonTimes[1], lessonTimes[0], 1e-6);
    EXPECT_GT(lessonTimes[0], 0);
    EXPECT_GE(lessonTimes[2], 0);
    EXPECT_LT(lessonTimes[2], lessonTimes[0]);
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

// A stage map's run: the game start and the game end go to the loopback server, the phase
// tags come from the stage-map rule at each district's scene start.
class TutoBattleRunStage : public TutoBattleRunKit {
  protected:
    BattleRunner::Result playStage(int mapId, Presentation p = Presentation::Null, TutorialPlayer::Options options = {}) {
        server->clear();
        server->reply("*", GameServer::ok(GameServer::success()));
        qbtest::TutorialFixture::serveStageMap(*server, mapId);
        BattleRunner::Options o;
        o.seed = 5;
        o.presentation = p;
        o.step = 1.0f / 60.0f;
        o.frameLimit = 300000;
        BattleRunner runner(o);
        TutorialBattleRun::Start s;
        s.serverStart = true;
        s.mapId = mapId;
        s.districtId = 0;  // the map's start: the route leads to district 8 first
        s.teamId = 3;
        s.tutorStep = qbtest::TutorialFixture::stageMapMask(mapId);
        s.phase = "";
        s.player = std::move(options);
        BattleRunner::Start who = player();
        who.playerInfo["us"]["tutor_step"] = s.tutorStep;
        seen = TutorialBattleRun::Seen();
        return TutorialBattleRun::run(runner, who, s, &seen);
    }
};

const std::vector<std::string> kTutoRunStage1Walk = {"362_8", "362_8.01", "362_8.0", "362_8.4", "362_13", "362_13.1"};

// The first stage map from the server's game start: district 8's lessons (the enemy pan and
// the target, the short roll, then the roll that passes over a die and rolls it on), the
// chest district 13, the route's end, the game end the server answers, and the lobby. A
// wrong roll in "362_8.0" gives the "362_8.2" retry. The presenters change no phase, no
// outcome and no draw of the rules' stream.
TEST_F(TutoBattleRunStage, Stage1WalksDistrict8ThenDistrict13ToTheGameEndUnderEveryPresenter) {
    struct Case {
        Presentation p;
        bool wrong;
        const char* name;
    };
    const std::vector<Case> cases = {{Presentation::Null, false, "null"},
                                     {Presentation::Real, false, "real"},
                                     {Presentation::RealInstant, false, "instant"},
                                     {Presentation::Null, true, "null, a wrong roll in 362_8.0"}};
    std::vector<BattleRunner::Result> results;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!results.empty()) fresh();
        TutorialPlayer::Options o;
        if (c.wrong) o.wrongMovePhases = {"362_8.0"};
        results.push_back(playStage(qbtest::TutorialFixture::kStageMapId, c.p, o));
        const BattleRunner::Result& r = results.back();
        ASSERT_TRUE(r.ok) << dump(r);
        std::vector<std::string> walk = kTutoRunStage1Walk;
        if (c.wrong) walk.insert(walk.begin() + 3, "362_8.2");
        EXPECT_EQ(phases(r), walk) << dump(r);
        EXPECT_EQ(scriptCount("dialog move_fail"), c.wrong ? 1 : 0) << dump(r);
        EXPECT_EQ(scriptCount("load Tuto_GameScene"), 1) << "district 13 in the scripted scene again";
        EXPECT_EQ(r.outcome, "win");
        EXPECT_EQ(r.endScene, "LobbyScene");
        ASSERT_EQ(server->requestCount("g/e"), 1) << dump(r);
        for (const auto& req : server->requests()) {
            if (req.route == "g/e") {
                EXPECT_EQ(req.field("m"), "362");
            }
        }
    }
    for (size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(outcome(results[i]), outcome(results[0]));
        EXPECT_EQ(results[i].ruleDraws, results[0].ruleDraws);
    }
}

// The second stage map, with the stage battle's checkpoint set: district 8's lesson ends at
// any move, and its win leads to district 13 in the battle scene (the checkpoint's choice),
// whose start still tags the phase "363_13"; the route's end sends the game end and the run
// ends in the lobby. The rules' stream goes on across the two scenes, so the presenters
// change no outcome and no draw.
TEST_F(TutoBattleRunStage, Stage2WalksDistrict8InTheScriptedSceneThenDistrict13InTheBattleScene) {
    const std::vector<std::pair<Presentation, const char*>> cases = {
        {Presentation::Null, "null"}, {Presentation::Real, "real"}, {Presentation::RealInstant, "instant"}};
    std::vector<BattleRunner::Result> results;
    for (const auto& [p, name] : cases) {
        SCOPED_TRACE(name);
        if (!results.empty()) fresh();
        results.push_back(playStage(qbtest::TutorialFixture::kStage2MapId, p));
        const BattleRunner::Result& r = results.back();
        ASSERT_TRUE(r.ok) << dump(r);
        EXPECT_EQ(phases(r), (std::vector<std::string>{"363_8", "363_8_finish", "363_13"})) << dump(r);
        EXPECT_TRUE(scriptHas("load GameScene")) << dump(r);
        EXPECT_EQ(r.outcome, "win") << dump(r);
        EXPECT_EQ(r.endScene, "LobbyScene");
        ASSERT_EQ(server->requestCount("g/e"), 1) << dump(r);
        for (const auto& req : server->requests()) {
            if (req.route == "g/e") {
                EXPECT_EQ(req.field("m"), "363");
            }
        }
    }
    for (size_t i = 1; i < results.size(); ++i) {
        SCOPED_TRACE(cases[i].second);
        EXPECT_EQ(outcome(results[i]), outcome(results[0]));
        EXPECT_EQ(results[i].ruleDraws, results[0].ruleDraws);
    }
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
