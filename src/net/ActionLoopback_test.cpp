// The request frame over real HTTPS against the loopback game server: the server checks
// every envelope and signature, and the client's reply handling meets real transfers,
// real certificate pins and real time-outs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackFixture_test.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/QB_Setting.h"
#include "net/ActionBase.h"
#include "net/FindNetworkPopupController.h"
#include "net/InfoController.h"
#include "net/NetHooks.h"
#include "net/NetworkGManager.h"
#include "net/Notice.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/LoadingPopupController.h"
#include "ui/PopupGManager.h"

namespace {

using nettest::Sender;
using nettest::TestAction;
using qbtest::CannedReply;
using qbtest::GameServer;

class ActionLoopback : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        engine::Device::setDeviceModel("Pixel 9");
        engine::Device::setOperatingSystem("Android OS 14");
        engine::Device::setGraphicsDeviceName("Adreno (TM) 740");
    }

    std::shared_ptr<TestAction> makeAction(bool handlers) {
        auto a = std::make_shared<TestAction>();
        a->setCallback(sender);
        if (handlers) sender->attachFailureHandlers(*a);
        a->setParams("Ren\xc3\xa9");
        return a;
    }
    // The loading overlay is up and not on its way down (its close fades for 0.3 s).
    static bool overlayUp() { return Loading::IsActive() && Loading::overlay()->getPopStatus() != PopupState::CLOSING; }
    // A reply quicker than the overlay's opening closes it while it opens: the opening ends
    // first (the overlay is up for that moment), then the close.
    bool overlayComesDown() { return pump([] { return !overlayUp(); }, std::chrono::seconds(2)); }
    PopupBaseControllerV2* openPopup() {
        auto open = PopupGManager::openPopups();
        return open.empty() ? nullptr : open.back().get();
    }
    void tooOldApplicationGoesToTheUpdateAddress();
};

TEST_F(ActionLoopback, ThePostedFieldsAreExactlyTheEnvelopeAndTheServerAgreesOnTheSignature) {
    nettest::storeToken("at-9c1d");
    server->reply("u/n", GameServer::ok(GameServer::success(Value{{"i", {{"us", Value::object()}}}})));
    auto a = makeAction(true);
    a->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 1u);
    const auto& r = reqs[0];
    EXPECT_TRUE(r.accepted) << r.rejectReason;
    EXPECT_EQ(r.route, "u/n");
    EXPECT_EQ(r.fieldNames(), (std::vector<std::string>{"d", "e", "ts", "t", "c", "a", "n", "i", "zz"}));
    EXPECT_EQ(r.field("d"), "device-7f3a");
    EXPECT_EQ(r.field("e"), "m");
    EXPECT_EQ(r.field("t"), "at-9c1d");
    EXPECT_EQ(r.field("n"), "Ren\xc3\xa9");
    EXPECT_EQ(r.field("zz"), r.expectedSignature);
    EXPECT_EQ(r.field("zz"), a->requestParams().text("zz"));
    EXPECT_FALSE(r.multipart);
    EXPECT_EQ(r.header("User-Agent"), "QB/2.1.3 (5; Pixel 9; Android OS 14)");
    EXPECT_TRUE(overlayComesDown());
    EXPECT_TRUE(sender->failures.empty());
}

TEST_F(ActionLoopback, AServerWithOtherSigningValuesRefusesTheRequest) {
    server->setSigning("Q7w8E9r0T1y3", 86400);
    server->reply("u/n", GameServer::ok(GameServer::success()));
    auto a = makeAction(true);
    a->send();
    ASSERT_TRUE(pump([&] { return !sender->failures.empty(); }));
    EXPECT_EQ(server->rejectedCount(), 2);  // the first post and its automatic re-send
    EXPECT_EQ(server->requests()[0].rejectReason, "bad signature");
    EXPECT_EQ(sender->failures[0], std::make_pair(std::string(), std::string()));
    EXPECT_EQ(sender->successes, 0);
}

