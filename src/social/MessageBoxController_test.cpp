// The mailbox through the notification screen's own template, against the loopback game
// server: paging, the invitation filter, single and bulk claims, deletions and bad pages;
// and its rules on their own.
#include <gtest/gtest.h>

#include <algorithm>

#include "SocialFixture_test.h"
#include "net/ActionClaimMessageReward.h"
#include "net/ActionDeleteMessage.h"
#include "net/Reward.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "social/MessageBoxController.h"
#include "social/MessageBoxRules.h"
#include "social/MessagePopupController.h"
#include "social/NotificationLayer.h"
#include "social/UI_MessageNode.h"
#include "ui/GeneralPopupController.h"

namespace {

using socialtest::gift;
using socialtest::mail;
using socialtest::page;

// Tests open the screen through openWith, drive it with the calls a tap or drag would make, then
// compare what was sent with what is shown. openWith has to come first: the id helpers below read
// box without a null check.
class MessageBoxTest : public socialtest::SocialTest {
protected:
    // Opens the screen with the given first page and waits for its rows.
    MessageBoxController* openWith(const std::vector<Value>& first) {
        // The reply has to be in place before the screen opens, because opening it already asks
        // for the first page. It stays in force until another one replaces it.
        server->reply("i:ml", page(first));
        screen = open<NotificationLayer, NotificationLayer::NotificationLayerInfo>(NotificationLayer::buildTemplate());
        EXPECT_TRUE(screen);
        box = screen ? screen->messageBoxController.get() : nullptr;
        EXPECT_TRUE(box);
        // Both the request flag and the loading overlay have to be clear before a test reads rows
        // or taps them.
        EXPECT_TRUE(pump([&] { return box && !box->bGettingMessages && !Loading::IsActive(); }));
        return box;
    }
    // Reads the data list, while rowIds reads the row nodes. Checking one or the other shows
    // whether data and rows have kept step.
    std::vector<int32_t> shownIds() const {
        std::vector<int32_t> ids;
        for (const auto& m : box->messageList) ids.push_back(m->messageID);
        return ids;
    }
    std::vector<int32_t> rowIds() const {
        std::vector<int32_t> ids;
        // A row that no longer exists gives -1, so a stale entry fails the comparison instead of
        // crashing the test.
        for (const auto& r : box->messageNodeList) ids.push_back(r ? r->messageData->messageID : -1);
        return ids;
    }
    UI_MessageNode* row(int32_t id) const {
        for (const auto& r : box->messageNodeList)
            if (r && r->messageData->messageID == id) return r.get();
        return nullptr;
    }
    // The request carries its parameters as JSON text in field "i", so it is parsed first and
    // compared as a value, not as a string.
    static Value listParams(const qbtest::GameRequest& r) { return Value::parse(r.field("i"))["ml"]; }
    // Waits until the popup answers taps.
    bool ready(PopupBaseControllerV2* p) {
        return pump([&] { return p && p->getPopStatus() == PopupState::NORMAL; });
    }
    NotificationLayer* screen = nullptr;
    MessageBoxController* box = nullptr;
};

TEST_F(MessageBoxTest, PagesAreAskedFromTheStartThenAfterTheLastShownMessageUntilAnEmptyPage) {
    openWith({mail(93, "General", 1, "", 1700000300), mail(92, "General", 1, "", 1700000200),
              mail(91, "General", 1, "", 1700000100)});
    auto lists = requestsOn("i:ml");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(listParams(lists[0]), Value::parse(R"({"last_user_message_id":0,"last_message_ts":0,"limit":10})"));
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{93, 92, 91}));

    // Three rows do not fill the view: every drag end asks; a page of 3 does not end paging.
    server->reply("i:ml", page({mail(90, "General", 1, "", 1700000050), mail(89, "General"), mail(88, "General")}));
    // With the list at its top, 600 of view plus the 100 margin make 700, more than the 390 that
    // three rows of 130 take, so the drag end asks.
    box->scrollView->onDragFinished.invoke();
    ASSERT_TRUE(waitFor("i:ml", 2));
    ASSERT_TRUE(pump([&] { return !box->bGettingMessages; }));
    EXPECT_EQ(listParams(requestsOn("i:ml")[1]),
              Value::parse(R"({"last_user_message_id":91,"last_message_ts":1700000100,"limit":10})"));
    EXPECT_FALSE(box->bNoMoreMessages);
    EXPECT_EQ(shownIds(), (std::vector<int32_t>{93, 92, 91, 90, 89, 88}));

    // Six rows of 130 fill the 600 high view; pulled up to the end the next page is asked.
    box->scrollView->panel()->setClipOffset({0, -200});
    server->reply("i:ml", page({}));
    box->scrollView->onDragFinished.invoke();
    ASSERT_TRUE(waitFor("i:ml", 3));
    ASSERT_TRUE(pump([&] { return box->bNoMoreMessages; }));
    box->scrollView->onDragFinished.invoke();
    // Half a second of game time, so that a request sent by mistake would be counted below.
    step(10, 0.05f);
    EXPECT_EQ(requests("i:ml"), 3) << "an empty page ends the paging";
    EXPECT_EQ(shownIds().size(), 6u);
}

