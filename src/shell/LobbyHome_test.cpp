// The lobby home screen: website promotions once per run, highest order first, then the
// lobby's pending routines; the news board instead; the latest-theme rule; banners from a
// real bundle, sorted and filtered; banner links by kind and target; the "account_id"
// rewrite; the leader pick saved over the loopback game server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "battle/cutscene/FXLManager.h"
#include "missions/UI_SpecialMissionTimer.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "EngineFixture.h"
#include "FixedNow.h"
#include "LobbyWorldFixture_test.h"
#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/LoopbackFixture_test.h"
#include "net/Promotion.h"
#include "net/User.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Screen.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "platform/services/Browser.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/UI_TeamHeroNode.h"
#include "shell/LobbyLayer.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/UI_BannerNode.h"
#include "shell/WebviewPopupController.h"
#include "shop/store/BuyQuorvelAnLayer.h"
#include "heroes/HeroEditLayer.h"
#include "missions/MainMissionLayer.h"
#include "net/SpecialMission.h"
#include "platform/gui/UIPanel.h"
#include "platform/services/Analytics.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/MissionLayer.h"
#include "shell/GA_Contents.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/Shop2Layer.h"
#include "social/NotificationLayer.h"
#include "ui/GeneralPopupController.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UITestScene.h"
#include "tutorial/Tuto_Data.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/UI_PageControl.h"

using engine::GameObject;
using FileType = UserDefaultGManager::FileType;

namespace {

using qbtest::kNow;

// Builds a promotion the long way, as a raw dictionary that init(true) turns into fields, so the
// tests read extraDict, promotionId and linkedType as the promotion's own code worked them out.
// Leaving validTo null gives a promotion with no end date; passing "2020-01-01 00:00:00" gives one
// that has already ended, which the tests use as the not-live case.
std::shared_ptr<Promotion> promotion(int id, int type, int order, const Value& extra, const char* validTo = nullptr) {
    auto p = std::make_shared<Promotion>();
    // extra goes in as JSON text, not as a nested object: Value{{"shop", 1}} is stored as the
    // string {"shop":1}. A test that put the object in directly would skip the parsing step the
    // other code depends on.
    p->promotionDataDict = std::make_shared<Value>(Value{{"promotion_id", id},
                                                         {"title", "t"},
                                                         {"description", nullptr},
                                                         {"order", order},
                                                         {"extra", extra.dump()},
                                                         {"type", type},
                                                         {"valid_weekday", nullptr},
                                                         {"valid_from", nullptr},
                                                         {"valid_to", validTo ? Value(validTo) : Value()}});
    p->init(true);
    return p;
}

// A special theme row in the content tables, and the special-mission schedule naming it
// with one period today (around the present when open, earlier when not), stored as the
// "ts" block stores it.
void storeSpecialSchedule(qbtest::ContentBuilder& content, int themeId, bool open) {
    // Type 3 marks the theme as special; the theme rule test below uses the same number for the
    // theme it expects to be passed over. The id must be the one in the mission's theme_id_list
    // further down, since that id is what ties the schedule to this row.
    content.rows("tbl_theme", {Value{{"theme_id", themeId}, {"type", 3}, {"name", "[[theme_name]]"}, {"short_name", ""},
                                     {"x", 0}, {"y", 0}, {"extra", "{}"}, {"unlock_requirement", ""},
                                     {"unlock_duration", 0}, {"valid_weekday", 0}, {"valid_from", ""},
                                     {"valid_to", ""}, {"order", 1}, {"min_app_ver", ""}, {"fadeout_app_ver", ""}}});
    // The database manager is pointed at the folder after the row has been added. The banner tests
    // call this with a builder that already holds their picture mapping, so both tables stay
    // reachable through the same folder.
    DatabaseGManager::GetInstance()->savingPath_db = content.folder();
    DatabaseGManager::GetInstance()->SetDBFileNames(content.fileNames());
    // The fixed clock of these tests stands at 08:00. The open period, 0:00:00 to 23:59:59,
    // contains that time; the closed one, 1:00:00 to 2:00:00, ended six hours before it. Moving
    // the fixed time into the hour after 1:00 would turn the closed case into an open one.
    Value period = open ? Value{{"start", "0:00:00"}, {"end", "23:59:59"}} : Value{{"start", "1:00:00"}, {"end", "2:00:00"}};
    auto mission = std::make_shared<SpecialMission>();
    mission->missionDict = std::make_shared<Value>(Value{{"theme_id_list", Value::array({themeId})},
                                                         {"period_list", Value::array({period})}});
    // Storing a second mission is how a test moves from closed to open. A home screen that is
    // already shown has to run CheckTimeLimitMission again to take the change in.
    InfoController::GetInstance()->setInstanceInfo(mission);
}

// Base fixture for the home screen tests. SetUp fills the information store with empty but present
// lists and a lobby whose services work while its own start is held back. A test then adjusts
// settings, stores promotions or queues a routine, and calls openHome last, because opening
// already plays the whole show sequence.
class HomeTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        // The time of day is frozen while step() moves engine time on. That is why the special
        // mission timer can be compared with an exact text after many steps: from 08:00:00 to
        // 23:59:59 stays 15:59:59. The factor 1000 turns seconds into milliseconds.
        engine::Clock::setFixed(kNow * 1000, 0);
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        // Popup templates are registered before any screen exists, since the home screen creates
        // its web page popup by itself during the show and a test gets no chance to register one
        // in between.
        WebviewPopupController::registerTemplate();
        HeroSelectorPopupController::registerTemplate();
        settings = std::make_shared<LocalSettingData>();
        // The switch is on by default here, so opening the home screen brings up a web page.
        // Fixtures that need an uncovered home screen set it to 0 after this SetUp and before
        // openHome.
        settings->toggleNewsBoard = 1;
        // Empty lists, not null ones: the theme rule test pushes its rows straight into them.
        settings->mapList = std::make_shared<std::vector<std::shared_ptr<Map>>>();
        settings->themeList = std::make_shared<std::vector<std::shared_ptr<Theme>>>();
        settings->gameFeatureUnlockedDict = std::make_shared<Value>(Value::object());
        InfoController::GetInstance()->setInstanceInfo(settings);
        auto tuto = std::make_shared<Tuto_Data>();
        tuto->tutor_step = 8 | 128;
        InfoController::GetInstance()->setInstanceInfo(tuto);
        // These two are static and outlive a test. If the flag kept its value from an earlier test
        // in the same process, the next home screen would take its promotions as already shown and
        // open no page; a leftover list could bring pages of another test.
        LobbySceneController::shownPromotionOnAppStart = false;
        LobbyLayer::promotionWebViewList.clear();
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);  // its start is not wanted; its services are
        // The lobby and the home screens built below share this one template, so the payment
        // banner test can recognise the opened screen by its type.
        lobby->buyQuorvelAnLayerTemplate = engine::PoolTemplate::fromFactory("BuyQuorvelAnLayer", [](engine::Transform* p) {
            GameObject* go = GameObject::create("BuyQuorvelAnLayer", p);
            go->addComponent<BuyQuorvelAnLayer>();
            return go;
        });
        LayerController::GetInstance()->init();
    }
    // Call this before openHome. The promotions are read while the screen is being shown, so a
    // list stored later has no effect on the pages or the strip of that show. The order of the
    // list does not matter; the order field decides.
    void storePromotions(std::vector<std::shared_ptr<Promotion>> list) {
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<Promotion>>(std::move(list)));
    }
    // The home screen opened through the screen stack and shown to its end.
    LobbyLayer* openHome() {
        // The templates are filled in inside the factory because addLayer creates the screen and
        // the steps below run its show before the caller gets a pointer. Setting
        // bannerNodeTemplate on the returned screen would be too late for the first strip. The
        // lambda captures this, so the template must not be used after the fixture is gone.
        auto tpl = engine::PoolTemplate::fromFactory("LobbyLayer", [this](engine::Transform* p) {
            GameObject* go = GameObject::create("LobbyLayer", p);
            LobbyLayer::buildTemplate(go);
            auto* l = go->getComponent<LobbyLayer>();
            l->bannerNodeTemplate = bannerTemplate;
            l->quorvelAndroidTemplate = lobby->buyQuorvelAnLayerTemplate;
            l->pageControlTemplate = engine::PoolTemplate::fromFactory("PageControl", [](engine::Transform* q) {
                GameObject* pc = GameObject::create("PageControl", q);
                pc->addComponent<UI_PageControl>();
                return pc;
            });
            return go;
        });
        LayerController::GetInstance()->addLayer(tpl, std::make_shared<LobbyLayerInfo>(lobby), false);
        // 40 steps of 0.02 s are 0.8 s, enough for the show to end. The banner test adds this time
        // to its own count, so a change here shifts its 5 second limits.
        step(40, 0.02f);
        // Gives null when another screen ended up on top, which is why callers assert on the
        // result before they use it.
        return dynamic_cast<LobbyLayer*>(LayerController::GetInstance()->getCurrentLayer());
    }
    // Looks at the popups shown so far, including those closed since. The number of entries stays
    // right after a close, but the address of a closed page is gone, so tests compare the
    // addresses while the page is open and the count afterwards.
    static std::vector<std::string> shownUrls() {
        std::vector<std::string> out;
        for (const auto& p : PopupGManager::shownHistory())
            if (auto* w = dynamic_cast<WebviewPopupController*>(p.get())) out.push_back(w->url);
        return out;
    }
    // Finds the first web page among the open popups, or null. Ask again after a close instead of
    // keeping the pointer: the next promotion can open at once, and a closed page returns to its
    // pool.
    static WebviewPopupController* openWebview() {
        for (const auto& p : PopupGManager::openPopups())
            if (auto* w = dynamic_cast<WebviewPopupController*>(p.get())) return w;
        return nullptr;
    }
    // The assertion leaves this helper alone, not the test that called it, so a missing page is
    // reported here and the test goes on. The 20 steps, 0.4 s, cover both the closing and the
    // opening of a following page.
    void closeOpenWebview() {
        auto* w = openWebview();
        ASSERT_NE(w, nullptr);
        PopupGManager::ClosePopUp(w, false);
        step(20, 0.02f);
    }
    // A pending routine of the lobby that notes when it ran.
    void queuePending() {
        auto flag = ran;
        // The flag is handed over as a parameter and not captured. A coroutine copies its
        // parameters into its own frame, while captures stay in the lambda object, which is
        // destroyed when queuePending returns, long before the lobby runs the routine.
        auto routine = [](std::shared_ptr<bool> f) -> engine::Routine {
            *f = true;
            co_return;
        };
        lobby->routineList->push_back(std::make_shared<LobbySceneController::PendingRoutine>(routine(flag)));
    }

    // Tests change this object in place after SetUp has stored it, for instance toggleNewsBoard or
    // the theme list, and expect the home screen to see the change. Replacing the pointer would
    // leave the stored object untouched.
    std::shared_ptr<LocalSettingData> settings;
    LobbySceneController* lobby = nullptr;
    std::shared_ptr<engine::PoolTemplate> bannerTemplate = engine::PoolTemplate::fromFactory("Banner", [](engine::Transform* p) {
        GameObject* go = GameObject::create("Banner", p);
        UI_BannerNode::buildTemplate(go);
        return go;
    });
    // Shared ownership keeps the flag valid for a routine that is still waiting in the lobby when
    // the test ends.
    std::shared_ptr<bool> ran = std::make_shared<bool>(false);
};