TEST_F(ActionLoopback, LongValuesGoAsAMultipartFormThatStillVerifies) {
    server->reply("u/n", GameServer::ok(GameServer::success()));
    auto a = std::make_shared<TestAction>();
    a->setCallback(sender);
    std::string longName;
    for (int i = 0; i < 129; ++i) longName += "\xc3\xa9\xe2\x82\xac";  // 258 UTF-16 units
    a->setParams(longName);
    a->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    auto r = server->requests().at(0);
    EXPECT_TRUE(r.multipart);
    EXPECT_TRUE(r.accepted) << r.rejectReason;
    EXPECT_EQ(r.field("n"), longName);
}

TEST_F(ActionLoopback, AFailureCodeIsSentOnceMoreAfterTwoSecondsThenReachesTheSender) {
    for (bool withHandler : {true, false}) {
        // Each round starts with the overlay gone, so each round's re-send shows it alike.
        ASSERT_TRUE(pump([] { return !Loading::IsActive(); }));
        server->clear();
        PopupGManager::resetForTests();
        sender->failures.clear();
        server->reply("u/n", GameServer::ok(GameServer::failure("100002", "[[popup_busy]]")));
        auto a = makeAction(withHandler);
        a->send();
        ASSERT_TRUE(server->waitForRequests(1));
        ASSERT_TRUE(pump([&] { return a->retryCount == 0; }));
        double failedAt = engine::Time::realtimeSinceStartup();
        ASSERT_TRUE(pump([&] { return server->requestCount("u/n") == 2; }));
        // The 2 s wait began inside the step that was observed, a moment before failedAt
        // was read; on a loaded machine that moment is a visible part of a frame.
        EXPECT_GE(engine::Time::realtimeSinceStartup() - failedAt, 1.9);
        ASSERT_TRUE(pump([&] { return !sender->failures.empty() || openPopup(); }));
        auto reqs = server->requests();
        EXPECT_EQ(reqs[0].field("zz"), reqs[1].field("zz"));
        EXPECT_EQ(reqs[0].field("ts"), reqs[1].field("ts"));
        if (withHandler) {
            ASSERT_EQ(sender->failures.size(), 1u);
            EXPECT_EQ(sender->failures[0], std::make_pair(std::string("100002"), std::string("[[popup_busy]]")));
            EXPECT_EQ(openPopup(), nullptr);
        } else {
            auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
            ASSERT_TRUE(popup);
            EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
            EXPECT_EQ(popup->description(), "[[popup_busy]]");
        }
        EXPECT_TRUE(overlayComesDown());
        EXPECT_EQ(sender->successes, 0);
    }
}

TEST_F(ActionLoopback, AnInvalidTokenClearsTheUserDataAndShowsTheLoginAgainPopup) {
    auto notice = std::make_shared<Notice>();
    InfoController::GetInstance()->setInstanceInfo(notice);
    int wipes = 0;
    NetHooks::clearAllUserData = [&] {
        ++wipes;
        InfoController::GetInstance()->resetInfoController();
    };
    server->reply("u/n", GameServer::ok(GameServer::failure("100000", "token expired")));
    auto a = makeAction(true);  // the sender's handler is not asked for this code
    a->send();
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
    EXPECT_EQ(server->requestCount("u/n"), 2);
    EXPECT_TRUE(sender->failures.empty());
    auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_INVALID_ACCESS_TOKEN);
    EXPECT_EQ(popup->description(), "[[popup_login_again]]");
    EXPECT_EQ(wipes, 0);
    popup->onCenterBtnClick();
    EXPECT_EQ(wipes, 1);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Notice>(), nullptr);
    ASSERT_EQ(Loading::sceneLoads().size(), 1u);
    EXPECT_EQ(Loading::sceneLoads()[0].sceneName, "StartupScene");
    EXPECT_FALSE(PopupGManager::ENABLE_POPUP);
}