TEST_F(MessageBoxTest, TheDragEndRuleAsksWhenLessThanAHundredUnitsOfRowsAreLeft) {
    // At offset -301 the sum is 600 + 301 + 100 = 1001, just over the 1000 of the rows, so it
    // asks. At -299 it is 999 and does not. The running, ended and empty cases keep -301, so that
    // only their own condition can refuse.
    struct Case {
        const char* name;
        bool getting, noMore;
        float clipY;
        size_t shown;
        bool asks;
    };
    // View 600, ten rows of 100: the rows end 1000 below the top.
    const Case cases[] = {
        {"99 units left", false, false, -301, 10, true},   {"101 units left", false, false, -299, 10, false},
        {"pulled past the top", false, false, 1, 10, false}, {"a request running", true, false, -301, 10, false},
        {"the end reached", false, true, -301, 10, false},   {"nothing received", false, false, -301, 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MessageBoxRules::shouldAskNextPage(c.getting, c.noMore, c.clipY, c.shown, 600, 10, 100), c.asks) << c.name;
}

TEST_F(MessageBoxTest, APageShowsOneStarInvitationAndNoneBeforeTheGroupExtractionTutorial) {
    // The page mixes the spelling of the type: message 2, in lower case, must not get a row of its
    // own either. Message 5 is the first invitation and stays, while 3 is dropped from between the
    // others.
    const std::vector<Value> first = {mail(5, "Constellation"), mail(4, "General"), mail(3, "Constellation"),
                                      mail(2, "constellation")};
    openWith(first);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{5, 4}));
    EXPECT_EQ(row(5)->icon->spriteName(), UI_MessageNode::kStarSprite);

    // OnHideDone is called by hand, so the screen counts as hidden without waiting for it. The
    // tutorial state changes while it is hidden, and the reload on Show then filters the same
    // server page anew: 5 goes as well and only 4 is left.
    screen->Hide();
    screen->OnHideDone();
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_GROUP);
    screen->Show();
    ASSERT_TRUE(pump([&] { return requests("i:ml") == 2 && !box->bGettingMessages && !Loading::IsActive(); }));
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{4}));
}

