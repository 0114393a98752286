// The App Store selling views: the currency popup and screen, the pack tab and the older
// item screen, each over the loopback game server and the recording App Store.
#include <gtest/gtest.h>

#include "AppStoreWorld_test.h"
#include "platform/gui/UITexture.h"
#include "shop/store/BuyQuorvelIOSPopupController.h"
#include "shop/store/BuyQuorvelLayer.h"
#include "shop/store/ShopFeatureController.h"
#include "shop/store/ShopItemLayer.h"
#include "shop/store/UI_ShopFeatureNode.h"
#include "shop/store/UI_ShopLimitedFeatureNode.h"
#include "shop/store/UI_ShopNewbieFeatureNode.h"
#include "ui/LayerController.h"

namespace {

using namespace appstoretest;

// Fixture for the currency popup. The opener takes the place of the screen that raised the popup
// and collects each result text in heard, so a test can compare the whole sequence of outcomes.
class BuyQuorvelIOSPopupTest : public AppStoreTest {
protected:
    // Registers the template before creating the popup under the same name, and hooks up the
    // opener before anything is shown. It can return null, so callers assert on the result first.
    BuyQuorvelIOSPopupController* create() {
        BuyQuorvelIOSPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<BuyQuorvelIOSPopupController>("BuyQuorvelIOSPopup");
        if (popup) popup->paymentCallBack = opener;
        return popup;
    }
    void show(BuyQuorvelIOSPopupController* popup) {
        PopupGManager::ShowPopUp(popup, true);
        runAll();
    }
    // Built with the fixture object, and gtest makes a new one for each test, so heard starts
    // empty every time.
    std::shared_ptr<storetest::StoreTestOpener> opener = std::make_shared<storetest::StoreTestOpener>();
};

TEST_F(BuyQuorvelIOSPopupTest, APendingReceiptIsVerifiedAfterTheCellsAndReachesTheOpenerWithNoTap) {
    // The leftover receipt has to be in the settings file, and its reply on the server, before the
    // popup is shown, because the showing alone starts the verification.
    Value left = Value::object();
    left["tx-old"] = entry("tx-old", "gems_60", "old-receipt");
    storeEntries(left);
    server->reply("p/v", verified(120, "0.99"));
    auto* popup = create();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->cancelBtnLabel->text(), "Cancel");
    show(popup);
    ASSERT_TRUE(pump([&] { return !opener->heard.empty(); })) << logs.dump();
    // The wait above ends at the first result. Running on gives a wrongly repeated one time to
    // arrive, and the exact comparison below would then catch it.
    runAll();
    EXPECT_EQ(opener->heard, std::vector<std::string>{"success"});
    // Once accepted, the receipt leaves the pending store, so a later start has nothing to send
    // again.
    EXPECT_EQ(stored(), Value::object());
    ASSERT_EQ(cellsOf(popup).size(), 2u);
    // Cell 1 is gems_300, which the store describes both as the number 12345.678 and as the text
    // "$12,345.68". The label comes from the number: seven digits give 12345.68, with no thousands
    // comma.
    EXPECT_EQ(cellsOf(popup)[1]->itemPriceLabel->text(), "$ 12345.68") << "symbol, blank, seven significant digits";
    EXPECT_EQ(requests("i:pp"), 1) << "the popup reloads nothing";
    EXPECT_EQ(attribution->events().size(), 1u);
    EXPECT_TRUE(popup->isShown());

    // The second showing builds from the list without loading the store again.
    popup->onCancelBtnClick();
    runAll();
    // Closing empties the grid, so the two cells counted after the next showing are newly built
    // and not left over.
    EXPECT_TRUE(cellsOf(popup).empty());
    show(popup);
    // Each showing asks the game server for the list, hence 2 here, while the store itself stays
    // loaded from the first time.
    EXPECT_EQ(requests("i:pp"), 2);
    EXPECT_EQ(appCalls("loadStore").size(), 1u);
    EXPECT_EQ(cellsOf(popup).size(), 2u);
}

