// The choice of a friend's hero against the loopback game server: the request it sends for
// the screen that opened it, the cells of the players with a leader, the slide-in schedule,
// the visited-map list and the lobby's badge, the way into the mission detail screen and
// back, and a failed or empty reply.
#include <gtest/gtest.h>

#include "foundation/Map.h"
#include "foundation/UserDefaultGManager.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_MapNode.h"
#include "net/ActionFriendList.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIWidget.h"
#include "shell/BotBarController.h"
#include "shell/LobbyScreenStandIn.h"
#include "social/FriendDetailLayer.h"
#include "social/FriendDetailRules.h"
#include "social/FriendFixture_test.h"
#include "social/UI_FriendNode.h"
#include "ui/GeneralPopupController.h"

namespace {

using friendtest::friendEntry;
using qbtest::GameServer;

class FriendDetailLayerTest : public friendtest::FriendTest {
protected:
    void SetUp() override {
        FriendTest::SetUp();
        // Maps 3, 5, 7 and 9 exist; 3 is explored, so a badge recount adds it to "VistedMap".
        settings->mapList = std::make_shared<std::vector<std::shared_ptr<Map>>>();
        for (int id : {3, 5, 7, 9}) {
            auto m = std::make_shared<Map>();
            m->map_id = id;
            m->theme_id = 1;
            settings->mapList->push_back(m);
        }
        UserDefaultGManager::GetInstance()->Save(50, "3", UserDefaultFileType::MapExploration);
        bar = engine::GameObject::create("BotBar")->addComponent<BotBarController>();
        lobby->botBarController = engine::Ref<BotBarController>(bar);
        // Gives the stack a screen to fall back to when the tested one is removed; the failed-list
        // test checks that it becomes current again.
        below = engine::PoolTemplate::fromFactory("BelowScreen", [](engine::Transform* parent) {
            auto* go = engine::GameObject::create("BelowScreen", parent);
            go->addComponent<gui::UIPanel>();
            go->addComponent<LobbyScreenStandIn>();
            return go;
        });
        LayerController::GetInstance()->addLayer(below, std::make_shared<LobbyScreenInfo>(lobby), false);
        settle();
    }

    // The node gets a Map of its own carrying just the id, so the id need not be in
    // settings->mapList: 1203 is used below although the list holds 3, 5, 7 and 9.
    UI_MapNode* mapNode(int mapId) {
        auto* node = engine::GameObject::create("Map" + std::to_string(mapId))->addComponent<UI_MapNode>();
        node->map = std::make_shared<Map>();
        node->map->map_id = mapId;
        return node;
    }
    // Opens the screen as a mission screen does and waits until its reply became cells.
    FriendDetailLayer* openFor(int mapId, int gameId, MissionThemeType kind = MissionThemeType::Normal) {
        // Counted before opening, because a test may open the screen several times and an earlier
        // request must not pass for the new one.
        const int before = requests("i:uf");
        LayerController::GetInstance()->addLayer(
            layerTemplate, std::make_shared<FriendDetailLayer::FriendDetailLayerInfo>(lobby, mapNode(mapId), kind, gameId),
            false);
        auto* screen = LayerController::GetInstance()->GetLayer<FriendDetailLayer>();
        // EXPECT does not leave the function, so a missing screen is returned as null by hand and
        // the callers stop on it with ASSERT.
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        // Waits in two stages: first for a new request together with either the done flag or the
        // end of the loading display, then for the flag itself. A failure thus shows which stage
        // did not come.
        EXPECT_TRUE(pump([&] { return requests("i:uf") > before && (screen->_onAPICallDone || !Loading::IsActive()); }));
        EXPECT_TRUE(pump([&] { return screen->_onAPICallDone; }));
        return screen;
    }
    static std::string visited() { return UserDefaultGManager::GetInstance()->Load("VistedMap", UserDefaultFileType::UserDefault, ""); }
    static void storeVisited(const std::string& v) {
        UserDefaultGManager::GetInstance()->Save(v, "VistedMap", UserDefaultFileType::UserDefault);
    }
    static float bodyX(UI_FriendNode* cell) { return cell->body->transform()->localPosition().x; }

