// The one purchase coordinator: held purchases verified once, before the cells; one open
// purchase across every host; a purchase event answered to the host that started it; a
// failed set-up or details retrieval that marks nothing connected; refused or malformed
// replies that leave nothing covered and nothing lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "StoreWorld_test.h"
#include "shop/store/BuyQuorvelAndroidController.h"

namespace {

using namespace storetest;

// Each test starts from the defaults of StoreTest::SetUp: a one-entry list selling credit_60, a
// payload reply for that SKU and a store that knows its price. A test changes a reply or scripts
// the store before it opens a host, because opening sends the list request and connects.
class StorePurchaseCoordinatorTest : public StoreTest {
protected:
    // The popup, created and shown the way an opener does.
    BuyQuorvelAndroidPopupController* showPopup(const std::shared_ptr<StoreTestOpener>& opener) {
        // The template is registered before Create asks for the popup by name. The opener is
        // attached before ShowPopUp, so it is already there for whatever the popup reports once
        // active. The closing run() lets the popup's own list request and store events finish.
        BuyQuorvelAndroidPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<BuyQuorvelAndroidPopupController>("BuyQuorvelAndroidPopup");
        if (!popup) return nullptr;
        popup->popupName = PopupName::POPUP_BUY_QUORVEL_ANDROID;
        popup->paymentCallBack = opener;
        PopupGManager::ShowPopUp(popup, true);
        run();
        return popup;
    }
};

// Both purchases are held before any host exists, so the pass after the first details retrieval
// has to find them. The popup then becomes active while both SKUs are in verification, and its own
// pass must skip them.
TEST_F(StorePurchaseCoordinatorTest, TwoHeldPurchasesAreVerifiedOnceEachBeforeTheCells) {
    store->holdPurchase("credit_60", "pl-a");
    store->holdPurchase("credit_300", "pl-b");
    server->reply("i:pp", paymentList({paymentEntry(7, "credit_60", 0, 1), paymentEntry(8, "credit_300", 0, 2)}));
    // The 300 ms delay keeps both receipts unanswered while the cells appear, so isVerifying can
    // still be observed as true.
    CannedReply slow = verified(900);
    slow.delayMs = 300;
    server->reply("p/v", slow);
    // The lobby is clicked directly instead of through openScreen(), whose run() pumps for 400 ms
    // and would outlast the delayed answers.
    lobby->OnBuyCreditClick();
    auto* screen = dynamic_cast<BuyQuorvelAnLayer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pump([&] { return !cellsOf(screen).empty(); })) << logs.dump();
    EXPECT_TRUE(coordinator()->isVerifying("credit_60")) << "sent before the cells were built";
    EXPECT_TRUE(coordinator()->isVerifying("credit_300"));

    // A second host activated meanwhile sends no third verification.
    auto opener = std::make_shared<StoreTestOpener>();
    auto* popup = showPopup(opener);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(pump([&] { return storeCalls("consume").size() == 2; })) << logs.dump();
    // Counting straight after the second consume could miss a late duplicate; the extra frames
    // give a third verification or another list reload time to show up.
    run();
    EXPECT_EQ(requests("p/v"), 2);
    auto consumed = storeCalls("consume");
    std::sort(consumed.begin(), consumed.end());  // in the order the answers arrived
    EXPECT_EQ(consumed, (std::vector<std::string>{"consume credit_300", "consume credit_60"}));
    EXPECT_EQ(requests("i:pp"), 1 + 1 + 2) << "the screen's list, the popup's, and one reload per accepted purchase";
    EXPECT_TRUE(opener->heard.empty()) << "the answers went to the screen whose connect sent them";
}

TEST_F(StorePurchaseCoordinatorTest, WithTwoHostsShownOnePurchaseIsVerifiedOnceForTheHostThatStartedIt) {
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    auto opener = std::make_shared<StoreTestOpener>();
    auto* popup = showPopup(opener);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(cellsOf(popup).size(), 1u) << logs.dump();
    server->reply("p/v", verified(222));
    // Taken once both hosts have loaded their lists, so any later request comes from the purchase.
    // A screen that handled the popup's purchase would reload its list and raise this count.
    const int lists = requests("i:pp");
    tap(cellsOf(popup)[0]);
    ASSERT_TRUE(pump([&] { return opener->heard.size() == 1; })) << logs.dump();
    run();
    EXPECT_EQ(opener->heard, std::vector<std::string>{"success"});
    EXPECT_EQ(requests("p/v"), 1);
    EXPECT_EQ(requests("i:pp"), lists) << "the screen did not handle the popup's purchase";
    EXPECT_TRUE(popup->isShown()) << "the popup stays open";
}

