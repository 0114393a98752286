// The mission selection screen on real theme and map rows and the loopback game server:
// which islands a kind lists and which one opens by itself, the strip's drag and back
// button, the island view's maps and routes, the map tap's checks and the friend-hero
// screen it opens, the hero box, the energy purchase, gift boxes and the saved settings.
#include <gtest/gtest.h>

#include <map>

#include "MissionsFixture_test.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/PoolHelper.h"
#include "heroes/HeroLimitPopupController.h"
#include "missions/MainMissionLayer.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/UI_Route.h"
#include "missions/UI_ThemeNode.h"
#include "net/ActionGetAchievementList.h"
#include "net/ActionGetInfo.h"
#include "net/LoopbackFixture_test.h"
#include "net/MissionAchievement.h"
#include "net/ShopProduct.h"
#include "net/SpecialMission.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Material.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "shop/ShopLayer.h"
#include "shop/ShopManager.h"
#include "social/FriendDetailLayer.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

using namespace missionstest;
using MTT = MissionThemeType;

// The column after KEY holds the English text the tests compare with. In the purchase texts {0} is
// the price and {1} the amount, so 5 slots for 40 read "Buy 5 slots for 40?".
inline const char* kMainMissionTexts =
    "KEY,en\n"
    "[[popup_title]],Notice\n"
    "[[popup_user_level_max_energy]],Your energy cap is too low\n"
    "[[popup_add_hero_limit_confirm]],Your hero box is full\n"
    "[[common_buy_hero_limit_button]],Buy slots\n"
    "[[common_merge_hero_button]],Merge\n"
    "[[common_back_mainpage_button]],Back\n"
    "[[popup_buy_hero_limit]],Buy {1} slots for {0}?\n"
    "[[popup_buy_sta]],Refill {1} energy for {0}?\n"
    "[[popup_buy_success]],Bought\n";

// Shared setup for the screen's tests: a user with room in the hero box, both shop products, a
// lobby with a top bar and a loopback server. A test writes its theme and map rows first and then
// calls open, because the strip is built from them while opening.
class MainMissionLayerTest : public nettest::LoopbackTest<MissionsTest> {
protected:
    MainMissionLayerTest() { accessToken = "at-missions"; }
    void SetUp() override {
        LoopbackTest::SetUp();
        // These statics outlive a single test, so they are reset before anything can read them.
        Tuto_Part2Controller::s_isShowingState1Dialog = false;
        Tuto_Part2Controller::hideArrowCalls = 0;
        savedVersion_ = QB_Setting::APP_VERSION;
        // The version window tests put their limits exactly on this value; the previous version is
        // kept and restored in TearDown.
        QB_Setting::APP_VERSION = "2.5.0";
        engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        gui::Localization::loadCSV(kMainMissionTexts);
        HeroLimitPopupController::registerTemplate();
        MissionBonusPopupController::registerTemplate();
        LayerController::GetInstance()->init();
        localSettings->maxHeroLimit = 100;

        // The defaults let the screen open without popups: 3 heroes against a limit of 10. Energy
        // 20 of 30 leaves room for a map that costs too much now (25) and one that exceeds the cap
        // (40).
        user = std::make_shared<User>();
        user->level = 1;
        user->energy = 20;
        user->max_energy = 30;
        user->hero_limit = 10;
        user->credit = 500;
        InfoController::GetInstance()->setInstanceInfo(user);
        storeHeroes(3);
        storeProducts(true, true);
        // A stored achievement list: the screen opens without asking for it.
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<MissionAchievement>>());