TEST_F(MessageBoxTest, PagesOfHiddenInvitationsMoveTheCursorOnAndTheGiftsAfterThemShow) {
    storeTutorial(Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_STAR_EXTRACTION_GROUP);
    auto star = [](int id, int64_t ts) { return mail(id, "Constellation", 1, "", ts); };
    auto coins = [](int id, int64_t ts) { return mail(id, "Gift", 2, R"({"reward":{"coin":10}})", ts); };
    // The first page holds only invitations, the second ends with one, the third is only one.
    server->replySequence("i:ml", {page({star(200, 1700000900), star(199, 1700000800)}),
                                   page({coins(150, 1700000500), star(149, 1700000400)}),
                                   page({star(120, 1700000300)}), page({})});
    screen = open<NotificationLayer, NotificationLayer::NotificationLayerInfo>(NotificationLayer::buildTemplate());
    ASSERT_TRUE(screen);
    box = screen->messageBoxController.get();
    // Two requests without any drag: the first page leaves no row after filtering, so the next is
    // asked at once. The second shows gift 150, which stops the chain.
    ASSERT_TRUE(pump([&] { return requests("i:ml") >= 2 && !box->bGettingMessages && !Loading::IsActive(); })) << logs.dump();
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{150}));

    // One drag brings two requests: the third page is hidden whole and leads straight to the
    // fourth, whose emptiness ends the paging.
    box->scrollView->onDragFinished.invoke();
    ASSERT_TRUE(pump([&] { return box->bNoMoreMessages && !box->bGettingMessages; })) << logs.dump();
    const auto lists = requestsOn("i:ml");
    ASSERT_EQ(lists.size(), 4u);
    // The ids 199, 149 and 120 all belong to hidden invitations. A cursor taken from the rows
    // shown would have stayed at 0 for the second request and at 150 for the third.
    const char* asked[] = {R"({"last_user_message_id":0,"last_message_ts":0,"limit":10})",
                           R"({"last_user_message_id":199,"last_message_ts":1700000800,"limit":10})",
                           R"({"last_user_message_id":149,"last_message_ts":1700000400,"limit":10})",
                           R"({"last_user_message_id":120,"last_message_ts":1700000300,"limit":10})"};
    for (size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(listParams(lists[i]), Value::parse(asked[i])) << "page " << i + 1;
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{150}));
}

TEST_F(MessageBoxTest, TheCursorFollowsTheLastMessageReceivedAndAnEmptyShowingAsksAtOnce) {
    // Builds a message from a raw server block, so the rules are tested on parsed data and not on
    // fields set by hand.
    auto m = [](const Value& v) {
        auto d = std::make_shared<MessageData>();
        d->messageDict = std::make_shared<Value>(v);
        d->init(true);
        return d;
    };
    const MessageBoxRules::PageCursor start;
    const MessageBoxRules::PageCursor afterFirst =
        MessageBoxRules::nextCursor(start, {m(mail(10, "General", 1, "", 1700000010)), m(mail(9, "Constellation", 1, "", 1700000009))});
    // Message 9 is an invitation, yet the cursor ends on it and the count is 2, because nextCursor
    // is given the page as received, before any filter.
    EXPECT_EQ(afterFirst, (MessageBoxRules::PageCursor{9, 1700000009, 2}));
    EXPECT_EQ(MessageBoxRules::nextCursor(afterFirst, {}), afterFirst) << "an empty page keeps the cursor";
    struct Case {
        const char* name;
        MessageBoxRules::PageCursor after;
        size_t shown;
        bool atOnce;
    };
    // The third number is the running count of received messages, 2 before each case. The last
    // case raises it to 3 but ends on the same id and time; asking again from there would fetch
    // the same page without end.
    const Case cases[] = {
        {"a page all hidden", {8, 1700000008, 4}, 0, true},
        {"a page with a row shown", {8, 1700000008, 4}, 1, false},
        {"an empty page", afterFirst, 0, false},
        {"a page ending where the cursor stood", {9, 1700000009, 3}, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxRules::asksNextPageAtOnce(afterFirst, c.after, c.shown), c.atOnce) << c.name;
}

TEST_F(MessageBoxTest, AClaimThatWouldPassTheEnergyCapShowsTheCapAndSendsNothing) {
    struct Case {
        int energy;
        bool sent;
    };
    // The cap is 100: 95 + 10 = 105 is refused, while 90 + 10 = 100 just reaches it and is sent.
    for (const Case& c : {Case{95, false}, Case{90, true}}) {
        SCOPED_TRACE(c.energy);
        user->energy = c.energy;
        InfoController::GetInstance()->setInstanceInfo(user);
        // Both rounds share one fixture. Clearing the server keeps the first round out of the
        // second one's requests, and the catch-all reply is then set again.
        server->clear();
        server->reply("*", qbtest::GameServer::ok(qbtest::GameServer::success()));
        openWith({gift(21, R"({"energy":10})")});
        UI_MessageNode* r = row(21);
        ASSERT_TRUE(r);
        ASSERT_TRUE(r->receiveButton->gameObject()->activeSelf());
        r->onClickReceive();
        // Lets pending work run, so that the count of 0 claims below means refused and not merely
        // late.
        settle();
        if (c.sent) {
            ASSERT_TRUE(waitFor("m/g", 1));
            EXPECT_EQ(requestsOn("m/g")[0].field("u"), "[21]");
            // This round follows the one that showed the popup, so the empty reference also shows
            // that nothing was carried over from it.
            EXPECT_FALSE(box->_maxEnergyPopupController);
        } else {
            EXPECT_EQ(requests("m/g"), 0);
            ASSERT_TRUE(box->_maxEnergyPopupController);
            EXPECT_EQ(box->_maxEnergyPopupController->description(), "Energy cannot exceed 100");
            EXPECT_TRUE(box->_maxEnergyPopupController->isShown());
        }
        screen->Hide();
        screen->OnHideDone();
    }
}

TEST_F(MessageBoxTest, ASingleClaimFliesTheRewardLocksInputAndRemovesTheRowAfterTheBoxDelay) {
    // Another gift stays shown, so the removal does not reload the list.
    openWith({gift(31, R"({"coin":10,"credit":2})"), gift(32), mail(30, "General")});
    ASSERT_EQ(row(31)->icon->spriteName(), UI_MessageNode::kGiftSprite) << "several kinds show the gift box";
    // The reward list is an object keyed by the message id as text, not an array.
    Value list = Value::object();
    list["31"] = Value{{"reward", {{"coin", 10}, {"credit", 2}}}};
    server->reply("m/g", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward_list", list}})));
    row(31)->onClickReceive();
    // A cleared enableBackKey is the sign that input is locked and the claim flight has begun. The
    // five seconds are a limit for the wait, not the length of the flight.
    ASSERT_TRUE(pump([&] { return !LobbySceneController::enableBackKey; }, std::chrono::seconds(5)));
    // The row stays while the reward flies, in game time.
    step(20, 0.05f);
    EXPECT_NE(row(31), nullptr);
    // Brings the total to 1.5 seconds, past the 1.35 of the box. The input lock has to end with
    // the removal.
    step(10, 0.05f);
    EXPECT_EQ(row(31), nullptr);
    EXPECT_TRUE(LobbySceneController::enableBackKey);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{32, 30}));
}

