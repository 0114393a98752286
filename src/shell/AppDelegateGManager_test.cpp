// The application lifecycle: focus, pause and quit notices, the card-payment refresh over
// loopback HTTPS, the reminders scheduled on pause and the web-view popup closed on pause.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FixedNow.h"
#include "GameServer.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/UserLoginBonusInfo.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "shell/AppDelegateGManager.h"
#include "shell/NotificationGManager.h"
#include "shell/WebviewPopupController.h"
#include "ui/PopupGManager.h"

namespace {

using qbtest::GameServer;
using RT = NotificationGManager::ReceiveType;

using qbtest::kNow;
constexpr int kOffsetMinutes = 120;          // the device's time zone
// 120 minutes give 7200 s, the amount added to a UTC time to get the expected local reading.
constexpr int64_t kLocal = kOffsetMinutes * 60;

// Drives the manager through the engine's own notices under a fixed clock and reads the outcome
// from the pending notifications, the captured logs and the loopback server. The manager and the
// notification store are singletons, so tests have to clear whatever they count.
class AppDelegateTest : public nettest::LoopbackTest<> {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        // setFixed takes milliseconds while kNow is in seconds. With time standing still, fire
        // times can be compared exactly.
        engine::Clock::setFixed(kNow * 1000, kOffsetMinutes);
        DateTimeHelper::localServerTimeDiff = 0;
        gui::Localization::set("English", {{"[[notification_default_title]]", "Quest"},
                                           {"[[notification_8_msg]]", "We miss you"},
                                           {"[[notification_10_msg]]", "Your login bonus is ready"}});
        gui::Localization::setLanguage("English");
    }
    void TearDown() override {
        // The difference is static, so a value set by one test would otherwise shift the clock of
        // the next.
        DateTimeHelper::localServerTimeDiff = 0;
        LoopbackTest::TearDown();
    }
    static AppDelegateGManager* app() { return AppDelegateGManager::GetInstance(); }
    static NotificationGManager* notes() { return NotificationGManager::GetInstance(); }
    // Keeps the order of the pending list and returns an empty vector when no record is of this
    // kind.
    static std::vector<NotificationGManager::Record> recordsOf(RT kind) {
        std::vector<NotificationGManager::Record> out;
        for (const auto& r : notes()->pendingNotificationList())
            if (r->receiveType == kind) out.push_back(r);
        return out;
    }
    // A record's fire time on the local clock, as Unix-style seconds.
    static int64_t localSeconds(const NotificationGManager::Record& r) {
        // The local reading is converted as if it were UTC, so the result is the true Unix time
        // plus kLocal.
        return DateTimeHelper::ConvertToUnixTimestamp(r->date_local);
    }
    // No request reaches the server within a few frames.
    bool quiet() {
        // The condition never holds, so the pump runs its full 200 ms and a late request still
        // gets the chance to arrive. The server's request list must be empty beforehand.
        pump([] { return false; }, std::chrono::milliseconds(200));
        return server->requests().empty();
    }
    // Empties the whole store first, so an argument of nullopt really means that the entry is
    // absent and not left over from an earlier case.
    static void storeLoginBonus(std::optional<Value> table, std::optional<std::pair<int, int64_t>> progress) {
        auto* store = InfoController::GetInstance();
        store->resetInfoController();
        if (table) {
            auto s = std::make_shared<LocalSettingData>();
            s->loginBonusRewardDict = std::make_shared<Value>(*table);
            store->setInstanceInfo(s);
        }
        if (progress) {
            auto info = std::make_shared<UserLoginBonusInfo>();
            info->last_claim_id = progress->first;
            info->last_claim_ts = progress->second;
            store->setInstanceInfo(info);
        }
    }
};