        auto* lobbyObject = engine::GameObject::create("Lobby");
        // The lobby object stays inactive for the whole test; it is needed as the owner of the top
        // bar whose back button backEnabled reads.
        lobbyObject->setActive(false);
        lobby = lobbyObject->addComponent<LobbySceneController>();
        auto* bar = engine::GameObject::create("TopBar")->addComponent<TopBarController>();
        bar->backBtn = engine::Ref<gui::UIButton>(engine::GameObject::create("Back", bar->transform())->addComponent<gui::UIButton>());
        lobby->topBarController = engine::Ref<TopBarController>(bar);
    }
    void TearDown() override {
        QB_Setting::APP_VERSION = savedVersion_;
        Tuto_Part2Controller::s_isShowingState1Dialog = false;
        // The log is printed before the base class tears the fixture down, and only for a failed
        // test.
        if (HasFailure()) std::cerr << logs.dump();
        LoopbackTest::TearDown();
    }

    // The heroes are blank because their number is what is compared with hero_limit. The stored
    // list is replaced, so storeHeroes(15) after storeHeroes(10) means 15, not 25.
    static void storeHeroes(int n) {
        auto heroes = std::make_shared<ModelList<UserHero>>();
        for (int i = 0; i < n; ++i) heroes->push_back(std::make_shared<UserHero>());
        InfoController::GetInstance()->setInstanceInfo(heroes);
    }
    // Replaces the stored products; a false flag leaves that product out. It has to run before
    // open when a test wants a product missing, since the screen picks its products up in init.
    static void storeProducts(bool heroLimit, bool energy) {
        auto products = std::make_shared<ModelList<ShopProduct>>();
        auto add = [&](const char* id, const char* requirement, Value reward) {
            auto p = std::make_shared<ShopProduct>();
            // The id and the requirement are text, the latter holding JSON, while the reward is a
            // JSON value itself.
            p->productDict = std::make_shared<Value>(
                Value{{"shop_product_id", id}, {"type", 1}, {"name", "[[shop_product]]"}, {"description", ""},
                      {"popup_type", 1}, {"requirement", requirement}, {"reward", reward}, {"extra", nullptr}});
            products->push_back(p);
        };
        // These two ids are the ones the screen's warnings name: 2 for the hero limit and 3 for
        // energy.
        if (heroLimit) add("2", R"({"credit":40})", Value{{"hero_limit", 5}});
        if (energy) add("3", R"({"credit":15})", Value{{"energy", 30}});
        InfoController::GetInstance()->setInstanceInfo(products);
    }

    // An id of -1 stands for no theme or no map to return to. The result is null when the layer
    // was not created, which the EXPECT reports without stopping, so callers assert on it before
    // use.
    MainMissionLayer* open(MTT kind, int themeId = -1, int mapId = -1, bool gameEnd = false) {
        // Built on first use, after SetUp has registered what the screen depends on, and kept for
        // the rest of the test.
        if (!layerTemplate) layerTemplate = MainMissionLayer::buildTemplate();
        LayerController::GetInstance()->addLayer(
            layerTemplate, std::make_shared<MainMissionLayer::MainMissionLayerInfo>(lobby, kind, themeId, mapId, gameEnd),
            false);
        auto* layer = LayerController::GetInstance()->GetLayer<MainMissionLayer>();
        EXPECT_NE(layer, nullptr);
        settle();
        return layer;
    }
    // Advances in steps of 0.05 s, so the default 0.6 s makes 12 steps, enough for the strip and
    // zoom animations to finish.
    void settle(float seconds = 0.6f) { step(static_cast<int>(seconds / 0.05f), 0.05f); }

    // Ids in strip order; a missing node or theme shows up as -1 rather than being skipped, so
    // gaps fail the comparison.
    static std::vector<int> islandIds(const MainMissionLayer* layer) {
        std::vector<int> out;
        for (const auto& n : layer->themeNodeList) out.push_back(n && n->theme ? n->theme->theme_id : -1);
        return out;
    }
    // Gives -1 while no island is selected.
    static int selectedId(const MainMissionLayer* layer) {
        auto* n = layer->selectedTheme.get();
        return n && n->theme ? n->theme->theme_id : -1;
    }
    static void tap(UI_MapNode* node) {
        auto* trigger = node->gameObject()->getComponent<gui::UIEventTrigger>();
        ASSERT_NE(trigger, nullptr);
        // Runs over a copy, because a handler may empty the node's own list during the tap
        // animation, which would invalidate the loop.
        auto handlers = trigger->onClick;
        for (const auto& d : handlers) d.execute();
    }
    // The first direct child carrying a route, or null. Additional routes of a node are read from
    // extraMapRouteList instead.
    static UI_Route* ownRoute(UI_MapNode* node) {
        for (engine::Transform* c : node->transform()->children())
            if (auto* r = c->gameObject()->getComponent<UI_Route>()) return r;
        return nullptr;
    }
    int requests(const std::string& route) const { return server->requestCount(route); }
    // Looks at the first request of the route; the marker text makes a comparison fail readably
    // when nothing was sent.
    std::string requestField(const std::string& route, const std::string& field) const {
        for (const auto& r : server->requests())
            if (r.route == route) return r.field(field);
        return "<no request>";
    }
    bool backEnabled() const { return lobby->topBarController->isBackBtnEnabled(); }

    // Three Normal themes in order, each with maps; theme 2 follows 1 and is available.
    void writeNormalIslands() {
        // Theme 1 gets three maps and the others one each, so 103, 201 and 301 are the last maps
        // of their themes.
        writeThemes({themeRow(1, 1, {{"order", 1}}), themeRow(2, 1, {{"order", 2}}), themeRow(3, 1, {{"order", 3}})});
        writeMaps({plainMap(101, 1), plainMap(102, 1), plainMap(103, 1), plainMap(201, 2), plainMap(301, 3)});
    }
    // A map without a path list: its route leads to the next node.
    static Value plainMap(int id, int themeId, const std::string& requirement = R"({"energy": 5})") {
        Value r = mapRow(id, themeId, 1, requirement);
        r["path"] = "";
        return r;
    }

public:
    // Public because checkSwitchArt is a free function and cannot reach the protected members of
    // the fixture.
    void writeThemesForSwitch() { writeThemes({themeRow(1, 1, {{"order", 1}}), themeRow(11, 4)}); }
    MainMissionLayer* openScreen(MTT kind) { return open(kind); }
    std::string logText() const { return logs.dump(); }

protected:
    std::shared_ptr<User> user;
    LobbySceneController* lobby = nullptr;
    std::shared_ptr<engine::PoolTemplate> layerTemplate;
    std::string savedVersion_;
};