TEST_F(MessageBoxTest, ReceiveAllRefreshesTheTopBarRemovesThePaidRowsAtOnceAndReloads) {
    openWith({gift(45), gift(44), gift(43), gift(42), gift(41), mail(40, "General")});
    Value list = Value::object();
    // The reply names 45, 43 and 41 but leaves out 44 and 42, so these two are still unclaimed and
    // have to come back with the reload.
    for (const char* id : {"45", "43"}) list[id] = Value{{"reward", {{"coin", 10}}}};
    list["41"] = "expired";  // still counted as claimed: its row goes, nothing is paid for it
    Value reply{{"reward_list", list}, {"i", {{"us", userBlock(100, 5000)}}}};
    server->reply("m/g", qbtest::GameServer::ok(qbtest::GameServer::success(reply)));
    // Set before the claim is sent, since the reload follows the claim's success without a further
    // step from the test.
    server->reply("i:ml", page({gift(44, R"({"coin":10})", 2), gift(42, R"({"coin":10})", 2), mail(40, "General")}));
    box->onClaimRewardFromAllMessages();
    ASSERT_TRUE(waitFor("m/g", 1));
    // All gift ids go out in one request, in row order. Message 40 is not a gift and is left out.
    EXPECT_EQ(requestsOn("m/g")[0].field("u"), "[45,44,43,42,41]");
    ASSERT_TRUE(pump([&] { return requests("i:ml") == 2 && !box->bGettingMessages && !Loading::IsActive(); }));
    // The balance comes from the user block in the claim reply, 5000 shown with a separator, so no
    // separate request is needed to refresh the bar.
    EXPECT_EQ(lobby->topBarController->coinsLabel->text(), "5,000");
    EXPECT_TRUE(LobbySceneController::enableBackKey) << "no claim flight";
    EXPECT_EQ(listParams(requestsOn("i:ml")[1]), Value::parse(R"({"last_user_message_id":0,"last_message_ts":0,"limit":10})"));
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{44, 42, 40}));
    // The flag has to fall once the reply is handled; otherwise a later single claim would be
    // treated as a bulk one.
    EXPECT_FALSE(box->bClaimAllRewards);

    // Every gift paid: the list is asked once, not once for the removal and once more.
    Value all = Value::object();
    for (const char* id : {"44", "42"}) all[id] = Value{{"reward", {{"coin", 10}}}};
    server->reply("m/g", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward_list", all}})));
    server->reply("i:ml", page({mail(40, "General")}));
    box->onClaimRewardFromAllMessages();
    ASSERT_TRUE(waitFor("m/g", 2));
    // Waits for at least 3 requests, not exactly 3, so that a surplus one fails the check below
    // instead of making this wait time out. The second of steps after it gives such a request time
    // to appear.
    ASSERT_TRUE(pump([&] { return requests("i:ml") >= 3 && !box->bGettingMessages && !Loading::IsActive(); }));
    step(20, 0.05f);
    EXPECT_EQ(requests("i:ml"), 3);
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{40}));
}

