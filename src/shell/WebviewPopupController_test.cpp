// The web-view popup: the view's set-up, what is loaded, the close button's delay, the page
// messages (close, move to each lobby screen, theme) with and without a lobby, the close
// request, and the view's end when the pool takes the popup back.
#include "shell/WebviewPopupController.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LobbyWorldFixture_test.h"
#include "platform/engine/Screen.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/services/WebView.h"
#include "ui/PopupGManager.h"

namespace {

using services::RecordingWebView;
using services::RecordingWebViews;

// Fixture for the popup tests: it installs a web-view service that records calls, and offers
// helpers to open a popup, find its view and read the close button's state. The lobby is started
// only by tests that call startLobby.
class WebviewPopupTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Some tests look for lines the controller writes through DebugHelper::Log, such as "js
        // result: 42", so debug logging is switched on.
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Clock::setFixed(1'800'000'000LL * 1000, 0);
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"}});
        gui::Localization::setLanguage("English");
        // A new recorder for each test lets the count of created views start afresh. It must be
        // installed before a popup is created, because init asks the service for its view.
        views = std::make_shared<RecordingWebViews>();
        services::WebViews::install(views);
        // The odd height makes the inset a fraction, 153.68, so the test can tell truncation (153)
        // from rounding (154).
        engine::Screen::setResolution(1080, 1921);
        WebviewPopupController::registerTemplate();
    }
    // The settings and the finished tutorial are stored before the lobby is made, and the
    // assertion confirms that it came up on its main screen. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void startLobby() {
        InfoController::GetInstance()->setInstanceInfo(lobbyworld::lobbySettings());
        lobbyworld::storeFinishedTutorial();
        lobby = engine::Ref<LobbySceneController>(lobbyworld::makeLobby());
        settle();
        ASSERT_NE(dynamic_cast<LobbyLayer*>(lobbyworld::current()), nullptr);
    }
    // 30 steps of 0.02 s, 0.6 s in all, to let screen and popup changes finish.
    void settle() { step(30, 0.02f); }

    // The address and the lobby are set between creation and showing, because showPopUp reads the
    // address at once. The popup is returned after the wait for its NORMAL state; null means it
    // could not be created.
    WebviewPopupController* open(const std::string& url, LobbySceneController* withLobby = nullptr) {
        auto* p = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
        if (!p) return nullptr;
        p->url = url;
        p->lobbySceneController = engine::Ref<LobbySceneController>(withLobby);
        PopupGManager::ShowPopUp(p, true);
        stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; });
        return p;
    }
    // The view created last, or null when there is none yet. Tests with several popups rely on
    // this to reach the newest one.
    std::shared_ptr<RecordingWebView> lastView() const {
        auto all = views->views();
        return all.empty() ? nullptr : all.back();
    }
    static bool closeShown(WebviewPopupController* p) { return p->btnClose && p->btnClose->gameObject()->activeSelf(); }

    std::shared_ptr<RecordingWebViews> views;
    engine::Ref<LobbySceneController> lobby;
};

TEST_F(WebviewPopupTest, InitSetsTheViewUpAndShowLoadsTheAddress) {
    auto* p = open("https://news.example.test/board");
    ASSERT_NE(p, nullptr);
    auto view = lastView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(p->GetWebView(), view.get());
    // 1921 x 0.08 = 153.68: the top inset is truncated.
    EXPECT_EQ(view->insets(), (services::WebViewInsets{153, 0, 0, 0}));
    const std::vector<std::string> setup = {"wideViewPort 1", "zoom 1", "insets 153 0 0 0", "spinner 1",
                                            "load https://news.example.test/board", "show"};
    // The size is checked first because the next line takes six calls from the start. Only those
    // six are compared, since a finished load adds another "show" whose timing is not the subject
    // here.
    ASSERT_GE(view->calls().size(), setup.size());
    EXPECT_EQ(std::vector<std::string>(view->calls().begin(), view->calls().begin() + 6), setup);
    EXPECT_EQ(view->url(), "https://news.example.test/board");
}