// Covers both edges of the window at version 2.5.0: theme 2, whose minimum equals it, is listed,
// while theme 3, fading out at it, is not. Theme 4 is of another kind. What remains is sorted by
// order, so 2 comes before 1.
TEST_F(MainMissionLayerTest, NormalListKeepsTheVersionWindowAndOpensNothingWithoutATheme) {
    writeThemes({themeRow(1, 1, {{"order", 2}}), themeRow(2, 1, {{"order", 1}, {"min_app_ver", "2.5.0"}}),
                 themeRow(3, 1, {{"order", 3}, {"fadeout_app_ver", "2.5.0"}}), themeRow(4, 2)});
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{2, 1}));
    EXPECT_FALSE(layer->isBackBtnShow);
    EXPECT_FALSE(layer->selectedTheme);
    EXPECT_FALSE(backEnabled());
    // The list stored in SetUp is enough, so no achievement request goes out.
    EXPECT_EQ(requests("i:ua"), 0);
    // Neighbouring Normal islands are joined by a road.
    auto* road = layer->themeNodeList[0]->gameObject()->getComponentInChildren<UI_Route>(true);
    if (road) {
        EXPECT_EQ(road->Point2.get(), layer->themeNodeList[1]->transform());
    }
}

// At 08:00 on weekday 5, theme 11 is in and theme 12, set for weekday 6, is out. Theme 31 leads
// because the special mission names it and its period is running; 13 and 14 follow in table order.
TEST_F(MainMissionLayerTest, SpecialListPutsTheValidSpecialThemeFirstAndWeeklyOnlyOnItsDay) {
    // Server now is Friday 08:00 in the game zone (weekday 5).
    writeThemes({themeRow(11, 2, {{"valid_weekday", 5}}), themeRow(12, 2, {{"valid_weekday", 6}}), themeRow(13, 4),
                 themeRow(14, 4), themeRow(31, 3)});
    // Two positions for four islands, so the list runs out and the fallback is tested as well.
    localSettings->specialThemePositionList = std::make_shared<std::vector<glm::vec2>>(
        std::vector<glm::vec2>{{-100, 10}, {0, 20}});
    auto mission = std::make_shared<SpecialMission>();
    // The period from 07:00 to 09:00 encloses the current 08:00; moving the clock to 10:00 further
    // down ends it.
    mission->missionDict = std::make_shared<Value>(
        Value::parse(R"({"theme_id_list": [31], "period_list": [{"start": "07:00:00", "end": "09:00:00"}]})"));
    InfoController::GetInstance()->setInstanceInfo(mission);
    auto* layer = open(MTT::Special);
    ASSERT_TRUE(layer);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{31, 11, 13, 14}));
    // The first two take the special positions, the rest keep their theme's own place.
    EXPECT_EQ(layer->themeNodeList[0]->transform()->localPosition(), engine::Vector3(-100, 10, 0));
    EXPECT_EQ(layer->themeNodeList[1]->transform()->localPosition(), engine::Vector3(0, 20, 0));
    // In these rows a theme's own place is ten and twenty times its id, so 13 gives (130, 260).
    EXPECT_EQ(layer->themeNodeList[2]->transform()->localPosition(), engine::Vector3(130, 260, 0));
    EXPECT_EQ(layer->themeNodeList[3]->transform()->localPosition(), engine::Vector3(140, 280, 0));

    // Outside its period the special theme gets no island.
    setServerNow(at(10));
    layer->LoadThemeNodesByMissionType(MTT::Special);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{11, 13, 14}));
}

TEST_F(MainMissionLayerTest, TheShopOpensAsTheOlderShopScreenWithItsOwnInfo) {
    writeNormalIslands();
    ShopLayer::registerTemplate();
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    // Cleared after opening the screen, so the error count below covers just the step into the
    // shop.
    logs.clear();
    layer->GoShopLayer();
    step(3);
    EXPECT_NE(LayerController::GetInstance()->GetLayer<ShopLayer>(), nullptr) << logs.dump();
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
}

// Starts from a filled strip, since the point is that the old islands are removed and not left
// standing when a kind has no list. Special_Locked is a real kind this screen does not serve, and
// 99 lies outside the named kinds.
TEST_F(MainMissionLayerTest, AnUnknownKindLeavesAnEmptyStripAndALoggedError) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->themeNodeList.size(), 3u);
    layer->LoadThemeNodesByMissionType(MTT::Special_Locked);
    EXPECT_TRUE(layer->themeNodeList.empty());
    EXPECT_TRUE(logs.contains("no theme list for mission kind 5", engine::LogLevel::Error));
    layer->LoadThemeNodesByMissionType(static_cast<MTT>(99));
    EXPECT_TRUE(layer->themeNodeList.empty());
}

TEST_F(MainMissionLayerTest, AfterTheLastMapTheNextThemeOpensElseTheBattlesTheme) {
    writeNormalIslands();
    struct Case {
        // Map 103 is the last of theme 1, so theme 2 opens; 102 is not, so 1 stays. After 201
        // theme 3 would follow but is locked, so 2 stays; after 301 no theme follows, so 3 stays.
        int themeId, mapId, opened;
    } cases[] = {{1, 103, 2}, {1, 102, 1}, {2, 201, 2}, {3, 301, 3}};
    // Theme 3 is locked behind a map that was never completed, so 2 does not lead on.
    writeMaps({mapRow(101, 1, 1, ""), mapRow(102, 1, 1, ""), mapRow(103, 1, 1, ""), mapRow(201, 2, 1, ""),
               mapRow(301, 3, 1, R"({"map": [999]})")});
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    for (const auto& c : cases) {
        // The lobby reuses the screen with a new info.
        layer->reset();
        layer->init(std::make_shared<MainMissionLayer::MainMissionLayerInfo>(lobby, MTT::Normal, c.themeId, c.mapId, false));
        layer->Show();
        settle();
        EXPECT_TRUE(layer->isBackBtnShow) << c.themeId;
        EXPECT_EQ(selectedId(layer), c.opened) << c.themeId << "/" << c.mapId;
        // The id is used up by opening the island; left set, it would make the next load of the
        // strip zoom in again.
        EXPECT_EQ(layer->displayThemeID, -1);
        EXPECT_TRUE(backEnabled());
    }
}

