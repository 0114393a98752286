// The two mission screens over the loopback game server: the first tab selected and only
// its list asked for, the other tabs asking when selected, the red dots from the badge
// counters, a daily claim clearing its dot, a second visit starting afresh, and the daily
// screen alone.
#include <gtest/gtest.h>

#include "RewardsFixture_test.h"
#include "net/Notice.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "rewards/AchievementController.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/MissionLayer.h"
#include "rewards/UI_DailyMissionMsgNode.h"
#include "shell/TopBarController.h"

namespace {

using namespace rewardstest;

// Log text the tests count as the sign that checkRedIcon went on to refresh the lobby's badges.
constexpr const char* kScreensLobbyCount = "no login-bonus progress stored";

// Fixture that puts the home screen up first, then opens mission screens above it and counts list
// requests to see which tabs really loaded.
class MissionScreensTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        gui::Localization::loadCSV(std::string(kRewardsTexts) +
                                   "[[common_daily_mission]],Daily\n[[common_newbie_mission]],Newbie\n"
                                   "[[common_achi_reward]],Achievements\n");
        auto* fade = engine::GameObject::create("FadePanel");
        lobby->fadePanel = engine::Ref<gui::UIPanel>(fade->addComponent<gui::UIPanel>());
        fade->setActive(false);
        server->reply("i:up", dailyList({}, {dailyMission(1, 1, 0)}));
        server->reply("i:ua", newbieList({newbieMission(30, 0, 0)}));
        // The home screen below, to go back to.
        lobby->OnLobbyBtnClick();
        settle();
        ASSERT_NE(dynamic_cast<LobbyLayer*>(current()), nullptr);
    }
    // Stores a fresh Notice in the place readNotice reads from. Only the two counters that drive
    // dots are set, and a screen already open shows them only after its next checkRedIcon.
    static void storeNotice(int mission, int achieve) {
        auto n = std::make_shared<Notice>();
        n->missionAvailable = mission;
        n->achieveAvailable = achieve;
        InfoController::GetInstance()->setInstanceInfo(n);
    }
    // Adds the layer and pumps until it is the current one and STATIC, so tests never act on a
    // screen still in transition. It uses EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value; on failure the cast may give null, which is why callers check
    // the result.
    template <typename L, typename Info>
    L* open(const std::shared_ptr<engine::PoolTemplate>& tpl) {
        LayerController::GetInstance()->addLayer(tpl, std::make_shared<Info>(lobby), false);
        EXPECT_TRUE(pump([] { return dynamic_cast<L*>(current()) && current()->getLayerState() == Layer::LayerState::STATIC; }));
        return dynamic_cast<L*>(current());
    }
    MissionLayer* openMissions() { return open<MissionLayer, MissionLayer::MissionLayerInfo>(missionTemplate); }
    // The requests of each tab's list: the daily one, and the two "ua" lists told apart by
    // what they ask for.
    int dailyLists() const { return requests("i:up"); }
    // Compares the inner request as exact text, so key order and spacing count: a request with "m"
    // before "s" would not be taken for an achievement list.
    int uaLists(const std::string& inner) const {
        int n = 0;
        for (const auto& r : requestsOn("i:ua"))
            if (r.field("i") == inner) ++n;
        return n;
    }
    int newbieLists() const { return uaLists(R"({"ua":{"n":1}})"); }
    int achievementLists() const { return uaLists(R"({"ua":{"s":1,"m":0}})"); }
    // Looks at the dot's own active flag, not its parents', so a dot can be checked whichever
    // panel is open.
    static bool shown(const engine::Ref<gui::UISprite>& s) { return s && s->gameObject()->activeSelf(); }
    // The extra second lets the hide run to its end, because the tabs are switched off in
    // OnHideDone and not when going back begins.
    void goBack() {
        lobby->onTopBarBackBtnClick();
        settle(1.0f);
    }

    // One template per test, so opening the missions twice goes through the same template and can
    // reveal state left from the first visit.
    std::shared_ptr<engine::PoolTemplate> missionTemplate = MissionLayer::makeTemplate();
};