TEST_F(HomeTest, WebsitePromotionsOpenHighestOrderFirstOncePerRunThenThePendingRoutines) {
    // Two of the four qualify. Number 3 has the highest order among the websites but ended in
    // 2020, and number 4 is a banner despite its address. That leaves orders 2 and 1, so /two
    // opens first and /one after it.
    storePromotions({promotion(1, Promotion::PromotionType::Website, 1, Value{{"url", "https://a.test/one"}}),
                     promotion(2, Promotion::PromotionType::Website, 2, Value{{"url", "https://a.test/two"}}),
                     promotion(3, Promotion::PromotionType::Website, 3, Value{{"url", "https://a.test/old"}}, "2020-01-01 00:00:00"),
                     promotion(4, Promotion::PromotionType::Banner, 4, Value{{"url", "https://a.test/banner"}})});
    // Queued before the screen opens, so that the flag staying false shows the routines being held
    // back and not merely missing.
    queuePending();
    auto* home = openHome();
    ASSERT_NE(home, nullptr);
    // A closed page goes back to its pool and forgets its address: read each while it shows.
    ASSERT_NE(openWebview(), nullptr);
    EXPECT_EQ(openWebview()->url, "https://a.test/two");
    EXPECT_EQ(shownUrls().size(), 1u);
    EXPECT_FALSE(*ran) << "the pending routines wait for the pages";
    // Closing a page is what drives the sequence: the first close opens the second page, and the
    // second close, with none left, releases the routines.
    closeOpenWebview();
    ASSERT_NE(openWebview(), nullptr);
    EXPECT_EQ(openWebview()->url, "https://a.test/one");
    EXPECT_EQ(shownUrls().size(), 2u);
    EXPECT_FALSE(*ran);
    closeOpenWebview();
    EXPECT_TRUE(*ran) << "closing the last page starts the lobby's pending routines";
    // A later show in the same run opens nothing again.
    home->OnShowDone();
    // OnShowDone was called by hand, which stands for coming back to the home screen. The steps
    // give a wrongly opened page time to appear before the count is checked.
    step(5, 0.02f);
    EXPECT_EQ(shownUrls().size(), 2u);
}

// No promotion list is stored here, so the news board takes the place of the website pages. The
// pending routines wait for its close in the same way as for the last promotion.
TEST_F(HomeTest, WithoutAWebsitePromotionTheNewsBoardOpensOnceAndItsCloseStartsThePendingRoutines) {
    queuePending();
    openHome();
    // Comparing the whole list checks the address and also that exactly one page was opened. It is
    // read while the page is still open, as the address is lost on close.
    EXPECT_EQ(shownUrls(), (std::vector<std::string>{QB_Setting::BULLETIN_URL()}));
    EXPECT_FALSE(*ran);
    closeOpenWebview();
    EXPECT_TRUE(*ran);
}

