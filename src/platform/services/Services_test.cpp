// The platform services besides the store: each headless default and each recording fake,
// and the rule they share, that answers arrive on a later frame and never inside the call.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Time.h"
#include "platform/services/Analytics.h"
#include "platform/services/Attribution.h"
#include "platform/services/Browser.h"
#include "platform/services/DiskInfo.h"
#include "platform/services/ExpansionFiles.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PushNotifications.h"
#include "platform/services/SocialLogin.h"
#include "platform/services/WebView.h"

namespace {

using namespace services;

// Checks the platform services from the caller's side, both the headless defaults reached through
// get() and the recording fakes. The asynchronous tests share a pattern: make a call, see that
// nothing has arrived, run a frame with step(), then look at the answer. Time-based tests fix the
// engine clock and move it by hand, so a notification falls due only when the test says so. Tests
// that install a fake or build one locally keep hold of it, so they can read what it recorded
// afterwards.
class ServicesTest : public qbtest::EngineTest {};

// One asynchronous call of a fake: `ask` makes the call and counts answers into *answers;
// `recorded` tells whether the fake recorded it.
struct AsyncCase {
    std::string name;
    std::function<void(int* answers)> ask;
    std::function<bool()> recorded;
};

// Runs one table of calls against shared fakes. A handler adds 1 for the expected answer, and
// those that check a value add 100 for a wrong one, so a count of 1 shows both that one answer
// came and that it was right.
TEST_F(ServicesTest, EveryFakeRecordsItsCallsAndAnswersOnALaterFrame) {
    auto social = std::make_shared<RecordingSocialLogin>();
    auto push = std::make_shared<RecordingPushNotifications>();
    auto attribution = std::make_shared<RecordingAttribution>();
    attribution->scriptConversionData({{"af_status", "Organic"}});
    auto notifications = std::make_shared<RecordingLocalNotifications>();
    notifications->setLaunchId(7);
    auto views = std::make_shared<RecordingWebViews>();
    auto view = std::static_pointer_cast<RecordingWebView>(views->create("news"));

    // A subscription stays on its event after its case has ended, but it points at that case's
    // local counter. A new case must therefore not raise an event that an earlier case subscribed
    // to.
    const std::vector<AsyncCase> cases = {
        {"social init", [&](int* n) { social->init([n] { ++*n; }, nullptr); },
         [&] { return social->calls().back() == "init"; }},
        {"social login", [&](int* n) { social->logInWithReadPermissions({"public_profile", "email"}, [n](const SocialLoginResult&) { ++*n; }); },
         [&] { return social->calls().back() == "login public_profile,email"; }},
        {"push registration", [&](int* n) { push->registerDevice("123456789012", [n](const PushRegistrationResult&) { ++*n; }); },
         [&] { return push->calls().back() == "register 123456789012"; }},
        {"attribution conversion data",
         [&](int* n) { attribution->start({"key", "app.id", [n](const ConversionData&) { ++*n; }, "123456789012"}); },
         [&] { return attribution->starts().size() == 1 && attribution->starts()[0].appId == "app.id"; }},
        {"launch notification id",
         [&](int* n) { notifications->launchedFromNotification.subscribe([n](int32_t id) { *n += id == 7 ? 1 : 100; });
                       notifications->checkLaunchNotification(); },
         [&] { return notifications->calls().back() == "checkLaunch"; }},
        {"web view load", [&](int* n) { view->onLoadComplete.subscribe([n](WebView&, bool ok, const std::string&) { *n += ok ? 1 : 100; });
                                        view->load("https://news.example/board"); },
         [&] { return view->calls().back() == "load https://news.example/board"; }},
        {"web view page message",
         [&](int* n) { view->onMessageReceived.subscribe([n](WebView&, const WebViewMessage& m) { *n += m.path == "close" ? 1 : 100; });
                       // The page's own navigation is not among the view's recorded calls, so this
                       // case has no record to check.
                       view->navigatePage("qbgame://close"); },
         [&] { return true; }},
        {"web view script result",
         [&](int* n) { view->onEvalJavaScriptFinished.subscribe([n](WebView&, const std::string& r) { *n += r == "42" ? 1 : 100; });
                       view->evaluateJavaScript("answer()");
                       view->scriptResult("42"); },
         [&] { return view->calls().back() == "eval answer()"; }},
        {"web view should close",
         [&](int* n) { view->show(false, false, 0.4f);
                       // Returning true agrees to the close, which is why the view is no longer
                       // shown at the end of the test.
                       view->onShouldClose = [n](WebView&) { ++*n; return true; };
                       view->userClose(); },
         [&] { return view->calls().back() == "show"; }},
    };
    // The table runs in order: the login finds the SDK initialised by the first case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count must be 0 right after the call, 1 after one frame and still 1 three frames
        // later. The last check catches an answer that is posted twice.
        int answers = 0;
        c.ask(&answers);
        EXPECT_EQ(answers, 0) << "answered inside the call";
        EXPECT_TRUE(c.recorded());
        step();
        EXPECT_EQ(answers, 1);
        step(3);
        EXPECT_EQ(answers, 1) << "answered more than once";
    }
    EXPECT_TRUE(social->isLoggedIn());
    EXPECT_FALSE(view->isShown());  // closed by the player once the page agreed
}

