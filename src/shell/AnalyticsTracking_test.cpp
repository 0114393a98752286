// Analytics events, the newbie funnel over loopback HTTPS, and the attribution start.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "GameServer.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/services/Analytics.h"
#include "platform/services/Attribution.h"
#include "shell/AttributionHelper.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/TrackingHelper.h"

namespace {

using qbtest::GameServer;
using TrackType = ActionAddTrack::TrackType;
using F = UserDefaultGManager::FileType;

// ---------------------------------------------------------------- analytics events

class AnalyticsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The tests need these scenes only for their names, so their builders create nothing.
        engine::SceneManager::registerScene("StartupScene", [](const engine::Scene&) {});
        engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {});
        analytics = std::make_shared<services::RecordingAnalytics>();
        // The recorder is installed after the base set-up and kept in the fixture, so a test can
        // read back what the code under test sent.
        services::Analytics::install(analytics);
    }
    std::shared_ptr<services::RecordingAnalytics> analytics;
};

TEST_F(AnalyticsTest, AnEmptyCategoryIsTheSceneOfFirstUseAndAZeroValueIsLeftOut) {
    engine::SceneManager::loadSceneImmediately("StartupScene");
    // This first use happens in StartupScene and fixes the default category for the events that
    // follow.
    GoogleAnalyticsGManager::GetInstance()->sendEventTracking(GA_Contents::ACTION_CLICK, "News Board", "", 0);
    engine::SceneManager::loadSceneImmediately("LobbyScene");
    step();
    auto* ga = GoogleAnalyticsGManager::GetInstance();
    ASSERT_NE(ga, nullptr) << "the manager survives scene loads";
    // Sent from LobbyScene with an empty category, yet expected under StartupScene: the default
    // does not follow the current scene.
    ga->sendEventTracking(GA_Contents::ACTION_SKIP, "Dialog Id: 3", "", 5);
    // A category given by the caller is used as it is, and a negative value is kept; zero alone
    // counts as no value.
    ga->sendEventTracking(GA_Contents::ACTION_STAGE_FAIL, "(Map Id: 4)", GA_Contents::CATEGORY_STAGE, -2);
    const std::vector<services::AnalyticsHit> expected = {
        {"StartupScene", "Click", "News Board", std::nullopt},
        {"StartupScene", "Skip", "Dialog Id: 3", 5},
        {"Stage", "Stage Fail", "(Map Id: 4)", -2},
    };
    EXPECT_EQ(analytics->sentHits(), expected);
    // The manager's own list must match the recorder's, in content and in order.
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents(), expected);
    // Clearing through the manager has to empty the installed recorder as well.
    GoogleAnalyticsGManager::clearSentEvents();
    EXPECT_TRUE(analytics->sentHits().empty());
}

TEST_F(AnalyticsTest, TheDefaultCategoryIsFixedByTheFirstUseNotTheFirstEvent) {
    engine::SceneManager::loadSceneImmediately("StartupScene");
    // Reading the category counts as the first use, before any event was sent.
    EXPECT_EQ(GA_Contents::CATEGORY_DEFAULT(), "StartupScene");
    engine::SceneManager::loadSceneImmediately("LobbyScene");
    GoogleAnalyticsGManager::GetInstance()->sendEventTracking(GA_Contents::ACTION_CLICK, "x", "", 0);
    ASSERT_EQ(analytics->sentHits().size(), 1u);
    EXPECT_EQ(analytics->sentHits()[0].category, "StartupScene");
    engine::Engine::resetForTests();  // a new run captures again
    // The scene is registered again because the reset starts the engine anew.
    engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {});
    engine::SceneManager::loadSceneImmediately("LobbyScene");
    EXPECT_EQ(GA_Contents::CATEGORY_DEFAULT(), "LobbyScene");
}

// ---------------------------------------------------------------- funnel steps

class TrackingTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        restart();
    }
    // A fresh request log, with the tracking reply in place again.
    void restart() {
        // Clearing comes first, as the reply set after it must stay in force for the next
        // requests.
        server->clear();
        server->reply("t/a", GameServer::ok(GameServer::success()));
    }
    static void storeSettings(int tracking) {
        auto s = std::make_shared<LocalSettingData>();
        s->enableNewbieUserTracking = tracking;
        InfoController::GetInstance()->setInstanceInfo(s);
    }
    // A key that was never saved reads as an empty text, the same as one saved empty.
    static std::string stored(const char* key) { return settings()->Load<std::string>(key, F::UserDefault, ""); }
    // The (x, p) fields of the tracking requests the server accepted, once `count` arrived.
    std::vector<std::pair<std::string, std::string>> tracked(size_t count) {
        // A count of 0 is met at once, so a test that expects no request relies on the short extra
        // wait below.
        pump([&] { return server->requestCount("t/a") >= static_cast<int>(count); }, std::chrono::seconds(5));
        // A little longer, so that an extra request would show.
        pump([] { return false; }, std::chrono::milliseconds(150));
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& r : server->requests()) {
            // A request the server turned down fails the test here, even where the caller looks
            // only at the count.
            EXPECT_TRUE(r.accepted) << r.rejectReason;
            if (r.route == "t/a") out.emplace_back(r.field("x"), r.field("p"));
        }
        return out;
    }
};

