// The request frame against the scriptable HTTP client: exact envelopes, retries,
// failure routing and popups, without a network.
#include "net/ActionBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LoopbackFixture_test.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/Exceptions.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "net/FindNetworkPopupController.h"
#include "net/InfoController.h"
#include "net/NetHooks.h"
#include "net/NetworkGManager.h"
#include "net/Notice.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"
#include "platform/http/FakeClient.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/LoadingPopupController.h"
#include "ui/PopupGManager.h"

namespace {

using nettest::Sender;
using nettest::TestAction;

// The fake looks up replies by this exact address, so it must stay in step with the APP_SERVER_URL
// that SetUp stores; a mismatch would leave the scripted replies unused.
const char* const kApi = "https://game.test/api.php";
const char* const kSalt = "Abc123Def456";

// Gives each test a fake HTTP client, a fixed clock and a sender that records what it is told. A
// test scripts the reply first, sends, and then steps frames with pump, because replies are
// decoded on workers and applied on the main thread.
class ActionFake : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        engine::Settings::set("APP_SERVER_URL", "https://game.test");
        engine::Settings::set("SECRET_SALT", kSalt);
        // The signature uses "ts" minus this number, while the posted "ts" stays untouched:
        // 1700000000 is posted and 1699999000 is signed.
        engine::Settings::set("SECRET_TS_DIFF", "1000");
        engine::Device::setDeviceUniqueIdentifier("dev-1");
        // The clock counts milliseconds and the request posts seconds, so this value appears as
        // "ts" 1700000000.
        engine::Clock::setFixed(1700000000000LL);
        // The test keeps its own pointer to the client it installs, so it can script replies and
        // read the sent requests afterwards. A test that replaces the client has to call setShared
        // again with the new one.
        fake = std::make_shared<http::FakeClient>();
        http::Client::setShared(fake);
        sender = std::make_shared<Sender>();
    }

    // Without handlers a failure ends in the request base's own popup; with them most failures go
    // to the sender's lists instead. The flag therefore decides whether a test should look at
    // openPopup() or at the sender.
    std::shared_ptr<TestAction> makeAction(bool handlers = false) {
        auto a = std::make_shared<TestAction>();
        a->setCallback(sender);
        if (handlers) sender->attachFailureHandlers(*a);
        return a;
    }
    void script(std::vector<http::FakeReply> replies) { fake->script(kApi, std::move(replies)); }
    static http::FakeReply reply(const Value& v) { return http::FakeReply::ok(qbtest::GameServer::msgpack(v)); }
    // Steps frames of 0.1 s (real time too) until the predicate holds.
    bool pump(const std::function<bool()>& pred, int frames = 100) {
        // The predicate is tested before each frame, so nothing is stepped when it already holds.
        // Waiting for the workers first means a finished decode can hand its result to the very
        // next frame. The default of 100 frames covers 10 seconds, well past the two-second
        // re-send.
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            engine::Workers::waitIdle();
            step(1, 0.1f);
        }
        return pred();
    }
    // The loading overlay is up and not on its way down (its close fades for 0.3 s).
    static bool overlayUp() { return Loading::IsActive() && Loading::overlay()->getPopStatus() != PopupState::CLOSING; }
    // Returns the last entry of the open list, or null when the list is empty. The pointer owns
    // nothing, so it must not be kept once the popup may have been released.
    PopupBaseControllerV2* openPopup() {
        auto open = PopupGManager::openPopups();
        return open.empty() ? nullptr : open.back().get();
    }

    std::shared_ptr<http::FakeClient> fake;
    std::shared_ptr<Sender> sender;
};

std::vector<std::string> names(const std::vector<http::FormField>& fields) {
    std::vector<std::string> out;
    for (auto& f : fields) out.push_back(f.name);
    return out;
}

// The first field with the name wins. The marker for a missing field keeps it apart from one
// posted with an empty value, which TokenPlacement needs for its empty "t".
std::string fieldOf(const std::vector<http::FormField>& fields, const std::string& name) {
    for (auto& f : fields)
        if (f.name == name) return f.value;
    return "<absent>";
}

