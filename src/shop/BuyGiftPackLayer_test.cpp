// The gift-pack screen from its own template over the stored shop products: which packs
// show and in what order, how a tap buys by popup type, and what a pooled banner keeps.
#include <gtest/gtest.h>

#include "ShopWorld_test.h"
#include "net/ActionBuyProduct.h"
#include "net/ShopProduct.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "shop/UI_ShopGiftPackListNode.h"
#include "ui/UIBetterGrid.h"

namespace {

using shoptest::productEntry;

// Tests fill the stored product list first and open the screen afterwards. The helpers read the
// grid's children instead of any list kept by the screen, so they check what the player would see.
class BuyGiftPackTest : public shoptest::ShopTest {
protected:
    // Replaces the stored product list. Only productDict is filled in here, so the product_ID that
    // ids() reads later has to be derived from that dictionary.
    void storeProducts(const std::vector<Value>& entries) {
        auto list = std::make_shared<ModelList<ShopProduct>>();
        for (const auto& e : entries) {
            list->push_back(std::make_shared<ShopProduct>());
            // Copies the entry, so the product shares no data with the caller's vector.
            list->back()->productDict = std::make_shared<Value>(e);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    // Goes through the lobby's own handler and lets it settle. The result is null when another
    // kind of layer is current, which is why callers assert on it before use.
    BuyGiftPackLayer* openPacks() {
        lobby->OnBuyPackageClick();
        settle();
        return dynamic_cast<BuyGiftPackLayer*>(LayerController::GetInstance()->getCurrentLayer());
    }
    // Keeps the grid's child order, which the order test relies on. A child without the banner
    // component comes back as null.
    static std::vector<UI_ShopGiftPackListNode*> banners(BuyGiftPackLayer* screen) {
        std::vector<UI_ShopGiftPackListNode*> out;
        for (engine::Transform* t : screen->shopGrid->GetChildList())
            out.push_back(t->gameObject()->getComponent<UI_ShopGiftPackListNode>());
        return out;
    }
    // A missing component or product turns into "?", so a broken banner shows up as a readable
    // mismatch instead of a null access.
    static std::vector<std::string> ids(BuyGiftPackLayer* screen) {
        std::vector<std::string> out;
        for (auto* b : banners(screen)) out.push_back(b && b->shopProduct ? b->shopProduct->product_ID : "?");
        return out;
    }
    // Sends a click to the banner's object, so the handler attached to it is tested as well as the
    // purchase behind it.
    static void tap(UI_ShopGiftPackListNode* banner) { gui::UICamera::click(banner->gameObject()); }
    static Value banner(const std::string& key) { return Value{{"banner", {{"asset_key", key}}}}; }
};

// The second argument of productEntry is the product type and the last one the order. Pack 12
// drops out for its type 6; 15, given no order, comes before 13 with order 1; 11 and 14 share
// order 3 and must stay as stored, so the sort has to be stable.
TEST_F(BuyGiftPackTest, OnlyPackagesByOrderWithEqualOrdersInStoredOrder) {
    storeProducts({productEntry(11, 4, 1, R"({"credit":30})", "{}", nullptr, 3),
                   productEntry(12, 6, 1, R"({"credit":30})", "{}", nullptr, 1),
                   productEntry(13, 4, 1, R"({"credit":30})", "{}", nullptr, 1),
                   productEntry(14, 4, 1, R"({"credit":30})", "{}", nullptr, 3),
                   productEntry(15, 4, 1, R"({"credit":30})", "{}")});
    BuyGiftPackLayer* screen = openPacks();
    ASSERT_NE(screen, nullptr) << logs.dump();
    EXPECT_EQ(ids(screen), (std::vector<std::string>{"15", "13", "11", "14"}));
    EXPECT_EQ(screen->titleLabel->text(), "Gift packs");
    // Dragging on a banner has to move this screen's list, so the links must point to its own
    // scroll view.
    for (auto* b : banners(screen)) EXPECT_EQ(b->drawScrollView->scrollView.get(), screen->scrollView.get());
}

TEST_F(BuyGiftPackTest, NoStoredListShowsNoBanner) {
    BuyGiftPackLayer* screen = openPacks();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(banners(screen).empty());
}

// The third argument is the popup type: 3 for the coin price, 2 for the item price, 0 for the free
// pack. Orders 1 to 3 fix the positions, so list[0] is pack 21, list[1] is 22 and list[2] is 23.
TEST_F(BuyGiftPackTest, ATapBuysByPopupType) {
    addPicture("#pack_item", 850, 240);
    storeProducts({productEntry(21, 4, 3, R"({"coin":500})", "{}", banner("#pack_coin"), 1),
                   productEntry(22, 4, 2, Value{{"item", {{"200001", 3}}}}, "{}", banner("#pack_item"), 2),
                   productEntry(23, 4, 0, "{}", "{}", nullptr, 3)});
    BuyGiftPackLayer* screen = openPacks();
    ASSERT_NE(screen, nullptr);
    auto list = banners(screen);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[1]->bannerTexture->mainTexture());
    EXPECT_FALSE(list[2]->bannerTexture->mainTexture()) << "no asset key: no picture";
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success()));

