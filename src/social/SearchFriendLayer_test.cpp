// The search by account id, the invite-one screen, and the add-friend screen after a
// mission, against the loopback game server: what is sent and what is shown for each
// answer, the friend-limit and premium-currency detours and the store payment.
#include <gtest/gtest.h>

#include "foundation/PoolHelper.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "social/AddFriendLayer.h"
#include "social/FriendFixture_test.h"
#include "social/InviteSingleFriendLayer.h"
#include "social/SearchFriendLayer.h"
#include "social/SearchFriendRules.h"
#include "social/UI_FriendListNode.h"
#include "ui/GeneralPopupController.h"

namespace {

using friendtest::friendEntry;
using qbtest::GameServer;

// Wraps the list as the body of a successful answer. An empty list is a success too; a refused
// search is built with failure instead.
qbtest::CannedReply searchReply(const Value& list) {
    return GameServer::ok(GameServer::success(Value{{"search_list", list}}));
}

class SearchFriendLayerTest : public friendtest::FriendTest {
protected:
    SearchFriendLayer* openSearch() {
        LayerController::GetInstance()->addLayer(searchTemplate,
                                                 std::make_shared<SearchFriendLayer::SearchFriendLayerInfo>(lobby), false);
        auto* s = LayerController::GetInstance()->GetLayer<SearchFriendLayer>();
        settle();
        return s;
    }
    // Types through the input and clicks, without waiting. The caller decides whether to wait for
    // a request, a log line or a layer.
    void search(SearchFriendLayer* s, const std::string& text) {
        s->searchInput->setValue(text);
        s->OnSearchClick();
    }
    // Gives a readable placeholder when no alert was created, so a failed comparison says so
    // instead of reading through an empty reference.
    std::string alertText(SearchFriendLayer* s) const {
        return s->_alertPopupController ? s->_alertPopupController->textDesc->text() : std::string("<no alert>");
    }
    std::shared_ptr<engine::PoolTemplate> searchTemplate = SearchFriendLayer::buildTemplate();
};

// The empty text and the player's own id, 777, lead to the same message. The request count is
// checked after both rounds, so neither may have reached the server.
TEST_F(SearchFriendLayerTest, AnEmptyTextOrTheOwnIdShowsTheFillInMessageAndSendsNothing) {
    auto* s = openSearch();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->userAccountIdLabel->text(), "777");
    for (const char* text : {"", "777"}) {
        SCOPED_TRACE(text);
        search(s, text);
        settle();
        EXPECT_EQ(alertText(s), "Please fill in a friend's id");
        // Closes the alert, so the second round has to bring up its own.
        s->_alertPopupController->onCenterBtnClick();
        settle();
    }
    EXPECT_EQ(requests("f/s"), 0);
}

TEST_F(SearchFriendLayerTest, AFoundPlayerIsRoutedByStatusAndTheInputIsEmptied) {
    struct Case {
        const char* name;
        int status;
        bool inviteOne;
    };
    // Statuses 0 and 3 can be invited and open the invite-one screen. Statuses 1 and 2 leave the
    // search screen in place, with no alert either.
    const Case cases[] = {{"stranger", 0, true}, {"asked us", 3, true}, {"friend", 1, false}, {"invited", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->reply("f/s", searchReply(Value::array({friendEntry(4242, "Oska", c.status, 1000, 31, 2, 44)})));
        auto* s = openSearch();
        ASSERT_TRUE(s);
        // Requests add up over the four rounds, so each round waits for one more than it found at
        // its start.
        const int before = requests("f/s");
        search(s, "4242");
        ASSERT_TRUE(waitFor("f/s", before + 1));
        settle();
        EXPECT_EQ(requestsOn("f/s").back().field("u"), "4242");
        // The field is emptied and the id forgotten for all four statuses, not just for those that
        // open the next screen.
        EXPECT_EQ(s->searchInput->value(), "");
        EXPECT_EQ(s->tempSearchAccountId, "");
        EXPECT_FALSE(Loading::IsActive());
        auto* invite = LayerController::GetInstance()->GetLayer<InviteSingleFriendLayer>();
        EXPECT_EQ(invite != nullptr, c.inviteOne);
        if (invite) {
            EXPECT_EQ(invite->userNameLabel->text(), "Oska");
            EXPECT_EQ(invite->userLvLabel->text(), "Lv31");
            EXPECT_EQ(invite->leaderLvLabel->text(), "44");
            EXPECT_EQ(invite->friendCountLabel->text(), "0/30");
            EXPECT_EQ(invite->descLabel->text(), "Invite Oska?");
        } else {
            EXPECT_EQ(LayerController::GetInstance()->currentLayer.get(), s) << "the search screen stays";
            EXPECT_EQ(s->_alertPopupController, nullptr);
        }
        // Clears the layer controller and returns the layers to the pool before the next round.
        // Without this, the invite-one screen of the second round would still be found in the
        // third, where none is expected.
        LayerController::GetInstance()->init();
        LayerController::GetInstance()->currentLayer.reset();
        if (invite) PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, invite->gameObject());
        PoolHelper::QuickDespawn(PoolHelper::PoolType::Layer, s->gameObject());
        settle();
    }
}