// Badge resets are counted per focused value: one from init(), none for a lost focus, one more for
// the return. updateUserInfo is false throughout, so no request may go out.
TEST_F(AppDelegateTest, TheFocusAtInitResetsTheBadgeAndSendsNothing) {
    app()->init();
    EXPECT_EQ(notes()->badgeResets(), 1) << "one focused value at subscription";
    ASSERT_NE(app()->actionGetUserInfo, nullptr);
    EXPECT_FALSE(app()->updateUserInfo);
    EXPECT_TRUE(quiet());
    engine::Application::notifyFocus(false);
    EXPECT_EQ(notes()->badgeResets(), 1);
    engine::Application::notifyFocus(true);
    EXPECT_EQ(notes()->badgeResets(), 2);
    engine::Application::notifyQuit();  // does nothing, and nothing breaks
    EXPECT_TRUE(quiet());
    // The error handlers of the three streams log at Exception level, so zero shows that no
    // handler threw.
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Exception), 0);
}

// Runs the same return twice, first without a lobby and then with one, to show that the pending
// flag survives the first and is used up by the second.
TEST_F(AppDelegateTest, TheCardPaymentReturnRefreshesOnlyWithALiveLobby) {
    app()->init();
    // Set after init(), which clears the flag.
    app()->updateUserInfo = true;
    engine::Application::notifyFocus(true);
    EXPECT_TRUE(quiet()) << "no lobby yet: the refresh waits";
    EXPECT_TRUE(app()->updateUserInfo);

    auto* lobbyObject = engine::GameObject::create("Lobby");
    auto* lobby = lobbyObject->addComponent<LobbySceneController>();
    lobby->setEnabled(false);  // only its top bar is needed here, not its start
    auto* topBarObject = engine::GameObject::create("TopBar");
    TopBarController::buildTemplate(topBarObject);
    auto* topBar = topBarObject->getComponent<TopBarController>();
    lobby->topBarController = engine::Ref<TopBarController>(topBar);
    // Screen and popup are both registered on purpose, to show which of them the success handler
    // picks.
    auto* layer = engine::GameObject::create("BuyLayer")->addComponent<BuyQuorvelAnLayer>();
    auto* popup = engine::GameObject::create("BuyPopup")->addComponent<BuyQuorvelAndroidPopupController>();
    popup->cancelBtnLabel =
        engine::Ref<gui::UILabel>(engine::GameObject::create("Cancel", popup->transform())->addComponent<gui::UILabel>());
    app()->lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    app()->buyQuorvelAnLayer = engine::Ref<BuyQuorvelAnLayer>(layer);
    app()->buyQuorvelAndroidPopup = engine::Ref<BuyQuorvelAndroidPopupController>(popup);
    server->reply("i:us", GameServer::ok(GameServer::success(Value{{"i", {{"us", userBlock(321)}}}})));
    // An empty product list is enough, because only the arrival of the request is checked.
    server->reply("i:pp", GameServer::ok(GameServer::success(Value{{"i", {{"pp", Value::array()}}}})));
    engine::Application::notifyFocus(true);
    // The label changes only after the request, its answer and updateTopBar have all run, so
    // waiting for 321 covers the whole path.
    ASSERT_TRUE(pump([&] { return topBar->creditLabel->text() == "321"; })) << logs.dump();
    EXPECT_EQ(storedCredit(), 321);
    EXPECT_FALSE(app()->updateUserInfo);
    // This second request comes from getPaymentProduct, called on the registered screen by the
    // success handler.
    ASSERT_TRUE(pump([&] { return server->requestCount("i:pp") == 1; })) << "the screen asks for its products again";
    pump([] { return false; }, std::chrono::milliseconds(300));  // its answer
    EXPECT_EQ(popup->cancelBtnLabel->text(), "") << "the screen is refreshed, not the popup";
    // The used reference is released while the popup's stays, since the handler takes just one of
    // the two branches.
    EXPECT_FALSE(app()->buyQuorvelAnLayer);
    EXPECT_TRUE(app()->buyQuorvelAndroidPopup);

    // Without a due refresh a return only resets the badge.
    server->clear();
    engine::Application::notifyFocus(true);
    // A marker text: any refresh of the bar during the wait below would overwrite it.
    topBar->creditLabel->setText("-");
    EXPECT_TRUE(quiet());
    EXPECT_EQ(topBar->creditLabel->text(), "-") << "no refresh of the bar";
}

