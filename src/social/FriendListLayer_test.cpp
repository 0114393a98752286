// The friend screen against the loopback game server: the list request, the three tabs,
// the count, removals and withdrawals sent in the background, leaving while they are
// unanswered, the request confirmation screen and its way back, the red dot, the friend
// limit purchase, a failed removal, and replies the screen cannot fully use.
#include <gtest/gtest.h>

#include "foundation/PoolHelper.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIWidget.h"
#include "shop/ShopManager.h"
#include "social/FriendFixture_test.h"
#include "social/FriendListLayer.h"
#include "social/FriendRequestConfirmLayer.h"
#include "social/SearchFriendLayer.h"
#include "social/UI_FriendListNode.h"
#include "social/UserFriendFilterController.h"
#include "ui/GeneralPopupController.h"

namespace {

using friendtest::friendEntry;
using qbtest::CannedReply;
using qbtest::GameServer;

// Drives the real screen through LayerController, with canned server replies in place of a live
// game server. A case queues its replies first, then calls openList, because opening the screen
// sends the list request at once. Rows and popups are read straight from the screen's public
// fields.
class FriendListLayerTest : public friendtest::FriendTest {
protected:
    // Returns the opened screen, or null when it did not come up. The checks inside are EXPECT
    // because gtest's ASSERT macros need a function that returns void, so callers test the pointer
    // themselves before using it.
    FriendListLayer* openList() {
        // Counted before opening so that the wait below is for one request more than before. A
        // fixed count of 1 would already be met on a second opening in the same case, and the wait
        // would end too early.
        const int before = requests("i:uf");
        LayerController::GetInstance()->addLayer(listTemplate, std::make_shared<FriendListLayer::FriendListLayerInfo>(lobby),
                                                 false);
        auto* list = LayerController::GetInstance()->GetLayer<FriendListLayer>();
        EXPECT_NE(list, nullptr);
        EXPECT_TRUE(waitFor("i:uf", before + 1));
        settle();
        return list;
    }
    // Runs the click delegates directly and bypasses touch handling, so a passing case does not
    // show that a touch would reach the button.
    static void press(const engine::Ref<gui::UIButton>& button) {
        for (const auto& d : button->onClick) d.execute();
    }
    // Presses the row's button and answers the confirmation popup with its right button.
    void removeWithPopup(FriendListLayer* list, UI_FriendListNode* row, bool invited) {
        // The row pointer should not be used after this helper: once the popup is answered, the
        // row leaves the screen's list. Callers copy the account id beforehand when they need it
        // later.
        press(row->confirmBtn);
        settle();
        // The screen keeps one popup for removals and another for withdrawals, so the flag has to
        // match the tab the row came from.
        auto& popup = invited ? list->_cancelInvitedPopupController : list->_removeFriendPopupController;
        // A failed ASSERT here leaves just this helper, not the test that called it, so the
        // calling case goes on and may report further failures.
        ASSERT_TRUE(popup);
        popup->onRightBtnClick();
        settle();
    }
    // A success reply that the server holds back until releaseStalled, which lets a case look at
    // the screen between sending a request and getting its answer.
    static CannedReply stalledSuccess() {
        CannedReply r = GameServer::ok(GameServer::success());
        r.mode = CannedReply::Mode::Stall;
        return r;
    }