// The order of the fields is part of the contract, because the signed text lists them in the order
// they are posted. Moving a field changes "zz" even when all values stay the same.
TEST_F(ActionFake, SignsTheEnvelopeByteForByte) {
    nettest::storeToken("tok123");
    script({reply(qbtest::GameServer::success())});
    auto a = makeAction();
    a->setParams("Zo\xc3\xab \"Q\"");
    a->send();
    ASSERT_EQ(fake->sent().size(), 1u);
    const auto& fields = fake->sent()[0].fields;
    EXPECT_EQ(names(fields), (std::vector<std::string>{"d", "e", "ts", "t", "c", "a", "n", "i", "zz"}));
    EXPECT_EQ(fieldOf(fields, "ts"), "1700000000");
    EXPECT_EQ(fieldOf(fields, "n"), "Zo\xc3\xab \"Q\"");  // the form carries the plain text
    EXPECT_EQ(fieldOf(fields, "i"), R"({"us":[]})");
    // Quotes removed, the escaping backslashes kept, ts minus the offset, then the salt.
    std::string signedText = R"({d:dev-1,e:m,ts:1700000000,t:tok123,c:u,a:n,n:Zo\u00eb \Q\,i:{\us\:[]}})";
    EXPECT_EQ(fieldOf(fields, "zz"), HashHelper::SHA1::getHashByString(signedText + "1699999000" + kSalt));
    EXPECT_EQ(fake->sent()[0].headers.size(), 1u);
    EXPECT_EQ(fake->sent()[0].headers[0].second, NetworkGManager::getUserAgent());
    EXPECT_DOUBLE_EQ(fake->sent()[0].connectTimeoutSeconds, 2.0);
    EXPECT_GT(fake->sent()[0].timeoutSeconds, 0.0);
}

// Covers where "t" lands in the envelope. Storing an empty token counts as having none, so the
// field is then left out rather than posted empty.
TEST_F(ActionFake, TokenPlacement) {
    struct Case {
        const char* name;
        std::string token;
        bool clearTokenAfter;  // the account requests post an empty "t"
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"no stored token", "", false, {"d", "e", "ts", "c", "a", "n", "i", "zz"}},
        {"stored token", "tok", false, {"d", "e", "ts", "t", "c", "a", "n", "i", "zz"}},
        {"login with a stored token keeps t's place", "tok", true, {"d", "e", "ts", "t", "c", "a", "n", "i", "zz"}},
        {"login without a token adds t at the end", "", true, {"d", "e", "ts", "c", "a", "n", "i", "t", "zz"}},
    };
    for (const auto& c : cases) {
        std::string token = c.token;
        nettest::storeToken(token);
        auto a = makeAction();
        a->setParams("x");
        // Setting a key that exists changes its value in place, while a new key goes to the end.
        // That is why "t" stays fourth with a stored token but follows "i" without one; "zz" comes
        // last in both cases.
        if (c.clearTokenAfter) a->params().set("t", "");
        a->postRequest(false);
        // The same fake collects the posts of all four cases, so only the last entry belongs to
        // the current one.
        const auto& fields = fake->sent().back().fields;
        EXPECT_EQ(names(fields), c.expected) << c.name;
        if (c.clearTokenAfter) {
            EXPECT_EQ(fieldOf(fields, "t"), "") << c.name;
        }
    }
}

// A "ts" among the extra parameters overrides the clock but keeps its third place. The offset is
// still subtracted: 5 - 1000 = -995, and the minus sign goes into the hashed text.
TEST_F(ActionFake, OwnTimestampReplacesTheClockAndANegativeDifferenceKeepsItsSign) {
    auto a = makeAction();
    a->setParams("x", Value{{"ts", 5}});
    a->postRequest(false);
    const auto& fields = fake->sent().back().fields;
    EXPECT_EQ(names(fields), (std::vector<std::string>{"d", "e", "ts", "c", "a", "n", "i", "zz"}));
    EXPECT_EQ(fieldOf(fields, "ts"), "5");
    std::string signedText = R"({d:dev-1,e:m,ts:5,c:u,a:n,n:x,i:{\us\:[]}})";
    EXPECT_EQ(fieldOf(fields, "zz"), HashHelper::SHA1::getHashByString(signedText + "-995" + kSalt));
}