TEST_F(WebviewPopupTest, OnlyWebAddressesAreLoadedAndHtmlIsTheFallback) {
    // Each row gives an address, an HTML text and the single load call expected. The "an app link"
    // row sets both, to prove that a refused address does not fall back to the HTML.
    // "<p>hello</p>" has 3 + 5 + 4 = 12 characters, hence "loadHTML 12 chars".
    struct Case {
        const char* name;
        std::string url, html;
        std::string loadCall;  // empty: nothing loaded
    } cases[] = {
        {"https", "https://a.test/x", "", "load https://a.test/x"},
        {"http, any case", "HTTP://a.test/y", "", "load HTTP://a.test/y"},
        {"a local file", "file:///etc/passwd", "", ""},
        {"script", "javascript:alert(1)", "", ""},
        {"an app link", "intent://x", "<p>x</p>", ""},
        {"no address: the HTML text", "", "<p>hello</p>", "loadHTML 12 chars"},
        {"neither: an empty view", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Created by hand and not through open, because localString too must be set before the
        // popup is shown.
        auto* p = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
        ASSERT_NE(p, nullptr);
        p->url = c.url;
        p->localString = c.html;
        // Cleared for each row, so that an error logged by an earlier row can't satisfy the check
        // below.
        logs.clear();
        PopupGManager::ShowPopUp(p, true);
        stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; });
        auto view = lastView();
        ASSERT_NE(view, nullptr);
        std::vector<std::string> loads;
        for (const auto& call : view->calls())
            if (call.rfind("load", 0) == 0) loads.push_back(call);
        if (c.loadCall.empty()) {
            EXPECT_TRUE(loads.empty());
        } else {
            EXPECT_EQ(loads, std::vector<std::string>{c.loadCall});
        }
        // An error is expected only for an address that was refused; a popup with neither address
        // nor text is silent.
        if (!c.url.empty() && c.loadCall.empty()) {
            EXPECT_TRUE(logs.contains("not an http or https address", engine::LogLevel::Error));
        }
        EXPECT_TRUE(view->isShown()) << "the view is shown, loaded or not";
        PopupGManager::ClosePopUp(p, false);
        step(3);
        // Giving the popup back ends its view, so the next row starts with a new one and an empty
        // list of calls.
        PopupGManager::DespawnPopup(p);
        step();
    }
}

TEST_F(WebviewPopupTest, TheCloseButtonWaitsForTheLoadOrThreeSeconds) {
    // Nothing to load: the button comes after its delay.
    auto* p = open("");
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(closeShown(p));
    step(140, 0.02f);  // about 2.8 s since the show
    EXPECT_FALSE(closeShown(p));
    // Together with the 140 steps above this makes 155 x 0.02 = 3.1 s, just past the 3 s delay.
    step(15, 0.02f);
    EXPECT_TRUE(closeShown(p));
    PopupGManager::ClosePopUp(p, false);
    step(3);
    PopupGManager::DespawnPopup(p);
    step();

    // A page that loads: the button is there as soon as the load ends, and the view shows again.
    p = open("https://a.test/fast");
    auto view = lastView();
    stepUntil([p] { return closeShown(p); }, 10);
    EXPECT_TRUE(closeShown(p)) << "shown well before 3 s";
    int shows = 0;
    for (const auto& c : view->calls()) shows += c == "show";
    // One "show" comes from showPopUp and the second from OnLoadComplete after the successful
    // load.
    EXPECT_EQ(shows, 2);
    PopupGManager::ClosePopUp(p, false);
    step(3);
    PopupGManager::DespawnPopup(p);
    step();

    // A page that fails: logged, the button still comes.
    p = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
    p->url = "https://a.test/broken";
    // The view already exists once the popup is created, so the failure can be arranged before
    // ShowPopUp starts the load.
    lastView()->failNextLoad("no route to host");
    PopupGManager::ShowPopUp(p, true);
    stepUntil([p] { return closeShown(p); }, 20);
    EXPECT_TRUE(closeShown(p));
    EXPECT_TRUE(logs.contains("Something wrong in webview loading: no route to host", engine::LogLevel::Error));
    // The button itself closes the popup and hides the view.
    p->btnClose->onClick.front().execute();
    stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; });
    EXPECT_FALSE(p->isShown());
    EXPECT_FALSE(lastView()->isShown());
}