TEST_F(BuyQuorvelIOSPopupTest, ARefusalShowsTheErrorPopupWithoutAnalyticsAndItsDismissalFails) {
    // One refusal: the message the server sends, the text the error popup must then show, and the
    // button that dismisses it.
    struct Case {
        const char* name;
        std::string message;
        std::string shown;
        PopupButton button;
    };
    // The order matters. All rows run on the same popup, and the last one, with an empty message,
    // expects the text that the row before it left behind.
    const Case cases[] = {
        {"a localisation key", "[[receipt_refused]]", "Your receipt was refused", PopupButton::CENTER},
        {"a plain text", "Try again tomorrow", "Try again tomorrow", PopupButton::BACK},
        {"empty: the description it had", "", "Try again tomorrow", PopupButton::CENTER},
    };
    auto* popup = create();
    ASSERT_NE(popup, nullptr);
    show(popup);
    ASSERT_EQ(cellsOf(popup).size(), 2u) << logs.dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->reply("p/v", GameServer::ok(GameServer::failure("300020", c.message)));
        // Cleared for each row, so the comparison at the end of the loop counts only this row's
        // result.
        opener->heard.clear();
        tap(cellsOf(popup)[0]);
        // The pointer is tested first because the error popup may not exist until a refusal has
        // come in.
        ASSERT_TRUE(pump([&] { return popup->errorPopup() && popup->errorPopup()->isShown(); })) << logs.dump();
        runAll();
        EXPECT_EQ(popup->errorPopup()->description(), c.shown);
        // The purchase flag is already down while the error is still on screen; it does not wait
        // for the dismissal.
        EXPECT_FALSE(popup->_doingIAP);
        if (c.button == PopupButton::BACK)
            popup->errorPopup()->onBackBtnClick();
        else
            popup->errorPopup()->onCenterBtnClick();
        runAll();
        // Back and centre button end alike, with exactly one "fail".
        EXPECT_EQ(opener->heard, std::vector<std::string>{"fail"});
    }
    EXPECT_TRUE(iap().empty()) << "the popup sends no analytics for a refusal";
}

class BuyQuorvelLayerTest : public AppStoreTest {
protected:
    // Opens the layer through the controller and runs until its requests are done, so replies must
    // be set up before the call. The cast yields null if some other layer is on top.
    BuyQuorvelLayer* open() {
        auto info = std::make_shared<BuyQuorvelLayer::BuyQuorvelLayerInfo>(lobby);
        LayerController::GetInstance()->addLayer(template_, info, false);
        auto* layer = dynamic_cast<BuyQuorvelLayer*>(LayerController::GetInstance()->getCurrentLayer());
        runAll();
        return layer;
    }
    // Initialised when the fixture is constructed, which is before SetUp runs, so it cannot depend
    // on the lobby or the store plugin.
    std::shared_ptr<engine::PoolTemplate> template_ = BuyQuorvelLayer::buildTemplate();
};