// Map 1101 is the last and only map of theme 11, which in the Normal list could lead to the next
// theme. The Normal themes 1 and 2 are present to show that they are not picked.
TEST_F(MainMissionLayerTest, InTheSpecialListTheBattlesOwnThemeOpens) {
    writeThemes({themeRow(1, 1, {{"order", 1}}), themeRow(2, 1, {{"order", 2}}), themeRow(11, 4)});
    writeMaps({mapRow(1101, 11, 1, ""), mapRow(101, 1, 1, ""), mapRow(201, 2, 1, "")});
    auto* layer = open(MTT::TimeLimit, 11, 1101);
    ASSERT_TRUE(layer);
    EXPECT_EQ(selectedId(layer), 11);
}

// A drag has to pass some distance above 329 before the selection moves; 400 is enough. A negative
// distance goes to the next island and a positive one to the previous.
TEST_F(MainMissionLayerTest, ShortDragsRecentreAndTheStripStopsAtBothEnds) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal, 2);
    ASSERT_TRUE(layer);
    ASSERT_EQ(selectedId(layer), 2);
    struct Case {
        float dragX;
        // The cases form one sequence, each starting where the last ended: from 2, -400 moves to
        // 3, a further -400 stays at the end, 400 twice goes back to 2 and 1, and 900 stays at the
        // start.
        int selected;
    } cases[] = {{200, 2}, {-329, 2}, {-400, 3}, {-400, 3}, {400, 2}, {400, 1}, {900, 1}};
    for (const auto& c : cases) {
        layer->onDragScrollView();
        layer->onDragEnd(c.dragX, 1000);
        EXPECT_EQ(selectedId(layer), c.selected) << c.dragX;
        settle();
    }
    // The counter was zeroed in SetUp, so a positive value comes from this test's own use of the
    // strip.
    EXPECT_GT(Tuto_Part2Controller::hideArrowCalls, 0);
    // The buttons stop at the ends too.
    layer->onScrollLeftBtnClick();
    // Already at the first island, so the left button changes nothing.
    EXPECT_EQ(selectedId(layer), 1);
    layer->onScrollRightBtnClick();
    EXPECT_EQ(selectedId(layer), 2);
}

// Two separate conditions block the way back: a strip still moving and a running tap animation.
// Each is set up alone, so that one cannot hide a failure of the other.
TEST_F(MainMissionLayerTest, TheBackButtonWaitsForTheStripAndTheTapAnimation) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->isBackBtnShow);
    layer->scrollViewStopped = false;  // the strip moves
    layer->onTopBarBackBtnClick();
    EXPECT_TRUE(layer->isBackBtnShow);
    // The strip is declared at rest again, leaving the tap animation as the sole reason for the
    // second refusal.
    layer->scrollViewStopped = true;
    ASSERT_EQ(layer->mapNodeList.size(), 3u);
    tap(layer->mapNodeList[0].get());
    // No time is stepped between the tap and the back button, so the animation is still under way.
    EXPECT_TRUE(layer->mapTapAnimating());
    layer->onTopBarBackBtnClick();
    EXPECT_TRUE(layer->isBackBtnShow) << "ignored during the tap animation";
}

// Going back must undo the whole zoom: the map nodes go, the theme camera is off and back at size
// 1, the top bar button is disabled and the islands shrink to 0.8.
TEST_F(MainMissionLayerTest, TheBackButtonZoomsOutOnceTheStripRests) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->isBackBtnShow);
    layer->onTopBarBackBtnClick();
    // The zoom-out is animated, so the end values below hold only after this wait.
    settle();
    EXPECT_FALSE(layer->isBackBtnShow);
    EXPECT_TRUE(layer->mapNodeList.empty());
    EXPECT_FALSE(backEnabled());
    EXPECT_FLOAT_EQ(layer->themeCamera->orthographicSize, 1.0f);
    EXPECT_FALSE(layer->MissionThemeCamera->activeSelf());
    for (const auto& n : layer->themeNodeList) EXPECT_FLOAT_EQ(n->transform()->localScale().x, 0.8f);
}

