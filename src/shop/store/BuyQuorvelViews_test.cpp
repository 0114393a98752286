// The three premium-currency views and their cells: the cell rules (card-payment entry,
// sale bonus, sold-out, button looks, prices, reuse), the popup's answers to its opener,
// the screen's show and hide, the shop tab's rebuild without a request, and the
// card-payment entry's return through the lifecycle manager.
#include <gtest/gtest.h>

#include "StoreWorld_test.h"

#include <functional>
#include "foundation/UIAtlasManager.h"
#include "platform/engine/Application.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/AppDelegateGManager.h"
#include "shop/store/BuyQuorvelAndroidController.h"

namespace {

using namespace storetest;

// Tests the cells through a whole screen: each test scripts the product reply, lets the screen
// build its list, and then reads the labels, sprites and containers of the resulting cells.
class ShopItemListNodeTest : public StoreTest {
protected:
    // Changes the shared settings object and installs it again. Call it before the list is
    // requested, since the cells are judged after the next reply.
    void enableMyCard(bool on) {
        settings->toggleMyacrd = on ? 1 : 0;
        InfoController::GetInstance()->setInstanceInfo(settings);
    }
    // Reduces the cells to one word each, in list order: "card" when the card container is
    // showing, otherwise the product ID, or "-" for a cell without a payment. The card test comes
    // first, so a card cell is never read for a payment.
    static std::vector<std::string> cellNames(BuyQuorvelAnLayer* screen) {
        std::vector<std::string> out;
        for (auto* c : cellsOf(screen))
            out.push_back(c->myCardContainer->activeSelf() ? std::string("card") : c->payment ? c->payment->product_ID : "-");
        return out;
    }
};

TEST_F(ShopItemListNodeTest, TheCardPaymentCellStandsBeforeTheFirstUnlimitedProduct) {
    struct Case {
        const char* name;
        bool myCard;
        std::vector<Value> entries;
        std::vector<std::string> cells;
    };
    // In each entry the third argument is the purchase limit, with 0 for unlimited, and the fourth
    // is the position within its group. In the first case a and b (limit 5) lead in the order 1,
    // 2, then c and d (limit 0) follow in the order 1, 2, and the card cell goes in just before c.
    // With no unlimited product there is no place for it, so the third case has no card cell
    // although the switch is on.
    const std::vector<Case> cases = {
        {"limited A, B, unlimited C, D",
         true,
         {paymentEntry(1, "c", 0, 1), paymentEntry(2, "a", 5, 1), paymentEntry(3, "d", 0, 2), paymentEntry(4, "b", 5, 2)},
         {"a", "b", "card", "c", "d"}},
        {"switch off", false, {paymentEntry(1, "c", 0, 1), paymentEntry(2, "a", 5, 1)}, {"a", "c"}},
        {"every product limited", true, {paymentEntry(2, "a", 5, 1), paymentEntry(4, "b", 5, 2)}, {"a", "b"}},
        {"no product", true, {}, {}},
    };
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // All cases run on the one open screen, so each also shows that a new list replaces the cells
    // of the case before; the last one must empty it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enableMyCard(c.myCard);
        server->reply("i:pp", paymentList(c.entries));
        // Opening the screen and the earlier cases have already made requests, so the wait below
        // is for one more than the count so far, not for a fixed number.
        const int lists = requests("i:pp");
        screen->getPaymentProduct();
        ASSERT_TRUE(pump([&] { return requests("i:pp") == lists + 1; }));
        run();
        EXPECT_EQ(cellNames(screen), c.cells) << logs.dump();
        for (auto* cell : cellsOf(screen))
            if (cell->myCardContainer->activeSelf()) {
                EXPECT_EQ(cell->mycardNameLabel->text(), "Pay by card");
                EXPECT_FALSE(cell->productContainer->activeSelf());
                tap(cell);
                // Only the latest address is compared, because an earlier case can have opened one
                // on the same browser.
                EXPECT_EQ(browser->opened().back(), QB_Setting::MYCARD_URL());
            }
    }
}