// The switch governs website promotions as well as the news board: number 1 is live and would open
// otherwise. With no page to wait for, the routines run within the steps of openHome, without any
// close.
TEST_F(HomeTest, WithTheSwitchOffNoPageOpensAndThePendingRoutinesStartAtOnce) {
    settings->toggleNewsBoard = 0;
    storePromotions({promotion(1, Promotion::PromotionType::Website, 1, Value{{"url", "https://a.test/one"}})});
    queuePending();
    openHome();
    EXPECT_TRUE(shownUrls().empty());
    EXPECT_TRUE(*ran);
}

TEST_F(HomeTest, TheLatestThemeRule) {
    // Adds a theme straight to the shared settings list. The arguments are id, type and order,
    // with type 1 for a normal theme and 3 for a special one.
    auto theme = [&](int id, int type, int order) {
        auto t = std::make_shared<Theme>();
        t->theme_id = id;
        t->type = type;
        t->order = order;
        settings->themeList->push_back(t);
    };
    // Adds a map of a theme. The requirement is JSON text; its "map" list names maps that must be
    // completed first, and one that names none leaves the map available.
    auto map = [&](int id, int themeId, const std::string& requirement = "") {
        auto m = std::make_shared<Map>();
        m->map_id = id;
        m->theme_id = themeId;
        m->difficulty = 1;
        m->requirement = requirement;
        m->init(true);  // as the settings cache holds its rows
        settings->mapList->push_back(m);
    };
    // Each theme but number 3 loses for a reason of its own when no map was played. Theme 2 has
    // the highest normal order, 5, but its map is locked; theme 4 has order 9 but is special;
    // theme 5 has order 0, which does not count; theme 1 has order 1, below the 3 of theme 3.
    theme(1, 1, 1);
    theme(2, 1, 5);
    theme(3, 1, 3);
    theme(4, 3, 9);
    theme(5, 1, 0);
    map(11, 1, R"({"energy": 5})");
    map(21, 2, R"({"energy": 5, "map": [11]})");  // not available: map 11 not completed
    map(31, 3, R"({"energy": 5})");
    map(41, 4, R"({"energy": 5})");
    map(51, 5, R"({"energy": 5})");
    struct Case {
        const char* name;
        int lastSeen;
        int lastMapId;
        int expected;
    };
    // The rows follow the order in which the rule decides. Theme 7 is not in the list at all and
    // is still returned, so a stored value is not checked. A played map that is special or gone
    // gives 0 and does not fall back to the highest order; that fallback needs a last map of 0.
    const Case cases[] = {
        {"a stored last-seen theme is used as is", 7, 31, 7},
        {"the played map's normal theme", 0, 11, 1},
        {"a played map of a special theme gives none", 0, 41, 0},
        {"a played map that no longer exists gives none", 0, 99, 0},
        {"no played map: the available normal theme of highest order above 0", 0, 0, 3},
    };
    GameObject* go = GameObject::create("Home");
    LobbyLayer::buildTemplate(go);
    auto* home = go->getComponent<LobbyLayer>();
    // The screen is initialised but not put on the screen stack, since CheckLastestTheme is called
    // directly and needs no show.
    home->init(std::make_shared<LobbyLayerInfo>(lobby));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Saved for every row, zeros included. Otherwise the 7 of the first row would stay stored
        // and decide all later rows.
        UserDefaultGManager::GetInstance()->Save(c.lastSeen, "Last_Theme_Seen", FileType::UserDefault);
        home->user = std::make_shared<User>();
        home->user->last_map_id = c.lastMapId;
        home->CheckLastestTheme();
        // The same home object serves all rows, so a stale result would show: the third row
        // expects 0 right after the second produced 1.
        EXPECT_EQ(home->latestThemeID, c.expected);
    }
}

TEST(HomeAddresses, TheAccountIdRewriteKeepsTheOtherParametersInOrder) {
    struct Case {
        const char* url;
        const char* expected;
    };
    // An existing account_id is replaced where it stands, so x stays before it and y after it. A
    // second one is dropped, a parameter without a value such as z is kept, and a new one is added
    // before the # part, because whatever follows # is not part of the query.
    const Case cases[] = {
        {"https://a.test/p", "https://a.test/p?account_id=42"},
        {"https://a.test/p?x=1&account_id=5&y=2", "https://a.test/p?x=1&account_id=42&y=2"},
        {"https://a.test/p?x=1", "https://a.test/p?x=1&account_id=42"},
        {"https://a.test/p?x=1#top", "https://a.test/p?x=1&account_id=42#top"},
        {"https://a.test/p?account_id=1&account_id=2&z", "https://a.test/p?account_id=42&z"},
    };
    for (const auto& c : cases) EXPECT_EQ(LobbyLayer::withAccountId(c.url, 42), c.expected) << c.url;
    // Upper-case schemes, a user name and a port are all accepted; the check concerns the scheme
    // and the presence of a host.
    for (const char* ok : {"http://a.test", "https://a.test/p?q=1", "HTTPS://user@a.test:8443/x"})
        EXPECT_TRUE(LobbyLayer::isOpenableAddress(ok)) << ok;
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "https://", "https:///path", "ftp://a.test/x",
                            "intent://a.test", "a.test/p", ""})
        EXPECT_FALSE(LobbyLayer::isOpenableAddress(bad)) << bad;
}

TEST_F(HomeTest, BannerLinksFollowTheirKindAndTarget) {
    // The recording browser notes addresses instead of opening them. It has to be installed before
    // the first press.
    auto browser = std::make_shared<services::RecordingBrowser>();
    services::Browser::install(browser);
    auto u = std::make_shared<User>();
    // The number that must appear in place of the 5 in the first banner's address.
    u->account_id = 42;
    InfoController::GetInstance()->setInstanceInfo(u);
    GameObject* go = GameObject::create("Home");
    LobbyLayer::buildTemplate(go);
    auto* home = go->getComponent<LobbyLayer>();
    home->quorvelAndroidTemplate = lobby->buyQuorvelAnLayerTemplate;
    home->init(std::make_shared<LobbyLayerInfo>(lobby));
    // Makes a banner node from a real promotion, so the kind of link comes from the promotion's
    // own reading of extra. The node is not part of a strip; a press handler needs just the node.
    auto banner = [&](const Value& extra) {
        GameObject* b = GameObject::create("Banner");
        UI_BannerNode::buildTemplate(b);
        auto* node = b->getComponent<UI_BannerNode>();
        auto p = promotion(9, Promotion::PromotionType::Banner, 1, extra);
        node->init(p->extraDict, nullptr, p->promotionId, p->linkedType, true);
        return node;
    };
    // Target 0 leaves the game through the browser and target 1, below, opens the page popup
    // inside it. The account id is rewritten on both ways: replaced here, added to the second
    // address, which has no query.
    home->onBannerNodeBtnClick(banner(Value{{"url", "https://a.test/p?x=1&account_id=5"}, {"target", 0}}));
    EXPECT_EQ(browser->opened(), (std::vector<std::string>{"https://a.test/p?x=1&account_id=42"}));
    home->onBannerNodeBtnClick(banner(Value{{"url", "https://a.test/w"}, {"target", 1}}));
    step(20, 0.02f);
    ASSERT_NE(openWebview(), nullptr);
    EXPECT_EQ(openWebview()->url, "https://a.test/w?account_id=42");
    closeOpenWebview();
    // The loop below takes a null here as proof that nothing opened, so the page of the previous
    // step must be gone first.
    EXPECT_EQ(openWebview(), nullptr);
    // Addresses that are not web pages are logged and ignored, wherever they would open.
    for (int target : {0, 1}) {
        // Cleared in each round, or the warning of target 0 would also satisfy the check for
        // target 1.
        logs.clear();
        home->onBannerNodeBtnClick(banner(Value{{"url", "javascript:alert(document.cookie)"}, {"target", target}}));
        step(5, 0.02f);
        EXPECT_TRUE(logs.contains("not http or https", engine::LogLevel::Warning));
        EXPECT_EQ(openWebview(), nullptr);
    }
    home->onBannerNodeBtnClick(banner(Value{{"url", ""}}));
    // Still the one address from the first banner: neither the refused links nor the page popup
    // went through the browser.
    EXPECT_EQ(browser->opened().size(), 1u);
    home->onBannerNodeBtnClick(banner(Value{{"payment", 1}}));
    step(20, 0.02f);
    EXPECT_NE(dynamic_cast<BuyQuorvelAnLayer*>(LayerController::GetInstance()->getCurrentLayer()), nullptr);
    home->onBannerNodeBtnClick(banner(Value{{"other", 1}}));
    EXPECT_TRUE(logs.contains("Nothing to link"));
}