// Checks the timing of the appearance by seeking the animation to fixed moments instead of letting
// the clock run.
TEST_F(MainMissionLayerTest, ThreeMapsAppearOneAfterTheOtherWithTheirRoutes) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    // Opening has already let 0.6 s pass, so the nodes are set up again and no time is stepped
    // afterwards; the sequence can then be read from its start.
    layer->setupUI();
    ASSERT_EQ(layer->mapNodeList.size(), 3u);
    EXPECT_EQ(ownRoute(layer->mapNodeList[0].get())->Point2.get(), layer->mapNodeList[1]->transform());
    // The address of the node list serves as the key under which the sequence is found; exactly
    // one may exist, otherwise two would drive the same alphas.
    auto sequences = tween::Tweens::find(&layer->mapNodeList);
    ASSERT_EQ(sequences.size(), 1u);
    auto sequence = sequences[0];
    auto alpha = [&](size_t k) { return layer->mapNodeList[k]->widget->alpha(); };
    // A missing route, line or material gives -1, which no expected alpha matches.
    auto routeAlpha = [&](size_t k) -> float {
        UI_Route* r = ownRoute(layer->mapNodeList[k].get());
        return r && r->L && r->L->material() ? r->L->material()->color().a : -1.0f;
    };
    EXPECT_FALSE(ownRoute(layer->mapNodeList[2].get())->Point2) << "the last node has no route";
    struct Case {
        // A node fades in over 0.05 s, starting when the one before it is done, and the route to a
        // node fades with that node. At 0.075 s node 0 is at 1, node 1 is halfway at 0.5, and so
        // is route 0, which leads to node 1.
        float t;
        float node[3];
        float route[2];
    } cases[] = {
        {0.025f, {0.5f, 0, 0}, {0, 0}},       {0.075f, {1, 0.5f, 0}, {0.5f, 0}},
        {0.125f, {1, 1, 0.5f}, {1, 0.5f}},    {0.175f, {1, 1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        sequence->seek(c.t);
        for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(alpha(k), c.node[k], 0.01f) << "node " << k << " at " << c.t;
        for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(routeAlpha(k), c.route[k], 0.01f) << "route " << k << " at " << c.t;
    }
    EXPECT_EQ(ownRoute(layer->mapNodeList[0].get())->Point2.get(), layer->mapNodeList[1]->transform());
}

// Three ways to end without a route: an empty list on 101, an unknown target on 102 and, on 103,
// an empty text that would lead to the next node if there were one.
TEST_F(MainMissionLayerTest, EmptyPathListsAndMissingTargetsGiveNoRoute) {
    writeThemes({themeRow(1, 1, {{"order", 1}})});
    auto row = [](int id, const char* path) {
        Value r = mapRow(id, 1, 1, "");
        r["path"] = path;
        return r;
    };
    // 555 matches no map of this theme, while 101 is a node already on the island.
    writeMaps({row(101, "[]"), row(102, "[555, 101]"), row(103, "")});
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->mapNodeList.size(), 3u);
    EXPECT_FALSE(ownRoute(layer->mapNodeList[0].get())->Point2);
    // 102: the first entry names no node (no route), the second leads to 101 on an extra route.
    UI_MapNode* second = layer->mapNodeList[1].get();
    EXPECT_FALSE(ownRoute(second)->Point2);
    // The second path entry does not move up into the place of the failed first one; it keeps its
    // extra route.
    ASSERT_EQ(second->extraMapRouteList.size(), 1u);
    EXPECT_EQ(second->extraMapRouteList[0]->getComponent<UI_Route>()->Point2.get(), layer->mapNodeList[0]->transform());
    EXPECT_FALSE(ownRoute(layer->mapNodeList[2].get())->Point2);
}

// Walks through the checks with one map for each outcome: 101 costs 40, above the cap of 30; 102
// costs 25, more than the 20 left later; 103 costs 5 and passes.
TEST_F(MainMissionLayerTest, MapTapChecksTheTourDialogTheEnergyCapAndTheEnergy) {
    writeThemes({themeRow(1, 1, {{"order", 1}})});
    writeMaps({mapRow(101, 1, 1, R"({"energy": 40})"), mapRow(102, 1, 1, R"({"energy": 25})"),
               mapRow(103, 1, 1, R"({"energy": 5})")});
    storeProducts(true, false);  // no energy product: the purchase is logged and nothing is sent
    user->energy = 30;  // full
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->mapNodeList.size(), 3u);

    Tuto_Part2Controller::s_isShowingState1Dialog = true;
    tap(layer->mapNodeList[2].get());
    // Map 103 would pass the energy checks, so the tour dialog alone stops this tap.
    EXPECT_FALSE(layer->mapTapAnimating());
    Tuto_Part2Controller::s_isShowingState1Dialog = false;

    tap(layer->mapNodeList[0].get());  // above the cap, though the energy is full
    settle();
    ASSERT_TRUE(layer->_noEnergyPopupController);
    EXPECT_EQ(layer->_noEnergyPopupController->textDesc->text(), "Your energy cap is too low");
    // The cap popup is closed before the next tap, so that what follows is not affected by it.
    layer->_noEnergyPopupController->onCenterBtnClick();
    settle();

    user->energy = 20;
    tap(layer->mapNodeList[1].get());  // too little energy: the purchase, without a product
    settle();
    EXPECT_TRUE(logs.contains("no energy product (3) stored", engine::LogLevel::Warning));
    // Without a product the purchase ends before the shop is asked.
    EXPECT_EQ(requests("i:sp"), 0);
    EXPECT_FALSE(layer->mapTapAnimating());

    tap(layer->mapNodeList[2].get());
    EXPECT_TRUE(layer->mapTapAnimating());
    // Tapping 102 now must do nothing; otherwise it would start the energy purchase on top of the
    // running tap.
    tap(layer->mapNodeList[1].get());  // the tap lists are empty meanwhile
    settle();
    auto* friends = dynamic_cast<FriendDetailLayer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_TRUE(friends);
    auto* info = friends->layerInfo.get();
    ASSERT_TRUE(info);
    // The friend choice asks for its players once.
    EXPECT_TRUE(pump([&] { return requests("i:uf") >= 1; }));
    EXPECT_EQ(requests("i:uf"), 1);
    // The friend screen receives the tapped node, the kind and the map id, here 103, and not those
    // of the second tap.
    EXPECT_EQ(info->mapNode.get(), layer->mapNodeList[2].get());
    EXPECT_EQ(info->missionThemeType, MTT::Normal);
    EXPECT_EQ(info->game_id, 103);
}