// Each case stores its data, sends one pause and checks both reminder kinds. The five-day reminder
// must appear whatever the login-bonus data look like.
TEST_F(AppDelegateTest, PauseSchedulesTheFiveDayAndTheLoginBonusReminders) {
    // The intervals are one, two and three days in seconds, so the fire time reveals which entry
    // was chosen.
    const Value table = Value::parse(R"({"1": {"interval": 86400}, "2": {"interval": 172800}, "3": {"interval": 259200}})");
    struct Case {
        const char* name;
        std::optional<Value> table;
        // The time is in UTC seconds. An id of 0 stands for no claim yet and leads to entry 1.
        std::optional<std::pair<int, int64_t>> progress;  // last claim id and time
        int64_t serverBehind;                               // device seconds ahead of the server
        std::optional<int64_t> loginBonusAt;                // UTC; none: no reminder
        const char* warning;                                // expected warning, or none
    };
    // In the first case claim 1 leads to entry 2, due at kNow + 169200; in the second, claim 3
    // wraps to entry 1, due at kNow + 82800. In the fourth, the due time kNow - 200 has passed on
    // the device, but the server's clock reads kNow - 500, so the reminder is still scheduled.
    const std::vector<Case> cases = {
        {"the next day of the chain", table, std::pair<int, int64_t>{1, kNow - 3600}, 0, kNow - 3600 + 172800, nullptr},
        {"the chain starts again", table, std::pair<int, int64_t>{3, kNow - 3600}, 0, kNow - 3600 + 86400, nullptr},
        {"due already passed", table, std::pair<int, int64_t>{1, kNow - 200000}, 0, std::nullopt, nullptr},
        {"due on the server's clock", table, std::pair<int, int64_t>{0, kNow - 86400 - 200}, 500, kNow - 200, nullptr},
        {"no login-bonus progress", table, std::nullopt, 0, std::nullopt, "no login-bonus progress"},
        {"no settings cache", std::nullopt, std::pair<int, int64_t>{1, kNow}, 0, std::nullopt, "no login-bonus table"},
        {"no entry for the next day", Value::parse(R"({"1": {"interval": 60}, "3": {"interval": 60}})"),
         std::pair<int, int64_t>{1, kNow}, 0, std::nullopt, "has no \"interval\" for day 2"},
        {"an entry without interval", Value::parse(R"({"1": {"interval": 60}, "2": {"reward": 5}})"),
         std::pair<int, int64_t>{1, kNow}, 0, std::nullopt, "has no \"interval\" for day 2"},
        {"an interval that is no number", Value::parse(R"({"1": {"interval": 60}, "2": {"interval": "soon"}})"),
         std::pair<int, int64_t>{1, kNow}, 0, std::nullopt, "is no number"},
    };
    // One init() serves all cases, since the pause subscription stays active between them.
    app()->init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeLoginBonus(c.table, c.progress);
        DateTimeHelper::localServerTimeDiff = c.serverBehind;
        // Cleared before the pause, so the warnings counted below belong to this case alone.
        logs.clear();
        // Both kinds are removed so that a record left by the previous case cannot pass for a new
        // one.
        notes()->removeNotification(RT::Five_Day_Idle);
        notes()->removeNotification(RT::Login_Bonus);
        engine::Application::notifyPause(true);
        auto fiveDay = recordsOf(RT::Five_Day_Idle);
        auto bonus = recordsOf(RT::Login_Bonus);
        ASSERT_EQ(fiveDay.size(), 1u) << "the five-day reminder is always scheduled";
        // Holds for the case with a 500 s clock difference too, because this reminder follows the
        // device's clock.
        EXPECT_EQ(localSeconds(fiveDay[0]), kNow + 432000 + kLocal);
        EXPECT_EQ(fiveDay[0]->themeId, -1);
        // Checked with ASSERT because the next step reads bonus[0].
        ASSERT_EQ(bonus.size(), c.loginBonusAt ? 1u : 0u);
        if (c.loginBonusAt) {
            EXPECT_EQ(localSeconds(bonus[0]), *c.loginBonusAt + kLocal);
        }
        // A case without an expected warning must log none, which includes the bonus that is
        // already due: that is a normal state.
        if (c.warning)
            EXPECT_TRUE(logs.contains(c.warning, engine::LogLevel::Warning)) << logs.dump();
        else
            EXPECT_EQ(logs.countLevel(engine::LogLevel::Warning), 0) << logs.dump();
        EXPECT_EQ(logs.countLevel(engine::LogLevel::Exception), 0) << logs.dump();
    }
    // A second pause replaces the reminders of both kinds instead of adding to them.
    storeLoginBonus(table, std::pair<int, int64_t>{1, kNow - 3600});
    DateTimeHelper::localServerTimeDiff = 0;
    engine::Application::notifyPause(true);
    engine::Application::notifyPause(true);
    EXPECT_EQ(recordsOf(RT::Five_Day_Idle).size(), 1u);
    EXPECT_EQ(recordsOf(RT::Login_Bonus).size(), 1u);
    // A return to the foreground, or a pause notice of false, schedules nothing.
    size_t before = notes()->pendingNotificationList().size();
    // The count alone would miss a record replaced by a new one, so the last id is compared as
    // well.
    int32_t lastId = notes()->pendingNotificationList().back()->id;
    engine::Application::notifyPause(false);
    engine::Application::notifyFocus(true);
    EXPECT_EQ(notes()->pendingNotificationList().size(), before);
    EXPECT_EQ(notes()->pendingNotificationList().back()->id, lastId);
}