TEST_F(HomeTest, SummonBannerOpensTheSummonScreenOnItsTab) {
    GameObject* go = GameObject::create("Home");
    LobbyLayer::buildTemplate(go);
    auto* home = go->getComponent<LobbyLayer>();
    home->heroSummonLayerTemplate = HeroSummonLayer::buildTemplate();
    home->init(std::make_shared<LobbyLayerInfo>(lobby));
    // Pairs of summon type and expected tab. The two numberings are unrelated, 3 to 0, 4 to 1 and
    // 2 to 2, so the tab cannot be had by subtracting a fixed amount.
    const std::vector<std::pair<int, int>> cases = {{3, 0}, {4, 1}, {2, 2}};
    for (const auto& [summonType, tab] : cases) {
        GameObject* b = GameObject::create("Banner");
        UI_BannerNode::buildTemplate(b);
        auto* node = b->getComponent<UI_BannerNode>();
        auto p = promotion(9, Promotion::PromotionType::Banner, 1, Value{{"hero_summon_type", summonType}});
        node->init(p->extraDict, nullptr, p->promotionId, p->linkedType, true);
        home->onBannerNodeBtnClick(node);
        step(20, 0.02f);
        auto* summon = dynamic_cast<HeroSummonLayer*>(LayerController::GetInstance()->getCurrentLayer());
        ASSERT_NE(summon, nullptr) << summonType << logs.dump();
        // The screen reads the banner's tab when it is made, so the opener sets it first.
        EXPECT_EQ(summon->bannerTabIdx, tab) << summonType;
        // The summon screen is taken off before the next round. If it stayed, the next cast could
        // find the old screen and compare the old tab.
        LayerController::GetInstance()->removeLayer();
        step(20, 0.02f);
    }
}

// The home screen's shortcut buttons, each pressed on a shown home screen.
class ShortcutTest : public HomeTest {
protected:
    // Prepares a shown home screen with nothing over it. Whatever the show itself reads, such as
    // the switch, the user and the last seen theme, is set before openHome. The screen templates
    // can follow after it because they are needed at the press of a button.
    void SetUp() override {
        HomeTest::SetUp();
        settings->toggleNewsBoard = 0;
        analytics = std::make_shared<services::RecordingAnalytics>();
        services::Analytics::install(analytics);
        lobby->notificationLayerTemplate = lobbyworld::screenTemplate<NotificationLayer>("NotificationLayer");
        auto u = std::make_shared<User>();
        // Map 55 and the last seen theme 12 below are the values the mission shortcut test expects
        // in the opened screen. Theme 12 is in no theme list; a stored last seen theme is taken as
        // it is.
        u->last_map_id = 55;
        InfoController::GetInstance()->setInstanceInfo(u);
        UserDefaultGManager::GetInstance()->Save(12, "Last_Theme_Seen", FileType::UserDefault);
        home = openHome();
        // A fatal failure in SetUp keeps the test body from running, so the tests of this fixture
        // use home without checking it.
        ASSERT_NE(home, nullptr);
        home->mainMissionLayerTemplate = lobbyworld::screenTemplate<MainMissionLayer>("MainMissionLayer");
        home->shopTemplate = lobbyworld::screenTemplate<Shop2Layer>("Shop2Layer");
        home->dailyMissionTemplate = lobbyworld::screenTemplate<DailyMissionLayer>("DailyMissionLayer");
        home->missionLayerTemplate = lobbyworld::screenTemplate<MissionLayer>("MissionLayer");
        home->heroEditLayerTemplate = lobbyworld::screenTemplate<HeroEditLayer>("HeroEditLayer");
        home->giftPackTemplate = lobbyworld::screenTemplate<BuyGiftPackLayer>("BuyGiftPackLayer");
    }
    static Layer* current() { return LayerController::GetInstance()->getCurrentLayer(); }
    // The open info of the mission screen on top, or none when another screen is.
    static MainMissionLayer::MainMissionLayerInfo* currentMissionInfo() {
        // The returned pointer belongs to the mission screen and is good as long as that screen
        // and its info exist. The mission test also uses it as an identity: the same address later
        // means no new info was made.
        auto* missions = dynamic_cast<MainMissionLayer*>(current());
        return missions ? missions->layerInfo.get() : nullptr;
    }
    // Returns to the home screen between presses. The 0.8 s of steps let the change finish, so
    // that the next press does not land in the middle of it.
    void back() {
        LayerController::GetInstance()->ShowLayerOnTop(home, false);
        step(40, 0.02f);
    }
    // Keeps the click hits and leaves out any other action, in the order they were sent, so tests
    // can compare the whole list and notice an extra hit.
    std::vector<std::string> clickLabels() const {
        std::vector<std::string> out;
        for (const auto& h : analytics->sentHits())
            if (h.action == GA_Contents::ACTION_CLICK) out.push_back(h.label);
        return out;
    }
    std::shared_ptr<services::RecordingAnalytics> analytics;
    LobbyLayer* home = nullptr;
};

TEST_F(ShortcutTest, ATapOnTheMailboxOpensTheNotificationScreen) {
    engine::Transform* box = home->transform()->find("MailBox");
    ASSERT_NE(box, nullptr);
    // The tap goes through the UI camera to the object named MailBox, so this covers the wiring
    // from object to handler. The table test below calls the handlers directly and would not
    // notice a lost connection.
    gui::UICamera::click(box->gameObject());
    step(40, 0.02f);
    auto* screen = dynamic_cast<NotificationLayer*>(current());
    ASSERT_NE(screen, nullptr) << "the mailbox's tap opens the notification screen";
    EXPECT_EQ(screen->layerInfo->lobbySceneController.get(), lobby);
}