TEST_F(ActionFake, AutomaticResendAfterTwoSecondsCarriesTheSameTimestampAndSignature) {
    script({reply(qbtest::GameServer::failure("100002", "busy"))});
    auto a = makeAction();
    a->setParams("x");
    a->send();
    // The counter reaching 0 shows that the first failure was handled and the single automatic
    // re-send was used up. The two-second wait is measured from here.
    ASSERT_TRUE(pump([&] { return a->retryCount == 0; }));
    // A timestamp taken afresh would now read 1700000005 and change "zz" too, so the field
    // comparison below would notice a rebuilt envelope.
    engine::Clock::advanceFixed(5000);  // the clock moves on; the re-post keeps its "ts"
    step(18, 0.1f);                     // 1.8 s after the failure: not yet
    EXPECT_EQ(fake->sent().size(), 1u);
    EXPECT_TRUE(overlayUp());   // the overlay stays up meanwhile
    // At most ten more frames are allowed, which places the second post between 1.8 and about 2.8
    // seconds after the failure.
    ASSERT_TRUE(pump([&] { return fake->sent().size() == 2; }, 10));
    EXPECT_EQ(fake->sent()[0].fields.size(), fake->sent()[1].fields.size());
    for (size_t i = 0; i < fake->sent()[0].fields.size(); ++i) {
        EXPECT_EQ(fake->sent()[0].fields[i].name, fake->sent()[1].fields[i].name);
        EXPECT_EQ(fake->sent()[0].fields[i].value, fake->sent()[1].fields[i].value);
    }
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
    auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
    EXPECT_EQ(popup->description(), "busy");
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(sender->successes, 0);
    // Four more seconds are twice the re-send delay, enough for an unwanted third post to show up.
    step(40, 0.1f);
    EXPECT_EQ(fake->sent().size(), 2u);  // one automatic re-send only
}

// Each way a transport can fail has its own localization key, and the sender's network handler
// receives that key. The failures list stays empty because it is for refusals that the server
// itself answered.
TEST_F(ActionFake, TransportFailuresReachTheNetworkHandlerWithTheirMessage) {
    struct Case {
        http::RequestState state;
        const char* message;
    };
    const Case cases[] = {
        {http::RequestState::Error, "[[popup_error]]"},
        {http::RequestState::Aborted, "[[popup_aborted]]"},
        {http::RequestState::ConnectionTimedOut, "[[popup_connection_time_out]]"},
        {http::RequestState::TimedOut, "[[popup_time_out]]"},
    };
    for (const auto& c : cases) {
        script({http::FakeReply::fail(c.state)});
        // An entry left from the previous case would satisfy the predicate at once, before this
        // case's failure had arrived.
        sender->disconnects.clear();
        auto a = makeAction(true);
        a->setParams("x");
        a->send();
        ASSERT_TRUE(pump([&] { return !sender->disconnects.empty(); })) << c.message;
        EXPECT_EQ(sender->disconnects[0], c.message);
        EXPECT_TRUE(sender->failures.empty());
        EXPECT_TRUE(PopupGManager::openPopups().empty());  // the sender's handler replaces the popup
    }
}

// Even with handlers attached, 100000 and 100001 keep the request base's own popup and the sender
// hears nothing. For 100000 the server's text is replaced by the login message, while 100001 shows
// the server's text. The other two codes reach the handler with code and text unchanged.
TEST_F(ActionFake, ServerFailureCodesChooseTheirPopup) {
    struct Case {
        const char* code;
        PopupName popup;  // NONE: the sender's failure handler is told instead
        const char* text;
    };
    const Case cases[] = {
        {"150006", PopupName::NONE, "stale"},
        {"100002", PopupName::NONE, "stale"},
        {"100000", PopupName::POPUP_INVALID_ACCESS_TOKEN, "[[popup_login_again]]"},
        {"100001", PopupName::POPUP_GENERAL_OK, "stale"},
    };
    for (const auto& c : cases) {
        PopupGManager::resetForTests();
        sender->failures.clear();
        script({reply(qbtest::GameServer::failure(c.code, "stale"))});
        auto a = makeAction(true);
        // With no re-send left the first refusal is final, so it is routed at once instead of
        // after the two-second wait.
        a->retryCount = 0;
        a->setParams("x");
        a->send();
        ASSERT_TRUE(pump([&] { return !sender->failures.empty() || openPopup(); })) << c.code;
        if (c.popup == PopupName::NONE) {
            ASSERT_EQ(sender->failures.size(), 1u) << c.code;
            EXPECT_EQ(sender->failures[0], std::make_pair(std::string(c.code), std::string("stale")));
        } else {
            EXPECT_TRUE(sender->failures.empty()) << c.code;
            auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
            ASSERT_TRUE(popup) << c.code;
            EXPECT_EQ(popup->popupName, c.popup) << c.code;
            EXPECT_EQ(popup->description(), c.text) << c.code;
            EXPECT_EQ(a->ErrorPopup(), popup);
        }
    }
}