// Puts four kinds of cell in one list, so that a sold-out or specially styled product is also
// shown not to disturb its neighbours.
TEST_F(ShopItemListNodeTest, NamePriceLookAndSoldOutCells) {
    Value sale = paymentEntry(1, "credit_60", 0, 1);
    // The reward of 100 credit appears as the "+100 gems" added to the name below.
    sale["sale_reward"] = Value{{"credit", 100}};
    // A limit of 2 with 2 purchases counted leaves nothing to sell.
    Value soldOut = paymentEntry(2, "credit_ltd", 2, 1);
    soldOut["purchase_count_overall"] = 2;
    Value normalOnly = paymentEntry(3, "credit_300", 0, 2, Value{{"button", Value{{"normal", "BtnGold_normal"}}}});
    // The icon belongs to the product's own look, which needs both the normal and the hover
    // sprite; this ID is also one the store has no details for, which leaves the price empty.
    Value both = paymentEntry(4, "unknown_sku", 0, 3,
                              Value{{"button", Value{{"normal", "BtnGold_normal"}, {"hover", "BtnGold_hover"}, {"icon", "Icon_gem"}}}});
    server->reply("i:pp", paymentList({sale, soldOut, normalOnly, both}));
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    auto cells = cellsOf(screen);
    ASSERT_EQ(cells.size(), 4u) << logs.dump();
    // Limited first: the sold-out one holds nothing and ignores taps.
    EXPECT_EQ(cells[0]->payment, nullptr);
    EXPECT_EQ(cells[0]->itemNameLabel->text(), "");
    EXPECT_EQ(cells[0]->itemPriceLabel->text(), "");
    EXPECT_FALSE(cells[0]->limitedPurchaseSprite->gameObject()->activeSelf());
    tap(cells[0]);
    run();
    // No payload was requested, so the tap never started a purchase.
    EXPECT_EQ(requests("p/p"), 0);

    EXPECT_EQ(cells[1]->itemNameLabel->text(), "60 gems[b][E4D647]+100 gems[-][/b]");
    EXPECT_EQ(cells[1]->buyBtnLabel->text(), "Buy");
    EXPECT_EQ(cells[1]->itemPriceLabel->text(), "NT$30.00");
    EXPECT_TRUE(cells[1]->productBg->gameObject()->activeSelf());

    // Only a "normal" sprite: the usual background stays.
    EXPECT_TRUE(cells[2]->productBg->gameObject()->activeSelf());
    EXPECT_FALSE(cells[2]->limitedProductBg->gameObject()->activeSelf());
    EXPECT_EQ(cells[2]->productBtn->normalSprite, UI_ShopItemListNode::kNormalSprite);

    // Both sprites: the product's own look; the store returned no details: no price.
    EXPECT_FALSE(cells[3]->productBg->gameObject()->activeSelf());
    EXPECT_TRUE(cells[3]->limitedProductBg->gameObject()->activeSelf());
    EXPECT_EQ(cells[3]->productBtn->normalSprite, "BtnGold_normal");
    EXPECT_EQ(cells[3]->productBtn->pressedSprite, "BtnGold_hover");
    // The press animation has to follow the background that is visible, or it would move the
    // hidden one.
    EXPECT_EQ(cells[3]->productBtn->tweenTarget.get(), cells[3]->limitedProductBg->gameObject());
    EXPECT_TRUE(cells[3]->limitedIconBg->gameObject()->activeSelf());
    EXPECT_EQ(cells[3]->itemPriceLabel->text(), "");

    // The other cells still sell.
    tap(cells[1]);
    ASSERT_TRUE(pump([&] { return requests("p/p") == 1; }));
    // The key sent is 1, the first argument of the sale entry, which shows that the tap buys the
    // product of its own cell although that cell stands second in the list.
    EXPECT_EQ(requestsOn("p/p")[0].field("k"), "1");
    run();
}

// Fills a cell with the product's own look, returns it, and checks that nothing of that look or
// its product remains for the next use.
TEST_F(ShopItemListNodeTest, AReusedCellIsResetAndSellsNothingOfItsLastUse) {
    // Both sprites are given because only then does the cell leave its default look; otherwise the
    // checks on the reset would pass without one.
    Value both = paymentEntry(4, "credit_60", 0, 3, Value{{"button", Value{{"normal", "BtnGold_normal"}, {"hover", "BtnGold_hover"}}}});
    server->reply("i:pp", paymentList({both}));
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    auto cells = cellsOf(screen);
    ASSERT_EQ(cells.size(), 1u);
    // The pointer is kept because the cell leaves the screen's list on removal but is still
    // inspected afterwards.
    UI_ShopItemListNode* cell = cells[0];
    screen->removeShopItemNodes();
    EXPECT_EQ(cell->payment, nullptr);
    EXPECT_EQ(cell->productBtn->normalSprite, "BtnBig001_on");
    EXPECT_EQ(cell->productBtn->pressedSprite, "BtnBig001_normal");
    EXPECT_EQ(cell->productBtn->tweenTarget.get(), cell->productBg->gameObject());
    EXPECT_TRUE(cell->productBg->gameObject()->activeSelf());
    EXPECT_FALSE(cell->limitedProductBg->gameObject()->activeSelf());
    EXPECT_EQ(cell->limitedProductBg->atlas(), nullptr);
    // A handler left here would let a later tap act for the previous product.
    EXPECT_TRUE(cell->productBtn->onClick.empty());
}