TEST_F(ShortcutTest, EachButtonOpensItsScreenWithTheLobbyAndTracksWhereTheTableSays) {
    struct Case {
        const char* name;
        // A row holds the button's handler, a function that gets the open info if the screen has
        // the expected type, and the click labels that must be sent. A new button needs a new row
        // and its template in SetUp.
        void (LobbyLayer::*press)();
        std::function<LobbyScreenInfo*(Layer*)> info;  // none when the screen is of another kind
        std::vector<std::string> tracked;
    };
    // Real screens keep their own open info.
    auto own = [](auto* typed) -> std::function<LobbyScreenInfo*(Layer*)> {
        using L = std::remove_pointer_t<decltype(typed)>;
        // The argument of own is a null pointer that carries nothing but its type; it is never
        // followed. L is that type without the pointer, and the returned function gives null for
        // any other screen, which the loop reports under the row's name.
        return [](Layer* l) -> LobbyScreenInfo* {
            auto* screen = dynamic_cast<L*>(l);
            return screen ? screen->layerInfo.get() : nullptr;
        };
    };
    auto notification = [](Layer* l) -> LobbyScreenInfo* {
        auto* screen = dynamic_cast<NotificationLayer*>(l);
        return screen ? screen->layerInfo.get() : nullptr;
    };
    // The present box and the mailbox lead to the same screen. The shop is the one row that
    // expects a click label, and the empty lists are checked too: a label sent from another row
    // fails.
    const std::vector<Case> cases = {
        {"present box", &LobbyLayer::onGaChaClick, notification, {}},
        {"mailbox", &LobbyLayer::onMailBoxClick, notification, {}},
        {"shop", &LobbyLayer::onShopClick, own(static_cast<Shop2Layer*>(nullptr)), {"Store"}},
        {"daily missions", &LobbyLayer::onGoddessClick, own(static_cast<DailyMissionLayer*>(nullptr)), {}},
        {"missions", &LobbyLayer::onMissionClick, own(static_cast<MissionLayer*>(nullptr)), {}},
        {"team editing", &LobbyLayer::onEditTeamClick, own(static_cast<HeroEditLayer*>(nullptr)), {}},
        {"gift packs", &LobbyLayer::showGiftPackProduct, own(static_cast<BuyGiftPackLayer*>(nullptr)), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Hits pile up over the whole test, so without this the "Store" label of the shop row
        // would count against the rows after it.
        analytics->clearSentHits();
        // std::invoke, not (home->*c.press)(): under -fsanitize=vptr g++ 12 converts `this` to
        // the base fixture that holds `home` only on the virtual-function path of a member-pointer
        // call, so a press of a non-virtual method reads that converted pointer unset.
        std::invoke(c.press, home);
        step(40, 0.02f);
        LobbyScreenInfo* info = c.info(current());
        ASSERT_NE(info, nullptr) << "the screen of the button is on top";
        EXPECT_EQ(info->lobbySceneController.get(), lobby);
        EXPECT_EQ(clickLabels(), c.tracked);
        back();
        // Fatal on purpose: if the home screen is not back on top, the remaining rows would start
        // from the wrong screen and their failures would mean nothing.
        ASSERT_EQ(current(), home);
    }
}

TEST_F(ShortcutTest, TheMissionShortcutOpensTheLatestThemeOrBringsTheOpenScreenForward) {
    home->onLobbyShipClick();
    step(40, 0.02f);
    auto* info = currentMissionInfo();
    ASSERT_NE(info, nullptr);
    // The plain cast is allowed here because currentMissionInfo has just found a mission screen on
    // top with a checked cast.
    auto* missions = static_cast<MainMissionLayer*>(current());
    EXPECT_EQ(std::tuple(static_cast<int>(info->displayThemeType), info->displayThemeID, info->mapID, info->gameEnd),
              std::tuple(1, 12, 55, false));
    home->onLobbyShipClick();  // the mission screen is the current one: nothing
    step(40, 0.02f);
    // An unchanged info pointer shows that the second press neither opened a screen nor gave the
    // open one new info.
    EXPECT_EQ(missions->layerInfo.get(), info);
    EXPECT_EQ(current(), missions);
    // Behind the home screen: brought on top with the latest theme, no new screen.
    missions->displayThemeType = MissionThemeType::Special_Locked;
    // Set to values other than the expected ones, so that finding Normal and 12 at the end proves
    // the press wrote them.
    missions->displayThemeID = 9;
    // Passing true keeps the mission screen in the stack behind the home screen; the checks below
    // find that same object again instead of a new one.
    LayerController::GetInstance()->ShowLayerOnTop(home, true);
    step(40, 0.02f);
    ASSERT_EQ(current(), home);
    home->onLobbyShipClick();
    step(40, 0.02f);
    EXPECT_EQ(current(), missions);
    EXPECT_EQ(LayerController::GetInstance()->GetLayer<MainMissionLayer>(), missions);
    EXPECT_EQ(missions->layerInfo.get(), info);
    EXPECT_EQ(std::tuple(missions->displayThemeType, missions->displayThemeID), std::tuple(MissionThemeType::Normal, 12));
}

TEST_F(ShortcutTest, TheNewsBoardButtonWaitsForOpenPopupsAndTheTimerButtonForItsFeature) {
    // A popup already open: the news board button does nothing.
    auto* other = PopupGManager::Create<WebviewPopupController>("WebviewPopup");
    ASSERT_NE(other, nullptr);
    PopupGManager::ShowPopUp(other, false);
    step(5, 0.02f);
    home->onBoardClick();
    step(40, 0.02f);
    // The press while another popup is open leaves no trace: no page is created and no click is
    // tracked. The same call after the close does both.
    EXPECT_FALSE(home->webViewPopupController);
    EXPECT_TRUE(clickLabels().empty());
    PopupGManager::ClosePopUp(other, false);
    step(40, 0.02f);
    home->onBoardClick();
    step(40, 0.02f);
    ASSERT_TRUE(home->webViewPopupController);
    EXPECT_EQ(home->webViewPopupController->url, QB_Setting::BULLETIN_URL());
    EXPECT_TRUE(home->webViewPopupController->isShown());
    EXPECT_EQ(clickLabels(), (std::vector<std::string>{"News Board"}));
    PopupGManager::ClosePopUp(home->webViewPopupController.get(), false);
    step(40, 0.02f);

    // The time-limited mission button: locked, the locked-feature popup; open, its theme.
    qbtest::ContentBuilder content(tempDir() + "/db");
    // The schedule is stored after the home screen was shown, so the time limit check has to be
    // run by hand before the button knows of theme 21.
    storeSpecialSchedule(content, 21, true);
    *settings->gameFeatureUnlockedDict = Value{{"special_mission", "5"}};
    // Drops the "News Board" click of the first half. The locked press below must track nothing,
    // and an old label would hide that.
    analytics->clearSentHits();
    home->CheckTimeLimitMission();
    home->onTimeLimitMissionBtnClick();
    step(40, 0.02f);
    ASSERT_NE(lobby->featureLockedPopup(), nullptr);
    EXPECT_TRUE(lobby->featureLockedPopup()->isShown());
    EXPECT_EQ(current(), home);
    EXPECT_TRUE(clickLabels().empty());
    // The popup is closed through its own button so that the second press starts from a clear home
    // screen.
    lobby->featureLockedPopup()->onCenterBtnClick();
    step(40, 0.02f);
    // The key "5" is the requirement set for special_mission above. Marking it as completed
    // unlocks the feature, and the check is run once more so the button takes in the new state.
    UserDefaultGManager::GetInstance()->Save(true, "5", FileType::MapCompletion);
    home->CheckTimeLimitMission();
    home->onTimeLimitMissionBtnClick();
    step(40, 0.02f);
    auto* info = currentMissionInfo();
    ASSERT_NE(info, nullptr);
    // The map is -1 here, not the user's last map 55 that the ship shortcut passes: this button
    // names a theme, the scheduled 21, and no particular map.
    EXPECT_EQ(std::tuple(info->displayThemeType, info->displayThemeID, info->mapID, info->gameEnd),
              std::tuple(MissionThemeType::Special, 21, -1, false));
    EXPECT_EQ(clickLabels(), (std::vector<std::string>{"Special Mission Timer"}));
}

// Banners from a real bundle of pictures.
class BannerTest : public HomeTest {
protected:
    // Sets up the chain a banner picture is found through: the key "#banner_1" leads by the
    // mapping table to the bundle "banners", the name table gives that bundle's hash, and the file
    // is stored under the hash. The file and both tables must be in place before the bundle
    // manager is initialised at the end.
    void SetUp() override {
        HomeTest::SetUp();
        engine::Device::setDeviceUniqueIdentifier("device-banner");
        // Comes first because the bundle folder used on the next line is one of the paths it sets.
        DownloadController::setupStaticParams();
        engine::files::createDirectories(DownloadController::savingPath_assetBundle());
        engine::AssetBundleWriter pictures;
        for (const char* name : {"#banner_1", "#banner_2", "#banner_3", "#banner_4"}) pictures.addTexture(name, 640, 200);
        auto bytes = pictures.toBytes();
        std::string text(bytes.begin(), bytes.end());
        // The hash is taken from the very bytes written to disk and serves as both the file name
        // and the entry for "banners". Changing the pictures needs no other edit here.
        std::string hash = HashHelper::SHA1::getHashByBytes(std::string_view(text));
        auto names = std::make_shared<ABFileNames>();
        (*names->bundleNameToHash)["banners"] = hash;
        ASSERT_TRUE(engine::files::writeAllText(DownloadController::savingPath_assetBundle() + hash, text));
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->rows("tbl_asset_mapping",
                      {Value{{"asset_mapping_id", 1}, {"category", "banner"}, {"key", "banner"},
                             {"asset_bundle_info", R"({"a": {"name": "#banner_1", "bid": "banners"},
                                                      "b": {"name": "#banner_2", "bid": "banners"},
                                                      "c": {"name": "#banner_3", "bid": "banners"},
                                                      "d": {"name": "#banner_4", "bid": "banners"}})"}}});
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        InfoController::GetInstance()->setInstanceInfo(names);
        // Initialize runs on a worker thread, and the call waits for it, so a test body starts
        // with the bundles ready.
        engine::Workers::runOnWorkerAndWait([] { QuorvelBrevint::AssetBundleManager::GetInstance()->Initialize(); });
        settings->toggleNewsBoard = 0;
    }
    // Lists the promotion ids in strip order and passes over empty places in the list.
    static std::vector<int> stripIds(LobbyLayer* home) {
        std::vector<int> ids;
        for (const auto& b : home->bannerNodeList)
            if (b) ids.push_back(b->promotionId);
        return ids;
    }
    // Kept for the whole test so that storeSpecialSchedule can add its table to the same database;
    // a fresh builder would leave the picture mapping behind.
    std::unique_ptr<qbtest::ContentBuilder> content;
};

TEST_F(BannerTest, LiveBannersWithAPictureShowInOrderAndAdvanceEveryFiveSeconds) {
    using PT = Promotion::PromotionType;
    // Stored out of order, so 11, 12, 13 shows the sorting. The others drop out one by one: 14
    // names a picture that is in no bundle, 15 names none, 16 ended in 2020, and 17 is a website.
    // The logged count of 6 is all seven without the website.
    storePromotions({promotion(13, PT::Banner, 3, Value{{"bannerAssetKey", "#banner_3"}, {"shop", 1}}),
                     promotion(11, PT::Banner, 1, Value{{"bannerAssetKey", "#banner_1"}, {"payment", 1}}),
                     promotion(12, PT::Banner, 2, Value{{"bannerAssetKey", "#banner_2"}, {"url", "https://a.test"}}),
                     promotion(14, PT::Banner, 0, Value{{"bannerAssetKey", "#missing"}}),
                     promotion(15, PT::Banner, 0, Value{{"url", "https://a.test"}}),
                     promotion(16, PT::Banner, 0, Value{{"bannerAssetKey", "#banner_4"}}, "2020-01-01 00:00:00"),
                     promotion(17, PT::Website, 0, Value{{"bannerAssetKey", "#banner_4"}})});
    auto* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(stripIds(home), (std::vector<int>{11, 12, 13})) << logs.dump();
    ASSERT_TRUE(home->bannerNodeList[0]->bannerTexture->mainTexture());
    EXPECT_EQ(home->bannerNodeList[1]->type, Promotion::LinkedType::URL);
    EXPECT_TRUE(logs.contains("Banners Count: 6")) << "every banner kind counted before the live and picture checks";
    EXPECT_TRUE(home->scrollView->enabled());
    // The strip springs one pitch to the left every 5 seconds; a press holds it.
    const float x0 = home->scrollView->transform()->localPosition().x;
    step(200, 0.02f);  // 4.8 s after the strip started (openHome ran 0.8 s)
    EXPECT_FLOAT_EQ(home->scrollView->transform()->localPosition().x, x0);
    // 60 more steps make 6.0 s since the strip started, past the 5 s limit, so the first spring
    // has begun.
    step(60, 0.02f);
    EXPECT_LT(home->scrollView->transform()->localPosition().x, x0);
    home->onBannerNodeBtnPress();
    step(100, 0.02f);  // the started spring settles
    const float held = home->scrollView->transform()->localPosition().x;
    // 8 s without movement, longer than a whole advance period, so the press holds the strip and
    // does not just delay it.
    step(400, 0.02f);
    EXPECT_FLOAT_EQ(home->scrollView->transform()->localPosition().x, held);
    home->onBannerNodeBtnRelease();
    // 4.8 s after the release, just short of the limit. The 2 s below take it to 6.8 s and the
    // strip moves. A wait that had kept running during the press would already have moved it here.
    step(240, 0.02f);
    EXPECT_FLOAT_EQ(home->scrollView->transform()->localPosition().x, held) << "a full 5 s wait after the release";
    step(100, 0.02f);
    EXPECT_LT(home->scrollView->transform()->localPosition().x, held);
    // Hidden: the banners go back to the pool.
    home->OnHideDone();
    EXPECT_TRUE(home->bannerNodeList.empty());
}

// A touch dragged across the strip: the strip follows, the nearest banner settles in the
// middle with its page dot, the advance waits while the banner is held, and the first
// banner follows the last.
TEST_F(BannerTest, DraggingABannerMovesTheStripToTheNextBannerAndHoldsTheAdvance) {
    using PT = Promotion::PromotionType;
    // A UI camera at the screen's pixel scale, so touches reach the screen's objects.
    auto* root = engine::findObjectsOfType<gui::UIRoot>().front();
    // Done before the home screen is opened, so the strip is laid out at this scale and a pixel of
    // finger travel equals a pixel of strip travel.
    gui::testing::UITestScene::pixelScreen(root);
    auto* camera = gui::testing::UITestScene::addCamera(root->transform());
    storePromotions({promotion(11, PT::Banner, 1, Value{{"bannerAssetKey", "#banner_1"}, {"payment", 1}}),
                     promotion(12, PT::Banner, 2, Value{{"bannerAssetKey", "#banner_2"}, {"shop", 1}}),
                     promotion(13, PT::Banner, 3, Value{{"bannerAssetKey", "#banner_3"}, {"url", "https://a.test"}})});
    auto* home = openHome();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(stripIds(home), (std::vector<int>{11, 12, 13}));
    // Gives the promotion id of the banner in the middle, or 0 when none is centred. Ids are
    // easier to read in a failure than positions and do not depend on where the strip was moved.
    auto centred = [home]() -> int {
        auto* go = home->centerOnChild ? home->centerOnChild->centeredObject() : nullptr;
        auto* b = go ? go->getComponent<UI_BannerNode>() : nullptr;
        return b ? b->promotionId : 0;
    };
    const float centreX = 640;
    // Positions are measured through the camera in screen pixels, the unit of the touches, which
    // allows the direct comparison with centreX - 400.
    auto screenX = [&](int index) { return camera->worldToScreenPoint(home->bannerNodeList[index]->transform()->position()).x; };
    EXPECT_EQ(centred(), 11);
    EXPECT_NEAR(screenX(0), centreX, 1.0f);

    // Drag 400 pixels to the left slowly, hold the banner for 6 s, let go.
    engine::Input::injectTouch(engine::TouchPhase::Began, {centreX, 360});
    // Eight moves of 50 pixels, 400 in all. That carries the second banner closer to the middle
    // than the first, so it is the one that settles after the release.
    for (int i = 1; i <= 8; ++i) engine::Input::injectTouch(engine::TouchPhase::Moved, {centreX - 50.0f * i, 360}, 0, i);
    step(12, 1.0f / 60);
    EXPECT_NEAR(screenX(0), centreX - 400, 1.0f) << "the strip follows the finger";
    step(360, 1.0f / 60);  // held past an advance's 5 s
    EXPECT_NEAR(screenX(0), centreX - 400, 1.0f) << "no advance while the banner is held";
    engine::Input::injectTouch(engine::TouchPhase::Ended, {centreX - 400, 360});
    // One second for the spring to settle. It counts towards the 5 s until the next advance.
    step(60, 1.0f / 60);
    EXPECT_EQ(centred(), 12) << "the nearest banner settles in the middle";
    EXPECT_NEAR(screenX(1), centreX, 1.0f);
    EXPECT_EQ(home->pageControl->CurrentPage(), 1);
    EXPECT_EQ(LayerController::GetInstance()->getCurrentLayer(), home) << "a drag is not a tap: no link followed";

    // The advance starts again 5 s after the release and moves on to the third banner.
    step(200, 1.0f / 60);
    // 60 and 200 steps of 1/60 s are about 4.3 s since the release, so the second banner must
    // still be in place.
    EXPECT_EQ(centred(), 12);
    // 150 more steps bring it to about 6.8 s: one advance has taken place and a second is not yet
    // due.
    step(150, 1.0f / 60);
    EXPECT_EQ(centred(), 13);
    EXPECT_EQ(home->pageControl->CurrentPage(), 2);

    // From the last banner a drag to the left brings the first one back.
    engine::Input::injectTouch(engine::TouchPhase::Began, {centreX, 360});
    for (int i = 1; i <= 8; ++i) engine::Input::injectTouch(engine::TouchPhase::Moved, {centreX - 50.0f * i, 360}, 0, i);
    engine::Input::injectTouch(engine::TouchPhase::Ended, {centreX - 400, 360}, 0, 40);
    // About 1.7 s, too short for an advance, so the return to the first banner comes from the
    // drag.
    step(100, 1.0f / 60);
    EXPECT_EQ(centred(), 11);
    EXPECT_NEAR(screenX(0), centreX, 1.0f);
    EXPECT_EQ(home->pageControl->CurrentPage(), 0);
}

// With a single banner there is nowhere to move to: the scroll view is switched off, in contrast
// to the three-banner strip, where it is on.
TEST_F(BannerTest, OneBannerDoesNotAdvance) {
    storePromotions({promotion(11, Promotion::PromotionType::Banner, 1, Value{{"bannerAssetKey", "#banner_1"}})});
    auto* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(stripIds(home), (std::vector<int>{11}));
    EXPECT_FALSE(home->scrollView->enabled());
}

TEST_F(BannerTest, ATimeLimitedThemesBannerLeavesTheStripWhileItsThemeIsClosed) {
    using PT = Promotion::PromotionType;
    // Stored before the home screen opens, so the time limit check made during the show already
    // finds theme 21 closed and takes banner 12 out of the strip.
    storeSpecialSchedule(*content, 21, false);  // its period is over
    storePromotions({promotion(11, PT::Banner, 1, Value{{"bannerAssetKey", "#banner_1"}, {"payment", 1}}),
                     promotion(12, PT::Banner, 2, Value{{"bannerAssetKey", "#banner_2"}, {"themeId", 21}}),
                     promotion(13, PT::Banner, 3, Value{{"bannerAssetKey", "#banner_3"}, {"shop", 1}})});
    auto* home = openHome();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(stripIds(home), (std::vector<int>{11, 13})) << "the closed theme's banner is gone";
    ASSERT_TRUE(home->pageControl);
    // The page dots follow the removal, 2 instead of 3; a control left at the old number would
    // offer a page with no banner.
    EXPECT_EQ(home->pageControl->TotalPage(), 2);
    EXPECT_EQ(home->pageControl->CurrentPage(), 0);
    EXPECT_EQ(home->uiGrid->transform()->childCount(), 2) << "the removed banner went back to the pool";
    // The timer's hide shows the gem in place of the portal.
    EXPECT_TRUE(home->challengeGem->gameObject()->activeSelf());
    EXPECT_FALSE(home->challengePortal->gameObject()->activeSelf());
    EXPECT_FALSE(home->specialMissionTimer->isActive());

    // Open again: the banners built the next time keep it.
    home->removeBanners();
    // The order matters: the schedule is replaced first, then the strip is built anew, and the
    // time limit check comes last. With the old schedule still stored, that check would take
    // banner 12 out again.
    storeSpecialSchedule(*content, 21, true);
    home->CreateBanners();
    home->CheckTimeLimitMission();
    EXPECT_EQ(stripIds(home), (std::vector<int>{11, 12, 13}));
    EXPECT_TRUE(home->specialMissionTimer->isActive());
    EXPECT_EQ(home->specialMissionTimer->timerLabel->text(), "15:59:59") << "until 23:59:59 from 08:00";
    EXPECT_FALSE(home->challengeGem->gameObject()->activeSelf());
    EXPECT_TRUE(home->challengePortal->gameObject()->activeSelf());
    EXPECT_EQ(home->pageControl->TotalPage(), 3);
}

// The leader pick: the team is saved on the loopback game server; only a saved team reaches
// the store.
class LeaderPickTest : public nettest::LoopbackTest<> {
protected:
    // Set in the constructor, which runs before SetUp, so the token is there when the base fixture
    // prepares its connection.
    LeaderPickTest() { accessToken = "at-lobby"; }
    // The first number identifies the hero the user owns, the second the kind of hero. The leader
    // checks compare the first one.
    static std::shared_ptr<UserHero> hero(int32_t userHeroId, int32_t heroId) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = userHeroId;
        h->heroId = heroId;
        return h;
    }
    void SetUp() override {
        LoopbackTest::SetUp();
        GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        HeroSelectorPopupController::registerTemplate();
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<LocalSettingData>());
        auto u = std::make_shared<User>();
        u->defaultHeroTeamId = 1;
        InfoController::GetInstance()->setInstanceInfo(u);
        // Position 0 is the present leader, hero 5, and position 1 is hero 7. The tests pick
        // at(1), so the order of this list matters.
        InfoController::GetInstance()->setInstanceInfo(
            std::make_shared<UserHeroList>(UserHeroList{hero(5, 1001), hero(7, 1002)}));
        auto team = std::make_shared<UserHeroTeam>();
        // The same number as the user's defaultHeroTeamId above and as the id in the success reply
        // of the last test; the three belong together.
        team->team_id = 1;
        team->teamHeroDict[UserHeroTeam::JobRoll::Leader] = hero(5, 1001);
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<UserHeroTeamList>(UserHeroTeamList{team}));
        lobby = GameObject::create("Lobby")->addComponent<LobbySceneController>();
        lobby->setEnabled(false);
        GameObject* go = GameObject::create("Home");
        LobbyLayer::buildTemplate(go);
        home = go->getComponent<LobbyLayer>();
        home->teamHeroNodeTemplate = engine::PoolTemplate::fromFactory("TeamHero", [](engine::Transform* p) {
            GameObject* n = GameObject::create("TeamHero", p);
            n->addComponent<UI_TeamHeroNode>();
            return n;
        });
        home->init(std::make_shared<LobbyLayerInfo>(lobby));
        home->getInstanceInfo();
        // The team has to be set before generateCharacter, which builds the hero node from its
        // leader. The node the tests look at comes from this call.
        home->userHeroTeam = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>()->front();
        home->generateCharacter();
    }
    // Reads the leader from the information store and not from the screen, which is the difference
    // the tests are about. Gives 0 when the team has no leader, a value no test hero uses.
    static int32_t storedLeader() {
        auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>();
        const auto& d = teams->front()->teamHeroDict;
        auto it = d.find(UserHeroTeam::JobRoll::Leader);
        return it == d.end() || !it->second ? 0 : it->second->userHeroId;
    }
    LobbySceneController* lobby = nullptr;
    LobbyLayer* home = nullptr;
};