// Follows the request counts through the three tabs: 1, 0, 0 after opening and 1, 1, 1 once each
// tab has been selected, which shows that no list is loaded ahead of its tab.
TEST_F(MissionScreensTest, OpeningSelectsTheFirstTabAndTheOthersAskForTheirListsWhenSelected) {
    storeNotice(0, 0);
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    // Waiting for the row and for Loading to end makes sure the first request is finished before a
    // tab is clicked.
    ASSERT_TRUE(pump([&] { return screen->dailyMissionController->messageNodeList.size() == 1 && !Loading::IsActive(); }));
    ASSERT_EQ(screen->tabs.size(), 3u);
    EXPECT_TRUE(screen->tabs[0]->value());
    EXPECT_FALSE(screen->tabs[1]->value());
    EXPECT_EQ(std::tuple(dailyLists(), newbieLists(), achievementLists()), std::tuple(1, 0, 0));
    EXPECT_EQ(screen->tabMissionLabel->text(), "Daily");
    EXPECT_EQ(screen->tabNewbieLabel->text(), "Newbie");
    EXPECT_EQ(screen->tabAchiLabel->text(), "Achievements");
    EXPECT_TRUE(screen->tabs[1]->gameObject()->activeSelf()) << "the newbie tab is always offered";
    EXPECT_TRUE(lobby->topBarController->isBackBtnEnabled());

    screen->tabs[0]->onClick();  // the selected tab cannot be switched off
    EXPECT_TRUE(screen->tabs[0]->value());
    // Selecting the second tab turns the first off through their shared group; that hides the
    // daily panel, whose controller then drops its rows.
    screen->tabs[1]->onClick();
    ASSERT_TRUE(pump([&] { return newbieLists() == 1 && !Loading::IsActive(); }));
    EXPECT_FALSE(screen->tabs[0]->value());
    EXPECT_TRUE(screen->dailyMissionController->messageNodeList.empty()) << "the hidden tab drops its rows";
    ASSERT_TRUE(pump([&] { return screen->newbieMissionController->messageNodeList.size() == 1; }));
    screen->tabs[2]->onClick();
    ASSERT_TRUE(pump([&] { return achievementLists() == 1 && !Loading::IsActive(); }));
    ASSERT_TRUE(pump([&] { return screen->achievementController->messageNodeList.size() == 1; }));
    EXPECT_EQ(std::tuple(dailyLists(), newbieLists(), achievementLists()), std::tuple(1, 1, 1));
}

TEST_F(MissionScreensTest, TheDotsShowOnlyForACounterOfOne) {
    struct Case {
        int mission, achieve;
        bool missionDot, achiDot;
    };
    // The 2/2 case is the telling one: the dots test for exactly 1, so a check for any nonzero
    // counter would pass the other three cases and fail here.
    const Case cases[] = {{1, 0, true, false}, {0, 1, false, true}, {2, 2, false, false}, {1, 1, true, true}};
    MissionLayer* screen = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mission << "/" << c.achieve);
        storeNotice(c.mission, c.achieve);
        // Cleared for each case, so the badge refresh counted below belongs to this case and not
        // to an earlier one.
        logs.clear();
        // The first case goes through opening the screen, the others call checkRedIcon on the same
        // open screen, so both ways of refreshing are covered, including a dot going from on to
        // off.
        if (!screen) {
            screen = openMissions();
            ASSERT_NE(screen, nullptr);
        } else {
            screen->checkRedIcon();
        }
        EXPECT_EQ(shown(screen->missionRedIcon), c.missionDot);
        EXPECT_EQ(shown(screen->achiRedIcon), c.achiDot);
        EXPECT_FALSE(shown(screen->newbieRedIcon));
        EXPECT_GE(logs.count(kScreensLobbyCount), 1) << "the lobby badges are refreshed";
    }
}

// Covers the whole path of a claim: the row's button sends it, the reply's notice replaces the
// counters, and the claim callback runs checkRedIcon, which hides the dot without the screen being
// reopened.
TEST_F(MissionScreensTest, ADailyClaimWhoseReplyClearsTheCounterHidesTheDotAndRefreshesTheBadges) {
    storeNotice(1, 0);
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pump([&] { return screen->dailyMissionController->messageNodeList.size() == 1 && !Loading::IsActive(); }));
    ASSERT_TRUE(shown(screen->missionRedIcon));
    // The stored mission counter starts at 1 and this reply brings "m" as 0, so missionAvailable
    // must read 0 afterwards. Without the notice in the reply the dot would stay on.
    server->reply("q/g", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"reward", {{"coin", 40}}}}},
                                   {"notice", {{"m", 0}, {"a", 0}, {"q", 0}, {"c", 0}, {"f", 0}}}})));
    logs.clear();
    screen->dailyMissionController->messageNodeList[0]->onClickReceive();
    ASSERT_TRUE(pump([&] { return !shown(screen->missionRedIcon); }));
    EXPECT_GE(logs.count(kScreensLobbyCount), 1);
    EXPECT_EQ(screen->noticeInfo->missionAvailable, 0);
    settle(1.5f);
}