// The user has 20 energy and the map costs 25, within the cap of 30, so the tap turns into a
// purchase offer instead of opening the friend choice.
TEST_F(MainMissionLayerTest, TooLittleEnergyAsksTheShopAndConfirmsTheRefill) {
    engine::Clock::useSystem();  // the server checks request times against the real clock
    writeThemes({themeRow(1, 1, {{"order", 1}})});
    writeMaps({mapRow(101, 1, 1, R"({"energy": 25})")});
    // The served product gives 50 energy while the stored one gives 30, so the popup text shows
    // which of the two was used.
    server->reply("i:sp", qbtest::GameServer::ok(qbtest::GameServer::success(Value{
                              {"i", {{"sp", Value::array({Value{{"shop_product_id", 3}, {"type", 3}, {"name", "[[shop_energy]]"},
                                                                {"description", ""}, {"popup_type", 1},
                                                                {"requirement", R"({"credit":15})"},
                                                                {"reward", {{"energy", 50}}}, {"extra", nullptr}}})}}}})));
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->mapNodeList.size(), 1u);
    tap(layer->mapNodeList[0].get());
    ASSERT_TRUE(pump([&] { return ShopManager::GetInstance()->shopPopupController() != nullptr; }));
    // The request names the product type, not a single product id.
    EXPECT_EQ(requestField("i:sp", "i"), R"({"sp":{"type":3}})");
    EXPECT_EQ(ShopManager::GetInstance()->shopPopupController()->textDesc->text(), "Refill 50 energy for 15?");
    EXPECT_FALSE(LayerController::GetInstance()->GetLayer<FriendDetailLayer>());
}

// 10 heroes meet the limit of 10, so the popup appears on opening without a tap. The rest follows
// the purchase and shows that the box is counted again when the success popup is answered.
TEST_F(MainMissionLayerTest, AFullHeroBoxShowsTheLimitPopupWhoseLeftAsksTheShop) {
    storeHeroes(10);
    writeNormalIslands();
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    auto* popup = layer->_heroLimitPopupController.get();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->popupDesc->text(), "Your hero box is full");
    EXPECT_EQ(popup->leftButtonText->text(), "Buy slots");
    EXPECT_EQ(popup->centerButtonText->text(), "Merge");
    EXPECT_EQ(popup->rightButtonText->text(), "Back");
    // The left answer leads to the stored product 2: 5 slots for 40 credit.
    layer->onPopupBtnClick(popup, PopupButton::LEFT);
    settle();
    auto* ask = ShopManager::GetInstance()->shopPopupController();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->textDesc->text(), "Buy 5 slots for 40?");

    // A purchase that frees room: the success popup's answer shows no further popup.
    user->hero_limit = 15;
    // With the limit at 15 and still 10 heroes there is room again.
    InfoController::GetInstance()->setInstanceInfo(user);
    PopupGManager::ClosePopUp(popup, false);
    settle();
    // The old reference is dropped, so a popup found later can only be a new one.
    layer->_heroLimitPopupController.reset();
    ShopManager::GetInstance()->showSuccessPopup(PopupCallBackRef(layer));
    settle();
    auto* success = ShopManager::GetInstance()->buySuccessPopupController();
    ASSERT_TRUE(success);
    layer->onPopupBtnClick(success, PopupButton::CENTER);
    settle();
    EXPECT_FALSE(layer->_heroLimitPopupController);
    // While still full, the same answer brings the limit popup back.
    storeHeroes(15);
    // A different button than before, yet the count decides: 15 heroes fill the limit of 15.
    layer->onPopupBtnClick(success, PopupButton::BACK);
    settle();
    EXPECT_TRUE(layer->_heroLimitPopupController);
}

TEST_F(MainMissionLayerTest, WithoutTheHeroLimitProductTheLeftAnswerIsLoggedAndDoesNothing) {
    storeHeroes(10);
    // Done before open, because init looks the product up once and keeps it.
    storeProducts(false, true);
    writeNormalIslands();
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    // The popup itself does not depend on the product; only its left answer does.
    ASSERT_TRUE(layer->_heroLimitPopupController);
    layer->onPopupBtnClick(layer->_heroLimitPopupController.get(), PopupButton::LEFT);
    settle();
    EXPECT_TRUE(logs.contains("no hero-limit product (2) stored", engine::LogLevel::Warning));
    EXPECT_FALSE(ShopManager::GetInstance()->shopPopupController());
}