TEST_F(AppDelegateTest, PauseClosesAnOpenWebViewPopup) {
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    // The template has to be registered before ShowPopUp can build the popup by its name.
    WebviewPopupController::registerTemplate();
    auto* popup = PopupGManager::ShowPopUp<WebviewPopupController>("WebviewPopup", false);
    ASSERT_NE(popup, nullptr);
    // Gives the popup a few frames to open; the checks below make sure there is something to
    // close.
    step(5);
    ASSERT_EQ(PopupGManager::FindPopup<WebviewPopupController>(), popup);
    ASSERT_TRUE(popup->isShown());
    // Called with the popup already open: the focused value that init() delivers does not close
    // it, the pause does.
    app()->init();
    engine::Application::notifyPause(true);
    // Leaves frames for the closing to finish before the popup is looked up again.
    step(60);
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(PopupGManager::FindPopup<WebviewPopupController>(), nullptr);
    // The pause handler closes the popup first and schedules afterwards, so this also shows that
    // closing does not cut the handler short.
    EXPECT_EQ(recordsOf(RT::Five_Day_Idle).size(), 1u) << "the five-day reminder still goes out";
}

// The handlers hold a raw pointer to the manager, so none may stay registered once a reset has
// removed it.
TEST_F(AppDelegateTest, AnEngineResetDropsTheSubscriptions) {
    app()->init();
    EXPECT_EQ(engine::Application::focusChanged().size(), 1u);
    engine::Engine::resetForTests();
    EXPECT_EQ(engine::Application::focusChanged().size(), 0u);
    engine::Application::notifyFocus(true);  // reaches no deleted manager
    engine::Application::notifyPause(true);
    // Had a handler survived, the focus notice above would have counted one reset.
    EXPECT_EQ(NotificationGManager::GetInstance()->badgeResets(), 0);
}

}  // namespace