// Supplies a popup wired to two listeners: opener hears the payment results, and answers records
// the buttons that close the popup.
class BuyQuorvelAndroidPopupTest : public StoreTest {
protected:
    BuyQuorvelAndroidPopupController* create() {
        // The template has to be registered before Create, which finds it by name.
        BuyQuorvelAndroidPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<BuyQuorvelAndroidPopupController>("BuyQuorvelAndroidPopup");
        // Null is passed on so that the test's own ASSERT_NE reports it instead of a crash in the
        // lines below.
        if (!popup) return nullptr;
        popup->popupName = PopupName::POPUP_BUY_QUORVEL_ANDROID;
        popup->paymentCallBack = opener;
        popup->popupCallBack = PopupCallBackRef(answers);
        return popup;
    }
    void show(BuyQuorvelAndroidPopupController* popup) {
        PopupGManager::ShowPopUp(popup, true);
        run();
    }
    struct StoreTestAnswers : IPopupCallBack {
        std::vector<PopupButton> buttons;
        void onPopupBtnClick(PopupBaseControllerV2*, PopupButton b) override { buttons.push_back(b); }
    };
    // Both listeners are shared members, so they stay alive for the whole test and callbacks
    // arriving late still find them.
    std::shared_ptr<StoreTestOpener> opener = std::make_shared<StoreTestOpener>();
    std::shared_ptr<StoreTestAnswers> answers = std::make_shared<StoreTestAnswers>();
};

// Shows the same popup twice. The list is requested again at each showing, but the store
// connection of the first is reused, which gives two requests against one connect.
TEST_F(BuyQuorvelAndroidPopupTest, TheSecondShowingDoesNotConnectAgainAndCancelAnswersCenter) {
    auto* popup = create();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->cancelBtnLabel->text(), "Cancel");
    show(popup);
    ASSERT_EQ(cellsOf(popup).size(), 1u) << logs.dump();
    popup->onCancelBtnClick();
    run();
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(answers->buttons, std::vector<PopupButton>{PopupButton::CENTER});
    EXPECT_TRUE(cellsOf(popup).empty()) << "closing drops the cells";

    show(popup);
    EXPECT_EQ(requests("i:pp"), 2) << "the list is asked for at each showing";
    EXPECT_EQ(storeCalls("connect").size(), 1u);
    ASSERT_EQ(cellsOf(popup).size(), 1u);
    // The price comes from store details, so it shows that they are still available at the second
    // showing without a new connect.
    EXPECT_EQ(cellsOf(popup)[0]->itemPriceLabel->text(), "NT$30.00");
    EXPECT_FALSE(Loading::IsActive());
}

// A purchase the store still holds from earlier is verified and consumed once the popup is shown,
// and the opener hears of it as if it had just been bought.
TEST_F(BuyQuorvelAndroidPopupTest, AHeldPurchaseReachesTheOpenerWithNoTap) {
    // Held before the popup exists, so nothing in this test taps a cell to cause the success.
    store->holdPurchase("credit_60", "pl-old");
    server->reply("p/v", verified(120, "4.99"));
    auto* popup = create();
    ASSERT_NE(popup, nullptr);
    show(popup);
    // Waits for the opener instead of the verification request, since the callback comes only
    // after the reply is handled.
    ASSERT_TRUE(pump([&] { return !opener->heard.empty(); })) << logs.dump();
    run();
    EXPECT_EQ(opener->heard, std::vector<std::string>{"success"});
    EXPECT_EQ(storeCalls("consume"), std::vector<std::string>{"consume credit_60"});
    EXPECT_EQ(purchases().size(), 1u);
    EXPECT_EQ(requests("i:pp"), 1) << "the popup reloads nothing";
    EXPECT_TRUE(popup->isShown());
}