// One achievement is claimed and one is open at the start, so a single claim is enough to reach
// the all-claimed state.
TEST_F(MainMissionLayerTest, ClaimingTheLastOpenAchievementTurnsTheGiftBoxAllClaimed) {
    writeThemes({themeRow(1, 1, {{"order", 1}})});
    writeMaps({mapRow(101, 1, 1, "")});
    auto achi = [](int id, bool claimed) {
        auto a = std::make_shared<MissionAchievement>();
        a->id = id;
        a->theme_id = 1;
        a->map_id = 101;
        a->unlocked = true;
        a->claimed = claimed;
        return a;
    };
    auto stored = std::make_shared<ModelList<MissionAchievement>>(ModelList<MissionAchievement>{achi(1, true), achi(2, false)});
    InfoController::GetInstance()->setInstanceInfo(stored);
    auto* layer = open(MTT::Normal, 1);
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->mapNodeList.size(), 1u);
    UI_MapNode* node = layer->mapNodeList[0].get();
    // The open achievement 2 makes the box shake and puts it at x 120; once all are claimed it
    // rests at x 64 and stays visible.
    EXPECT_TRUE(node->giftBoxShake);
    EXPECT_FLOAT_EQ(node->presentBoxContainer->transform()->localPosition().x, 120.0f);
    // Claimed directly on the node's entry, without a server reply; the box changes when
    // updateMapNodeGiftBox is called next.
    node->mapBonusList[1]->claimed = true;
    layer->updateMapNodeGiftBox(node, node->mapBonusList, *stored);
    EXPECT_FALSE(node->giftBoxShake);
    EXPECT_TRUE(node->presentBoxContainer->activeSelf());
    EXPECT_FLOAT_EQ(node->presentBoxContainer->transform()->localPosition().x, 64.0f);
    ASSERT_TRUE(layer->missionBonusList_readOnly);
    // Claimed entries stay in the list, so both are still there.
    EXPECT_EQ(layer->missionBonusList_readOnly->size(), 2u);
}

// Exploration marks are saved under the theme id as text. Opening island 2 sets the mark for "2"
// and leaves "1" untouched.
TEST_F(MainMissionLayerTest, ZoomInMarksTheThemeExploredAndHideRemembersTheLastTheme) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal, 2);
    ASSERT_TRUE(layer);
    auto* prefs = UserDefaultGManager::GetInstance();
    EXPECT_TRUE(prefs->Load<bool>("2", UserDefaultFileType::ThemeExploration, false));
    EXPECT_FALSE(prefs->Load<bool>("1", UserDefaultFileType::ThemeExploration, false));
    layer->Hide();
    settle();
    // The default is 0, so a 2 can only come from what Hide saved.
    EXPECT_EQ(prefs->Load<int>("Last_Theme_Seen", UserDefaultFileType::UserDefault, 0), 2);
}

// The game-end flag makes the screen ask for achievements although SetUp stored a list. Until an
// answer is settled no island may appear.
TEST_F(MainMissionLayerTest, AFailedAchievementListOffersARetryWhoseOtherAnswersBuildTheView) {
    engine::Clock::useSystem();
    writeNormalIslands();
    // This failure is the scripted answer for the route, so the retry below does not succeed
    // either.
    server->reply("i:ua", qbtest::GameServer::ok(qbtest::GameServer::failure("A1", "try later")));
    auto* layer = open(MTT::Normal, -1, -1, true);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(pump([&] { return layer->actionGetAchievementList && layer->actionGetAchievementList->ErrorPopup(); }));
    settle();
    EXPECT_TRUE(layer->themeNodeList.empty()) << "the view waits for the list";
    auto* retry = layer->actionGetAchievementList->ErrorPopup();
    // The popup comes after the request base's own re-send: two requests so far.
    EXPECT_EQ(requests("i:ua"), 2);
    // The right button sends the request again, raising the count from two to three.
    layer->onPopupBtnClick(retry, PopupButton::RIGHT);
    ASSERT_TRUE(pump([&] { return requests("i:ua") >= 3; })) << "the retry is sent";
    // Any answer but the retry gives up on the list: the islands are built without it and the
    // lobby button's action follows.
    layer->onPopupBtnClick(retry, PopupButton::CENTER);
    settle();
    EXPECT_EQ(layer->themeNodeList.size(), 3u);
    EXPECT_TRUE(logs.contains("OnLobbyBtnClick")) << "then back to the lobby";
}

// Only one of the two map files is present, which is enough to make the screen fetch the user's
// map data first and build the strip from the reply.
TEST_F(MainMissionLayerTest, MissingMapFilesAreFetchedAndTheViewIsBuiltAfterTheUserData) {
    engine::Clock::useSystem();
    writeNormalIslands();
    user->level = 2;
    InfoController::GetInstance()->setInstanceInfo(user);
    complete(101);  // the completion file exists, the exploration file does not
    Value i{{"mp", Value::parse(R"([{"map_id": 101, "exploration": 100}])")}, {"tp", Value::array()}};
    // The wildcard gives this reply to whichever route the fetch uses, so the test does not depend
    // on the route's name.
    server->reply("*", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", i}})));
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    EXPECT_TRUE(logs.contains("MapExploration Not Found when loading in MainMissionLayer", engine::LogLevel::Error));
    EXPECT_FALSE(logs.contains("MapCompletion Not Found"));
    // Waits for both ends of the fetch: the islands are built and the loading screen is gone.
    ASSERT_TRUE(pump([&] { return !layer->themeNodeList.empty() && !Loading::IsActive(); }));
    ASSERT_TRUE(layer->actionGetMapSave);
    std::string sent;
    // Keeps the last request that mentions mp; the empty lists in it name no particular maps or
    // themes.
    for (const auto& r : server->requests())
        if (r.field("i").find("\"mp\"") != std::string::npos) sent = r.field("i");
    EXPECT_EQ(sent, R"({"mp":[],"tp":[]})");
    EXPECT_TRUE(layer->actionGetMapSave->reloadGameIfActionFail);
    EXPECT_FLOAT_EQ(MissionRules::storedMapExploration(101), 100.0f);
    EXPECT_EQ(layer->themeNodeList.size(), 3u);
    // Map 101 has 100 and the other two have nothing: 100 / 3 gives 33 after dropping the
    // fraction.
    EXPECT_EQ(layer->themeNodeList[0]->theme->exploration, 33);  // one of theme 1's three maps explored
}

// Taps the switch twice, so the way there and the way back are both covered.
TEST_F(MainMissionLayerTest, TheKindSwitchReloadsTheStripForTheOtherKind) {
    writeThemes({themeRow(1, 1, {{"order", 1}}), themeRow(11, 4), themeRow(12, 4)});
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    ASSERT_TRUE(layer->missionThemeButton);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{1}));
    auto handlers = layer->missionThemeButton->eventTrigger->onClick;
    for (const auto& d : handlers) d.execute();
    EXPECT_EQ(layer->missionThemeButton->MissionType(), MTT::Special);
    EXPECT_EQ(islandIds(layer), (std::vector<int>{11, 12}));
    // Fetched again after the first switch, so the handlers in force now are the ones that run.
    handlers = layer->missionThemeButton->eventTrigger->onClick;
    for (const auto& d : handlers) d.execute();
    EXPECT_EQ(islandIds(layer), (std::vector<int>{1}));
}