TEST_F(BuyQuorvelLayerTest, EachShowingVerifiesPendingReceiptsAndAnAcceptedOneReloadsTheList) {
    Value left = Value::object();
    left["tx-old"] = entry("tx-old", "gems_60", "old-receipt");
    storeEntries(left);
    server->reply("p/v", verified(640));
    // After the receipt, the limited pack is sold out.
    Value limited = appEntry(9, "gems_300", 1, 0);
    // The first list answers the opening, the second the reload that follows the accepted receipt.
    // The limited pack has order 0 against 1 for gems_60, which places it in cell 0.
    server->replySequence("i:pp", {storetest::paymentList({appEntry(7, "gems_60", 0, 1), limited}),
                                   storetest::paymentList({appEntry(7, "gems_60", 0, 1), [&] {
                                                               Value v = limited;
                                                               // The limit is 1, so an overall count of 1 uses it
                                                               // up. The change is made on a copy, leaving the
                                                               // entry in the first list still on sale.
                                                               v["purchase_count_overall"] = 1;
                                                               return v;
                                                           }()})});
    auto* layer = open();
    ASSERT_NE(layer, nullptr) << logs.dump();
    ASSERT_TRUE(pump([&] { return requests("i:pp") == 2; })) << logs.dump();
    runAll();
    EXPECT_EQ(requests("p/v"), 1);
    EXPECT_EQ(topBarCredit(), "640");
    auto cells = cellsOf(layer);
    ASSERT_EQ(cells.size(), 2u);
    // A sold-out product keeps its cell, so there are still two, but the cell carries no payment.
    EXPECT_EQ(cells[0]->payment, nullptr) << "the limited product is sold out now";
    EXPECT_TRUE(StorePurchaseCoordinator::GetInstance()->isSubscribed(*layer));
    layer->Hide();
    // Hiding must end the subscription as well as clear the cells, or the coordinator would go on
    // reporting purchases to a hidden layer.
    EXPECT_FALSE(StorePurchaseCoordinator::GetInstance()->isSubscribed(*layer));
    EXPECT_TRUE(cellsOf(layer).empty());
}

class ShopFeatureControllerTest : public AppStoreTest {
protected:
    // The base SetUp comes first because it creates the store plugin that the products are added
    // to. Every pack has a price of its own, so a label shows which pack its cell holds.
    void SetUp() override {
        AppStoreTest::SetUp();
        addPicture("banner_a", 400, 200);
        app->addProduct({"pack_n1", "n1", "", 1, "$", "$1.00"});
        app->addProduct({"pack_n2", "n2", "", 2, "$", "$2.00"});
        app->addProduct({"pack_n3", "n3", "", 3, "$", "$3.00"});
        app->addProduct({"pack_n4", "n4", "", 4, "$", "$4.00"});
        app->addProduct({"pack_l1", "l1", "", 5, "$", "$5.00"});
        app->addProduct({"pack_l2", "l2", "", 6, "$", "$6.00"});
        app->addProduct({"pack_l3", "l3", "", 7, "$", "$7.00"});
    }
    // Builds a list entry with no purchase limit. The column sits inside the banner block and
    // steers the row layout, while type is written onto the finished entry.
    static Value pack(int id, const std::string& sku, int type, int column, int order) {
        Value e = appEntry(id, sku, 0, order, Value{{"banner", Value{{"asset_key", "banner_a"}, {"column", column}}}});
        e["type"] = type;
        return e;
    }
    // The panel stays inactive while the tab is built and given the lobby. Activating it last
    // means the tab is complete when it starts loading.
    ShopFeatureController* makePackTab() {
        auto* panel = engine::GameObject::create("AppStorePacks");
        panel->setActive(false);
        auto* tab = ShopFeatureController::buildPanel(panel);
        tab->init(nullptr, lobby);
        panel->setActive(true);
        return tab;
    }
    // Number of cells in each row, top to bottom. Null rows are skipped, so the result can be
    // shorter than _gridList.
    static std::vector<size_t> rows(ShopFeatureController* tab) {
        std::vector<size_t> out;
        for (auto& r : tab->_gridList)
            if (r) out.push_back(r->GetChildList().size());
        return out;
    }
};