TEST_F(LeaderPickTest, AFailedSaveTakesTheLoadingOverlayDown) {
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
    };
    // Two ways to fail: a proper reply that carries an error, and a connection that ends without a
    // reply. The overlay has to come down on both.
    const Case cases[] = {
        {"refused", qbtest::GameServer::ok(qbtest::GameServer::failure("E_TEAM", "team refused"))},
        {"connection closed", qbtest::CannedReply::of(qbtest::CannedReply::Mode::Close)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the requests and replies of the previous row, so that the count below belongs to
        // this one.
        server->clear();
        server->reply("h/t", c.reply);
        home->OnUpdateHeroInTeam(UserHeroTeam::JobRoll::Leader, InfoController::GetInstance()->getInstanceInfo<UserHeroList>()->at(1));
        step(2, 0.05f);
        EXPECT_TRUE(Loading::IsActive()) << "the save shows the overlay while it runs";
        // Waits for the overlay to go, for at most 6 s. As an EXPECT it lets the second row run
        // even when the first one fails.
        EXPECT_TRUE(pump([&] { return !Loading::IsActive(); }, std::chrono::seconds(6)))
            << "nothing is left covering the lobby\n" << logs.dump();
        // A lower bound only, because the number of attempts is not the subject here; the next
        // test asks for exactly one request on a refusal.
        EXPECT_GE(server->requestCount("h/t"), 1);
        EXPECT_EQ(storedLeader(), 5);
    }
}