TEST_F(TrackingTest, EachStepIsSentOnceAndRecordedAtOnce) {
    storeSettings(1);
    TrackingHelper::checkUserPlayProgress(TrackType::Device, 1);
    EXPECT_EQ(stored("device_newbie_step"), "[1]") << "recorded before any answer";
    TrackingHelper::checkUserPlayProgress(TrackType::Device, 2);
    TrackingHelper::checkUserPlayProgress(TrackType::Device, 4);
    // Step 3 was never reported and stays out: the list holds the steps seen, not a range up to
    // the highest.
    EXPECT_EQ(stored("device_newbie_step"), "[1,2,4]");
    auto sent = tracked(3);
    // Arrival order is not fixed, so both sides are compared in sorted order.
    std::sort(sent.begin(), sent.end());  // the three travel side by side
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{{"device_newbie_step", "{\"s\":1}"},
                                                                       {"device_newbie_step", "{\"s\":2}"},
                                                                       {"device_newbie_step", "{\"s\":4}"}}));

    restart();
    // Step 2 is below the highest recorded step and already in the list; neither a request nor a
    // second entry may follow.
    TrackingHelper::checkUserPlayProgress(TrackType::Device, 2);
    EXPECT_TRUE(tracked(0).empty()) << "a step already sent is not sent again";
    EXPECT_EQ(stored("device_newbie_step"), "[1,2,4]");

    // User steps are counted apart from device steps.
    TrackingHelper::checkUserPlayProgress(TrackType::User, 2);
    EXPECT_EQ(tracked(1), (std::vector<std::pair<std::string, std::string>>{{"user_newbie_step", "{\"s\":2}"}}));
    EXPECT_EQ(stored("user_newbie_step"), "[2]");
    EXPECT_EQ(stored("device_newbie_step"), "[1,2,4]");
}

TEST_F(TrackingTest, TheTrackingSwitchDecidesOnlyWhenTheSettingsAreLoaded) {
    struct Case {
        const char* name;
        std::optional<int> tracking;  // none: no settings cache
        bool sent;
    };
    const Case cases[] = {{"switch off", 0, false}, {"switch on", 1, true}, {"no settings cache yet", std::nullopt, true}};
    // Raised before each use, so the three cases report steps 11, 12 and 13.
    int step = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the settings of the case before; the last case depends on it to run without a
        // cache.
        InfoController::GetInstance()->resetInfoController();
        if (c.tracking) storeSettings(*c.tracking);
        // Empties the stored list, so the expected text holds just the step of this case.
        settings()->Save(std::string(""), "user_newbie_step", F::UserDefault);
        restart();
        TrackingHelper::checkUserPlayProgress(TrackType::User, ++step);
        EXPECT_EQ(tracked(c.sent ? 1 : 0).size(), c.sent ? 1u : 0u);
        std::string list = "[";
        list += std::to_string(step);
        list += "]";
        // With the switch off the step is not recorded either: the list stays empty after step 11,
        // and reads [12] and [13] in the other two cases.
        EXPECT_EQ(stored("user_newbie_step"), c.sent ? list : std::string());
    }
}

TEST_F(TrackingTest, AnUnreadableStepListIsStartedAgainWithAWarning) {
    // Switched on for the coloured step line checked below.
    QB_Setting::SHOW_DEBUG_LOG = true;
    // A list cut off in the middle, which cannot be parsed.
    settings()->Save(std::string("[1,"), "device_newbie_step", F::UserDefault);
    TrackingHelper::checkUserPlayProgress(TrackType::Device, 3);
    EXPECT_TRUE(logs.contains("<color=orange>[Tracking] TrackType : Device, step : 3</color>")) << logs.dump();
    EXPECT_TRUE(logs.contains("device_newbie_step is unreadable", engine::LogLevel::Warning)) << logs.dump();
    EXPECT_EQ(tracked(1).size(), 1u);
    // Step 1 of the broken list is not rescued; the new list starts with the step just reported.
    EXPECT_EQ(stored("device_newbie_step"), "[3]");
}

// ---------------------------------------------------------------- attribution

class AttributionTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The recorder stands in for the real SDK and keeps the starts and events it is given.
        sdk = std::make_shared<services::RecordingAttribution>();
        services::Attribution::install(sdk);
    }
    std::shared_ptr<services::RecordingAttribution> sdk;
};