TEST_F(ShopFeatureControllerTest, RowsFollowTheColumnsAndTheCountReloadsBothLists) {
    // Newbie packs (2, 1, 0) come first, then limited packs (1, 1, 1).
    auto newbie = storetest::paymentList({pack(1, "pack_n1", 2, 2, 1), pack(2, "pack_n2", 2, 2, 2), pack(3, "pack_n3", 2, 2, 3),
                                          pack(4, "pack_n4", 2, 1, 4)});
    auto limited = storetest::paymentList({pack(5, "pack_l1", 1, 1, 1), pack(6, "gems_60", 3, 1, 1), pack(7, "pack_l2", 1, 0, 2),
                                           pack(8, "pack_l3", 1, 0, 3)});
    // Replies go out in the order the requests arrive, so the tab has to ask for the newbie list
    // first. The second pair serves the reload after the purchase.
    server->replySequence("i:pp", {newbie, limited, newbie, limited});
    auto* tab = makePackTab();
    runAll();
    ASSERT_TRUE(tab->_is_ui_setup) << logs.dump();
    // Traced by product: n1 and n2 share a row, then n3, n4, l1, l2 and l3 stand alone. Eight
    // packs go in and seven are shown; the gems_60 one, of type 3, gets no cell.
    EXPECT_EQ(rows(tab), (std::vector<size_t>{2, 1, 1, 1, 1, 1}))
        << "two, one, one newbie; the limited packs below, each of column 0 on a row of its own";
    ASSERT_EQ(tab->_gridList.size(), 6u);
    EXPECT_NE(tab->_gridList.back()->GetChildList()[0]->gameObject()->getComponent<UI_ShopLimitedFeatureNode>(), nullptr);
    EXPECT_NE(tab->_gridList.front()->GetChildList()[0]->gameObject()->getComponent<UI_ShopNewbieFeatureNode>(), nullptr);
    EXPECT_EQ(appCalls("registerProductIdentifier"),
              (std::vector<std::string>{"registerProductIdentifier pack_l1", "registerProductIdentifier pack_l2",
                                        "registerProductIdentifier pack_l3", "registerProductIdentifier pack_n1",
                                        "registerProductIdentifier pack_n2", "registerProductIdentifier pack_n3",
                                        "registerProductIdentifier pack_n4"}))
        << "a pack of another type is not registered";
    auto lists = requestsOn("i:pp");
    ASSERT_EQ(lists.size(), 2u);

    // Re-activating the set-up tab sends nothing.
    tab->gameObject()->setActive(false);
    tab->gameObject()->setActive(true);
    runAll();
    EXPECT_EQ(requests("i:pp"), 2);

    // A purchase raises the count before its verification; its answer runs it out and both
    // lists are asked for again.
    qbtest::CannedReply held = verified(900);
    // Holding the answer back keeps the purchase between its two steps, so the raised count can be
    // observed before the reply lowers it again.
    held.mode = qbtest::CannedReply::Mode::Stall;
    server->reply("p/v", held);
    auto* first = tab->_gridList[0]->GetChildList()[0]->gameObject()->getComponent<UI_ShopFeatureNode>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->priceLabel->text(), "$1.00");
    // The click goes through the camera to the button object, so the button's wiring is covered
    // along with the purchase.
    gui::UICamera::click(first->productBtn->gameObject());
    ASSERT_TRUE(pump([&] { return requests("p/v") == 1; })) << logs.dump();
    settle();
    EXPECT_EQ(tab->_verifyReceiptCount, 1) << "raised before the verification";
    server->releaseStalled();
    // Two requests from the first load plus one fresh pair make four.
    ASSERT_TRUE(pump([&] { return requests("i:pp") == 4; })) << logs.dump();
    runAll();
    EXPECT_EQ(topBarCredit(), "900");
    EXPECT_EQ(tab->_verifyReceiptCount, 0);
    EXPECT_EQ(rows(tab).size(), 6u) << "rebuilt from two fresh replies";
}

TEST_F(ShopFeatureControllerTest, ARefusedListUncoversTheTabAndForgetsThePair) {
    server->reply("i:pp", GameServer::ok(GameServer::failure("500", "no packs today")));
    auto* tab = makePackTab();
    runAll();
    EXPECT_FALSE(Loading::IsActive());
    // After a refusal neither a load time nor a partial list remains, and the tab does not count
    // as set up.
    EXPECT_EQ(tab->loadProductTime, 0);
    EXPECT_TRUE(tab->_paymentList.empty());
    EXPECT_FALSE(tab->_is_ui_setup);
}