// Checks order, not just outcome: the opener takes its own reading of the analytics count at the
// moment it is told.
TEST_F(BuyQuorvelAndroidPopupTest, AFailedPurchaseTellsTheOpenerFirst) {
    auto* popup = create();
    ASSERT_NE(popup, nullptr);
    show(popup);
    ASSERT_EQ(cellsOf(popup).size(), 1u);
    store->scriptPurchase({services::BillingResponse::UserCanceled, "cancelled", "", true, false});
    // Read after the popup has opened and before the tap, so hits sent while opening do not count
    // as part of the purchase.
    size_t hitsBefore = iab().size();
    // The opener records how many purchase hits had been sent when it heard.
    struct OrderOpener : PaymentCallBack {
        std::function<size_t()> hits;
        // Starts at a value unlike the expected count, so that a paymentFail that never came would
        // not pass for one that came in time.
        size_t hitsAtFail = 99;
        void paymentSuccess() override {}
        void paymentFail() override { hitsAtFail = hits(); }
    };
    auto ordered = std::make_shared<OrderOpener>();
    ordered->hits = [this] { return iab().size(); };
    // Replaces the opener that create() set, and has to happen before the tap.
    popup->paymentCallBack = ordered;
    tap(cellsOf(popup)[0]);
    // The payload removal follows paymentFail, so once this request is seen the opener has already
    // taken its reading.
    ASSERT_TRUE(pump([&] { return requests("p/d") == 1; })) << logs.dump();
    run();
    EXPECT_EQ(ordered->hitsAtFail, hitsBefore) << "paymentFail comes before the payload removal and the analytics";
    EXPECT_EQ(iab().back(), "IAB Fail|OnProductPurchased fail: credit_60 cancelled");
    EXPECT_TRUE(popup->isShown());
}

// Each case refuses one purchase, reads the error box and dismisses it. The opener must hear
// nothing while the box is open and exactly one "fail" afterwards, whether it is closed by the
// centre or the back button.
TEST_F(BuyQuorvelAndroidPopupTest, ARefusedVerificationShowsItsMessageAndItsDismissalFails) {
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
        PopupButton button;
    };
    // The order matters: all three cases share one error box, and the third sends an empty
    // message, so it expects the text the second left behind.
    const Case cases[] = {
        {"a localisation key", "[[receipt_refused]]", "Your receipt was refused", PopupButton::CENTER},
        {"a plain text", "Try again tomorrow", "Try again tomorrow", PopupButton::BACK},
        {"empty: the description it had", "", "Try again tomorrow", PopupButton::CENTER},
    };
    // One product for each case, because a refused purchase stays held by the store and is not
    // bought a second time here.
    server->reply("i:pp", paymentList({paymentEntry(7, "credit_60", 0, 1), paymentEntry(8, "credit_300", 0, 2),
                                       paymentEntry(9, "credit_ltd", 0, 3)}));
    // The payloads are handed out in order of request, so they have to match the order in which
    // the cells are tapped.
    server->replySequence("p/p", {payloadReply("pl-1", "credit_60"), payloadReply("pl-2", "credit_300"),
                                  payloadReply("pl-3", "credit_ltd")});
    auto* popup = create();
    ASSERT_NE(popup, nullptr);
    show(popup);
    ASSERT_EQ(cellsOf(popup).size(), 3u) << logs.dump();
    size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->reply("p/v", GameServer::ok(GameServer::failure("300020", c.message)));
        // Drops the "fail" of the previous case, so the two checks below speak for this case
        // alone.
        opener->heard.clear();
        tap(cellsOf(popup).at(index++));
        ASSERT_TRUE(pump([&] { return popup->errorPopup() && popup->errorPopup()->isShown(); })) << logs.dump();
        run();
        EXPECT_EQ(popup->errorPopup()->description(), c.shown);
        EXPECT_TRUE(opener->heard.empty());
        if (c.button == PopupButton::BACK)
            popup->errorPopup()->onBackBtnClick();
        else
            popup->errorPopup()->onCenterBtnClick();
        run();
        EXPECT_EQ(opener->heard, std::vector<std::string>{"fail"});
        EXPECT_TRUE(popup->isShown()) << "the buy popup stays open";
    }
    EXPECT_EQ(store->heldPurchases().size(), 3u) << "refused with an unlisted code: all kept";
}
class BuyQuorvelAnLayerTest : public StoreTest {};