// The popup only marks the request for a reload; the button does the work. It loads the startup
// scene and switches popups off, so that nothing opens over the restart.
TEST_F(ActionFake, MaintenanceReloadsTheStartupSceneAndStopsPopups) {
    script({reply(qbtest::GameServer::failure("100001", "down for maintenance"))});
    auto a = makeAction(true);
    a->retryCount = 0;
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
    EXPECT_TRUE(a->reloadGameIfActionFail);
    openPopup()->onCenterBtnClick();
    ASSERT_EQ(Loading::sceneLoads().size(), 1u);
    EXPECT_EQ(Loading::sceneLoads()[0].sceneName, "StartupScene");
    EXPECT_FALSE(PopupGManager::ENABLE_POPUP);
}

// The end hook hears every final outcome once, the answers the request base handles itself
// (maintenance, invalid token) included; the network popup is no end, its retry sends again.
TEST_F(ActionFake, EveryFinalOutcomeReachesTheEndHookOnce) {
    struct Case {
        const char* name;
        http::FakeReply reply;
        bool handlers;
        int ends;  // 0: not ended
        bool succeeded;
        NetworkStatus status;
        const char* code;
    };
    // The byte c1 is never used in MessagePack, so that reply cannot be decoded and ends as a
    // failure with an empty code. The last two cases lose the same reply and differ only in
    // handlers: with a handler the request ends, without one the popup keeps it open for a retry.
    const Case cases[] = {
        {"success", reply(qbtest::GameServer::success()), false, 1, true, NetworkStatus::SUCCESS, ""},
        {"a refusal the sender handles", reply(qbtest::GameServer::failure("150006", "stale")), true, 1, false,
         NetworkStatus::FAILURE, "150006"},
        {"maintenance", reply(qbtest::GameServer::failure("100001", "down")), true, 1, false, NetworkStatus::FAILURE, "100001"},
        {"invalid token", reply(qbtest::GameServer::failure("100000", "who")), true, 1, false, NetworkStatus::FAILURE, "100000"},
        {"a refusal with the request base's popup", reply(qbtest::GameServer::failure("150006", "stale")), false, 1, false,
         NetworkStatus::FAILURE, "150006"},
        {"an undecodable reply", http::FakeReply::ok(std::string("\xc1")), true, 1, false, NetworkStatus::FAILURE, ""},
        {"a lost reply the sender handles", http::FakeReply::fail(http::RequestState::TimedOut), true, 1, false,
         NetworkStatus::TIMEOUT, ""},
        {"a lost reply offered by the network popup", http::FakeReply::fail(http::RequestState::TimedOut), false, 0, false,
         NetworkStatus::TIMEOUT, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PopupGManager::resetForTests();
        // A new client for each case drops the replies and sent requests of the previous one.
        fake = std::make_shared<http::FakeClient>();
        http::Client::setShared(fake);
        script({c.reply});
        sender->successes = 0;
        sender->failures.clear();
        sender->disconnects.clear();
        std::vector<ActionOutcome> ends;
        auto a = makeAction(c.handlers);
        a->retryCount = 0;
        a->actionEndedCallback = [&ends](ActionBase&, const ActionOutcome& o) { ends.push_back(o); };
        a->setParams("x");
        a->send();
        ASSERT_TRUE(pump([&] { return !ends.empty() || openPopup(); })) << logs.dump();
        // The wait above stops at the first end, so a few more frames are stepped to let a second,
        // unwanted end be counted.
        step(5, 0.1f);
        ASSERT_EQ(static_cast<int>(ends.size()), c.ends);
        if (c.ends == 0) {
            EXPECT_NE(PopupGManager::FindPopup<FindNetworkPopupController>(), nullptr);
            continue;
        }
        EXPECT_EQ(ends[0].succeeded, c.succeeded);
        EXPECT_EQ(ends[0].status, c.status);
        EXPECT_EQ(ends[0].errorCode, c.code);
        EXPECT_EQ(sender->successes, c.succeeded ? 1 : 0) << "the end comes besides the route's own handling";
    }
}

// The same button has two meanings. Without forced retry it hides the overlay and the count stays
// at one post; with it the request is posted again and the overlay stays. The empty server message
// also shows the fallback text in use.
TEST_F(ActionFake, SkipPopupButtonRepostsWhenForcedElseHidesTheOverlay) {
    for (bool forceRetry : {false, true}) {
        PopupGManager::resetForTests();
        fake = std::make_shared<http::FakeClient>();
        http::Client::setShared(fake);
        script({reply(qbtest::GameServer::failure("9", ""))});
        auto a = makeAction();
        a->setForceRetry(forceRetry);
        a->retryCount = 0;
        a->setParams("x");
        a->send();
        ASSERT_TRUE(pump([&] { return openPopup() != nullptr; }));
        auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
        EXPECT_EQ(popup->description(), "[[popup_try_again_later]]");
        Loading::Show();  // a later screen's overlay: only a re-post keeps it
        popup->onCenterBtnClick();
        EXPECT_EQ(fake->sent().size(), forceRetry ? 2u : 1u);
        EXPECT_EQ(overlayUp(), forceRetry);
        Loading::Hide();
    }
}

// The first three kinds open no popup at all. RETRY opens one with two buttons, and its title and
// text pass through the localization hooks.
TEST_F(ActionFake, ShowErrorKinds) {
    auto a = makeAction();
    a->ShowError(ErrorType::SERVER_UNDER_MAINTENANCE, "x", a);
    a->ShowError(ErrorType::CONCURRENCE_REQUEST_DETECTED, "x", a);
    a->ShowError(ErrorType::MISSING_PARAMETERS, "x", a);
    EXPECT_TRUE(PopupGManager::shownHistory().empty());
    // Both hooks must agree on the known keys: one answers whether a key exists and the other
    // supplies its text. Other keys come back unchanged.
    NetHooks::hasLocalizationKey = [](const std::string& k) { return k == "[[popup_title]]" || k == "[[k]]"; };
    NetHooks::localize = [](const std::string& k) { return k == "[[popup_title]]" ? std::string("Notice") : k == "[[k]]" ? std::string("Text") : k; };
    a->ShowError(ErrorType::RETRY, "[[k]]", a);
    step(1);  // the popup's one-frame show
    auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_CONFIRM);
    EXPECT_TRUE(popup->hasTwoButtons());
    EXPECT_EQ(popup->title(), "Notice");
    EXPECT_EQ(popup->description(), "Text");
}