class ShopItemLayerTest : public AppStoreTest {
protected:
    // Opens the layer the same way as the currency screen above, with the same null result when
    // another layer is on top.
    ShopItemLayer* open() {
        auto info = std::make_shared<ShopItemLayer::ShopItemLayerInfo>(lobby);
        LayerController::GetInstance()->addLayer(template_, info, false);
        auto* layer = dynamic_cast<ShopItemLayer*>(LayerController::GetInstance()->getCurrentLayer());
        runAll();
        return layer;
    }
    std::shared_ptr<engine::PoolTemplate> template_ = ShopItemLayer::buildTemplate();
};

TEST_F(ShopItemLayerTest, ItsPurchaseIsStoredVerifiedAndCreditedAndItsBoxesAreItsOwn) {
    auto* layer = open();
    ASSERT_NE(layer, nullptr) << logs.dump();
    // The list served here has only two entries, so these five cells are not one per entry.
    EXPECT_EQ(layer->shopGrid->GetChildList().size(), 5u);
    EXPECT_EQ(appCalls("registerProductIdentifier"), std::vector<std::string>{"registerProductIdentifier 12credits"});

    server->reply("p/v", verified(812));
    // Takes no argument: the layer buys its own product, 12credits, as the verification request
    // below confirms.
    layer->buyProduct();
    ASSERT_TRUE(pump([&] { return requests("p/v") == 1; })) << logs.dump();
    runAll();
    auto sent = verifications();
    EXPECT_EQ(sent[0].field("p"), "12credits");
    EXPECT_EQ(sent[0].field("m"), "1");
    EXPECT_EQ(topBarCredit(), "812");
    EXPECT_EQ(stored(), Value::object());
    ASSERT_EQ(app->messageBoxes().size(), 1u);
    EXPECT_EQ(app->messageBoxes()[0].first, "Store Kit Response");
    EXPECT_EQ(app->messageBoxes()[0].second, "product 12credits state: Purchased");

    // Scripts the outcome of the next purchase. The code 2 and the text "cancelled" reappear
    // unchanged in the message box.
    app->scriptBuy({services::TransactionState::Failed, 2, "cancelled", false});
    layer->buyProduct();
    runAll();
    ASSERT_EQ(app->messageBoxes().size(), 2u);
    EXPECT_EQ(app->messageBoxes()[1].first, "Transaction Failed");
    EXPECT_EQ(app->messageBoxes()[1].second, "Error code: 2\nError description:cancelled");

    // Another screen's purchase shows no box.
    auto* tab = makeTab();
    runAll();
    server->reply("p/v", verified(900));
    tap(cellsOf(tab)[0]);
    // The total of 2 is the first purchase and this one, so the failed attempt in between sent no
    // verification.
    ASSERT_TRUE(pump([&] { return requests("p/v") == 2; }));
    runAll();
    EXPECT_EQ(app->messageBoxes().size(), 2u);

    // Hidden, it shows none for its own either; opened again, nothing is registered twice.
    layer->Hide();
    // The call still works on a hidden layer, but the layer no longer reacts to the outcome, so
    // the box count stays at 2.
    layer->buyProduct();
    runAll();
    EXPECT_EQ(app->messageBoxes().size(), 2u);
    // Initialises the same layer again without going through the controller, which would register
    // 12credits a second time if the layer did not guard against it.
    layer->init(std::make_shared<ShopItemLayer::ShopItemLayerInfo>(lobby));
    EXPECT_EQ(appCalls("registerProductIdentifier").size(), 3u) << "12credits and the tab's two";
}

TEST_F(ShopItemLayerTest, BuyingBeforeTheStoreIsLoadedDoesNothing) {
    // Holding has to start before the layer opens, since opening is what loads the store.
    app->hold(true);
    auto* layer = open();
    ASSERT_NE(layer, nullptr);
    layer->buyProduct();
    EXPECT_TRUE(appCalls("buy").empty());
    // Lets the held store events go before the test ends, then switches holding off.
    app->releaseAll();
    app->hold(false);
}

}  // namespace