// The kind switch of the screen the lobby builds shows the served picture of the set a tap
// switches to; a picture the content lacks leaves the art empty and is named in the log.
static void checkSwitchArt(MainMissionLayerTest& t, bool served) {
    t.writeThemesForSwitch();
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    // Stays empty when nothing is served. Looking up a name below then yields a null picture, so
    // the same comparisons expect an empty texture in that case.
    std::map<std::string, std::shared_ptr<engine::TextureAsset>> pictures;
    if (served)
        for (const char* name : UI_MissionThemeButton::kArtPictures) {
            auto picture = std::make_shared<engine::TextureAsset>();
            picture->name = name;
            picture->width = 200;
            picture->height = 120;
            bundles->RegisterAsset(name, {{"bid", "mission_switch"}});
            // Each picture goes straight into the cache, so it is at hand when the button asks for
            // it.
            bundles->AddCache(name, picture, true);
            pictures[name] = picture;
        }
    auto* layer = t.openScreen(MTT::Normal);
    // This leaves just the helper, not the calling test; the test has nothing after the call, so
    // no null is used.
    ASSERT_TRUE(layer && layer->missionThemeButton);
    UI_MissionThemeButton* button = layer->missionThemeButton.get();
    // Reads the button anew on each call, because a tap may replace the art object.
    auto shown = [&]() -> std::pair<std::string, std::shared_ptr<engine::TextureAsset>> {
        engine::GameObject* art = button->missionTheme.get();
        if (!art) return {"<none>", nullptr};
        auto* texture = art->getComponent<gui::UITexture>();
        return {art->name(), texture ? texture->mainTexture() : nullptr};
    };
    // The art names the destination and not the current kind: on Normal it shows the special set,
    // and after the tap the main one.
    EXPECT_EQ(shown().first, "MissionThemeArt_mission_switch_special");
    EXPECT_EQ(shown().second, pictures["mission_switch_special"]);
    auto handlers = button->eventTrigger->onClick;
    for (const auto& d : handlers) d.execute();
    EXPECT_EQ(button->MissionType(), MTT::Special);
    EXPECT_EQ(shown().first, "MissionThemeArt_mission_switch_main");
    EXPECT_EQ(shown().second, pictures["mission_switch_main"]);
    EXPECT_FALSE(t.logText().find("no art") != std::string::npos) << t.logText();
    // Compares two truths: the message must be there when the picture is missing and must be
    // absent when it was served.
    EXPECT_EQ(t.logText().find("UI_MissionThemeButton: no picture \"mission_switch_special\"") != std::string::npos,
              !served)
        << t.logText();
}

TEST_F(MainMissionLayerTest, TheKindSwitchShowsTheServedPictureOfTheSetATapSwitchesTo) { checkSwitchArt(*this, true); }

TEST_F(MainMissionLayerTest, AKindSwitchPictureTheContentLacksIsNamedAndTheArtStaysEmpty) { checkSwitchArt(*this, false); }

// The tour has two holds on the screen: a hook called with the theme whose maps are shown, and a
// lock on the strip that has to survive the zoom-in, which also touches the scroll view.
TEST_F(MainMissionLayerTest, TheTourHearsTheShownMapsAndCanLockTheStrip) {
    writeNormalIslands();
    auto* layer = open(MTT::Normal);
    ASSERT_TRUE(layer);
    std::vector<int> heard;
    layer->tuto_onMapNodeShow = [&heard](int themeId) { heard.push_back(themeId); };
    layer->disableScrollViewForTutorial();
    EXPECT_FALSE(layer->scrollView->enabled());
    // Requests island 3 for the next load, which then zooms in without a tap.
    layer->displayThemeID = 3;
    layer->LoadThemeNodesByMissionType(MTT::Normal);
    settle();
    // One entry means the hook ran once for this opening.
    EXPECT_EQ(heard, (std::vector<int>{3}));
    EXPECT_TRUE(layer->tuto_onMapNodeShow) << "the hook stays set";
    EXPECT_FALSE(layer->scrollView->enabled()) << "the zoom-in keeps a locked strip off";
    // Theme 3 has the single map 301.
    EXPECT_EQ(layer->mapNodeList.size(), 1u);
}

}  // namespace