    BotBarController* bar = nullptr;
    std::shared_ptr<engine::PoolTemplate> below;
    std::shared_ptr<engine::PoolTemplate> layerTemplate = FriendDetailLayer::buildTemplate();
};

TEST_F(FriendDetailLayerTest, TheRequestCarriesTheMapOfTheMainScreenOrOneAndLeaderlessPlayersGetNoCell) {
    // The sixth argument of friendEntry is the leader's hero id. Bex's 0 sends a null leader, so
    // playersWithLeader drops that entry, while Ash (hero 1 by default) and Cor (hero 2) stay in
    // reply order.
    server->reply("i:uf", friendtest::friendListReply({friendEntry(1001, "Ash", 1), friendEntry(1002, "Bex", 0, 1000, 10, 0),
                                                       friendEntry(1003, "Cor", 0, 1000, 12, 2)}));
    // The map node is 1203 in both cases and just the game id differs: 1203 is sent as "g":1203,
    // and 0 is sent as "g":1.
    struct Case {
        int gameId;
        const char* info;
    } cases[] = {{1203, R"({"uf":{"g":1203,"r":true,"l":true,"e":false}})"},
                 {0, R"({"uf":{"g":1,"r":true,"l":true,"e":false}})"}};
    // Runs on across the cases, since the server keeps the earlier requests: the first case reads
    // request 0 and the second request 1.
    size_t n = 0;
    for (const Case& c : cases) {
        auto* screen = openFor(1203, c.gameId);
        ASSERT_TRUE(screen);
        EXPECT_EQ(requestField("i:uf", "i", n++), c.info);
        ASSERT_EQ(screen->_friendNodeList.size(), 2u) << "Bex has no leader hero";
        EXPECT_EQ(screen->_friendNodeList[0]->userFriend->userName, "Ash");
        EXPECT_EQ(screen->_friendNodeList[1]->userFriend->userName, "Cor");
        EXPECT_EQ(screen->getSelectedMap(), 1203);
        EXPECT_EQ(screen->getSelectedMissionTheme(), MissionThemeType::Normal);
        EXPECT_EQ(screen->titleLabel->text(), "[[common_choose_friend_hero]]");
        LayerController::GetInstance()->removeLayer();
        settle();
    }
}

// Three different ways to end up with no cells: players that all lack a leader, a reply without
// the list, and a list whose entries are a string and a number. All must settle in the same way.
TEST_F(FriendDetailLayerTest, ARepliesWithoutUsablePlayersSettleHalfASecondLaterWithAnEmptyGrid) {
    struct Case {
        const char* name;
        qbtest::CannedReply reply;
    } cases[] = {
        {"only leaderless", friendtest::friendListReply({friendEntry(1002, "Bex", 0, 1000, 10, 0)})},
        {"no uf", GameServer::ok(GameServer::success(Value{{"i", Value::object()}}))},
        {"an entry that is no player", GameServer::ok(GameServer::success(Value{{"i", {{"uf", Value::array({"1002", 7})}}}}))},
    };
    for (const Case& c : cases) {
        server->reply("i:uf", c.reply);
        auto* screen = openFor(9, 9);
        ASSERT_TRUE(screen) << c.name;
        EXPECT_TRUE(screen->_friendNodeList.empty()) << c.name;
        EXPECT_EQ(screen->friendGrid->transform()->childCount(), 0) << c.name;
        EXPECT_EQ(screen->getLayerState(), Layer::LayerState::SHOWING) << c.name;
        // Brackets kSettleDelay (0.5 s): after 0.45 s the show is still running, and the further
        // 0.1 s makes 0.55 s, which is past its end.
        step(1, 0.45f);
        EXPECT_EQ(screen->getLayerState(), Layer::LayerState::SHOWING) << c.name;
        step(1, 0.1f);
        EXPECT_EQ(screen->getLayerState(), Layer::LayerState::STATIC) << c.name;
        LayerController::GetInstance()->removeLayer();
        settle();
    }
    // Checked once after the loop, as the second and third cases each leave one of these warnings.
    // A player without a leader is dropped by playersWithLeader without a log line.
    EXPECT_TRUE(logs.contains("holds no \"uf\"", engine::LogLevel::Warning));
    EXPECT_TRUE(logs.contains("a player entry is no object", engine::LogLevel::Warning));
}

TEST_F(FriendDetailLayerTest, ThreeCellsSlideInAtTheirOwnDelaysAndTheRedrawFollows) {
    server->reply("i:uf", friendtest::friendListReply(friends(3)));
    auto* screen = openFor(9, 9);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->_friendNodeList.size(), 3u);
    // Lets the slide-in of the opening run out before the replay. The third cell starts at 0.42 s
    // and slides for 0.5 s, so it ends at 0.92 s.
    settle(1.5f);
    // A replay (as the filter dialog runs it) from a known moment.
    screen->runCellAnimation();
    std::vector<UI_FriendNode*> cells;
    // Takes the cells from top to bottom as the grid placed them, because the delays are checked
    // by position on screen: cells[0] must be the first to start.
    for (engine::Transform* t : friendtest::laidOut(screen->friendGrid.get()))
        cells.push_back(t->gameObject()->getComponent<UI_FriendNode>());
    ASSERT_EQ(cells.size(), 3u);
    const float offset = 560 + 100;
    for (auto* c : cells) EXPECT_FLOAT_EQ(bodyX(c), offset);
    // Checkpoints just before and after each start: 0.1, 0.26, 0.42 s.
    const float marks[] = {0.09f, 0.11f, 0.25f, 0.27f, 0.41f, 0.43f};
    // Number of cells, counted from the top, that have left the start offset at each mark. At 0.27
    // s the starts at 0.1 and 0.26 s have passed but 0.42 s has not, so two have moved.
    const int moved[] = {0, 1, 1, 2, 2, 3};
    float now = 0;
    for (size_t k = 0; k < 6; ++k) {
        // Advances by the difference to the previous mark, so that the elapsed time equals
        // marks[k] at each check.
        step(1, marks[k] - now);
        now = marks[k];
        for (int i = 0; i < 3; ++i)
            if (i < moved[k])
                EXPECT_LT(bodyX(cells[static_cast<size_t>(i)]), offset) << "cell " << i << " at " << now;
            else
                EXPECT_FLOAT_EQ(bodyX(cells[static_cast<size_t>(i)]), offset) << "cell " << i << " at " << now;
    }
    gui::UILabel* name = cells[0]->userNameLabel.get();
    // redrawAt(3) is 0.1 + 0.16 * 4 = 0.74 s. The label's change count is read at 0.73 s and again
    // at 0.75 s, so a change between the two belongs to the redraw and not to the earlier filling
    // of the cell.
    step(1, 0.73f - now);
    const int before = name->changeCount();
    step(1, 0.02f);
    EXPECT_GT(name->changeCount(), before) << "the redraw pass at 0.74 s";
    // Reaches 1.25 s, well after the last slide's end at 0.92 s, so each body must rest at exactly
    // 0.
    step(1, 0.5f);
    for (auto* c : cells) EXPECT_FLOAT_EQ(bodyX(c), 0);
    EXPECT_FLOAT_EQ(FriendDetailRules::redrawAt(3), 0.74f);
}