TEST_F(SearchFriendLayerTest, AnIdMatchingNobodyShowsNotFound) {
    // A success with an empty list, so the message comes from the screen's own alert and not from
    // an error popup of the request.
    server->reply("f/s", searchReply(Value::array()));
    auto* s = openSearch();
    search(s, "999");
    ASSERT_TRUE(waitFor("f/s", 1));
    settle();
    EXPECT_EQ(alertText(s), "No player has this id");
}

// A failed search forgets its id: the same id can be searched again at once.
TEST_F(SearchFriendLayerTest, AFailedSearchCanBeRepeatedAtOnce) {
    // The transport succeeds and the body reports the failure, so the test goes through the game's
    // error handling, not through a lost connection.
    server->reply("f/s", GameServer::ok(GameServer::failure("S1", "busy")));
    auto* s = openSearch();
    search(s, "4242");
    // The log line is written at the start of onSearchFail. The settle that follows gives the
    // error popup time to appear.
    ASSERT_TRUE(pump([&] { return logs.contains("the search for 4242 failed"); }));
    settle();
    EXPECT_EQ(s->tempSearchAccountId, "");
    EXPECT_FALSE(Loading::IsActive());
    // This popup belongs to the failed action, not to the screen, so it is fetched from the popup
    // manager and not from _alertPopupController.
    auto* error = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->textDesc->text(), "busy");
    error->onCenterBtnClick();
    settle();
    // Counted here instead of assumed to be 1, because the request base may have repeated the
    // failed request by itself.
    const int sent = requests("f/s");
    search(s, "4242");
    // The reply is still the failure; what matters is that a further request goes out at all.
    EXPECT_TRUE(waitFor("f/s", sent + 1)) << "sent again, not refused as a search in flight";
}

TEST_F(SearchFriendLayerTest, ASearchListEntryThatIsNoObjectIsLoggedAndLosesNothing) {
    // The list holds a bare string where an object is expected. Applying the answer fails, and the
    // search must end like any other failure, with its id forgotten and no invite-one screen.
    server->reply("f/s", searchReply(Value::array({"4242"})));
    auto* s = openSearch();
    search(s, "4242");
    ASSERT_TRUE(pump([&] { return logs.contains("the search for 4242 failed"); }));
    settle();
    EXPECT_TRUE(logs.contains("could not be applied"));
    EXPECT_EQ(s->tempSearchAccountId, "");
    EXPECT_EQ(LayerController::GetInstance()->GetLayer<InviteSingleFriendLayer>(), nullptr);
}

TEST_F(SearchFriendLayerTest, TheInviteOneScreenSendsTheInvitationAndGoesBack) {
    // This entry leaves out the last value given in the status test, where it appeared as the
    // leader's level 44. The leader label and the icon therefore have to stay empty.
    server->reply("f/s", searchReply(Value::array({friendEntry(4242, "Oska", 0, 1000, 31, 0)})));
    auto* s = openSearch();
    search(s, "4242");
    InviteSingleFriendLayer* invite = nullptr;
    // Looks the layer up anew on each poll, since it does not exist until the answer arrives, and
    // waits for STATIC so that OK is not pressed during the opening transition.
    ASSERT_TRUE(pump([&] {
        invite = LayerController::GetInstance()->GetLayer<InviteSingleFriendLayer>();
        return invite && invite->getLayerState() == Layer::LayerState::STATIC;
    }));
    EXPECT_EQ(invite->leaderLvLabel->text(), "") << "a player without a leader";
    EXPECT_EQ(invite->userIcon->mainTexture(), nullptr);
    invite->OnOkBtnClick();
    ASSERT_TRUE(waitFor("f/v", 1));
    EXPECT_EQ(requestField("f/v", "u"), "4242");
    // Both conditions are needed: the search screen is the current layer again, and its own
    // transition is over.
    ASSERT_TRUE(pump([&] {
        return LayerController::GetInstance()->currentLayer.get() == s && s->getLayerState() == Layer::LayerState::STATIC;
    }));
    // Shows that the way back runs through the top bar's back button handler instead of a direct
    // layer change.
    EXPECT_TRUE(logs.contains("onTopBarBackBtnClick"));
}

