// The tutorial map's stand-in against the development server: its end is saved on the
// server, so the next login's profile keeps the battle checkpoint.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "DevServerTestFixture.h"
#include "foundation/LocalSettingData.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_MapSceneStandIn.h"
#include "tutorial/Tuto_Step.h"

namespace {

using namespace qbservertest;

class QbServerTutorialStandInTest : public QbServerGameTest {};

TEST_F(QbServerTutorialStandInTest, TheStandInSavesTheBattleCheckpointSoANewLoginKeepsIt) {
    bool downloadAsked = false;
    engine::SceneManager::registerScene("DownloadScene", [&downloadAsked](const engine::Scene&) { downloadAsked = true; });
    Tuto_MapSceneStandIn::registerScene();
    GameReply made = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}}, "");
    ASSERT_TRUE(made.ok()) << made.text;
    const std::string token = made.body.value("access_token", "");
    UserDefaultGManager::GetInstance()->Save(token, "access_token", UserDefaultGManager::FileType::UserDefault);
    // The settings' zodiac mapping, as the downloaded content gives it: sign 1 to start hero 2.
    auto settings = std::make_shared<LocalSettingData>();
    settings->zodiacHeroDict = std::make_shared<Value>(Value{{"1", 2}});
    InfoController::GetInstance()->setInstanceInfo(settings);
    ASSERT_EQ(info(token, R"({"us":[]})")["us"].value("tutor_step", -1), 0);

    engine::SceneManager::loadSceneImmediately("Tuto_MapScene");
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!downloadAsked && std::chrono::steady_clock::now() < end) {
        step(1, 0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string seen;
    for (const auto& e : logs.entries()) seen += e.text + "\n";
    for (const auto& l : serverLog) seen += "server: " + l + "\n";
    ASSERT_TRUE(downloadAsked) << "the stand-in never went on to the download scene:\n" << seen;
    EXPECT_TRUE(logged("finished the tutorial"));

    // A new login: the server's profile holds the bit, and reading it keeps the model's.
    Value state = info(token, R"({"us":[]})");
    const int mask = state["us"].value("tutor_step", 0);
    EXPECT_EQ(mask & Tuto_Step::Finished_BATTLE, Tuto_Step::Finished_BATTLE) << state.dump();
    EXPECT_EQ(mask & Tuto_Step::Finished_STAGE_BATTLE, 0);
    ResponseParserHelper::handleLoginUserData(state);
    auto tuto = stored<Tuto_Data>();
    ASSERT_TRUE(tuto);
    EXPECT_TRUE(tuto->IsFinishedTutor(Tuto_Step::Finished_BATTLE));
    EXPECT_EQ(tuto->current_phase, "6.1");
}

}  // namespace