// Follows the screen from its opening through a repeated click to a hide and a show, counting
// product requests: only the opening makes one.
TEST_F(BuyQuorvelAnLayerTest, InitCoversAndAsksEachHideDropsCellsAndHandlers) {
    CannedReply slow = paymentList({paymentEntry(7, "credit_60", 0, 1)});
    // Holds the reply back long enough for the loading overlay to be seen while the request is
    // still open.
    slow.delayMs = 300;
    server->reply("i:pp", slow);
    lobby->OnBuyCreditClick();
    settle();
    auto* screen = dynamic_cast<BuyQuorvelAnLayer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Loading::IsActive());
    run();
    EXPECT_EQ(requests("i:pp"), 1);
    EXPECT_EQ(screen->titleLabel->text(), "Shop");
    ASSERT_EQ(cellsOf(screen).size(), 1u);
    EXPECT_TRUE(coordinator()->isSubscribed(*screen));

    lobby->OnBuyCreditClick();  // already the current screen
    run();
    EXPECT_EQ(requests("i:pp"), 1);

    // Calls Hide and Show directly, without init, so the screen has to fall back on the products
    // it kept: the count of requests stays at 1 while the cell comes back.
    screen->Hide();
    EXPECT_TRUE(cellsOf(screen).empty());
    EXPECT_FALSE(coordinator()->isSubscribed(*screen));
    screen->Show();
    EXPECT_EQ(cellsOf(screen).size(), 1u) << "built again from what it has";
    EXPECT_EQ(requests("i:pp"), 1);
}

// Follows the trip to the card-payment page and back. The tap registers the screen and marks the
// user info as stale; regaining focus then fetches the user, updates the bar and reloads the
// registered screen.
TEST_F(BuyQuorvelAnLayerTest, TheCardPaymentReturnRefreshesTheBarThenTheRegisteredView) {
    // Switched on before the screen opens, so its first list already has the card cell: two cells,
    // with the card first.
    settings->toggleMyacrd = 1;
    InfoController::GetInstance()->setInstanceInfo(settings);
    auto* app = AppDelegateGManager::GetInstance();
    app->init();
    app->lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    auto* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    auto cells = cellsOf(screen);
    ASSERT_EQ(cells.size(), 2u);
    tap(cells[0]);
    EXPECT_EQ(browser->opened(), std::vector<std::string>{QB_Setting::MYCARD_URL()});
    EXPECT_TRUE(app->updateUserInfo);
    EXPECT_EQ(app->buyQuorvelAnLayer.get(), screen);

    // Set only now, so the 777 in the top bar can come only from the fetch made on return.
    server->reply("i:us", GameServer::ok(GameServer::success(Value{{"i", Value{{"us", userBlock(777)}}}})));
    // Stands for the player coming back from the browser.
    engine::Application::notifyFocus(true);
    // The opening made the first request, so the second is the reload caused by the return.
    ASSERT_TRUE(pump([&] { return requests("i:pp") == 2; })) << logs.dump();
    run();
    EXPECT_EQ(topBarCredit(), "777");
    // With the reference and the flag both cleared, the return has been fully handled.
    EXPECT_FALSE(app->buyQuorvelAnLayer) << "forgotten";
    EXPECT_FALSE(app->updateUserInfo);
}

class BuyQuorvelAndroidControllerTest : public StoreTest {};

// Leaves the tab and comes back, expecting the cells to be rebuilt from the products it has, then
// buys from a rebuilt cell to show that it is live and that a purchase does reload the list.
TEST_F(BuyQuorvelAndroidControllerTest, ReactivatingTheBuiltTabShowsItsCellsWithoutARequest) {
    Shop2Layer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    run();
    auto* tab = shop->buyQuorvelAndroidController.get();
    ASSERT_EQ(cellsOf(tab).size(), 1u) << logs.dump();
    EXPECT_TRUE(tab->isInitialized());
    EXPECT_EQ(requests("i:pp"), 1);
    // Selecting another tab deactivates this one, which ends its subscription to the store.
    shop->tabs[5]->setValue(true);
    settle();
    EXPECT_FALSE(coordinator()->isSubscribed(*tab));
    shop->tab7->setValue(true);
    run();
    EXPECT_EQ(requests("i:pp"), 1);
    ASSERT_EQ(cellsOf(tab).size(), 1u);
    EXPECT_EQ(cellsOf(tab)[0]->itemPriceLabel->text(), "NT$30.00");

    // An accepted purchase reloads the list.
    server->reply("p/v", verified(345));
    // The cell is fetched anew because the rebuild may have replaced the earlier ones.
    tap(cellsOf(tab)[0]);
    ASSERT_TRUE(pump([&] { return requests("i:pp") == 2; })) << logs.dump();
    run();
    EXPECT_EQ(topBarCredit(), "345");
}

}  // namespace
