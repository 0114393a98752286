// The scripted stage battle against the development server in process: a new account sends
// its onboarding requests with the client's own classes (the demo checkpoint, then the
// tutorial's end), then the tutorial mode's stage start reaches the server and builds the
// stage's run state from the served graph, and the stage's game end is accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixtureMission.h"
#include "ContentPack.h"
#include "DevServerTestFixture.h"
#include "TutorialFixture.h"
#include "battle/BattleRunner.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/ActionGameStart.h"
#include "foundation/DBFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/LocalSettingData.h"
#include "foundation/SerializationGManager.h"
#include "net/ActionCompleteTutorial.h"
#include "net/ActionUpdateTutorialStep.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "shell/TipsPopupController.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/battle/TutorialBattleRun.h"

namespace {

using namespace qbservertest;

struct TutoStageScreen : engine::Behaviour {};
using qbtest::TutorialFixture;

class TutoServerStageTest : public QbServerGameTest {
  protected:
    void TearDown() override {
        SerializationGManager::waitForInGameDataSaves();
        engine::Engine::resetForTests();
        InfoController::GetInstance()->resetInfoController();
        QbServerGameTest::TearDown();
    }
    // The client's content is the server's, as after the download.
    void stageUseServerContent() {
        useServedSettings();
    }
    // A new account's onboarding with the client's own requests: the demo checkpoint (u/c 1),
    // then the tutorial's end (u/t). Returns the profile, heroes and teams the server holds.
    Value stageOnboard(Player& p) {
        GameReply made = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}}, "");
        EXPECT_TRUE(made.ok()) << made.text;
        p.token = made.body.value("access_token", "");
        playAs(p);
        auto demo = std::make_shared<ActionUpdateTutorialStep>();
        demo->setParams(Tuto_Data::Finished_DEMO);
        EXPECT_TRUE(send(demo).ok);
        auto done = std::make_shared<ActionCompleteTutorial>();
        // The reply is applied by a routine on the screen that sent it.
        done->layerToCall = engine::Ref<engine::Behaviour>(engine::GameObject::create("create_user")->addComponent<TutoStageScreen>());
        done->setParams("Mira", 1, 1, 1, "");
        EXPECT_TRUE(send(done).ok);
        return info(p.token, R"({"us":[],"uh":[],"ut":[]})");
    }
    // A new start of the application with the server's content on the device.
    void stageRestartWith(const Player& p) {
        const std::string app = tempDir() + "/app";
        qbtest::SeededMission::restartApplication(app);
        deviceClockAtServer();
        SerializationGManager::setupStaticParams();
        const std::string settingsFile = tempDir() + "/client/settings.ini";
        server->writeClientSettings(settingsFile);
        ASSERT_TRUE(engine::Settings::load(settingsFile));
        engine::Device::setDeviceUniqueIdentifier("device-game-1");
        UserDefaultGManager::GetInstance()->Save(p.token, "access_token", UserDefaultGManager::FileType::UserDefault);
        stageUseServerContent();
    }
    // The stage maps the player has completed, as the server holds them.
    std::vector<int64_t> stageCompletedMaps(const Player& p) {
        std::vector<int64_t> out;
        const Value blocks = info(p.token, R"({"mp":[]})");
        for (const auto& m : blocks["mp"]) out.push_back(m["map_id"].get<int64_t>());
        return out;
    }
};