    // gtest builds a new fixture object for each test, so this template is shared by the openings
    // within one case and not between cases.
    std::shared_ptr<engine::PoolTemplate> listTemplate = FriendListLayer::buildTemplate();
};

TEST_F(FriendListLayerTest, AsksForFriendsWithLeadersAndShowsTheCountThatARemovalLowersAtOnce) {
    server->reply("i:uf", friendtest::friendListReply(friends(12)));
    server->reply("f/r", stalledSuccess());
    auto* list = openList();
    ASSERT_TRUE(list);
    // Compared as text, so a changed key order or spacing fails this check as well as a changed
    // value.
    EXPECT_EQ(requestField("i:uf", "i"), R"({"uf":{"g":0,"r":true,"l":true,"e":false}})");
    EXPECT_EQ(list->friendAmountLabel->text(), "12/30");
    ASSERT_EQ(list->_friendNodeList.size(), 12u);
    EXPECT_EQ(list->_friendNodeList[0]->buttonLabel->text(), "Remove");
    EXPECT_EQ(list->selectedTab(), 0);

    UI_FriendListNode* row = list->_friendNodeList[3].get();
    // Copied now because the row is taken off the screen once the popup is answered, while the id
    // is still needed for the request and log checks below.
    const int32_t id = row->friend_->accountId;
    press(row->confirmBtn);
    settle();
    ASSERT_TRUE(list->_removeFriendPopupController);
    EXPECT_EQ(list->_removeFriendPopupController->textDesc->text(), "Remove" + row->friend_->userName + "?");
    list->_removeFriendPopupController->onRightBtnClick();
    settle();
    EXPECT_EQ(list->friendAmountLabel->text(), "11/30") << "shown before the server answers";
    // Players, rows and grid children are held separately and have to shrink together, here from
    // 12 to 11. A row left under the grid would stay on the screen without a player behind it.
    EXPECT_EQ(list->_friendList.size(), 11u);
    EXPECT_EQ(list->_friendNodeList.size(), 11u);
    EXPECT_EQ(list->friendGrid->transform()->childCount(), 11);
    EXPECT_TRUE(pump([&] { return requests("f/r") == 1; }));
    EXPECT_EQ(requestField("f/r", "u"), std::to_string(id));
    // The reply is still held back, so the id must be in the posting list at this point. After the
    // release it moves to the posted list checked at the end.
    EXPECT_EQ(list->postingDeleteFriendActionList.accountIds(), std::vector<int32_t>{id});
    server->releaseStalled();
    EXPECT_TRUE(pump([&] { return list->postingDeleteFriendActionList.empty(); }));
    EXPECT_TRUE(logs.contains("Remove account id from Delete Friend Posting List:" + std::to_string(id)));
    EXPECT_EQ(list->postedDeleteFriendAccountIdList, std::vector<int32_t>{id});
}

TEST_F(FriendListLayerTest, LeavingAfterTwoQuickRemovalsWaitsBehindTheOverlayForBothAnswers) {
    server->reply("i:uf", friendtest::friendListReply(friends(4)));
    server->reply("f/r", stalledSuccess());
    auto* list = openList();
    ASSERT_TRUE(list);
    // Index 0 is used twice on purpose. The first removal takes its row out of the list, so the
    // second call gets what was row 1, and two different accounts are waiting for answers.
    removeWithPopup(list, list->_friendNodeList[0].get(), false);
    removeWithPopup(list, list->_friendNodeList[0].get(), false);
    ASSERT_TRUE(pump([&] { return requests("f/r") == 2; }));
    EXPECT_EQ(list->postingDeleteFriendActionList.size(), 2u);
    // Both replies are still held back here, so Hide has to keep the screen up behind the loading
    // overlay until the posting list is empty.
    list->Hide();
    settle();
    EXPECT_TRUE(Loading::IsActive());
    EXPECT_EQ(list->getLayerState(), Layer::LayerState::STATIC) << "not hidden while removals are unanswered";
    EXPECT_TRUE(logs.contains("WaitAllRequestFinish"));
    server->releaseStalled();
    ASSERT_TRUE(pump([&] { return list->getLayerState() == Layer::LayerState::HIDDEN; }));
    EXPECT_TRUE(list->postingDeleteFriendActionList.empty());
    // Pumped separately from the hidden state, so the case does not depend on the overlay closing
    // in the same frame as the screen.
    EXPECT_TRUE(pump([] { return !Loading::IsActive(); }));
    EXPECT_TRUE(logs.contains("No pending request, escape!"));
    EXPECT_EQ(list->tabIdx, 0);
}

TEST_F(FriendListLayerTest, WithNoFriendsTheRequestsTabRebuildsAndSlidesInItsTwoRows) {
    // The last argument is the friend status. Status 3 puts Orin and Tam in the requests tab and
    // status 0 leaves Vex out, so three entries give 0 friends and 2 requests.
    server->reply("i:uf", friendtest::friendListReply({friendEntry(2001, "Orin", 3), friendEntry(2002, "Tam", 3),
                                                       friendEntry(2003, "Vex", 0)}));
    auto* list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->_friendList.empty());
    EXPECT_EQ(list->_friendRequestList.size(), 2u) << "strangers are not shown";
    EXPECT_FALSE(list->_showTab2AnimatinoPlayed);
    // Setting the toggle is enough to switch tabs. The checks that follow run without a settle, so
    // the rows must be built within this call.
    list->tab2->setValue(true);
    ASSERT_EQ(list->_friendRequestNodeList.size(), 2u);
    EXPECT_TRUE(list->_showTab2AnimatinoPlayed);
    EXPECT_EQ(list->_friendRequestNodeList[0]->buttonLabel->text(), "OK");
    // One filter serves the three tabs, so a tab change has to point it at the grid now shown, or
    // it would go on working on the hidden one.
    EXPECT_EQ(list->filter->uiGrid.get(), list->friendRequestGrid.get());
    // Has to be checked before time moves on: the rows start beyond x = 500 and the settle below
    // lets them slide to 0.
    for (const auto& row : list->_friendRequestNodeList)
        EXPECT_GT(row->body->transform()->localPosition().x, 500.0f) << "moved out to slide in";
    EXPECT_EQ(logs.count("VisibleCell:"), 2);
    settle(1.0f);
    for (const auto& row : list->_friendRequestNodeList)
        EXPECT_NEAR(row->body->transform()->localPosition().x, 0.0f, 0.01f);
}