TEST_F(MessageBoxTest, ReceiveAllWithoutAGiftSendsNothing) {
    openWith({mail(50, "General"), mail(49, "Constellation")});
    box->onClaimRewardFromAllMessages();
    step(10, 0.05f);
    EXPECT_EQ(requests("m/g"), 0);
    // With no request sent there is no reply that could reset the flag, so it must not be left
    // set.
    EXPECT_FALSE(box->bClaimAllRewards);
    EXPECT_TRUE(logs.contains("No Message contains reward"));
}

TEST_F(MessageBoxTest, DeleteAllKeepsUnclaimedGiftsAndRemovesTheOthersOnConfirmation) {
    // Only 62 is both unclaimed and rewarded. 61 holds coins but has status 1, already claimed,
    // and 60 goes although its type is Gift, because the choice rests on reward and status, not on
    // type.
    openWith({mail(63, "General"), gift(62), gift(61, R"({"coin":5})", 1), mail(60, "Gift", 2, "")});
    EXPECT_TRUE(box->collectAllButton->isEnabled());
    box->onRemoveAllMessages();
    ASSERT_TRUE(box->_warningPopupController);
    EXPECT_EQ(box->_warningPopupController->description(), "Delete all read messages?");
    // The popup is shown before it answers, so the tap has to wait for its normal state or it
    // could be lost.
    ASSERT_TRUE(ready(box->_warningPopupController.get()));
    box->_warningPopupController->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return rowIds().size() == 1; }));
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{62})) << "rows go before the reply";
    ASSERT_TRUE(waitFor("m/r", 1));
    auto del = requestsOn("m/r")[0];
    EXPECT_EQ(del.field("u"), "[63,61,60]");
    // Bulk deletion sends "1" here; the deletion of a single message in the next test sends "0".
    EXPECT_EQ(del.field("s"), "1");
    EXPECT_TRUE(box->deleteMessageIDs.empty());

    // Nothing left to delete: only a log line.
    logs.clear();
    box->onRemoveAllMessages();
    EXPECT_TRUE(logs.contains("No Message to delete"));
}

TEST_F(MessageBoxTest, DeletingTheLastShownGiftWhileMorePagesMayExistReloadsTheFirstPage) {
    openWith({gift(71), mail(70, "General")});
    // Opening a message asks the server for its details, and the popup is filled from this reply,
    // not from the row.
    server->reply("i:mi", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"mi", gift(71)}}}})));
    row(71)->onClickMessage();
    ASSERT_TRUE(pump([&] { return box->_messagePopupController && box->_messagePopupController->isShown(); }));
    EXPECT_EQ(Value::parse(requestsOn("i:mi")[0].field("i")), Value::parse(R"({"mi":{"user_message_id":71}})"));
    ASSERT_TRUE(ready(box->_messagePopupController.get()));
    // The left button of the message popup only leads to the question; nothing is sent before the
    // right button of the warning popup is tapped.
    box->_messagePopupController->onLeftBtnClick();
    ASSERT_TRUE(pump([&] { return box->_warningPopupController && box->_warningPopupController->getPopStatus() == PopupState::NORMAL; }));
    EXPECT_EQ(box->_warningPopupController->description(), "Delete this message?");
    // Has to be set before the confirmation: once 71 is gone no gift is shown and no empty page
    // has been seen, so the removal asks for the first page at once.
    server->reply("i:ml", page({mail(70, "General")}));
    box->_warningPopupController->onRightBtnClick();
    ASSERT_TRUE(waitFor("m/r", 1));
    EXPECT_EQ(requestsOn("m/r")[0].field("s"), "0");
    ASSERT_TRUE(pump([&] { return requests("i:ml") == 2 && !box->bGettingMessages && !Loading::IsActive(); }));
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{70}));
}