TEST_F(AttributionTest, ASecondHelperDestroysItselfAndTheSdkStartsOnce) {
    const std::string devKey = "AbCdEfGhIjKlMnOpQrStUv";
    engine::Settings::set("ATTRIBUTION_DEV_KEY", devKey);
    engine::Settings::set("PUSH_SENDER_ID", "123456789012");
    engine::Settings::set("APP_PACKAGE_ID", "org.example.client");
    // Scripted before the helper exists, so the data is ready when the SDK is started.
    sdk->scriptConversionData({{"af_status", "Non-organic"}});
    // The builder runs on every load of the scene, so loading it twice creates a second helper
    // beside the surviving one.
    engine::SceneManager::registerScene("StartupScene", [](const engine::Scene&) {
        engine::GameObject::create("Attribution")->addComponent<AttributionHelper>();
    });
    engine::SceneManager::loadSceneImmediately("StartupScene");
    step();
    auto first = engine::findObjectsOfType<AttributionHelper>();
    ASSERT_EQ(first.size(), 1u);
    // Remembers the first helper, to prove later that the one left over is the same object and not
    // its replacement.
    engine::Ref<AttributionHelper> kept(first[0]);
    EXPECT_EQ(kept->conversionData(), (services::ConversionData{{"af_status", "Non-organic"}}));

    engine::SceneManager::loadSceneImmediately("StartupScene");  // the scene again: a second helper
    step(2);
    auto all = engine::findObjectsOfType<AttributionHelper>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], kept.get()) << "the first helper survives the scene load";
    // Counted over both loads: the second helper must go without starting the SDK again.
    ASSERT_EQ(sdk->starts().size(), 1u);
    EXPECT_EQ(sdk->starts()[0].devKey, devKey);
    EXPECT_EQ(sdk->starts()[0].appId, "org.example.client");
    EXPECT_EQ(sdk->starts()[0].pushSenderId, "123456789012");
    EXPECT_TRUE(sdk->starts()[0].hasHandler);
    EXPECT_FALSE(logs.contains(devKey)) << "the key is never logged";
}

TEST_F(AttributionTest, WithoutTheKeyOrTheSenderTheSdkIsNotStarted) {
    struct Case {
        const char* name;
        std::string devKey, senderId;
    };
    // Either setting alone is not enough, so each is tried without the other.
    const Case cases[] = {{"neither", "", ""}, {"key only", "AbCdEfGhIjKlMnOpQrStUv", ""}, {"sender only", "", "123456789012"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the settings and objects of the case before; the recorder then has to be
        // installed again.
        engine::Engine::resetForTests();
        services::Attribution::install(sdk);
        // The log is emptied for each case, so the count of 1 below belongs to this case alone.
        logs.clear();
        // An empty entry is not set at all, so these cases cover a missing setting rather than a
        // blank one.
        if (!c.devKey.empty()) engine::Settings::set("ATTRIBUTION_DEV_KEY", c.devKey);
        if (!c.senderId.empty()) engine::Settings::set("PUSH_SENDER_ID", c.senderId);
        engine::GameObject::create("Attribution")->addComponent<AttributionHelper>();
        step();
        EXPECT_TRUE(sdk->starts().empty());
        EXPECT_EQ(logs.count("the attribution SDK is not started"), 1);
    }
}

TEST_F(AttributionTest, TrackEventReachesTheSdkOnlyOnceItWasStarted) {
    const services::AttributionValues purchase{{"af_currency", "USD"}, {"af_revenue", "4.99"}, {"af_quantity", "1"}};
    // No helper exists yet, so the event is dropped with one log line that names it but not its
    // values.
    AttributionHelper::trackEvent("af_purchase", purchase);
    EXPECT_TRUE(sdk->events().empty());
    EXPECT_EQ(logs.count("event af_purchase dropped"), 1) << logs.dump();
    EXPECT_FALSE(logs.contains("4.99")) << "no value is logged";

    engine::Settings::set("ATTRIBUTION_DEV_KEY", "AbCdEfGhIjKlMnOpQrStUv");
    engine::Settings::set("PUSH_SENDER_ID", "123456789012");
    engine::GameObject::create("Attribution")->addComponent<AttributionHelper>();
    // Checked without a step in between: adding the component is enough to start the SDK.
    ASSERT_TRUE(sdk->isStarted());
    // Forgets the drop logged above, so the last check speaks for the second event alone.
    logs.clear();
    AttributionHelper::trackEvent("af_purchase", purchase);
    // One event, not two: the dropped one was not queued for delivery after the start.
    ASSERT_EQ(sdk->events().size(), 1u);
    EXPECT_EQ(sdk->events()[0].name, "af_purchase");
    EXPECT_EQ(sdk->events()[0].values, purchase);
    EXPECT_FALSE(logs.contains("dropped"));
}

}  // namespace