TEST_F(FriendListLayerTest, TheRequestsTabsRedDotFollowsTheNotice) {
    // The order matters. With 1 first, the icon has been lit before the pass that expects it dark,
    // so a screen that only ever switches the icon on would fail if the pool hands the same one
    // back.
    for (int dot : {1, 0}) {
        SCOPED_TRACE(dot);
        server->reply("i:uf", friendtest::friendListReply(friends(1), dot));
        auto* list = openList();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->friendReqRedIcon->activeSelf(), dot == 1);
        // LayerController is a singleton and outlives the pass, so the screen is taken off it and
        // returned to the pool by hand. Otherwise openList could find the screen of the pass
        // before.
        LayerController::GetInstance()->removeLayer();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, list->gameObject());
        LayerController::GetInstance()->init();
        settle();
    }
}

TEST_F(FriendListLayerTest, BuyingTheLimitAtTheMaximumShowsTheNoticeAndSendsNothing) {
    // Set before opening, so the account is already at the maximum when the add button is pressed.
    user->friend_limit = settings->maxFriendLimit;
    server->reply("i:uf", friendtest::friendListReply(friends(2)));
    auto* list = openList();
    ASSERT_TRUE(list);
    press(list->addButton);
    settle();
    auto* notice = ShopManager::GetInstance()->limitedPopupController();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->textDesc->text(), "The friend list cannot grow further");
    // Waits a further second before counting, since a purchase sent late would otherwise be missed
    // by the check for zero requests.
    settle(1.0f);
    EXPECT_EQ(requests("b/b"), 0);
}