// Leaves from the third tab on purpose, so that reopening on the first one proves the selection
// was reset and not just kept.
TEST_F(MissionScreensTest, GoingBackAndOpeningAgainShowsTheFirstTabWithAFreshList) {
    storeNotice(0, 0);
    MissionLayer* screen = openMissions();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pump([&] { return screen->dailyMissionController->messageNodeList.size() == 1 && !Loading::IsActive(); }));
    screen->tabs[2]->onClick();
    ASSERT_TRUE(pump([&] { return screen->achievementController->messageNodeList.size() == 1 && !Loading::IsActive(); }));
    goBack();
    EXPECT_NE(current(), static_cast<Layer*>(screen));
    // With every toggle off, each panel is hidden, and that is what empties the row lists checked
    // next.
    for (const auto& t : screen->tabs) EXPECT_FALSE(t->value());
    EXPECT_TRUE(screen->achievementController->messageNodeList.empty());
    EXPECT_TRUE(screen->dailyMissionController->messageNodeList.empty());

    // Two missions with new ids replace the single one from the first visit, so stale rows show up
    // in the count: a leftover would make three grid children instead of two.
    server->reply("i:up", dailyList({}, {dailyMission(2, 0, 0), dailyMission(3, 0, 0)}));
    MissionLayer* again = openMissions();
    ASSERT_NE(again, nullptr);
    // Request counts add up over the whole test, so 2 means one daily request per visit. The
    // achievement count staying at 1 below shows the tab used last was not loaded again.
    ASSERT_TRUE(pump([&] { return dailyLists() == 2 && !Loading::IsActive(); }));
    ASSERT_TRUE(pump([&] { return again->dailyMissionController->messageNodeList.size() == 2; }));
    EXPECT_TRUE(again->tabs[0]->value());
    EXPECT_FALSE(again->tabs[2]->value());
    EXPECT_EQ(again->dailyMissionController->bGrid->transform()->children().size(), 2u) << "no row left from before";
    EXPECT_EQ(achievementLists(), 1);
}

// The achievement counter is 1 as well, yet this screen has a single tab and must ask for the
// daily list only. Going back must switch off even this lone tab and drop its rows.
TEST_F(MissionScreensTest, TheDailyScreenShowsTheDailyTabAloneWithItsDot) {
    storeNotice(1, 1);
    auto* screen = open<DailyMissionLayer, DailyMissionLayer::DailyMissionLayerInfo>(DailyMissionLayer::makeTemplate());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pump([&] { return screen->dailyMissionController->messageNodeList.size() == 1 && !Loading::IsActive(); }));
    ASSERT_EQ(screen->tabs.size(), 1u);
    EXPECT_TRUE(screen->tabs[0]->value());
    EXPECT_TRUE(shown(screen->missionRedIcon));
    EXPECT_EQ(screen->tabMissionLabel->text(), "Daily");
    EXPECT_EQ(std::tuple(dailyLists(), newbieLists(), achievementLists()), std::tuple(1, 0, 0));
    EXPECT_EQ(screen->layerInfo->lobbySceneController.get(), lobby);
    goBack();
    EXPECT_FALSE(screen->tabs[0]->value());
    EXPECT_TRUE(screen->dailyMissionController->messageNodeList.empty());
}

// Builds the screen on a bare object, with no pool or lobby, and passes the base LayerInfo. The
// cast in init fails, so layerInfo stays null and an error is logged instead of a half-wired
// screen being set up.
TEST_F(MissionScreensTest, AnotherInfoKindIsRefusedAndLogged) {
    auto* go = engine::GameObject::create("Bare");
    MissionLayer::buildTemplate(go);
    auto* screen = go->getComponent<MissionLayer>();
    logs.clear();
    screen->init(std::make_shared<Layer::LayerInfo>());
    EXPECT_EQ(screen->layerInfo, nullptr);
    EXPECT_TRUE(logs.contains("no MissionLayerInfo", engine::LogLevel::Error));
}

}  // namespace