// The "ver" block is read whether or not the request succeeded, so a refused client still learns
// of new content. The data version arrives as the number 12 and is kept as the text "12".
TEST_F(ActionFake, AFailedReplyStillUpdatesTheContentVersions) {
    Value r = qbtest::GameServer::failure("9", "no");
    r["ver"] = {{"data", 12}, {"text", "t7"}, {"asset", "a3"}, {"sound", "s1"}, {"app_min", "2.1.3"}};
    script({reply(r)});
    auto a = makeAction(true);
    a->retryCount = 0;
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return !sender->failures.empty(); }));
    EXPECT_EQ(a->data_version, "12");
    EXPECT_EQ(a->text_version, "t7");
    EXPECT_EQ(a->asset_version, "a3");
    EXPECT_EQ(a->sound_version, "s1");
}

// The reply's badges and time are stored before the sender is told, so its success handler can
// already rely on them. The difference is local minus server time: 1700000000 - 1699999990 = 10,
// and subtracting it from the clock gives back the server's time.
TEST_F(ActionFake, SuccessStoresBadgesAndServerTimeThenTellsTheSender) {
    Value r = qbtest::GameServer::success(Value{{"notice", {{"m", 1}, {"a", 0}, {"q", 0}, {"c", 2}, {"f", 0}}}}, "2.1.3",
                                          1699999990);
    script({reply(r)});
    auto a = makeAction();
    a->setParams("x");
    a->send();
    EXPECT_TRUE(overlayUp());
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    EXPECT_FALSE(overlayUp());
    auto notice = InfoController::GetInstance()->getInstanceInfo<Notice>();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->messageAvailable, 1);
    EXPECT_EQ(notice->starInvitationCount, 2);
    EXPECT_EQ(notice->FriendRequestAvailable, 0);
    EXPECT_EQ(DateTimeHelper::localServerTime.load(), 1699999990);
    EXPECT_EQ(DateTimeHelper::localServerTimeDiff.load(), 10);
    EXPECT_EQ(DateTimeHelper::getCurrentTimeStamp(true, true), 1699999990);
}