TEST_F(WebviewPopupTest, PageMessagesActThroughTheLobby) {
    startLobby();
    // Turns a typed null pointer into a check for that layer type. The pointer is never read; it
    // only carries the type into the lambda, and the check itself is a dynamic_cast.
    auto is = [](auto* typed) {
        return std::function<bool(Layer*)>(
            [](Layer* l) { return dynamic_cast<std::remove_pointer_t<decltype(typed)>*>(l) != nullptr; });
    };
    struct Row {
        const char* message;
        bool withLobby;
        bool closes;
        std::function<bool(Layer*)> opens;  // none: the current screen stays
    };
    // The rows cover the cases that are easy to break. An unknown destination closes the popup but
    // a missing one does not; a theme message closes it even when the id is missing or malformed;
    // without a lobby the popup closes and the screen stays; an unknown path does nothing but log.
    const std::vector<Row> rows = {
        {"qbgame://close", true, true, nullptr},
        {"qbgame://move?l=shop", true, true, is((Shop2Layer*)nullptr)},
        {"qbgame://move?l=summon", true, true, is((HeroSummonLayer*)nullptr)},
        {"qbgame://move?l=credit", true, true, is((BuyQuorvelAnLayer*)nullptr)},
        {"qbgame://move?l=package", true, true, is((BuyGiftPackLayer*)nullptr)},
        {"qbgame://move?l=mail", true, true, is((NotificationLayer*)nullptr)},
        {"qbgame://move?l=arena", true, true, nullptr},
        {"qbgame://move", true, false, nullptr},
        {"qbgame://theme?id=12", true, true, is((MainMissionLayer*)nullptr)},
        {"qbgame://theme?id=twelve", true, true, nullptr},
        {"qbgame://theme?id=12abc", true, true, nullptr},
        {"qbgame://theme", true, true, nullptr},
        {"qbgame://move?l=shop", false, true, nullptr},
        {"qbgame://theme?id=12", false, true, nullptr},
        {"qbgame://close", false, true, nullptr},
        {"qbgame://dance?l=shop", true, false, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.message) + (r.withLobby ? " with the lobby" : " without a lobby"));
        // A row before this one may have opened another screen, so each row first returns to the
        // lobby's main screen and keeps that layer for comparison.
        lobby->OnLobbyBtnClick();
        settle();
        Layer* before = lobbyworld::current();
        ASSERT_NE(dynamic_cast<LobbyLayer*>(before), nullptr);
        auto* p = open("https://a.test/promo", r.withLobby ? lobby.get() : nullptr);
        ASSERT_NE(p, nullptr);
        settle();
        logs.clear();
        lastView()->navigatePage(r.message);
        settle();
        EXPECT_TRUE(logs.contains(std::string("Received a message from native ") + r.message));
        EXPECT_EQ(!p->isShown(), r.closes);
        Layer* after = lobbyworld::current();
        if (r.opens) {
            ASSERT_NE(after, nullptr);
            EXPECT_TRUE(r.opens(after)) << after->gameObject()->name();
        } else {
            // The very same layer object must still be current, not merely one of the same type.
            EXPECT_EQ(after, before);
        }
        // For the theme row that opens a screen, the number from the message must arrive there:
        // "id=12" gives displayThemeID 12.
        if (r.opens && std::string(r.message).find("theme") != std::string::npos) {
            auto* mission = dynamic_cast<MainMissionLayer*>(after);
            ASSERT_NE(mission, nullptr);
            ASSERT_NE(mission->layerInfo.get(), nullptr);
            EXPECT_EQ(mission->layerInfo.get()->displayThemeID, 12);
        }
        if (std::string(r.message).rfind("qbgame://dance", 0) == 0) {
            EXPECT_TRUE(logs.contains("page message ignored"));
        }
        // Rows whose message leaves the popup open, such as "dance", close it here before it goes
        // back to the pool.
        if (p->isShown()) PopupGManager::ClosePopUp(p, false);
        settle();
        PopupGManager::DespawnPopup(p);
        step();
    }
}