TEST_F(ActionLoopback, BadRepliesAreFailuresAndACutTransferIsANetworkError) {
    Value notAMap = Value::array({1, 2});
    struct Case {
        const char* name;
        CannedReply reply;
        bool serverFailure;  // else a transport failure
    };
    const Case cases[] = {
        {"HTTP 500 with a body", CannedReply::withStatus(500, GameServer::msgpack(GameServer::success())), true},
        {"HTTP 404", CannedReply::withStatus(404, "nope"), true},
        {"undecodable body", CannedReply::of(CannedReply::Mode::Garbage), true},
        {"a reply that is not a map", CannedReply::ok(GameServer::msgpack(notAMap)), true},
        {"empty body", CannedReply::ok(""), true},
        {"connection dropped mid-reply", CannedReply::of(CannedReply::Mode::Drop), false},
    };
    for (const auto& c : cases) {
        server->clear();
        sender->failures.clear();
        sender->disconnects.clear();
        server->reply("u/n", c.reply);
        auto a = makeAction(true);
        a->send();
        ASSERT_TRUE(pump([&] { return !sender->failures.empty() || !sender->disconnects.empty(); })) << c.name;
        EXPECT_EQ(server->requestCount("u/n"), 2) << c.name;
        if (c.serverFailure) {
            ASSERT_EQ(sender->failures.size(), 1u) << c.name;
            EXPECT_EQ(sender->failures[0], std::make_pair(std::string(), std::string())) << c.name;
        } else {
            ASSERT_EQ(sender->disconnects.size(), 1u) << c.name;
            EXPECT_EQ(sender->disconnects[0], "[[popup_error]]") << c.name;
        }
        EXPECT_EQ(sender->successes, 0) << c.name;
        // The overlay's hide can come a frame after the failure notice (a posted job).
        EXPECT_TRUE(overlayComesDown()) << c.name;
    }
    EXPECT_TRUE(logs.contains("the reply cannot be read", engine::LogLevel::Error));
}

// An API reply is bounded by the setting: one past it, whether it declares its length or
// comes in chunks, is a transport failure with its reason logged, and none of it is read;
// a reply within the bound, chunked or not, is read as ever.
TEST_F(ActionLoopback, AReplyLongerThanTheReplyBoundIsANetworkError) {
    engine::Settings::set("APP_SERVER_REPLY_MAX_BYTES", "4096");
    auto padded = [](size_t pad, bool chunked) {
        CannedReply r = GameServer::ok(GameServer::success(Value{{"pad", std::string(pad, 'p')}}));
        if (chunked) r.mode = CannedReply::Mode::Chunked;
        return r;
    };
    struct Case {
        const char* name;
        CannedReply reply;
        const char* refusal;  // null: the reply is read
    };
    const Case cases[] = {
        {"declared past the bound", padded(8000, false), "more than the 4096 bytes a reply to it may have; refused"},
        {"chunked past the bound", padded(8000, true), "brings more than the 4096 bytes a reply to it may have; refused"},
        {"declared within the bound", padded(3000, false), nullptr},
        {"chunked within the bound", padded(3000, true), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.reply.body.size(), c.refusal ? 4096u : 2048u);
        ASSERT_EQ(c.reply.body.size() > 4096u, c.refusal != nullptr);
        server->clear();
        logs.clear();
        sender->failures.clear();
        sender->disconnects.clear();
        sender->successes = 0;
        server->reply("u/n", c.reply);
        auto a = makeAction(true);
        a->send();
        ASSERT_TRUE(pump([&] { return sender->successes > 0 || !sender->failures.empty() || !sender->disconnects.empty(); }));
        if (c.refusal) {
            EXPECT_EQ(sender->disconnects, std::vector<std::string>{"[[popup_error]]"});
            EXPECT_EQ(sender->successes, 0);
            EXPECT_EQ(a->parsed, 0);
            EXPECT_TRUE(logs.contains(c.refusal, engine::LogLevel::Error)) << logs.dump();
        } else {
            EXPECT_EQ(sender->successes, 1) << logs.dump();
            EXPECT_EQ(a->parsed, 1);
            EXPECT_EQ(a->lastReply["pad"].get<std::string>().size(), 3000u);
        }
        EXPECT_TRUE(overlayComesDown());
    }
}