// A reply is applied completely or not at all. The "m" of 0 is valid by itself, yet the stored
// notice keeps its 1 because other keys are missing, and it is still the same object.
TEST_F(ActionFake, AReplyThatCannotBeAppliedEndsAsAFailureWithoutAResend) {
    auto stored = std::make_shared<Notice>();
    stored->noticeDataDict = {{"m", 1}, {"a", 1}, {"q", 1}, {"c", 1}, {"f", 1}};
    InfoController::GetInstance()->setInstanceInfo(stored);
    Value r = qbtest::GameServer::success(Value{{"notice", {{"m", 0}, {"a", 0}}}});  // three keys missing
    script({reply(r)});
    auto a = makeAction(true);
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return !sender->failures.empty(); }));
    // The server reported success, so there is no error code or message to pass on and both
    // strings are empty.
    EXPECT_EQ(sender->failures[0], std::make_pair(std::string(), std::string()));
    EXPECT_EQ(sender->successes, 0);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(a->parsed, 0);
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Notice>(), stored);
    EXPECT_EQ(stored->messageAvailable, 1);
    EXPECT_TRUE(logs.contains("could not be applied", engine::LogLevel::Exception));
    // The retry count was left at its starting value, so a re-send would still be possible; four
    // seconds without one show that this kind of failure does not use it.
    step(40, 0.1f);
    EXPECT_EQ(fake->sent().size(), 1u);
}

// By the time the handler throws, the request has succeeded on the server. Reporting a failure as
// well would tell the sender two opposite outcomes, so the exception is only logged.
TEST_F(ActionFake, AnErrorInTheSendersSuccessHandlerIsLoggedNotReportedAsFailure) {
    struct Throwing : Sender {
        void actionSuccess(ActionBase& a) override {
            // Counting comes before the throw; otherwise the pump below would never see the
            // success it waits for.
            Sender::actionSuccess(a);
            throw std::runtime_error("screen bug");
        }
    };
    auto throwing = std::make_shared<Throwing>();
    script({reply(qbtest::GameServer::success())});
    auto a = std::make_shared<TestAction>();
    a->setCallback(throwing);
    throwing->attachFailureHandlers(*a);
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return throwing->successes == 1; }));
    step(3);
    EXPECT_TRUE(throwing->failures.empty());
    EXPECT_TRUE(logs.contains("screen bug", engine::LogLevel::Exception));
}

// The dump must stay useful for ordinary fields while hiding the token, the password-like "p", "k"
// and the salt. The value of "r" is hidden only for a verification, so here it has to appear in
// clear.
TEST_F(ActionFake, DebugDumpMasksSecrets) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    nettest::storeToken("SECRETTOKEN");
    script({reply(qbtest::GameServer::success())});
    auto a = makeAction();
    a->setParams("x", Value{{"p", "hunter2"}, {"k", "fbtoken"}, {"r", "REF-42"}});
    a->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    EXPECT_TRUE(logs.contains("ActionName: ACTION_UPDATE_NAME"));
    EXPECT_TRUE(logs.contains("request param = p|********"));
    EXPECT_TRUE(logs.contains("request param = n|x"));
    EXPECT_TRUE(logs.contains("request param = r|REF-42")) << "only a verification's \"r\" is a receipt";
    EXPECT_TRUE(logs.contains("r : REF-42"));
    for (const char* secret : {"SECRETTOKEN", "hunter2", "fbtoken", kSalt})
        EXPECT_FALSE(logs.contains(secret)) << secret;
}