// --- the add-friend screen --------------------------------------------------------------------

class AddFriendLayerTest : public friendtest::FriendTest {
protected:
    // Stores a list of the wanted length before the layer is added, because the layer takes its
    // friend count from there. The player to add is the same each time: Rin, id 5555, a stranger.
    AddFriendLayer* openAdd(int friendsNow) {
        auto stored = std::make_shared<UserFriendList>();
        for (const auto& e : friends(friendsNow)) stored->push_back(friendtest::friendModel(e));
        InfoController::GetInstance()->setInstanceInfo(stored);
        auto info = std::make_shared<AddFriendLayer::AddFriendLayerInfo>(
            lobby, friendtest::friendModel(friendEntry(5555, "Rin", 0)), nullptr, nullptr);
        LayerController::GetInstance()->addLayer(addTemplate, info, false);
        auto* add = LayerController::GetInstance()->GetLayer<AddFriendLayer>();
        settle();
        return add;
    }
    bool sent(const std::string& route) {
        return pump([&] { return requests(route) >= 1; });
    }
    // Searches all recorded scene loads, not just the latest, so a later load does not hide the
    // one asked for.
    static bool loaded(const std::string& scene) {
        for (const auto& l : Loading::sceneLoads())
            if (l.sceneName == scene) return true;
        return false;
    }
    std::shared_ptr<engine::PoolTemplate> addTemplate = AddFriendLayer::buildTemplate();
};

// The limit is 30. At 30 friends the confirm button asks to buy room and sends no invitation; at
// 29 it invites at once and then loads the next scene.
TEST_F(AddFriendLayerTest, AFullListAsksToBuyTheLimitAndAListWithRoomInvitesAtOnce) {
    auto* full = openAdd(30);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->currentFriendValueLabel->text(), "30 / 30");
    EXPECT_EQ(full->descriptionLabel->text(), "Add Rin as a friend?");
    ASSERT_TRUE(full->friendNode);
    EXPECT_EQ(full->friendNode->userNameLabel->text(), "Rin(5555)");
    full->onConfirmBtnClick();
    settle();
    ASSERT_TRUE(full->_buyFriendLimitPopupController);
    EXPECT_EQ(full->_buyFriendLimitPopupController->textDesc->text(), "Your list is full: 5 more for 10?");
    EXPECT_EQ(requests("f/v"), 0);

    // Drops the full screen from the controller, so the second opening starts without a current
    // layer and GetLayer finds the new one.
    LayerController::GetInstance()->init();
    LayerController::GetInstance()->currentLayer.reset();
    auto* room = openAdd(29);
    ASSERT_TRUE(room);
    room->onConfirmBtnClick();
    ASSERT_TRUE(sent("f/v"));
    EXPECT_EQ(requestField("f/v", "u"), "5555");
    ASSERT_TRUE(pump([] { return loaded("DownloadScene"); }));
}

TEST_F(AddFriendLayerTest, ShortPremiumLeadsToGoBuyWhoseLeftButtonLeavesWithoutInviting) {
    // Five is below the price of 10, so agreeing to buy the limit leads to the offer to buy
    // premium currency instead.
    user->credit = 5;
    auto* add = openAdd(30);
    add->onConfirmBtnClick();
    settle();
    add->_buyFriendLimitPopupController->onRightBtnClick();
    settle();
    ASSERT_TRUE(add->_gobuyQuorvelPopupController);
    EXPECT_EQ(add->_gobuyQuorvelPopupController->textDesc->text(), "You need 10 crystals");
    add->_gobuyQuorvelPopupController->onLeftBtnClick();
    settle();
    EXPECT_TRUE(loaded("DownloadScene"));
    EXPECT_TRUE(logs.contains("OnBuyFriendLimitPopup Not Enough Credit."));
    // A further second of settling, so that an invitation or purchase sent late would still be
    // counted.
    settle(1.0f);
    EXPECT_EQ(requests("f/v"), 0);
    EXPECT_EQ(requests("b/b"), 0);
}