TEST_F(FriendListLayerTest, BuyingTheLimitSendsProductOneAndShowsTheNewLimit) {
    server->reply("i:uf", friendtest::friendListReply(friends(12)));
    // The purchase reply carries the player's profile with a limit of 35, which is the old 30 plus
    // the 5 slots offered. The label should go from 12/30 to 12/35, with the friend count
    // unchanged.
    Value profile = nettest::profileBlock(777);
    profile["friend_limit"] = 35;
    server->reply("b/b", GameServer::ok(GameServer::success(Value{{"i", {{"us", profile}}}})));
    auto* list = openList();
    ASSERT_TRUE(list);
    press(list->addButton);
    settle();
    auto* ask = ShopManager::GetInstance()->shopPopupController();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->textDesc->text(), "Buy 5 slots for 10?");
    ask->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    settle();
    EXPECT_EQ(requestField("b/b", "p"), "1");
    EXPECT_EQ(requestField("b/b", "q"), "1");
    EXPECT_EQ(list->friendAmountLabel->text(), "12/35");
    // Despite its name, this field holds the friend limit and not the number of friends, which is
    // still 12.
    EXPECT_EQ(list->currentFriendAmount, 35);
    EXPECT_TRUE(ShopManager::GetInstance()->buySuccessPopupController());
}

TEST_F(FriendListLayerTest, AFailedRemovalShowsTheErrorAndRestartsFromTheStartupScene) {
    server->reply("i:uf", friendtest::friendListReply(friends(3)));
    // The transport succeeds and the reply itself reports the failure, so this covers a removal
    // the game server refuses and not a lost connection.
    server->reply("f/r", GameServer::ok(GameServer::failure("F1", "not your friend")));
    auto* list = openList();
    ASSERT_TRUE(list);
    const int32_t id = list->_friendNodeList[1]->friend_->accountId;
    removeWithPopup(list, list->_friendNodeList[1].get(), false);
    ASSERT_TRUE(pump([&] { return logs.contains("ActionDeleteFriend Error"); }));
    settle();
    EXPECT_TRUE(logs.contains("accountId: " + std::to_string(id)));
    // The latest popup can be of another kind. The cast gives null in that case, and the next line
    // stops the test before the text is read.
    auto* popup = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->textDesc->text(), "not your friend");
    // The failed entry still counts as pending, which keeps the screen from hiding or reloading in
    // the meantime.
    EXPECT_EQ(list->postingDeleteFriendActionList.size(), 1u) << "kept until the restart";
    popup->onCenterBtnClick();
    settle();
    bool restarted = false;
    // Looks through the recorded scene loads instead of just the last one, so another load before
    // or after the restart does not matter.
    for (const auto& load : Loading::sceneLoads()) restarted = restarted || load.sceneName == "StartupScene";
    EXPECT_TRUE(restarted);
}

TEST_F(FriendListLayerTest, AWithdrawalLeavesTheCountAndTheAnswerEmptiesItsPostingList) {
    // One friend (status 1) and two sent invitations (status 2). The count covers friends alone,
    // so it reads 1/30 both before and after the withdrawal.
    server->reply("i:uf", friendtest::friendListReply({friendEntry(1001, "Kai", 1), friendEntry(3001, "Ivo", 2),
                                                       friendEntry(3002, "Uma", 2)}));
    auto* list = openList();
    ASSERT_TRUE(list);
    list->tab3->setValue(true);
    ASSERT_EQ(list->_friendInvitedNodeList.size(), 2u);
    EXPECT_EQ(list->_friendInvitedNodeList[0]->buttonLabel->text(), "Withdraw");
    removeWithPopup(list, list->_friendInvitedNodeList[0].get(), true);
    EXPECT_EQ(list->_friendInvitedList.size(), 1u);
    EXPECT_EQ(list->friendAmountLabel->text(), "1/30");
    // Both conditions are needed: an empty posting list by itself would also be seen if the
    // withdrawal had never been recorded or sent.
    ASSERT_TRUE(pump([&] { return requests("f/b") == 1 && list->postingCancelInviteFriendList.empty(); }));
    EXPECT_EQ(requestField("f/b", "u"), "3001");
    EXPECT_TRUE(logs.contains("Remove account id from Cancel Invite Posting List : 3001"));
}