TEST_F(StorePurchaseCoordinatorTest, OneTapAtATimeAndOnlyOnceConnected) {
    // With the set-up answer held back, openScreen() returns with the list loaded but no cell,
    // which shows that cells wait for the store and not only for the server.
    store->hold(true);  // the set-up answer waits
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(cellsOf(screen).empty());
    store->hold(false);
    store->releaseAll();
    run();
    ASSERT_EQ(cellsOf(screen).size(), 1u) << logs.dump();

    // A purchase the player leaves open in the store.
    store->scriptPurchase({services::BillingResponse::Ok, "", "", false, true});
    server->reply("p/v", verified(180));
    tap(cellsOf(screen)[0]);
    ASSERT_TRUE(pump([&] { return storeCalls("purchase").size() == 1; })) << logs.dump();
    // The first purchase is still unanswered in the store, so startPurchase has to refuse this tap
    // before a payload request goes out.
    tap(cellsOf(screen)[0]);
    run();
    EXPECT_EQ(requests("p/p"), 1) << "a tap while a purchase is open asks for no payload";
    // Delivers the outcome of the purchase left open. Its receipt is then verified and consumed,
    // and only that verification's answer ends the open purchase.
    store->releaseAll();
    ASSERT_TRUE(pump([&] { return storeCalls("consume").size() == 1; }));
    run();
    tap(cellsOf(screen)[0]);
    ASSERT_TRUE(pump([&] { return requests("p/p") == 2; })) << "the accepted verification freed the next tap";
    run();

    // A payload reply without its SKU starts no store purchase and ends the purchase.
    server->reply("p/p", GameServer::ok(GameServer::success(Value{{"payment_payload", "pl-9"}})));
    // Earlier taps have already left purchase calls in the record, so the check compares against
    // this count and not against zero.
    const size_t purchasesBefore = storeCalls("purchase").size();
    logs.clear();
    tap(cellsOf(screen)[0]);
    ASSERT_TRUE(pump([&] { return requests("p/p") == 3; }));
    run();
    EXPECT_EQ(storeCalls("purchase").size(), purchasesBefore);
    EXPECT_TRUE(logs.contains("lacks \"payment_payload\" or \"product_id\""));
    EXPECT_FALSE(coordinator()->purchaseOpen());
    EXPECT_FALSE(Loading::IsActive());
}

TEST_F(StorePurchaseCoordinatorTest, ATapBeforeTheClassIsConnectedDoesNothing) {
    store->scriptSetup({services::BillingResponse::BillingUnavailable, "no billing", false});
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // A cell built by hand with the product: the class is not connected, so it sells nothing.
    auto* grid = screen->shopGrid.get();
    // After a failed set-up the screen builds no cells, so one is spawned by hand to have
    // something to buy from.
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, screen->shopItemCellPref, grid->transform());
    auto* cell = t->gameObject()->getComponent<UI_ShopItemListNode>();
    ASSERT_FALSE(screen->_paymentList.empty());
    cell->init(screen->_paymentList[0], nullptr, std::nullopt);
    // Calls the handler directly, so the refusal must come from the handler's own check and not
    // from the lack of a cell to tap.
    screen->onBuyBtnClick(cell);
    run();
    EXPECT_EQ(requests("p/p"), 0);
    EXPECT_FALSE(coordinator()->purchaseOpen());
}

TEST_F(StorePurchaseCoordinatorTest, AFailedSetUpConnectsAgainAtTheNextActivation) {
    store->scriptSetup({services::BillingResponse::BillingUnavailable, "no billing", false});
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(cellsOf(screen).empty());
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_FALSE(BuyQuorvelAnLayer::IsInitialized());
    EXPECT_EQ(storeCalls("connect").size(), 1u);

    // The next selling view to become active (the shop's tab) connects again.
    Shop2Layer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    run();
    EXPECT_EQ(storeCalls("connect").size(), 2u) << "connected again";
    auto* tab = shop->buyQuorvelAndroidController.get();
    ASSERT_EQ(cellsOf(tab).size(), 1u) << logs.dump();
    // The price comes from the store's product details and not from the server's list, so it
    // proves that the second connection also retrieved details.
    EXPECT_EQ(cellsOf(tab)[0]->itemPriceLabel->text(), "NT$30.00");
    EXPECT_TRUE(BuyQuorvelAndroidController::IsInitialized());
    EXPECT_FALSE(BuyQuorvelAnLayer::IsInitialized()) << "each view class has its own flag";
}

TEST_F(StorePurchaseCoordinatorTest, AnEmptyKeyIsAFailedSetUpWithItsReason) {
    // Replaces the key installed by SetUp. It has to happen before the screen opens, since the key
    // is needed when the store is connected.
    engine::Settings::set("GOOGLE_PLAY_PUBLIC_KEY", "");
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(logs.contains("GOOGLE_PLAY_PUBLIC_KEY is empty"));
    EXPECT_TRUE(cellsOf(screen).empty());
    EXPECT_FALSE(BuyQuorvelAnLayer::IsInitialized());
    EXPECT_FALSE(Loading::IsActive());
}