TEST_F(MessageBoxTest, AnOpenedMessageWhoseBlockIsNoObjectShowsAnEmptyPopupWithoutButtons) {
    openWith({gift(73), mail(72, "General")});
    // The details block is a text where an object is expected. The popup must still open, with a
    // message whose id is 0 and no button that could claim or delete it.
    server->reply("i:mi", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"mi", "gone"}}}})));
    row(72)->onClickMessage();
    ASSERT_TRUE(pump([&] { return box->_messagePopupController && box->_messagePopupController->isShown(); }));
    MessagePopupController* p = box->_messagePopupController.get();
    ASSERT_TRUE(p->messageData);
    EXPECT_EQ(p->messageData->messageID, 0);
    EXPECT_FALSE(p->buttonStyle1->activeSelf());
    EXPECT_FALSE(p->buttonStyle2->activeSelf());
    EXPECT_FALSE(p->buttonStyle3->activeSelf());
}

TEST_F(MessageBoxTest, ARefusedDeletionShowsItsErrorAndBringsBackTheRowsTheServerKept) {
    // A gift stays shown, so only the refusal can bring the list back.
    openWith({mail(81, "General"), gift(80)});
    // The request itself succeeds and its body carries the refusal, so this goes through the
    // game's error path and not the network's.
    server->reply("m/r", qbtest::GameServer::ok(qbtest::GameServer::failure("E_DEL", "Could not delete")));
    server->reply("i:ml", page({mail(81, "General"), gift(80)}));
    // Opens the confirmation only; the request leaves after the right button.
    box->DeleteMessage(81);
    ASSERT_TRUE(ready(box->_warningPopupController.get()));
    box->_warningPopupController->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return rowIds() == std::vector<int32_t>{80}; })) << "the row goes before the reply";
    // Still only the request from opening: gift 80 is shown, so taking the row away does not
    // reload. The second request below is therefore due to the refusal.
    EXPECT_EQ(requests("i:ml"), 1);
    GeneralPopupController* error = nullptr;
    ASSERT_TRUE(pump([&] {
        // The error popup belongs to the delete action and not to the controller. The cast gives
        // null until a popup of this type exists, and the wait goes on meanwhile.
        error = dynamic_cast<GeneralPopupController*>(box->actionDeleteMessage->ErrorPopup());
        return error && error->isShown() && requests("i:ml") == 2 && !box->bGettingMessages && !Loading::IsActive();
    }));
    EXPECT_EQ(error->description(), "Could not delete");
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{81, 80})) << "the kept message is back";
}

TEST_F(MessageBoxTest, APageWithOneBadEntryShowsTheOthers) {
    // Entry 90 has an id and a type but none of the other members. The failure must stay with that
    // entry: it is logged, and its neighbours on both sides keep their rows.
    openWith({mail(91, "General"), Value{{"user_message_id", 90}, {"type", "Letter"}}, mail(89, "Gift")});
    EXPECT_EQ(rowIds(), (std::vector<int32_t>{91, 89}));
    EXPECT_TRUE(logs.contains("no member"));
}