// One tap on a friend: the "VistedMap" text before it, the map the screen was opened for, and the
// text expected right after it.
struct FriendDetailVisitCase {
    const char* stored;
    int mapId;
    const char* after;  // a badge recount adds the explored map 3
};

class FriendDetailVisitTest : public FriendDetailLayerTest, public ::testing::WithParamInterface<FriendDetailVisitCase> {};

TEST_P(FriendDetailVisitTest, ATapRecordsTheMapOnceRefreshesTheBadgeAndOpensTheMissionDetail) {
    const FriendDetailVisitCase& c = GetParam();
    server->reply("i:uf", friendtest::friendListReply(friends(2)));
    storeVisited(c.stored);
    // TimeLimit_Locked differs from openFor's default, so the check on the detail screen's theme
    // fails if the value is not carried through.
    auto* screen = openFor(c.mapId, c.mapId, MissionThemeType::TimeLimit_Locked);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->_friendNodeList.size(), 2u);
    UI_FriendNode* cell = screen->_friendNodeList[1].get();
    // The list is written and the loading display raised within the tap itself; the detail screen
    // is looked for two frames later.
    screen->onFriendNodeBtnClick(cell);
    EXPECT_TRUE(Loading::IsActive());
    EXPECT_EQ(visited(), c.after) << c.stored << " + " << c.mapId;
    // A second cell tapped for the same map before the next frame writes nothing (a write
    // or a recount would change the single id stored here).
    storeVisited(std::to_string(c.mapId));
    screen->onFriendNodeBtnClick(screen->_friendNodeList[0].get());
    EXPECT_EQ(visited(), std::to_string(c.mapId));
    step(2);
    auto* detail = LayerController::GetInstance()->GetLayer<MissionDetailLayer>();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(detail->layerInfo);
    // Compares with the cell tapped first: the second tap, on cell 0, must not replace the chosen
    // player.
    EXPECT_EQ(detail->layerInfo->userFriend, cell->userFriend);
    EXPECT_EQ(detail->layerInfo->mapNode.get(), screen->_mapNode.get());
    EXPECT_EQ(detail->layerInfo->missionThemeType, MissionThemeType::TimeLimit_Locked);
    // Applies just to the stored text with a bad piece; the other cases have nothing to warn
    // about.
    if (std::string(c.stored).find('x') != std::string::npos) {
        EXPECT_TRUE(logs.contains("the visited map \"x\" is no number", engine::LogLevel::Warning));
    }
}