TEST_F(StorePurchaseCoordinatorTest, AFailedDetailsRetrievalBuildsNoCell) {
    // The set-up itself succeeds here and only the retrieval fails, which shows that a connection
    // alone does not mark the class initialised.
    store->scriptRetrieval({services::BillingResponse::ServiceUnavailable, "offline", false});
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(cellsOf(screen).empty());
    EXPECT_EQ(iab(), std::vector<std::string>{"IAB Fail|OnRetriveProductsFinised fail: 2 offline"});
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_FALSE(BuyQuorvelAnLayer::IsInitialized());
}

TEST_F(StorePurchaseCoordinatorTest, TheListIsOrderedLimitedFirstThenUnlimitedEachByOrder) {
    // The numbers after the SKU are limit and order. Limits 2 and 3 come first, by order 1 then 9;
    // limit 0 follows with orders 1, 1 and 5, the tie keeping the list's sequence. Limit -1, store
    // "1" and store "x" drop out, so eight entries leave five.
    server->reply("i:pp", paymentList({paymentEntry(1, "u_late", 0, 5), paymentEntry(2, "l_late", 3, 9),
                                       paymentEntry(3, "u_tie_a", 0, 1), paymentEntry(4, "hidden", -1, 0),
                                       paymentEntry(5, "l_early", 2, 1), paymentEntry(6, "u_tie_b", 0, 1),
                                       paymentEntry(7, "apple", 0, 0, nullptr, "1"), paymentEntry(8, "odd", 0, 0, nullptr, "x")}));
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> order;
    for (const auto& p : screen->_paymentList) order.push_back(p->product_ID);
    EXPECT_EQ(order, (std::vector<std::string>{"l_early", "l_late", "u_tie_a", "u_tie_b", "u_late"}));
    EXPECT_EQ(storeCalls("registerSku"),
              (std::vector<std::string>{"registerSku l_early", "registerSku l_late", "registerSku u_tie_a",
                                        "registerSku u_tie_b", "registerSku u_late"}));
    // A store id that cannot be read costs only its own entry; the rest of the list is still sold.
    EXPECT_TRUE(logs.contains("has a store id that is no number"));
    EXPECT_EQ(cellsOf(screen).size(), 5u);
    for (auto* cell : cellsOf(screen)) EXPECT_EQ(cell->itemPriceLabel->text(), "") << "the store sells none of them";
}

TEST_F(StorePurchaseCoordinatorTest, AnEmptyListBuildsNoCellAndStillConnects) {
    server->reply("i:pp", paymentList({}));
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(cellsOf(screen).empty());
    EXPECT_EQ(storeCalls("connect").size(), 1u);
    EXPECT_TRUE(storeCalls("registerSku").empty());
    // With no SKU to register, the retrieval still counts as successful and sets the class flag.
    EXPECT_TRUE(BuyQuorvelAnLayer::IsInitialized());
}

TEST_F(StorePurchaseCoordinatorTest, ARefusedListHidesTheOverlayTheHostShowed) {
    CannedReply refused = GameServer::ok(GameServer::failure("100009", "no list"));
    // The delay leaves a window in which the overlay can be seen before the refusal arrives.
    // openScreen() would wait for the overlay to go, so the lobby is clicked directly.
    refused.delayMs = 300;
    server->reply("i:pp", refused);
    lobby->OnBuyCreditClick();
    settle();
    EXPECT_TRUE(Loading::IsActive()) << "the screen covers itself while it asks";
    ASSERT_TRUE(pump([&] { return logs.contains("the product list was refused"); })) << logs.dump();
    settle();
    EXPECT_FALSE(Loading::IsActive());
}

TEST_F(StorePurchaseCoordinatorTest, AnUnusableEntryRefusesTheWholeListAndKeepsTheStoredOne) {
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // Kept to compare with what is stored at the end: a refused reply must not replace the list
    // already there.
    auto before = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>();
    ASSERT_TRUE(before);
    Value broken = paymentEntry(9, "credit_300");
    broken.erase("purchase_limit_overall");
    // The first entry is valid, so an empty grid afterwards shows that one bad entry rejects its
    // neighbours too.
    server->reply("i:pp", paymentList({paymentEntry(7, "credit_60"), broken}));
    logs.clear();
    screen->getPaymentProduct();
    ASSERT_TRUE(pump([&] { return logs.contains("is unusable, the list is refused"); })) << logs.dump();
    run();
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 1);
    EXPECT_TRUE(cellsOf(screen).empty());
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>(), before);
}

}  // namespace