TEST_F(LeaderPickTest, AFailedSaveLeavesTheStoredTeamAndASavedOneReachesIt) {
    ASSERT_TRUE(home->teamHeroNode);
    EXPECT_EQ(home->teamHeroNode->userHero()->userHeroId, 5);
    // The answer is false for the hero who already holds the roll and true for one who could take
    // it over, so it tells whether a pick would change anything.
    EXPECT_FALSE(home->IsUserHeroHasJobRoll(5, UserHeroTeam::JobRoll::Leader)) << "hero 5 leads already";
    EXPECT_TRUE(home->IsUserHeroHasJobRoll(7, UserHeroTeam::JobRoll::Leader));

    server->reply("h/t", qbtest::GameServer::ok(qbtest::GameServer::failure("E_TEAM", "team refused")));
    home->OnUpdateHeroInTeam(UserHeroTeam::JobRoll::Leader, InfoController::GetInstance()->getInstanceInfo<UserHeroList>()->at(1));
    ASSERT_TRUE(pump([&] { return server->requestCount("h/t") == 1; }, std::chrono::seconds(3))) << logs.dump();
    // No change is expected, so there is nothing to wait for. After the request has arrived, half
    // a second of steps gives the refusal time to be handled before the store is checked.
    step(10, 0.05f);
    EXPECT_EQ(storedLeader(), 5) << "the refused team must not reach the store";
    EXPECT_EQ(home->teamHeroNode->userHero()->userHeroId, 5);

    // Removes the refusal and its request. Without this the count of sent requests below would be
    // 2.
    server->clear();
    server->reply("h/t", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"user_hero_team_id_list", {1}}})));
    home->OnUpdateHeroInTeam(UserHeroTeam::JobRoll::Leader, InfoController::GetInstance()->getInstanceInfo<UserHeroList>()->at(1));
    // The wait is on the store itself, the last thing a successful save must reach. Hero 7
    // replaces hero 5 there, and the shown node is compared afterwards.
    ASSERT_TRUE(pump([&] { return storedLeader() == 7; })) << logs.dump();
    auto sent = server->requests();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(home->teamHeroNode);
    EXPECT_EQ(home->teamHeroNode->userHero()->userHeroId, 7) << "the new leader is shown";
}

}  // namespace