// Entries that cannot be read are logged and left out; a reply without a list keeps the
// players shown.
TEST_F(FriendListLayerTest, UnreadableEntriesAreSkippedAndAReplyWithoutAListKeepsTheShownOne) {
    // A string id is acceptable when it reads as a number, so the bad value has to be text that
    // does not parse.
    Value badId = friendEntry(1003, "Bad", 1);
    badId["account_id"] = "abc";
    Value noName = friendEntry(1004, "Nameless", 1);
    noName.erase("name");
    // The logs give the position in the reply, counted from 0: Kai is 0, the bad id 1, the bare
    // number 2, the nameless entry 3 and Lee 4. That leaves two players to show.
    Value list = Value::array({friendEntry(1001, "Kai", 1), badId, 5, noName, friendEntry(1002, "Lee", 1)});
    // The first opening gets the mixed list. The reload gets a successful reply whose "i" object
    // has no "uf" in it.
    server->replySequence("i:uf", {GameServer::ok(GameServer::success(Value{{"i", {{"uf", list}}}})),
                                   GameServer::ok(GameServer::success(Value{{"i", Value::object()}}))});
    auto* screen = openList();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->_friendList.size(), 2u);
    EXPECT_EQ(screen->_friendList[1]->userName, "Lee");
    EXPECT_TRUE(logs.contains("friend entry 1 has no numeric \"account_id\"; skipped"));
    EXPECT_TRUE(logs.contains("friend entry 2 is not an object; skipped"));
    EXPECT_TRUE(logs.contains("friend entry 3 cannot be read"));
    // The stored list must be cleaned too, not just the rows, because other screens count friends
    // from what is stored.
    auto stored = InfoController::GetInstance()->getInstanceInfo<UserFriendList>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2u);

    screen->onReloadFriendList();
    ASSERT_TRUE(waitFor("i:uf", 2));
    settle();
    EXPECT_TRUE(logs.contains("has no \"i\".\"uf\" list; the shown list is kept"));
    EXPECT_EQ(screen->_friendNodeList.size(), 2u);
    EXPECT_EQ(screen->friendAmountLabel->text(), "2/30");
}

// The lobby's friend and search buttons open the real screens with the lobby in their
// open infos; the friend button again brings the same screen back, which asks again.
TEST_F(FriendListLayerTest, TheLobbyOpensTheScreensAndReusesTheFriendScreen) {
    lobby->friendListLayerTemplate = FriendListLayer::buildTemplate();
    lobby->searchFriendLayerTemplate = SearchFriendLayer::buildTemplate();
    server->reply("i:uf", friendtest::friendListReply(friends(2)));
    auto* lc = LayerController::GetInstance();
    lobby->OnFriendBtnClick();
    ASSERT_TRUE(waitFor("i:uf", 1));
    settle();
    auto* list = lc->GetLayer<FriendListLayer>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->lobbySceneController.get(), lobby);
    EXPECT_EQ(list->_friendNodeList.size(), 2u);
    lobby->OnFriendSearchBtnClick();
    SearchFriendLayer* search = nullptr;
    // GetLayer may give null for the first frames, and a screen that exists may still be opening,
    // so the wait covers both before the labels are read.
    ASSERT_TRUE(pump([&] {
        search = lc->GetLayer<SearchFriendLayer>();
        return search && search->getLayerState() == Layer::LayerState::STATIC;
    }));
    EXPECT_EQ(search->lobbySceneController.get(), lobby);
    EXPECT_EQ(search->userAccountIdLabel->text(), "777");
    lobby->OnFriendBtnClick();
    // The friend screen must become the current layer again and finish opening. Checking that it
    // exists would prove nothing, as it was there before.
    ASSERT_TRUE(pump([&] { return lc->currentLayer.get() == list && list->getLayerState() == Layer::LayerState::STATIC; }));
    EXPECT_TRUE(waitFor("i:uf", 2)) << "opened again, the screen asks for the list again";
    // The same pointer as before shows that the screen was brought back and not built a second
    // time.
    EXPECT_EQ(lc->GetLayer<FriendListLayer>(), list);
}