TEST_F(WebviewPopupTest, TheViewsCloseRequestAndTheBackAction) {
    auto* p = open("https://a.test/x");
    auto view = lastView();
    // Another view asking is no business of this popup.
    RecordingWebView other("other");
    // The handler is called directly with a foreign view, because the popup's own view can only
    // ever pass itself.
    EXPECT_FALSE(p->OnWebViewShouldClose(other));
    EXPECT_TRUE(p->isShown());
    view->userClose();
    stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; });
    EXPECT_FALSE(p->isShown());
    EXPECT_FALSE(view->isShown());

    // Closing did not return the popup to the pool, so the same view is shown again and the
    // pointer taken above still applies.
    PopupGManager::ShowPopUp(p, true);
    stepUntil([p] { return p->getPopStatus() == PopupState::NORMAL; });
    EXPECT_TRUE(view->isShown());
    p->onBackBtnClick();
    stepUntil([p] { return p->getPopStatus() == PopupState::INACTIVE; });
    EXPECT_FALSE(p->isShown());
    EXPECT_FALSE(view->isShown());
    // The script handler stays subscribed after a close; only the teardown on despawn removes it,
    // so the result is still logged.
    view->scriptResult("42");
    step(2);
    EXPECT_TRUE(logs.contains("js result: 42"));
}

TEST_F(WebviewPopupTest, TheViewEndsWhenThePoolTakesThePopupBack) {
    auto* p = open("https://a.test/x");
    // Held weakly so that the test doesn't keep the view alive itself; with a shared pointer the
    // expiry check below could not succeed.
    std::weak_ptr<RecordingWebView> first = lastView();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->onMessageReceived.size(), 1u);
    PopupGManager::ClosePopUp(p, false);
    step(3);
    WebviewPopupController* kept = p;
    // The Ref shows whether the component still exists, while the bare pointer is kept only to
    // compare addresses when the pool hands the popup out again.
    engine::Ref<WebviewPopupController> ref(p);
    PopupGManager::DespawnPopup(p);
    step();
    ASSERT_TRUE(ref) << "pooled, not destroyed";
    EXPECT_EQ(ref->webView, nullptr);
    EXPECT_TRUE(ref->url.empty());
    EXPECT_TRUE(first.expired()) << "the platform view is gone";
    // Taken from the pool again: a new view.
    auto* again = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
    EXPECT_EQ(again, kept);
    EXPECT_EQ(views->created(), 2);
    ASSERT_NE(again->webView, nullptr);
    EXPECT_EQ(again->webView.get(), lastView().get());
}

TEST_F(WebviewPopupTest, DestroyWebviewTakesOutEveryHandler) {
    auto* p = open("https://a.test/x");
    auto view = lastView();
    // Only the handlers go: the popup keeps its view and stays open, which lets the test send a
    // message and see that it has no effect.
    p->DestroyWebview(view);
    EXPECT_TRUE(view->onMessageReceived.empty());
    EXPECT_TRUE(view->onLoadComplete.empty());
    EXPECT_TRUE(view->onEvalJavaScriptFinished.empty());
    EXPECT_FALSE(view->onShouldClose);
    view->navigatePage("qbgame://close");
    step(3);
    EXPECT_TRUE(p->isShown()) << "a message after the end reaches nobody";
}

}  // namespace