    tap(list[0]);
    settle();
    // The settle before this gives a late popup or request time to appear; without it the two
    // checks could pass too early.
    EXPECT_EQ(shownPopup(), nullptr) << "a coin-priced pack does nothing";
    EXPECT_EQ(requests("b/b"), 0);

    tap(list[1]);
    // Waiting for the first request before the next tap fixes the order, so sent[0] is pack 22 and
    // sent[1] is pack 23.
    ASSERT_TRUE(waitFor("b/b", 1));
    tap(list[2]);
    ASSERT_TRUE(waitFor("b/b", 2));
    auto sent = requestsOn("b/b");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].field("p"), "22");
    EXPECT_EQ(sent[0].field("i"), R"({"us":[],"ui":[]})") << "an item price asks for the items too";
    EXPECT_EQ(sent[1].field("p"), "23") << "a pack without a picture can still be bought";
    EXPECT_EQ(sent[1].field("i"), R"({"us":[]})");
    EXPECT_EQ(screen->actionBuyProduct->actionName(), ActionName::ACTION_BUY_PRODUCT);
}

// Taps the same banner twice, cancelling first and confirming second, which also shows that a
// cancelled purchase leaves the banner usable.
TEST_F(BuyGiftPackTest, ACreditPackIsConfirmedThroughTheShopManager) {
    storeProducts({productEntry(31, 4, 1, R"({"credit":30})", "{}")});
    BuyGiftPackLayer* screen = openPacks();
    ASSERT_NE(screen, nullptr);
    auto list = banners(screen);
    ASSERT_EQ(list.size(), 1u);
    tap(list[0]);
    settle();
    GeneralPopupController* p = shownPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, ShopManager::GetInstance()->shopPopupController());
    EXPECT_EQ(p->description(), "Spend 30 on Pack A?");
    p->onLeftBtnClick();
    settle();
    EXPECT_EQ(requests("b/b"), 0) << "a cancelled confirmation sends nothing";

    // The reply carries a user block with credit 70; the top bar and the screen's user are both
    // expected to show that number.
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", userBlock(70)}}}})));
    tap(list[0]);
    settle();
    ASSERT_NE(shownPopup(), nullptr);
    shownPopup()->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    EXPECT_EQ(requestsOn("b/b")[0].field("p"), "31");
    EXPECT_EQ(sounds("#sfx_1014"), 1);
    EXPECT_EQ(topBarCredit(), "70");
    EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->buySuccessPopupController());
    EXPECT_EQ(screen->user->credit, 70) << "a fresh copy of the player";
}

// The player holds 10 against a price of 30. The popup names the full price, not the missing 20.
TEST_F(BuyGiftPackTest, ACreditPackTooDearShowsTheBuyCreditPopupAndSendsNothing) {
    storeUser(10, 0);
    storeProducts({productEntry(41, 4, 1, R"({"credit":30})", "{}")});
    BuyGiftPackLayer* screen = openPacks();
    ASSERT_NE(screen, nullptr);
    tap(banners(screen).at(0));
    settle();
    ASSERT_NE(shownPopup(), nullptr);
    EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->buyCreditPopupController());
    EXPECT_EQ(shownPopup()->description(), "You need 30 gems. Buy some?");
    EXPECT_EQ(requests("b/b"), 0);
}

// The picture, drag link and click handler are first asserted to be present, since their absence
// after the despawn would prove nothing otherwise. A link left behind could tie a reused banner to
// an earlier screen or product.
TEST_F(BuyGiftPackTest, APooledBannerKeepsNoPictureDragLinkOrClickHandler) {
    addPicture("#pack_x", 850, 240);
    storeProducts({productEntry(51, 4, 0, "{}", "{}", banner("#pack_x"))});
    BuyGiftPackLayer* screen = openPacks();
    ASSERT_NE(screen, nullptr);
    UI_ShopGiftPackListNode* b = banners(screen).at(0);
    ASSERT_TRUE(b->bannerTexture->mainTexture());
    ASSERT_TRUE(b->drawScrollView->scrollView);
    ASSERT_FALSE(b->eventTrigger->onClick.empty());
    // The despawned object stays in the pool, so the test goes on reading it through the same
    // pointer.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, b->gameObject());
    EXPECT_FALSE(b->bannerTexture->mainTexture());
    EXPECT_FALSE(b->drawScrollView->scrollView);
    EXPECT_TRUE(b->eventTrigger->onClick.empty());
}

}  // namespace