// --- the request confirmation screen ---------------------------------------------------------

class FriendRequestConfirmLayerTest : public FriendListLayerTest {};

TEST_F(FriendRequestConfirmLayerTest, BackAcceptAndRejectReturnToTheRequestsTabAndOnlyAnswersReload) {
    // One way of leaving the confirmation screen. A null route means that nothing is sent.
    // listRequests is the total for the pass: 1 for the opening, plus 1 when an answer makes the
    // list reload.
    struct Case {
        const char* name;
        void (FriendRequestConfirmLayer::*act)();
        const char* route;
        int listRequests;
    };
    const Case cases[] = {
        {"back", &FriendRequestConfirmLayer::onTopBarBackBtnClick, nullptr, 1},
        {"accept", &FriendRequestConfirmLayer::onConfirmBtnClick, "f/y", 2},
        {"reject", &FriendRequestConfirmLayer::onCancelBtnClick, "f/n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are absolute, so requests and replies of the pass before must be gone.
        // The general success reply then has to be set again, ahead of the list reply.
        server->clear();
        server->reply("*", GameServer::ok(GameServer::success()));
        std::vector<Value> entries = friends(12);
        // The waiting request is added to 12 friends and must not be counted as one, so the
        // confirmation screen shows "12 / 30" and not 13.
        entries.push_back(friendEntry(2001, "Oska", 3));
        server->reply("i:uf", friendtest::friendListReply(entries));
        auto* list = openList();
        ASSERT_TRUE(list);
        list->tab2->setValue(true);
        ASSERT_EQ(list->_friendRequestNodeList.size(), 1u);
        settle();
        press(list->_friendRequestNodeList[0]->confirmBtn);
        FriendRequestConfirmLayer* confirm = nullptr;
        ASSERT_TRUE(pump([&] {
            confirm = LayerController::GetInstance()->GetLayer<FriendRequestConfirmLayer>();
            return confirm && confirm->getLayerState() == Layer::LayerState::STATIC;
        }));
        EXPECT_EQ(confirm->currentFriendValueLabel->text(), "12 / 30");
        EXPECT_EQ(confirm->descriptionLabel->text(), "Add Oska as a friend?");
        EXPECT_EQ(confirm->okBtnLabel->text(), "OK");
        EXPECT_EQ(confirm->cancelBtnLabel->text(), "Reject");
        ASSERT_TRUE(confirm->friendNode);
        // The confirmation screen shows the player with the same kind of row as the list, with its
        // button hidden because the screen has its own.
        EXPECT_FALSE(confirm->friendNode->confirmBtn->gameObject()->activeSelf());
        (confirm->*c.act)();
        if (c.route) {
            ASSERT_TRUE(waitFor(c.route, 1));
            EXPECT_EQ(requestField(c.route, "u"), "2001");
        }
        // Waits for the friend screen to be current and at rest, since the tab and the request
        // count are settled only after the way back has ended.
        ASSERT_TRUE(pump([&] {
            return LayerController::GetInstance()->currentLayer.get() == list &&
                   list->getLayerState() == Layer::LayerState::STATIC;
        }));
        settle();
        EXPECT_EQ(list->selectedTab(), 1);
        EXPECT_EQ(requests("i:uf"), c.listRequests);
        EXPECT_EQ(LayerController::GetInstance()->GetLayer<FriendRequestConfirmLayer>(), nullptr);
        LayerController::GetInstance()->init();
        // Dropped before the screen goes back to the pool, so that the controller does not hold on
        // to a pooled object when the next pass opens its own.
        LayerController::GetInstance()->currentLayer.reset();
        PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, list->gameObject());
        settle();
    }
}

}  // namespace