TEST_F(ServicesTest, TheSocialFakeAnswersEachScriptedOutcome) {
    struct Case {
        const char* name;
        bool initialise;
        // Without a value nothing is scripted, and the fake gives its own default answer.
        std::optional<RecordingSocialLogin::Outcome> outcome;
        bool succeeded, cancelled, error;
    };
    const Case cases[] = {
        {"not initialised", false, std::nullopt, false, false, true},
        {"default success", true, std::nullopt, true, false, false},
        {"cancelled", true, RecordingSocialLogin::Outcome::Cancelled, false, true, false},
        {"failure", true, RecordingSocialLogin::Outcome::Failure, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake for each case, so no login or script carries over from the one before.
        RecordingSocialLogin social({"55", "tok-55", {"public_profile"}});
        if (c.initialise) {
            social.init(nullptr, nullptr);
            step();
            ASSERT_TRUE(social.isInitialized());
        }
        // The error text is handed over for the cancelled case too, where the result's error must
        // still come back empty.
        if (c.outcome) social.scriptLogin(*c.outcome, "network down");
        std::optional<SocialLoginResult> got;
        social.logInWithReadPermissions({"public_profile"}, [&](const SocialLoginResult& r) { got = r; });
        step();
        ASSERT_TRUE(got.has_value());
        // The table expects exactly one of success, cancellation and error in each case, and a
        // token only after success.
        EXPECT_EQ(got->succeeded(), c.succeeded);
        EXPECT_EQ(got->cancelled, c.cancelled);
        EXPECT_EQ(!got->error.empty(), c.error);
        EXPECT_EQ(social.isLoggedIn(), c.succeeded);
        EXPECT_EQ(social.currentAccessToken().has_value(), c.succeeded);
        if (c.succeeded) {
            EXPECT_EQ(social.currentAccessToken()->tokenString, "tok-55");
            social.logOut();
            EXPECT_TRUE(social.isLoggedIn()) << "log-out ends on a later frame";
            step();
            EXPECT_FALSE(social.isLoggedIn());
        }
    }
}

TEST_F(ServicesTest, TheNotificationFakeFiresDueOnesByTheEngineClock) {
    // The clock counts milliseconds while delays and fire dates count seconds: 1'800'000'000'000
    // ms plus a delay of 10 gives the fire date 1'800'000'010 expected below.
    engine::Clock::setFixed(1'800'000'000'000LL);
    RecordingLocalNotifications n;
    std::vector<int32_t> heard;
    n.fired.subscribe([&](int32_t id) { heard.push_back(id); });
    EXPECT_EQ(n.nextId(), 1);
    n.schedule(1, "Rest", "Come back", 10);
    n.schedule(2, "Bonus", "Claim it", 5);
    n.schedule(3, "Gone", "Cancelled", 1);
    EXPECT_EQ(n.nextId(), 4);
    n.cancel(3);
    // The next id depends on what is still scheduled: with 1 to 3 in place it was 4, and
    // cancelling 3 hands 3 out again.
    EXPECT_EQ(n.nextId(), 3);
    // Frames do not move a fixed clock, so five of them bring nothing closer to its fire date.
    step(5);
    EXPECT_TRUE(heard.empty()) << "nothing is due before its delay";

    // 5'000 ms reaches the delay of notification 2 (5 seconds) but not that of notification 1 (10
    // seconds).
    engine::Clock::advanceFixed(5'000);
    EXPECT_TRUE(heard.empty()) << "fired in a frame, not by the clock change";
    step();
    EXPECT_EQ(heard, (std::vector<int32_t>{2}));
    // A fired notification stays in the list, marked as fired. Notification 1 comes first although
    // 2 has the earlier fire date, and the cancelled 3 is gone.
    auto pending = n.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0], (PendingNotification{1, 1'800'000'010, "Rest", "Come back", false}));
    EXPECT_EQ(pending[1], (PendingNotification{2, 1'800'000'005, "Bonus", "Claim it", true}));

    // The clock is now 65 seconds past the start, so notification 1 is due as well. Three frames
    // give 2 the chance to fire again, which it must not do.
    engine::Clock::advanceFixed(60'000);
    step(3);
    EXPECT_EQ(heard, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(n.firedIds(), heard);
    // Only schedule and cancel appear here; asking for the next id or the pending list is not
    // recorded.
    EXPECT_EQ(n.calls(), (std::vector<std::string>{"schedule 1 10", "schedule 2 5", "schedule 3 1", "cancel 3"}));
}

TEST_F(ServicesTest, TheHeadlessNotificationsKeepTheBookkeepingWithoutShowingAnything) {
    engine::Clock::setFixed(1'000'000'000'000LL);
    auto& n = LocalNotifications::get();
    n.schedule(n.nextId(), "A", "a", 30);
    n.schedule(n.nextId(), "B", "b", 90);
    bool launched = false;
    n.launchedFromNotification.subscribe([&](int32_t) { launched = true; });
    n.checkLaunchNotification();
    // 60 seconds is past the delay of 30 and short of 90, so just the first entry turns to fired.
    // The second one's fire date is still its start second plus 90.
    engine::Clock::advanceFixed(60'000);
    step(2);
    auto pending = n.pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(pending[0].fired);
    EXPECT_FALSE(pending[1].fired);
    EXPECT_EQ(pending[1].fireDate, 1'000'000'090);
    // The launch check had two frames to answer and stayed silent: without a device no
    // notification can have opened the program.
    EXPECT_FALSE(launched);
}

TEST_F(ServicesTest, HeadlessDefaultsAnswerAsADeviceWithoutTheService) {
    // Social login: initialised on the next frame, every login cancelled.
    auto& social = SocialLogin::get();
    bool initDone = false;
    social.init([&] { initDone = true; }, nullptr);
    EXPECT_FALSE(initDone);
    step();
    EXPECT_TRUE(initDone);
    EXPECT_TRUE(social.isInitialized());
    std::optional<SocialLoginResult> login;
    social.logInWithReadPermissions({"public_profile", "email"}, [&](const SocialLoginResult& r) { login = r; });
    EXPECT_FALSE(login);
    step();
    ASSERT_TRUE(login);
    // The default reports a cancelled login, as if the player had closed the dialog, and so leaves
    // nobody logged in.
    EXPECT_TRUE(login->cancelled);
    EXPECT_FALSE(social.isLoggedIn());

    // Push: the registration fails on a later frame.
    std::optional<PushRegistrationResult> reg;
    PushNotifications::get().registerDevice("123", [&](const PushRegistrationResult& r) { reg = r; });
    EXPECT_FALSE(reg);
    step();
    ASSERT_TRUE(reg);
    // A failed registration must also say why, so the error text may not be empty.
    EXPECT_FALSE(reg->success);
    EXPECT_FALSE(reg->error.empty());

    // Web view: the load fails on a later frame.
    auto view = WebViews::get().create("news");
    std::optional<bool> loaded;
    std::string loadError;
    view->onLoadComplete.subscribe([&](WebView&, bool ok, const std::string& e) {
        loaded = ok;
        loadError = e;
    });
    view->load("https://news.example/");
    EXPECT_FALSE(loaded);
    step();
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(*loaded);
    EXPECT_FALSE(loadError.empty());

    // Browser: nothing opens; the log names the address without its query.
    logs.clear();
    Browser::get().openUrl("https://pay.example/card?account_id=7001");
    EXPECT_TRUE(logs.contains("https://pay.example/card", engine::LogLevel::Warning));
    EXPECT_FALSE(logs.contains("7001"));

    // Attribution: the start is noted; no conversion data ever arrives.
    bool converted = false;
    Attribution::get().start({"k", "app.id", [&](const ConversionData&) { converted = true; }, "1"});
    // Several frames pass before the check, since an answer that came late would otherwise go
    // unnoticed.
    step(3);
    EXPECT_TRUE(Attribution::get().isStarted());
    EXPECT_FALSE(converted);

    // Expansion files: not Android.
    auto& obb = ExpansionFiles::get();
    EXPECT_FALSE(obb.isRunningOnAndroid());
    EXPECT_FALSE(obb.expansionFilePath());
    EXPECT_FALSE(obb.mainExpansionFilePath("/sdcard/Android/obb/app"));
}

TEST_F(ServicesTest, TheHeadlessAnalyticsKeepsOnlyTheLatestHits) {
    auto& analytics = Analytics::get();
    // Sends five hits more than are kept, labelled from 0. Labels 0 to 4 drop out, so the oldest
    // one left is "5" and the newest is kKept + 4.
    for (size_t i = 0; i < HeadlessAnalytics::kKept + 5; ++i)
        analytics.send({"Cat", "Act", std::to_string(i), std::nullopt});
    auto hits = analytics.sentHits();
    ASSERT_EQ(hits.size(), HeadlessAnalytics::kKept);
    EXPECT_EQ(hits.front().label, "5");
    EXPECT_EQ(hits.back().label, std::to_string(HeadlessAnalytics::kKept + 4));
    analytics.clearSentHits();
    EXPECT_TRUE(analytics.sentHits().empty());
}

TEST_F(ServicesTest, AnEngineResetPutsTheHeadlessDefaultsBack) {
    // The test holds its own pointers to both fakes, so they outlive the reset and their counts
    // can still be read after it.
    auto browser = std::make_shared<RecordingBrowser>();
    Browser::install(browser);
    auto analytics = std::make_shared<RecordingAnalytics>();
    Analytics::install(analytics);
    Browser::get().openUrl("https://a.example/");
    Analytics::get().send({"C", "A", "L", 3});
    EXPECT_EQ(browser->opened(), std::vector<std::string>{"https://a.example/"});
    EXPECT_EQ(analytics->sends(), 1);
    engine::Engine::resetForTests();
    Browser::get().openUrl("https://b.example/");
    Analytics::get().send({"C", "A", "L", 3});
    // Counts that stay at 1 show that the calls after the reset went elsewhere; the cast below
    // shows that the installed browser is no longer the fake.
    EXPECT_EQ(browser->opened().size(), 1u);
    EXPECT_EQ(analytics->sends(), 1);
    EXPECT_EQ(dynamic_cast<RecordingBrowser*>(&Browser::get()), nullptr);
}

TEST_F(ServicesTest, PageMessagesAreReadOnlyFromOurScheme) {
    struct Case {
        std::string url;
        bool isMessage;
        std::string path;
        std::map<std::string, std::string> args;
    };
    // The rows fix how an address is read. The scheme matches in upper or lower case, but it must
    // stand at the start and be followed by "://". The slash after "theme" is dropped, and "%20"
    // and "+" both become a space. "flag" without a value gives an empty one, "=skip" without a
    // name is left out, the fragment is cut off, and the broken escape "%zz" stays as written.
    const std::vector<Case> cases = {
        {"qbgame://close", true, "close", {}},
        {"qbgame://move?l=shop", true, "move", {{"l", "shop"}}},
        {"QBGAME://theme/?id=12&x=a%20b+c", true, "theme", {{"id", "12"}, {"x", "a b c"}}},
        {"qbgame://move?l=mail&flag&=skip#frag", true, "move", {{"l", "mail"}, {"flag", ""}}},
        {"qbgame://move?l=%zz", true, "move", {{"l", "%zz"}}},
        {"https://news.example/qbgame://close", false, "", {}},
        {"qbgame:close", false, "", {}},
        {"", false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto m = WebView::parseMessage(c.url);
        ASSERT_EQ(m.has_value(), c.isMessage);
        // For an address that is no message there is nothing further to compare, and reading m
        // would be invalid.
        if (!m) continue;
        EXPECT_EQ(m->path, c.path);
        EXPECT_EQ(m->args, c.args);
        // The raw message is the address as it came, with its capitals, escapes and fragment.
        EXPECT_EQ(m->rawMessage, c.url);
    }
}

TEST_F(ServicesTest, TheRecordingWebViewKeepsItsSetUpAndLoadFailures) {
    RecordingWebViews views;
    auto v = std::static_pointer_cast<RecordingWebView>(views.create("promo"));
    v->setUseWideViewPort(true);
    v->setZoomEnabled(true);
    v->setInsets({86, 0, 0, 0});
    v->setShowSpinnerWhileLoading(true);
    // The scripted failure is used up by the next load of either kind: the HTML string fails and
    // the address loaded after it succeeds.
    v->failNextLoad("offline");
    std::vector<std::pair<bool, std::string>> loads;
    v->onLoadComplete.subscribe([&](WebView&, bool ok, const std::string& e) { loads.emplace_back(ok, e); });
    v->loadHTMLString("<p>hi</p>");
    v->load("https://promo.example/");
    int messages = 0;
    v->onMessageReceived.subscribe([&](WebView&, const WebViewMessage&) { ++messages; });
    v->navigatePage("https://promo.example/next");  // an ordinary page: no message
    // A page that returns false refuses to close, so the view must still be shown after the frame.
    v->onShouldClose = [](WebView&) { return false; };
    v->show(false, false, 0.4f);
    v->userClose();
    step();
    // Both loads were started in the same frame, and one step delivers both answers in the order
    // of the calls.
    EXPECT_EQ(loads, (std::vector<std::pair<bool, std::string>>{{false, "offline"}, {true, ""}}));
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(v->isShown()) << "the page refused to close";
    EXPECT_EQ(v->insets(), (WebViewInsets{86, 0, 0, 0}));
    // The view's address follows the page's own navigation, even though that raised no message.
    EXPECT_EQ(v->url(), "https://promo.example/next");
    // The HTML is recorded by its length only: "<p>hi</p>" has 3 + 2 + 4 = 9 characters. The
    // scripted failure, the page's navigation and the refused close leave no entry.
    EXPECT_EQ(v->calls(), (std::vector<std::string>{"wideViewPort 1", "zoom 1", "insets 86 0 0 0", "spinner 1",
                                                     "loadHTML 9 chars", "load https://promo.example/", "show"}));
    EXPECT_EQ(views.views().size(), 1u);
    // The factory does not keep its views alive: with the last outside pointer gone the list is
    // empty, while created() still counts the one that was made.
    v.reset();
    EXPECT_TRUE(views.views().empty());
    EXPECT_EQ(views.created(), 1);
    step(2);  // nothing is delivered to a view that is gone
}

TEST_F(ServicesTest, DiskInformationComesFromTheFileSystem) {
    std::string dir = tempDir();
    auto space = DiskInfo::get().space(dir);
    ASSERT_TRUE(space);
    EXPECT_GT(space->totalBytes, 0u);
    EXPECT_LE(space->freeBytes, space->totalBytes);
    // Available space may be smaller than free space, because a file system can reserve part of it
    // for privileged users.
    EXPECT_LE(space->availableBytes, space->freeBytes);
    auto info = std::filesystem::space(dir);
    // Only the capacity is compared with the direct reading, since free space can change between
    // the two calls.
    EXPECT_EQ(space->totalBytes, info.capacity);

    // Cleared first, so the warning found below must come from the missing folder.
    logs.clear();
    EXPECT_FALSE(DiskInfo::get().space(dir + "/missing/folder"));
    EXPECT_TRUE(logs.contains("Disk information for " + dir + "/missing/folder", engine::LogLevel::Warning));

    RecordingDiskInfo fake;
    fake.setSpace("/data", {100, 200, 300});
    EXPECT_EQ(fake.space("/data"), (DiskSpace{100, 200, 300}));
    EXPECT_FALSE(fake.space("/other"));
    // A path with no scripted space gives no value but is recorded all the same.
    EXPECT_EQ(fake.calls(), (std::vector<std::string>{"/data", "/other"}));
}

TEST_F(ServicesTest, TheExpansionFakeFindsFilesOnlyInItsFolder) {
    RecordingExpansionFiles obb;
    EXPECT_FALSE(obb.isRunningOnAndroid());
    EXPECT_FALSE(obb.mainExpansionFilePath("/obb"));
    // Sets a main file and no patch file, so the patch lookup below stays empty even in the right
    // folder.
    obb.setAndroid("/obb", "main.3.app.obb", std::nullopt);
    EXPECT_TRUE(obb.isRunningOnAndroid());
    EXPECT_EQ(obb.expansionFilePath(), std::optional<std::string>("/obb"));
    EXPECT_EQ(obb.mainExpansionFilePath("/obb"), std::optional<std::string>("/obb/main.3.app.obb"));
    EXPECT_FALSE(obb.patchExpansionFilePath("/obb"));
    // The folder passed in must be the one that was set; the file is not found under another.
    EXPECT_FALSE(obb.mainExpansionFilePath("/elsewhere"));
    // Seven lookups were made, two before setAndroid and five after it. The set-up call itself is
    // not counted, and lookups that found nothing are.
    EXPECT_EQ(obb.calls().size(), 7u);
}

}  // namespace