// Walks the whole detour: full list, too little credit, store, payment. The reported payment then
// buys the limit without another click, and that purchase in turn sends the invitation.
TEST_F(AddFriendLayerTest, AStorePaymentSendsTheAnalyticsEventBuysTheLimitAndInvites) {
    user->credit = 5;
    // The event list is static and outlives a single test, so it is emptied before its last entry
    // is examined.
    GoogleAnalyticsGManager::clearSentEvents();
    auto* add = openAdd(30);
    add->onConfirmBtnClick();
    settle();
    add->_buyFriendLimitPopupController->onRightBtnClick();
    settle();
    add->_gobuyQuorvelPopupController->onRightBtnClick();
    settle();
    auto* store = add->_buyCreditAndroidPopupController.get();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->popupName, PopupName::POPUP_BUY_QUORVEL_ANDROID);
    // A failed payment and a closed store ask to go and buy again.
    store->reportPaymentFail();
    settle();
    // The failed payment reported just before must not buy the limit; the success on the next line
    // is what does.
    EXPECT_EQ(requests("b/b"), 0);
    store->reportPaymentSuccess();
    ASSERT_TRUE(sent("b/b"));
    EXPECT_EQ(requestField("b/b", "p"), "1");
    auto events = GoogleAnalyticsGManager::sentEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().action, "IAP Success");
    EXPECT_EQ(events.back().label, "Add Friend Layer");
    ASSERT_TRUE(sent("f/v")) << "the bought limit is followed by the invitation";
    ASSERT_TRUE(pump([] { return loaded("DownloadScene"); }));
}

// The fixture's default credit covers the price, so the limit is bought directly and the offer to
// buy premium currency is never created.
TEST_F(AddFriendLayerTest, EnoughPremiumBuysTheLimitThenInvites) {
    auto* add = openAdd(30);
    add->onConfirmBtnClick();
    settle();
    add->_buyFriendLimitPopupController->onRightBtnClick();
    ASSERT_TRUE(sent("b/b"));
    ASSERT_TRUE(sent("f/v"));
    EXPECT_EQ(add->_gobuyQuorvelPopupController, nullptr);
}

TEST_F(AddFriendLayerTest, TheFlowTable) {
    using Step = AddFriendFlow::Step;
    using Popup = AddFriendFlow::Popup;
    // The two sides of the limit: 29 of 30 still has room for one, while 30 of 30 does not.
    EXPECT_EQ(AddFriendFlow::onConfirm(29, 30), Step::Invite);
    EXPECT_EQ(AddFriendFlow::onConfirm(30, 30), Step::AskBuyLimit);
    struct Case {
        Popup popup;
        PopupButton button;
        int credit;
        Step step;
    };
    // The price passed below is 10, so a credit of 10 just suffices and 9 does not. The back
    // button counts as the left one on the limit popup, but on the store it returns to the offer
    // to go and buy.
    const Case cases[] = {
        {Popup::BuyLimit, PopupButton::LEFT, 50, Step::Leave},
        {Popup::BuyLimit, PopupButton::BACK, 50, Step::Leave},
        {Popup::BuyLimit, PopupButton::RIGHT, 10, Step::BuyLimit},
        {Popup::BuyLimit, PopupButton::RIGHT, 9, Step::AskGoBuyPremium},
        {Popup::GoBuyPremium, PopupButton::LEFT, 0, Step::Leave},
        {Popup::GoBuyPremium, PopupButton::RIGHT, 0, Step::OpenStore},
        {Popup::Store, PopupButton::CENTER, 0, Step::AskGoBuyPremium},
        {Popup::Store, PopupButton::BACK, 0, Step::AskGoBuyPremium},
        {Popup::Store, PopupButton::RIGHT, 0, Step::Nothing},
        {Popup::Other, PopupButton::RIGHT, 0, Step::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddFriendFlow::onPopupAnswer(c.popup, c.button, c.credit, 10), c.step)
            << static_cast<int>(c.popup) << "/" << static_cast<int>(c.button) << "/" << c.credit;
    // The store's right button gives Nothing in the table because the outcome of the payment
    // decides: success buys the limit with no credit passed in, and failure asks again.
    EXPECT_EQ(AddFriendFlow::onPaymentSuccess(), Step::BuyLimit);
    EXPECT_EQ(AddFriendFlow::onPaymentFail(), Step::AskGoBuyPremium);
}

}  // namespace
