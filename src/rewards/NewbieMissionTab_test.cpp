// The newbie-mission tab over the loopback game server: its order, the blue claim button
// of an unlocked mission below its step, the dimmed claimed row, its placeholder, a claim
// with no callback set, the go routing and the retry of its list and claim.
#include <gtest/gtest.h>

#include "RewardsFixture_test.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "rewards/UI_NewbieMissionMsgNode.h"
#include "ui/GeneralPopupController.h"

namespace {

using namespace rewardstest;

// Rows are looked up by mission id rather than by position, so a test does not depend on the order
// the tab gives them; newbieIds checks that order separately.
class NewbieMissionTabTest : public RewardsTest {
protected:
    // Gives null when no row carries the id. The tests use the result without a check, so they ask
    // only for ids that their own list reply contains.
    UI_NewbieMissionMsgNode* mission(int id) const {
        for (const auto& r : newbie->messageNodeList)
            if (r && r->newbieMissionData && r->newbieMissionData->id == id) return r.get();
        return nullptr;
    }
    // Waits until the action's error popup is up and the loading overlay is down, then lets 0.6
    // seconds of frames pass. A function that returns a value cannot use ASSERT, so a timeout is
    // only recorded here and the result may be null; the callers assert on it before they press a
    // button.
    GeneralPopupController* newbieErrorPopup(ActionBase& a) {
        EXPECT_TRUE(pump([&] { return a.ErrorPopup() != nullptr && a.ErrorPopup()->isShown() && !Loading::IsActive(); }));
        settle();
        return dynamic_cast<GeneralPopupController*>(a.ErrorPopup());
    }
};

TEST_F(NewbieMissionTabTest, UnlockedByIdFirstThenLockedWithTheirButtonsAndTheClaimedRowDimmed) {
    // The reply lists 12 (locked), 9, 30 (claimed) and 4. Expected are 4 and 9, which are unlocked
    // and unclaimed, then the locked 12, and the claimed 30 last, so rows left in the reply's
    // order would fail.
    server->reply("i:ua", newbieList({newbieMission(12, 0, 0, 5, 2), newbieMission(9, 1, 0), newbieMission(30, 1, 1),
                                      newbieMission(4, 1, 0, 10, 3)}));
    showNewbie();
    EXPECT_EQ(requestsOn("i:ua")[0].field("i"), R"({"ua":{"n":1}})");
    EXPECT_EQ(newbieIds(), (std::vector<int>{4, 9, 12, 30}));
    // Mission 4 was built with step 10 and progress 3, hence the text 3 / 10.
    UI_NewbieMissionMsgNode* below = mission(4);
    EXPECT_EQ(below->remainderLabel->text(), "3 / 10");
    EXPECT_EQ(below->receiveButtonLabel->text(), "Claim") << "unlocked is claimable even below its step";
    EXPECT_EQ(below->receiveButton->normalSprite, "BtnBlue001_normal");
    EXPECT_TRUE(below->readyToClaim);
    UI_NewbieMissionMsgNode* locked = mission(12);
    EXPECT_EQ(locked->receiveButtonLabel->text(), "Go");
    EXPECT_EQ(locked->receiveButton->normalSprite, "BtnGreen001_normal");
    UI_NewbieMissionMsgNode* claimed = mission(30);
    EXPECT_EQ(claimed->remainderLabel->text(), "");
    EXPECT_EQ(claimed->titleLabel->color(), gui::colors::grey);
    EXPECT_EQ(claimed->bg->color(), gui::colors::grey);
    EXPECT_FALSE(claimed->receiveButton->gameObject()->activeSelf());
    EXPECT_TRUE(claimed->receivedStamp->gameObject()->activeSelf());
    // No placeholder here, because SetUp stored AllTutorSteps as the tutorial progress.
    EXPECT_FALSE(newbie->newbieMissionTutoNode);
}

TEST_F(NewbieMissionTabTest, ThePlaceholderShowsTheNewbieTextsBesideTheListAndIsGoneAfterSwitchingTabs) {
    // Replaces the progress that SetUp stored. It has to be in place before the tab is shown and
    // builds its rows.
    storeTutorial(Tuto_Data::Finished_BATTLE);
    server->reply("i:ua", newbieList({newbieMission(4, 0, 0)}));
    showNewbie();
    ASSERT_TRUE(newbie->newbieMissionTutoNode);
    UI_TaskMsgNode* tuto = newbie->newbieMissionTutoNode.get();
    EXPECT_EQ(tuto->titleLabel->text(), "Newbie missions");
    EXPECT_EQ(tuto->msgLabel->text(), "Finish the tutorial battle first");
    EXPECT_EQ(tuto->rewardLabel->text(), "Starter rewards");
    EXPECT_EQ(tuto->icon->spriteName(), "item2");
    EXPECT_EQ(newbieIds(), std::vector<int>{4});
    newbieTab->setActive(false);
    dailyTab->setActive(false);
    newbieTab->setActive(true);
    // The count runs from the start of the test: the first show was request one, so reaching two
    // proves that showing the tab again asks for the list anew. The tutorial step has not changed
    // in between, so it is the switch of tabs that removes the placeholder.
    ASSERT_TRUE(waitFor("i:ua", 2));
    EXPECT_FALSE(newbie->newbieMissionTutoNode);
    EXPECT_EQ(newbieIds(), std::vector<int>{4});
}

TEST_F(NewbieMissionTabTest, AClaimWithoutACallbackClaimsTheRowAndTheGoButtonRoutes) {
    ASSERT_FALSE(newbie->onClaimRewardCallback);
    // Mission 4 can be claimed. Mission 5 is locked, and its extra text carries the redirect that
    // its Go button has to follow.
    server->reply("i:ua", newbieList({newbieMission(4, 1, 0), newbieMission(5, 0, 0, 3, 1, R"({"incomplete_redirect":{"hero_evolve":1}})")}));
    showNewbie();
    // The player starts with 100 coins and the reward is 40, yet the top bar is expected to read
    // 900: the figure from the reply's user block counts, not a local sum of 140.
    server->reply("a/g", qbtest::GameServer::ok(qbtest::GameServer::success(
                             Value{{"reward", {{"reward", {{"coin", 40}}}}}, {"i", {{"us", userBlock(100, 900)}}}})));
    mission(4)->onClickReceive();
    EXPECT_FALSE(mission(4)->receiveButton->isEnabled());
    ASSERT_TRUE(pump([&] { return mission(4)->newbieMissionData->claimed; }));
    EXPECT_EQ(requestsOn("a/g")[0].field("v"), "4");
    EXPECT_TRUE(mission(4)->receivedStamp->gameObject()->activeSelf());
    settle(1.2f);
    EXPECT_EQ(lobby->topBarController->coinsLabel->text(), "900");
    mission(5)->onClickReceive();
    settle();
    auto* upgrade = dynamic_cast<HeroUpgradeLayer*>(current());
    ASSERT_NE(upgrade, nullptr);
    // Asserted rather than expected, because the next line indexes the tabs.
    ASSERT_EQ(upgrade->tabs.size(), 4u);
    EXPECT_TRUE(upgrade->tabs[1]->value()) << "the evolution tab";
}

TEST_F(NewbieMissionTabTest, TheRetryPopupsResendTheListAndTheClaimWithItsId) {
    auto busy = qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "busy"));
    server->reply("i:ua", busy);
    newbie->init(lobby);
    newbieTab->setActive(true);
    GeneralPopupController* popup = newbieErrorPopup(*newbie->actionGetNewbieMissionList);
    ASSERT_NE(popup, nullptr);
    // Counted only once the popup is up: a failing request can go out more than once before that,
    // and an earlier count would not isolate the send made by the popup's button.
    int sent = requests("i:ua");
    server->reply("i:ua", newbieList({newbieMission(8, 1, 0)}));
    popup->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return newbie->messageNodeList.size() == 1 && !Loading::IsActive(); }));
    EXPECT_EQ(requests("i:ua"), sent + 1);

    server->reply("a/g", busy);
    mission(8)->onClickReceive();
    popup = newbieErrorPopup(*newbie->actionClaimNewbieMissionReward);
    ASSERT_NE(popup, nullptr);
    sent = requests("a/g");
    popup->onBackBtnClick();
    settle();
    EXPECT_EQ(requests("a/g"), sent) << "only RIGHT re-sends";
    EXPECT_FALSE(mission(8)->receiveButton->isEnabled());
    // The handler is called directly, so the disabled button does not stop it. The row must be
    // able to claim again after its popup was dismissed.
    mission(8)->onClickReceive();
    popup = newbieErrorPopup(*newbie->actionClaimNewbieMissionReward);
    ASSERT_NE(popup, nullptr);
    sent = requests("a/g");
    server->reply("a/g", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward", {{"reward", {{"coin", 1}}}}}})));
    popup->onRightBtnClick();
    ASSERT_TRUE(waitFor("a/g", sent + 1));
    EXPECT_EQ(requestsOn("a/g").back().field("v"), "8");
    ASSERT_TRUE(pump([&] { return mission(8)->newbieMissionData->claimed; }));
}