// A request that the server read and then dropped, on the connection kept alive from an
// earlier request, may have been acted on: it reaches the server once more, by the one
// automatic re-send, and no more.
TEST_F(ActionLoopback, ARequestDroppedOnAReusedConnectionReachesTheServerExactlyTwice) {
    server->replySequence("u/n", {GameServer::ok(GameServer::success()), CannedReply::of(CannedReply::Mode::Close)});
    auto first = makeAction(true);
    first->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    auto dropped = makeAction(true);
    dropped->send();
    ASSERT_TRUE(pump([&] { return !sender->disconnects.empty() || !sender->failures.empty(); }));
    // Whatever else would go out has had its time.
    pump([] { return false; }, std::chrono::milliseconds(500));
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 3u);
    EXPECT_EQ(reqs[1].remotePort, reqs[0].remotePort) << "the dropped request did not go out on the kept-alive connection";
    EXPECT_EQ(reqs[1].field("zz"), reqs[2].field("zz"));
    ASSERT_EQ(sender->disconnects, std::vector<std::string>{"[[popup_error]]"});
    EXPECT_EQ(sender->successes, 1);
}

// A stalled request on a pooled connection had a connection: the time-out popup, as on a
// fresh one. No automatic re-send here, so the popup tells of this very transfer.
TEST_F(ActionLoopback, AStalledRequestOnAReusedConnectionEndsInTheTimeOutPopup) {
    server->replySequence("u/n", {GameServer::ok(GameServer::success()), CannedReply::of(CannedReply::Mode::Stall)});
    auto first = makeAction(true);
    first->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    // Only the stalled request gets the short time-out: under a slow sanitizer build the first
    // one's handshake alone can take longer than that.
    engine::Settings::set("APP_SERVER_REQUEST_TIMEOUT", "0.5");
    auto stalled = makeAction(false);
    stalled->retryCount = 0;
    stalled->send();
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }, std::chrono::seconds(15)));
    auto reqs = server->requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].remotePort, reqs[0].remotePort);
    auto popup = dynamic_cast<FindNetworkPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->description(), "[[popup_time_out]]");
}

TEST_F(ActionLoopback, AServerKeyThatMatchesNoPinGivesTheNoNetworkPopupLockedOnItsSecondShowing) {
    engine::Settings::set("publicHashKey_P", std::string(40, 'a'));
    engine::Clock::setFixed(1800000000000LL);
    server->reply("u/n", GameServer::ok(GameServer::success()));
    auto a = makeAction(false);
    a->send();
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
    EXPECT_EQ(server->requestCount(), 0);  // refused in the handshake: no request reached it
    auto popup = dynamic_cast<FindNetworkPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_FIND_NETWORK);
    EXPECT_EQ(popup->description(), "[[popup_error]]");
    EXPECT_TRUE(popup->enableRetry);
    EXPECT_TRUE(popup->centerBtnEnabled);
    popup->onBackBtnClick();  // the back key never closes it
    EXPECT_TRUE(popup->isShown());

    step(4, 0.1f);              // the overlay's 0.3 s fade-out ends
    popup->onCenterBtnClick();  // re-post; no automatic re-send is left
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
    popup = dynamic_cast<FindNetworkPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(a->findNetworkCount, 2);
    EXPECT_FALSE(popup->enableRetry);
    EXPECT_FALSE(popup->centerBtnEnabled);
    step(1);
    EXPECT_EQ(popup->centerButtonText, "30");
    popup->onCenterBtnClick();  // locked: nothing happens
    EXPECT_TRUE(popup->isShown());
    engine::Clock::advanceFixed(21000);
    step(1);
    EXPECT_EQ(popup->centerButtonText, "09");
    engine::Clock::advanceFixed(9000);
    step(2);
    EXPECT_TRUE(popup->enableRetry);
    EXPECT_TRUE(popup->centerBtnEnabled);
    EXPECT_EQ(popup->centerButtonText, "[[common_ok_button]]");
    int before = static_cast<int>(PopupGManager::shownHistory().size());
    popup->onCenterBtnClick();
    EXPECT_FALSE(popup->isShown());
    ASSERT_TRUE(pump([&] { return static_cast<int>(PopupGManager::shownHistory().size()) > before; }));
    EXPECT_EQ(server->requestCount(), 0);

    // With the right pin the same request goes through.
    engine::Settings::set("publicHashKey_R", GameServer::publicKeySha1());
    openPopup()->onCenterBtnClick();
    step(1);
    engine::Clock::advanceFixed(31000);
    step(2);
    openPopup()->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    EXPECT_EQ(server->requestCount("u/n"), 1);
}