// The address is refused before anything reaches the client, and the sender gets the same message
// as for a general transport error. The empty sent list is the important part: no token leaves
// over plain HTTP.
TEST_F(ActionFake, NoRequestLeavesForAnAddressThatIsNotHttps) {
    QB_Setting::setAPP_SERVER_URL("http://game.test");
    auto a = makeAction(true);
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return !sender->disconnects.empty(); }));
    EXPECT_EQ(sender->disconnects[0], "[[popup_error]]");
    EXPECT_TRUE(fake->sent().empty());
}

TEST_F(ActionFake, VersionCheckDecidesWhetherTheSenderHears) {
    struct Case {
        const char* appMin;
        bool reachesSender;
    };
    const Case cases[] = {{"2.1", true}, {"2.1.3", true}, {"2.0.9.9", true}, {"2.1.4", false}, {"3.0", false}, {"2.1.3.1", false}};
    for (const auto& c : cases) {
        sender->successes = 0;
        fake = std::make_shared<http::FakeClient>();
        http::Client::setShared(fake);
        script({reply(qbtest::GameServer::success(Value::object(), c.appMin))});
        NetHooks::createForceUpdateRequest = [] { return std::make_shared<nettest::ForceUpdateAction>(); };
        auto a = makeAction();
        a->setParams("x");
        a->send();
        // Either outcome ends the wait. The result is not checked here because the two
        // expectations below tell which one happened.
        pump([&] { return sender->successes == 1 || fake->sent().size() == 2; });
        EXPECT_EQ(sender->successes == 1, c.reachesSender) << c.appMin;
        EXPECT_EQ(fake->sent().size(), c.reachesSender ? 1u : 2u) << c.appMin;
    }
}

// Parts are compared as numbers, so 2.10 is above 2.9 although it sorts lower as text. The
// rejected strings mark the limits: two to four parts, none empty, negative or non-numeric.
TEST_F(ActionFake, VersionComparison) {
    EXPECT_LT(ActionBase::compareVersions("2.1", "2.1.0"), 0);  // a missing number ranks below 0
    EXPECT_EQ(ActionBase::compareVersions("2.1.3", "2.1.3"), 0);
    EXPECT_GT(ActionBase::compareVersions("2.10", "2.9"), 0);
    for (const char* bad : {"2", "a.b", "1.2.3.4.5", "1..2", "", "1.-2"})
        EXPECT_THROW(ActionBase::compareVersions("2.1.3", bad), FormatException) << bad;
}

// The reply itself is a success, but its minimum version cannot be parsed. The request still has
// to end and take the overlay down, or the player would be stuck behind it.
TEST_F(ActionFake, AMalformedMinimumVersionIsAFailureNotAHang) {
    script({reply(qbtest::GameServer::success(Value::object(), "two"))});
    auto a = makeAction(true);
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return !sender->failures.empty(); }));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(sender->successes, 0);
}

// The button reloads the startup scene for both addresses; only the opening of the address depends
// on its scheme.
TEST_F(ActionFake, ForceUpdatePopupOpensOnlyAnHttpsAddress) {
    for (std::string url : {"https://store.test/app", "javascript:alert(1)"}) {
        PopupGManager::resetForTests();
        // Scene loads are recorded across iterations, so they are cleared to keep the count of one
        // valid for the second address.
        Loading::resetForTests();
        std::vector<std::string> opened;
        NetHooks::openUrl = [&](const std::string& u) { opened.push_back(u); };
        auto update = std::make_shared<nettest::ForceUpdateAction>();
        update->forceUpdateUrl = url;
        update->ShowError(ErrorType::APP_FORCE_UPDATE, "", update);
        step(1);  // the popup's one-frame show
        auto popup = dynamic_cast<GeneralPopupController*>(openPopup());
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->description(), "[[popup_force_update]]");
        popup->onCenterBtnClick();
        // A reverse search starting at position 0 can match only at the very beginning, so this
        // tests for a prefix.
        EXPECT_EQ(opened.size(), url.rfind("https", 0) == 0 ? 1u : 0u) << url;
        ASSERT_EQ(Loading::sceneLoads().size(), 1u);
        EXPECT_EQ(Loading::sceneLoads()[0].sceneName, "StartupScene");
    }
}

TEST_F(ActionFake, APopupOfAnotherRequestIsIgnored) {
    auto a = makeAction();
    auto b = makeAction();
    b->ShowError(ErrorType::SKIP, "x", a);  // a answers for b's popup
    step(1);                                // the popup's one-frame show
    openPopup()->onCenterBtnClick();
    EXPECT_TRUE(Loading::sceneLoads().empty());
    EXPECT_TRUE(fake->sent().empty());
}