TEST_F(MessageBoxTest, ARowShowsItsTitleAgeAndATwoLinePreview) {
    // 200 wide letters without a space, too long for two lines, so the preview has to cut in the
    // middle of a word.
    const std::string longText(200, 'w');
    openWith({mail(11, "General", 1, "", 1700000000, "[[mail_gift_title]]", "Short text"),
              mail(10, "General", 1, "", 1700000000, "Plain title", longText)});
    EXPECT_EQ(row(11)->titleLabel->text(), "A gift for you");
    EXPECT_EQ(row(10)->titleLabel->text(), "Plain title") << "a title that is not a key shows unchanged";
    EXPECT_EQ(row(11)->msgLabel->text(), "Short text");
    const std::string preview = row(10)->msgLabel->text();
    // Stops the test on a shorter text, for which size() - 3 below would wrap around.
    ASSERT_GE(preview.size(), 3u);
    EXPECT_EQ(preview.substr(preview.size() - 3), "...");
    // Wraps the finished preview with the row's own font size and width, since only the real
    // measure can tell whether the dots still fit.
    auto lines = gui::UILabel::wrapText(preview, UI_MessageNode::kPreviewFontSize, UI_MessageNode::kPreviewWidth);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(row(11)->readIcon->activeSelf());
    row(11)->onClickMessage();
    // Checked straight after the tap, with no wait: the icon goes without the server's answer.
    EXPECT_FALSE(row(11)->readIcon->activeSelf());
}

TEST_F(MessageBoxTest, ThePreviewRuleKeepsWholeTextsAndCutsTheSecondLine) {
    // One line holds 10 characters of this measure.
    auto fit = [](const std::string& t) { return std::max(0, static_cast<int>(MessageBoxRules::codePointCount(t)) - 10); };
    EXPECT_EQ(MessageBoxRules::twoLinePreview("0123456789", fit), "0123456789");
    EXPECT_EQ(MessageBoxRules::twoLinePreview("0123456789abcdefghij", fit), "0123456789abcdefghij");
    // 23 characters are 13 over, so line one takes 10 and 13 remain, 3 over. Keeping 13 - 3 - 2 =
    // 8 plus the dots gives 11, one too many, so the loop drops one more and "abcdefg..." fills
    // the line exactly.
    EXPECT_EQ(MessageBoxRules::twoLinePreview("0123456789abcdefghijXYZ", fit), "0123456789abcdefg...");
    // 17 characters but 29 bytes: counting bytes would shorten a text that fits, or cut an umlaut
    // in half.
    EXPECT_EQ(MessageBoxRules::twoLinePreview("äöüäöüäöüäöüABCDE", fit), "äöüäöüäöüäöüABCDE");
}

TEST_F(MessageBoxTest, TheDeleteAllAndEnergyRulesReadTheMessages) {
    auto m = [](const Value& v) {
        auto d = std::make_shared<MessageData>();
        d->messageDict = std::make_shared<Value>(v);
        d->init(true);
        return d;
    };
    MessageBoxRules::MessageList shown = {m(mail(1, "General")), m(gift(2)), m(gift(3, R"({"coin":1})", 1)),
                                          m(gift(4, R"({"energy":12})"))};
    EXPECT_EQ(MessageBoxRules::deleteAllCandidates(shown), (std::vector<int32_t>{1, 3}));
    // Gift 3 is listed here and among the deletion candidates as well, because giftIds goes by
    // type alone and does not look at the status.
    EXPECT_EQ(MessageBoxRules::giftIds(shown), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(MessageBoxRules::rewardEnergy(shown[3].get()), 12);
    EXPECT_EQ(MessageBoxRules::rewardEnergy(shown[0].get()), 0);
    EXPECT_TRUE(MessageBoxRules::exceedsEnergyCap(95, 10, 100));
    EXPECT_FALSE(MessageBoxRules::exceedsEnergyCap(90, 10, 100));
    // Energy may already stand above the cap. A reward without energy cannot make that worse, so
    // it stays claimable.
    EXPECT_FALSE(MessageBoxRules::exceedsEnergyCap(120, 0, 100)) << "no energy, no check";
    // Gifts among the shown messages prevent the reload. The next calls pass message 1 alone, so
    // that the flags decide.
    EXPECT_FALSE(MessageBoxRules::shouldReloadAfterRemoval(false, false, shown));
    EXPECT_TRUE(MessageBoxRules::shouldReloadAfterRemoval(false, false, {shown[0]}));
    EXPECT_FALSE(MessageBoxRules::shouldReloadAfterRemoval(false, true, {shown[0]}));
    EXPECT_FALSE(MessageBoxRules::shouldReloadAfterRemoval(true, false, {shown[0]}));
}

}  // namespace