void ActionLoopback::tooOldApplicationGoesToTheUpdateAddress() {
    std::vector<std::string> opened;
    NetHooks::openUrl = [&](const std::string& url) { opened.push_back(url); };
    NetHooks::createForceUpdateRequest = [] {
        auto update = std::make_shared<nettest::ForceUpdateAction>();
        update->setParams();
        return update;
    };
    server->reply("u/n", GameServer::ok(GameServer::success(Value::object(), "2.1.4")));
    server->reply("i:au", GameServer::ok(GameServer::success(
                              Value{{"i", {{"au", {{"url", "https://store.test/qb"}}}}}}, "2.1.4")));
    auto a = makeAction(true);
    a->send();
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
    EXPECT_EQ(server->requestCount("u/n"), 1);
    EXPECT_EQ(server->requestCount("i:au"), 1);
    EXPECT_TRUE(server->requests()[1].accepted);
    EXPECT_EQ(sender->successes, 0);
    EXPECT_TRUE(sender->failures.empty());
    auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_FORCE_UPDATE);
    EXPECT_EQ(popup->description(), "[[popup_force_update]]");
    EXPECT_TRUE(overlayComesDown());
    popup->onCenterBtnClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.test/qb"}));
    ASSERT_EQ(Loading::sceneLoads().size(), 1u);
    EXPECT_EQ(Loading::sceneLoads()[0].sceneName, "StartupScene");
}

TEST_F(ActionLoopback, ATooOldApplicationIsSentToTheUpdateAddress) { tooOldApplicationGoesToTheUpdateAddress(); }

// The same with a server whose replies come without the delayed-acknowledgement wait,
// quicker than the loading overlay's opening.
class ActionLoopbackFastServer : public ActionLoopback {
protected:
    void SetUp() override {
        qbtest::HttpsTestHost::setRepliesWithoutDelay(true);
        ActionLoopback::SetUp();
    }
    void TearDown() override {
        ActionLoopback::TearDown();
        qbtest::HttpsTestHost::setRepliesWithoutDelay(false);
    }
};

TEST_F(ActionLoopbackFastServer, ATooOldApplicationIsSentToTheUpdateAddress) { tooOldApplicationGoesToTheUpdateAddress(); }

TEST_F(ActionLoopback, AStalledServerEndsInTheTimeOutPopup) {
    // Each try opens a fresh connection whose handshake counts against the time-out; a slow
    // sanitizer build on a busy machine needs a second or more for it.
    engine::Settings::set("APP_SERVER_REQUEST_TIMEOUT", "3");
    server->reply("u/n", CannedReply::of(CannedReply::Mode::Stall));
    auto a = makeAction(false);
    a->send();
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }, std::chrono::seconds(15)));
    EXPECT_EQ(server->requestCount("u/n"), 2);
    auto popup = dynamic_cast<FindNetworkPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->description(), "[[popup_time_out]]");
    EXPECT_TRUE(overlayComesDown());
}

TEST_F(ActionLoopback, ADelayedReplyWithinTheTimeOutSucceeds) {
    server->reply("u/n", GameServer::ok(GameServer::success()).delayed(300));
    auto a = makeAction(true);
    a->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    EXPECT_EQ(server->requestCount("u/n"), 1);
}

TEST_F(ActionLoopback, AJsonReplyIsReadWhenTheRequestAsksForJson) {
    server->reply("u/n", GameServer::okJson(GameServer::success(Value{{"i", {{"us", {{"name", "R\u00e9"}}}}}})));
    auto a = makeAction(true);
    a->setRequestType("j");
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    EXPECT_EQ(server->requests().at(0).field("e"), "j");
    EXPECT_TRUE(server->requests().at(0).accepted);
    EXPECT_EQ(a->lastReply["i"]["us"]["name"], "R\u00e9");
}

}  // namespace