// In the first case 9 is appended to "5|7" and the recount adds 3, giving "5|7|9|3". In the
// second, 7 is listed already, so nothing is written and the missing 3 shows that no recount ran.
// The third loses "x" and the empty piece when the list is rewritten, and the last starts from an
// empty list.
INSTANTIATE_TEST_SUITE_P(Visits, FriendDetailVisitTest,
                         ::testing::Values(FriendDetailVisitCase{"5|7", 9, "5|7|9|3"}, FriendDetailVisitCase{"5|7", 7, "5|7"},
                                           FriendDetailVisitCase{"5|x||7", 9, "5|7|9|3"},
                                           FriendDetailVisitCase{"", 5, "5|3"}));

// Going to the detail screen and back must be cheap: Show after Hide is STATIC at once, without
// the 0.5 s settling of a first show.
TEST_F(FriendDetailLayerTest, ComingBackFromTheDetailShowsTheSameCellsWithoutANewRequestAndSettlesAtOnce) {
    server->reply("i:uf", friendtest::friendListReply(friends(3)));
    auto* screen = openFor(9, 9);
    ASSERT_TRUE(screen);
    settle(1);
    ASSERT_EQ(screen->getLayerState(), Layer::LayerState::STATIC);
    std::vector<UI_FriendNode*> cells;
    for (auto& c : screen->_friendNodeList) cells.push_back(c.get());
    // What the stack does around the mission detail screen.
    screen->Hide();
    EXPECT_EQ(screen->getLayerState(), Layer::LayerState::HIDDEN);
    screen->Show();
    EXPECT_EQ(screen->getLayerState(), Layer::LayerState::STATIC);
    settle();
    // Counts from the start of the test, so 1 is the request of the opening and the return added
    // none.
    EXPECT_EQ(requests("i:uf"), 1);
    // Compares addresses, which proves that the cells are the same objects and not equal ones
    // built again.
    std::vector<UI_FriendNode*> again;
    for (auto& c : screen->_friendNodeList) again.push_back(c.get());
    EXPECT_EQ(again, cells);
    // Back in the pool the cells go too.
    screen->reset();
    EXPECT_TRUE(screen->_friendNodeList.empty());
    EXPECT_FALSE(screen->_showAnimationPlayed);
}

// Opens the screen by hand instead of through openFor, since the event to wait for is the error
// popup and not a finished list.
TEST_F(FriendDetailLayerTest, AFailedListCompletesTheShowAndItsPopupGoesBack) {
    server->reply("i:uf", GameServer::ok(GameServer::failure("F9", "The list is resting")));
    LayerController::GetInstance()->addLayer(
        layerTemplate, std::make_shared<FriendDetailLayer::FriendDetailLayerInfo>(lobby, mapNode(9), MissionThemeType::Normal, 9),
        false);
    auto* screen = LayerController::GetInstance()->GetLayer<FriendDetailLayer>();
    ASSERT_TRUE(screen);
    GeneralPopupController* popup = nullptr;
    ASSERT_TRUE(pump([&] {
        // The cast yields null until the action has its popup, so the pump keeps polling; the
        // pointer is kept for the checks below.
        popup = dynamic_cast<GeneralPopupController*>(screen->actionFriendList->ErrorPopup());
        return popup != nullptr;
    }));
    // The failure itself must complete the show: the state is STATIC while the popup is still
    // open, before its button is pressed.
    EXPECT_EQ(screen->getLayerState(), Layer::LayerState::STATIC);
    EXPECT_EQ(popup->textDesc->text(), "The list is resting");
    settle();
    EXPECT_TRUE(screen->_friendNodeList.empty());
    popup->onCenterBtnClick();
    settle();
    EXPECT_NE(LayerController::GetInstance()->getCurrentLayer(), screen);
    EXPECT_NE(dynamic_cast<LobbyScreenStandIn*>(LayerController::GetInstance()->getCurrentLayer()), nullptr);
}

// Checks the rules without a screen or server. Nullopt (7 is in "5|7", nothing to store) is
// distinct from a text to store ("4" from an empty list). The times are 0.1 + 0.16 * 2 = 0.42 s
// for the third cell and 0.1 + 0.16 = 0.26 s for the redraw of an empty list.
TEST(FriendDetailRulesTest, TheVisitedListSkipsBadPiecesAndDuplicates) {
    EXPECT_EQ(FriendDetailRules::visitedMaps("5|x||7|5"), (std::vector<int>{5, 7}));
    EXPECT_EQ(FriendDetailRules::visitMap("5|7", 9), std::optional<std::string>("5|7|9"));
    EXPECT_EQ(FriendDetailRules::visitMap("5|7", 7), std::nullopt);
    EXPECT_EQ(FriendDetailRules::visitMap("", 4), std::optional<std::string>("4"));
    EXPECT_FLOAT_EQ(FriendDetailRules::slideStart(2), 0.42f);
    EXPECT_FLOAT_EQ(FriendDetailRules::redrawAt(0), 0.26f);
}

}  // namespace