TEST_F(TutoServerStageTest, ANewAccountsStage1StartBuildsTheServedGraphsFightAndItsGameEndIsAccepted) {
    Player p;
    const Value state = stageOnboard(p);
    ASSERT_EQ(state["us"]["tutor_step"], 3);
    ASSERT_EQ(state["us"]["tutor_complete"], 1);
    ASSERT_FALSE(state["ut"].empty());
    stageRestartWith(p);

    // The stage map's game start as the tutorial mode sends it, and the run state it builds:
    // the served graph's first fight on the lesson board with the enemy the lessons target.
    std::shared_ptr<Map> mapRow;
    for (auto& m : DatabaseGManager::GetInstance()->getDataFromDB<Map>(DatabaseGManager::QueryEnum::GetMapList, {}))
        if (m && m->map_id == TutorialFixture::kStageMapId) mapRow = m;
    ASSERT_TRUE(mapRow) << "the served content has the stage map's row";
    EXPECT_EQ(mapRow->theme_id, 9);
    const int32_t team = static_cast<int32_t>(state["ut"][0]["user_hero_team_id"].get<int64_t>());
    std::string error;
    auto start = TutorialBattleRun::startOnServer(mapRow, team, 0, &error);
    ASSERT_TRUE(start) << error << "\n" << logs.dump();
    EXPECT_TRUE(logged("started game")) << "the server started the stage map";
    auto run = TutorialBattleRun::buildRunState(*start, 8, &error);
    ASSERT_TRUE(run) << error;
    auto district = run->getCurrentDistrict();
    ASSERT_TRUE(district);
    EXPECT_EQ(district->zone_id, TutorialFixture::kLessonZoneId);
    ASSERT_EQ(run->inGameEnemyList.size(), 1u);
    EXPECT_EQ(run->inGameEnemyList[0]->pos, InGame_Character::Enemy_Pos::P_4);
    // The game end of the stage map is accepted and completes it.
    GameReply end = call({{"c", "g"}, {"a", "e"}, {"g", std::to_string(start->userGameId)}, {"m", "362"}, {"p", "[1,8,13,20]"},
                          {"w", "1"}, {"l", "6"}, {"u", "0"}, {"o", "[]"}, {"r", "{}"}},
                         p.token);
    ASSERT_TRUE(end.ok()) << end.text;
    EXPECT_EQ(stageCompletedMaps(p), (std::vector<int64_t>{TutorialFixture::kStageMapId}));
}

// The whole stage map in the scripted scene with the automatic player: the served graph
// leads to district 8's lessons and the chest district 13, whose lessons the served board and
// enemies fit; the route's end sends the game end, which the server accepts, and the run
// ends in the lobby.
TEST_F(TutoServerStageTest, ANewAccountPlaysStage1InTheScriptedSceneThroughItsLessonsToTheLobby) {
    Player p;
    const Value state = stageOnboard(p);
    ASSERT_EQ(state["us"]["tutor_step"], 3);
    stageRestartWith(p);
    TipsPopupController::registerTemplate(1);
    const int32_t team = static_cast<int32_t>(state["ut"][0]["user_hero_team_id"].get<int64_t>());

    BattleRunner::Options o;
    o.seed = 5;
    o.frameLimit = 300000;
    BattleRunner runner(o);
    BattleRunner::Start who;
    who.playerInfo = state;
    who.teamId = team;
    TutorialBattleRun::Start s;
    s.serverStart = true;
    s.mapId = TutorialFixture::kStageMapId;
    s.districtId = 0;  // the map's start: the route leads to district 8 first
    s.teamId = team;
    s.tutorStep = 3;
    s.phase = "";
    TutorialBattleRun::Seen seen;
    BattleRunner::Result r = TutorialBattleRun::run(runner, who, s, &seen);
    std::string walk;
    for (const auto& [turn, phase] : r.phaseWalk) walk += " " + phase;
    std::string played;
    if (seen.player)
        for (const auto& a : seen.player->actions) played += "\n  " + a;
    ASSERT_TRUE(r.ok) << r.error << "\nwalk:" << walk << played;
    EXPECT_EQ(walk, " 362_8 362_8.01 362_8.0 362_8.4 362_13 362_13.1") << played;
    EXPECT_EQ(r.outcome, "win");
    EXPECT_EQ(r.endScene, "LobbyScene");
    EXPECT_TRUE(logged("started game"));
    EXPECT_EQ(stageCompletedMaps(p), (std::vector<int64_t>{TutorialFixture::kStageMapId})) << "the game end was accepted";
}

}  // namespace