// The request type is posted as "e" and also selects the decoder, so the reply is scripted as JSON
// text instead of MessagePack.
TEST_F(ActionFake, JsonRepliesAreReadWhenAsked) {
    fake->script(kApi, http::FakeReply::ok(qbtest::GameServer::success(Value{{"x", 1}}).dump()));
    auto a = makeAction();
    a->setRequestType("j");
    a->setParams("x");
    a->send();
    ASSERT_TRUE(pump([&] { return sender->successes == 1; }));
    EXPECT_EQ(fieldOf(fake->sent()[0].fields, "e"), "j");
    EXPECT_EQ(a->lastReply["x"], 1);
}

// After each inner block the weak pointer is the test's only link to the request, so whatever
// keeps it alive is the popup's stored answer. The first half releases it by a button press, the
// second by closing the popup without an answer.
TEST_F(ActionFake, ARequestLivesAsLongAsItsErrorPopupNeedsIt) {
    std::weak_ptr<TestAction> weak;
    {
        auto a = makeAction();
        a->ShowError(ErrorType::SKIP, "x", a);
        weak = a;
    }
    step(1);                       // the popup's one-frame show
    ASSERT_FALSE(weak.expired());  // the popup's answer still reaches it
    openPopup()->onCenterBtnClick();
    step(3);                      // the one-frame close, then the pool lets go of the answer
    EXPECT_TRUE(weak.expired());  // answered and back in the pool: the request is gone
    EXPECT_TRUE(Loading::sceneLoads().empty());

    {
        auto b = makeAction();
        b->ShowError(ErrorType::NETWORK_DISCONNECTED, "x", b);
        weak = b;
    }
    step(1);
    PopupGManager::CloseAllPopups(false);  // closed, back in the pool: the request goes with it
    step(2);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(PopupGManager::openPopups().empty());
}

}  // namespace

namespace {

// A request that records the thread its destructor ran on.
struct ThreadRecordingAction : TestAction {
    // Both pointers refer to locals of the test and must be set before the object dies, since the
    // destructor writes through them unchecked.
    std::atomic<bool>* destroyed = nullptr;
    // This one is a plain value, so the destructor writes it before the atomic flag; whoever sees
    // the flag set can then read the thread id.
    std::thread::id* destroyedOn = nullptr;
    ~ThreadRecordingAction() override {
        *destroyedOn = std::this_thread::get_id();
        *destroyed = true;
    }
};

// The decoding job runs on a worker and may be freed there after the main thread already
// handled the reply. It must not hold the request then: the request's destructor (which can
// hand a popup back to its pool) runs on the main thread, in the job that handled the reply.
TEST_F(ActionFake, TheDecodeJobHandsTheLastReferenceToTheMainThread) {
    std::atomic<bool> destroyed{false};
    std::thread::id destroyedOn;
    std::function<void()> job;
    {
        auto a = std::make_shared<ThreadRecordingAction>();
        a->destroyed = &destroyed;
        a->destroyedOn = &destroyedOn;
        a->setCallback(sender);
        a->setParams("x");
        std::string body = qbtest::GameServer::msgpack(qbtest::GameServer::success());
        // Moving the pointer in leaves the job as the request's only owner, so the test itself
        // cannot delay the destructor.
        job = ActionBase::decodeJob(std::move(a), std::vector<uint8_t>(body.begin(), body.end()), "m");
    }
    // Running the job only decodes and queues the main-thread part. The request must still be
    // alive after the join, now held by that queued part.
    std::thread([&] { job(); }).join();  // the worker ran it; the job object lives on
    EXPECT_FALSE(destroyed);
    step();  // the main-thread job applies the reply and lets the request go
    EXPECT_EQ(sender->successes, 1);
    EXPECT_TRUE(destroyed) << "the worker's job still holds the request";
    // The job is moved into the thread and emptied there, so its captures are freed off the main
    // thread. A reference still held in it would have made the destructor run on the wrong thread.
    std::thread([j = std::move(job)]() mutable { j = nullptr; }).join();  // the worker frees its job
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

}  // namespace
