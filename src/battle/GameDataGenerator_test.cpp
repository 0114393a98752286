/*
 * Checks the recorder's text and its upload against a local https server. The fixture switches
 * both debug flags on, fixes the device id and starts a record for map 101, so the expected data
 * lines begin with the same five values. The format tests call the recorder directly and compare
 * whole strings. The upload tests install a curl client, point the recorder at the server and step
 * the engine while the request runs.
 */
#include "battle/GameDataGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Device.h"
#include "platform/http/Client.h"
#include "platform/http/CurlClient.h"

namespace {

using T = Element::Type;

class GameDataGeneratorTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        QB_Setting::enabled_DebugConsole = true;
        engine::Device::setDeviceUniqueIdentifier("dev-42");
        gen = engine::GameObject::create("Recorder")->addComponent<GameDataGenerator>();
        gen->init(101, "Forest", 7, 9001);
    }
    void TearDown() override {
        // The switches are static and outlive the test. Either one being off is enough to silence
        // the recorder, so one is reset here.
        QB_Setting::enabled_DebugConsole = false;
        qbtest::EngineTest::TearDown();
    }
    // Each round steps the engine by 0.02 s and sleeps 2 ms, so that the network gets real time
    // too. 1500 rounds make 30 s of engine time and at least 3 s of real time before it gives up.
    bool waitFor(const std::function<bool()>& pred) {
        for (int i = 0; i < 1500 && !pred(); ++i) {
            step(1, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more, because the last round may have made it true.
        return pred();
    }
    GameDataGenerator* gen = nullptr;
};

TEST_F(GameDataGeneratorTest, TheLastTurnAsOneDataLine) {
    gen->addTurn();
    gen->addBlock(T::Water, 4);
    gen->endTurn(3.0f);
    gen->addTurn();
    gen->addBlock(T::Fire, 5);
    gen->addBlock(T::Chest, 3);
    gen->endTurn(1.5f);
    // The first turn shows up only in the turn number 2; its Water block and its 3 seconds are
    // absent.
    EXPECT_EQ(gen->generateLastTurnCSV(false, true), "dev-42,101,Forest,7,9001,2,1.5,2,R(5);Chest(3)");
}

TEST_F(GameDataGeneratorTest, EveryElementHasItsLabel) {
    gen->addTurn();
    // T::Other has no case of its own in label and takes the default, "Unknown".
    for (T t : {T::Fire, T::Water, T::Wood, T::Thunder, T::Heart, T::Chest, T::Other}) gen->addBlock(t, 3);
    gen->endTurn(2.25f);
    EXPECT_EQ(gen->generateLastTurnCSV(false, true),
              "dev-42,101,Forest,7,9001,1,2.25,7,R(3);B(3);G(3);Y(3);H(3);Chest(3);Unknown(3)");
}

TEST_F(GameDataGeneratorTest, TheLabelledFormPutsEachValueOnItsLine) {
    gen->addTurn();
    gen->addBlock(T::Wood, 6);
    gen->endTurn(0.5f);
    EXPECT_EQ(gen->generateLastTurnCSV(false, false),
              "DeviceId:dev-42,\nMapId:101,\nMapName:Forest,\nDistrictId:7,\nGameId:9001,\nTurn:1,\nTurn Time:0.5,\n"
              "Number Of Blocks:1,\nBlocks:G(6)");
}

TEST_F(GameDataGeneratorTest, ATurnWithoutBlocksEndsAfterItsCount) {
    gen->addTurn();
    gen->addBlock(T::Fire, 5);
    gen->addTurn();
    gen->endTurn(4.0f);
    // The 4.0f is written as "4", and the comma after the count 0 is the last character because no
    // block follows.
    EXPECT_EQ(gen->generateLastTurnCSV(false, true), "dev-42,101,Forest,7,9001,2,4,0,");
}

TEST_F(GameDataGeneratorTest, EitherDebugSwitchOffGivesTheNoticeAndSendsNothing) {
    auto client = std::make_shared<http::CurlClient>();
    http::Client::setShared(client);
    qbtest::LoopbackServer server;
    gen->url = server.baseUrl();
    // Address and certificate are usable, so the switches alone can be what holds the upload back.
    gen->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    gen->addTurn();
    gen->addBlock(T::Fire, 5);
    for (auto [debugLog, console] : {std::pair{false, true}, std::pair{true, false}, std::pair{false, false}}) {
        QB_Setting::SHOW_DEBUG_LOG = debugLog;
        QB_Setting::enabled_DebugConsole = console;
        EXPECT_EQ(gen->generateLastTurnCSV(true, true), "debug is not enabled.");
    }
    // An upload started by mistake gets engine steps and real time to reach the server before the
    // count is read.
    step(20, 0.05f);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    step(5, 0.05f);
    EXPECT_EQ(server.requestCount(GameDataGenerator::kUploadPath), 0);
}

TEST_F(GameDataGeneratorTest, TheUploadPostsTheLineOverHttpsOnly) {
    auto client = std::make_shared<http::CurlClient>();
    http::Client::setShared(client);
    qbtest::LoopbackServer server;
    server.reply(GameDataGenerator::kUploadPath, qbtest::CannedReply::ok("kept", "text/plain"));
    gen->addTurn();
    gen->addBlock(T::Heart, 4);
    gen->endTurn(2.0f);

    // The server's own port under the http scheme: the request is refused for its scheme before it
    // is created, so the server counts nothing.
    gen->url = "http://127.0.0.1:" + std::to_string(server.port());
    gen->generateLastTurnCSV(true, true);
    step(3);
    EXPECT_TRUE(logs.contains("must be an https address", engine::LogLevel::Error));
    EXPECT_EQ(server.requestCount(GameDataGenerator::kUploadPath), 0);

    gen->url = server.baseUrl();
    gen->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    std::string line = gen->generateLastTurnCSV(true, true);
    ASSERT_TRUE(waitFor([&] { return logs.contains("reponse:"); }));
    ASSERT_EQ(server.requestCount(GameDataGenerator::kUploadPath), 1);
    auto req = server.requests().back();
    EXPECT_EQ(req.method, "POST");
    EXPECT_EQ(req.field("a"), "u");
    EXPECT_EQ(req.field("l"), line);
    EXPECT_TRUE(logs.contains("uploadLogToServer:" + server.baseUrl()));
    EXPECT_TRUE(logs.contains("reponse:kept"));
    // This matches the prefix only; the callback writes the line even when the error text is
    // empty.
    EXPECT_TRUE(logs.contains("error:"));
}

}  // namespace