// One claim out at a time: another row's press meanwhile sends nothing and the reply lands
// on the pressed row; a failed claim is retried with its own id.
TEST_F(NewbieMissionTabTest, WhileAClaimIsOutAnotherPressSendsNothingAndTheRetryKeepsTheClaimsId) {
    server->reply("i:ua", newbieList({newbieMission(3, 1, 0), newbieMission(7, 1, 0)}));
    showNewbie();
    auto busy = qbtest::GameServer::ok(qbtest::GameServer::failure("100002", "busy"));
    // Holds the failing answer back for 300 ms, so that the press on mission 7 falls while the
    // claim of mission 3 is still out.
    busy.delayMs = 300;
    server->reply("a/g", busy);
    mission(3)->onClickReceive();
    EXPECT_FALSE(mission(7)->receiveButton->isEnabled()) << "off while the claim is out";
    mission(7)->onClickReceive();
    GeneralPopupController* popup = newbieErrorPopup(*newbie->actionClaimNewbieMissionReward);
    ASSERT_NE(popup, nullptr);
    Value reply{{"reward", {{"reward", {{"coin", 30}}}}}, {"i", {{"us", userBlock(100, 5000)}}}};
    server->reply("a/g", qbtest::GameServer::ok(qbtest::GameServer::success(reply)));
    popup->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return mission(3)->newbieMissionData->claimed; }));
    settle();
    // Gathers the id of each claim sent in this test, so a stray request for mission 7 would show
    // up as an extra entry.
    std::vector<std::string> ids;
    for (const auto& r : requestsOn("a/g")) ids.push_back(r.field("v"));
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "3", "3"})) << "the failed claim, its re-send and the retry";
    EXPECT_FALSE(mission(7)->newbieMissionData->claimed);
    EXPECT_TRUE(mission(7)->receiveButton->isEnabled()) << "back once the reply is in";
}

}  // namespace
