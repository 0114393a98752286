// The Google Play pack tab over the loopback game server and the recording store: the two
// pack lists, the split by type, the banner rows, the banners' picture and price place, a
// purchase that reloads both lists, a refused list, and the banner routine on the shop
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <type_traits>

#include "StoreWorld_test.h"

#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "shop/store/ShopFeatureAnController.h"
#include "shop/store/UI_ShopLimitedFeatureNode.h"
#include "shop/store/UI_ShopNewbieFeatureNode.h"

namespace {

using namespace storetest;

// A pack of the "pp" list: type 1 limited, 2 newbie; "banner" with its column and picture.
Value shopFeatureAnPack(int id, const std::string& sku, int type, int column, int order = 0, int limit = 0,
                  const Value& label = nullptr, const std::string& picture = "banner_a") {
    Value extra{{"banner", Value{{"asset_key", picture}, {"column", column}}}};
    // A null label leaves the key out altogether, which differs from an empty label object:
    // without the key the price text keeps the template's place.
    if (!label.is_null()) extra["label"] = label;
    Value e = paymentEntry(id, sku, limit, order, extra);
    // Written after paymentEntry has built the entry, so the requested type is the one that
    // counts.
    e["type"] = type;
    return e;
}

// Opens the real shop screen and drives the tab through its toggles, with canned server replies
// and a scripted store. The helpers read the result back from the live rows, not from the tab's
// lists.
class ShopFeatureAnTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addPicture("banner_a", 300, 150);
        addPicture("banner_w", 600, 180);
        // The price text contains the SKU, so a banner showing another pack's price is noticed. A
        // SKU outside this list, such as "unsold", has no store details.
        for (const char* sku : {"n1", "n2", "n3", "n4", "l1", "l2", "l3"})
            store->addProduct({sku, sku, "", std::string("NT$") + sku, "TWD", 1000000});
    }

    // Null until openPacks or the test itself has opened the shop.
    ShopFeatureAnController* tab() const { return shop ? shop->shopFeatureAnController.get() : nullptr; }

    // Opens the shop (its currency tab settles first), then the pack tab, whose two list
    // requests get `packs` and an empty list, in whichever order they arrive.
    ShopFeatureAnController* openPacks(const std::vector<Value>& packs) {
        // The order matters: the shop settles first, then the replies are laid out, and only then
        // is the tab opened, because opening it sends the requests at once.
        shop = openShop();
        if (!shop) return nullptr;
        run();
        replyPacks(packs);
        // Counted from here, so earlier list requests do not satisfy the wait for two new ones.
        const int before = requests("i:pp");
        shop->tabs[2]->setValue(true);
        if (!pump([&] { return requests("i:pp") >= before + 2; })) return nullptr;
        run();
        return tab();
    }
    // The first request to arrive gets the packs and the second an empty list, so the type asked
    // for plays no part; the tab splits by each product's own type. The delay holds back the
    // second reply, to look at the state between the two.
    void replyPacks(const std::vector<Value>& packs, int secondDelayMs = 0) {
        server->replySequence("i:pp", {paymentList(packs), paymentList({}).delayed(secondDelayMs)});
    }
    // Leaves the pack tab for the other-items tab and comes back.
    void reactivate() {
        // Settling in between lets the tab be disabled before it is enabled again, so onEnable
        // really runs a second time.
        shop->tabs[5]->setValue(true);
        settle();
        shop->tabs[2]->setValue(true);
    }
    // Each row's banners as "N:sku" / "L:sku".
    std::vector<std::vector<std::string>> rows() const {
        // Rows come in the order of _gridList and banners in the order of the grid's children, so
        // a comparison checks grouping and order together.
        std::vector<std::vector<std::string>> out;
        for (const auto& r : tab()->_gridList) {
            std::vector<std::string> row;
            if (auto* grid = r.get())
                for (engine::Transform* t : grid->GetChildList()) {
                    auto* node = t->gameObject()->getComponent<UI_ShopFeatureNode>();
                    // Whatever is not a newbie node reads as "L:", and a missing node or payment
                    // shows as "-", so a broken cell fails the comparison instead of crashing it.
                    const char* kind = dynamic_cast<UI_ShopNewbieFeatureNode*>(node) ? "N:" : "L:";
                    row.push_back(kind + (node && node->payment ? node->payment->product_ID : std::string("-")));
                }
            out.push_back(row);
        }
        return out;
    }
    // Flattens the rows, skipping rows that are gone and cells without a banner node.
    std::vector<UI_ShopFeatureNode*> banners() const {
        std::vector<UI_ShopFeatureNode*> out;
        for (const auto& r : tab()->_gridList)
            if (auto* grid = r.get())
                for (engine::Transform* t : grid->GetChildList())
                    if (auto* node = t->gameObject()->getComponent<UI_ShopFeatureNode>()) out.push_back(node);
        return out;
    }
    // Returns null when no banner on screen sells the SKU; the tests use it for banners they have
    // already seen to exist.
    UI_ShopFeatureNode* banner(const std::string& sku) const {
        for (auto* b : banners())
            if (b->payment && b->payment->product_ID == sku) return b;
        return nullptr;
    }
    // The pack tab's list requests among these, as their "i" field.
    std::vector<std::string> packRequests(size_t from) const {
        // Taking a start index leaves out the requests sent before the step under test.
        std::vector<std::string> out;
        auto all = requestsOn("i:pp");
        for (size_t i = from; i < all.size(); ++i) out.push_back(all[i].field("i"));
        return out;
    }

    Shop2Layer* shop = nullptr;
};

TEST_F(ShopFeatureAnTest, RowsFollowEachPacksColumnAndNewbieRowsStandAboveLimitedRows) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* name;
        std::vector<Value> packs;
        Rows rows;
    };
    // In the first case n1 and n2 fill a row of two and n3 opens the next. n4 has column 1, so it
    // gets its own row although n3's still has a free place. In the last case l1 is listed first
    // and has the same column as n1, yet it stands below in a row of its own.
    const std::vector<Case> cases = {
        {"three newbie packs of column 2, then one of column 1",
         {shopFeatureAnPack(1, "n1", 2, 2, 1), shopFeatureAnPack(2, "n2", 2, 2, 2), shopFeatureAnPack(3, "n3", 2, 2, 3),
          shopFeatureAnPack(4, "n4", 2, 1, 4)},
         {{"N:n1", "N:n2"}, {"N:n3"}, {"N:n4"}}},
        {"column 0: a row each", {shopFeatureAnPack(1, "n1", 2, 0, 1), shopFeatureAnPack(2, "n2", 2, 0, 2)}, {{"N:n1"}, {"N:n2"}}},
        {"a limited pack with the last newbie pack's column, listed first",
         {shopFeatureAnPack(5, "l1", 1, 2, 1), shopFeatureAnPack(1, "n1", 2, 2, 1)},
         {{"N:n1"}, {"L:l1"}}},
    };
    // The first case goes through opening the shop; the others reuse that shop and only load the
    // tab again.
    ASSERT_NE(openPacks(cases[0].packs), nullptr) << logs.dump();
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (i > 0) {
            replyPacks(cases[i].packs);
            tab()->init(shop, lobby);  // the shop screen's set-up: the banners are built anew
            reactivate();
            run();
        }
        EXPECT_EQ(rows(), cases[i].rows) << logs.dump();
        EXPECT_TRUE(tab()->_is_ui_setup);
        // Each row's cells take the banner picture's size.
        for (const auto& r : tab()->_gridList) {
            EXPECT_EQ(r->cellWidth, 300);
            EXPECT_EQ(r->cellHeight, 150);
        }
    }
}

TEST_F(ShopFeatureAnTest, TheTwoRequestsTheSplitByTypeAndTheSkusRegisteredLimitedFirst) {
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    run();
    // Both marks are taken after the currency tab has settled, so its registrations and requests
    // are not mistaken for the pack tab's.
    const size_t callsBefore = store->calls().size();
    const size_t listsBefore = requestsOn("i:pp").size();
    // l2 has order 2 but a purchase limit of 3, so it must come before l1 with order 1. n2 has
    // order 1 and goes before n1 with order 2. x3 has type 3 and must drop out.
    replyPacks({shopFeatureAnPack(1, "n1", 2, 1, 2), shopFeatureAnPack(2, "n2", 2, 1, 1), shopFeatureAnPack(3, "l1", 1, 1, 1),
                shopFeatureAnPack(4, "x3", 3, 1, 1), shopFeatureAnPack(5, "l2", 1, 1, 2, 3)});
    shop->tabs[2]->setValue(true);
    ASSERT_TRUE(pump([&] { return requestsOn("i:pp").size() >= listsBefore + 2; }));
    run();
    // Both are sent at once, so the server may see them in either order.
    std::vector<std::string> sentLists = packRequests(listsBefore);
    std::sort(sentLists.begin(), sentLists.end());
    // The limited request carries "f":1, while the newbie request, made with feature 0, has no
    // such field.
    EXPECT_EQ(sentLists, (std::vector<std::string>{R"({"pp":{"y":1,"s":2,"f":1}})", R"({"pp":{"y":2,"s":2}})"}));
    std::vector<std::string> registered;
    for (size_t i = callsBefore; i < store->calls().size(); ++i)
        if (store->calls()[i].rfind("registerSku", 0) == 0) registered.push_back(store->calls()[i]);
    // Limited first (the one with a purchase limit leads), then newbie by order; type 3 nowhere.
    EXPECT_EQ(registered, (std::vector<std::string>{"registerSku l2", "registerSku l1", "registerSku n2", "registerSku n1"}));
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"N:n2"}, {"N:n1"}, {"L:l2"}, {"L:l1"}})) << logs.dump();
    EXPECT_EQ(banner("n1")->priceLabel->text(), "NT$n1");
    EXPECT_TRUE(tab()->_paymentList.empty()) << "the collected list is emptied by the banner routine";
    auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>();
    ASSERT_NE(stored, nullptr);
    // Five and not four, because x3 is dropped only later, at the split.
    EXPECT_EQ(stored->size(), 5u) << "both replies are stored as one list";
    EXPECT_FALSE(Loading::IsActive());

    // Re-activating the built tab asks the server nothing.
    const int lists = requests("i:pp");
    // _is_ui_setup is true by now, so onEnable returns before it asks for anything, and the four
    // rows are the ones built earlier.
    reactivate();
    run();
    EXPECT_EQ(requests("i:pp"), lists);
    EXPECT_EQ(rows().size(), 4u);
}

// An empty reply counts like a full one, so the counter still reaches two and the routine
// finishes. If it did not, each activation of an empty tab would ask again.
TEST_F(ShopFeatureAnTest, BothRepliesEmptyGiveNoBannerYetTheTabIsSetUp) {
    ASSERT_NE(openPacks({}), nullptr);
    EXPECT_TRUE(tab()->_gridList.empty());
    EXPECT_TRUE(tab()->_is_ui_setup);
    EXPECT_EQ(tab()->loadProductTime, 0);
    EXPECT_FALSE(Loading::IsActive());
}

// Missing store details cost a pack its price text but not its banner.
TEST_F(ShopFeatureAnTest, APackTheStoreHasNoDetailsForGetsAnEmptyPriceAndIsStillShown) {
    ASSERT_NE(openPacks({shopFeatureAnPack(1, "n1", 2, 1, 1), shopFeatureAnPack(2, "unsold", 2, 1, 2)}), nullptr);
    ASSERT_EQ(banners().size(), 2u) << logs.dump();
    EXPECT_EQ(banner("n1")->priceLabel->text(), "NT$n1");
    EXPECT_EQ(banner("unsold")->priceLabel->text(), "");
}

TEST_F(ShopFeatureAnTest, AnAcceptedPurchaseAsksForBothListsAndRebuildsOnlyWhenBothAreIn) {
    ASSERT_NE(openPacks({shopFeatureAnPack(1, "n1", 2, 1, 1), shopFeatureAnPack(5, "l1", 1, 1, 1)}), nullptr);
    ASSERT_EQ(banners().size(), 2u) << logs.dump();
    // The replies for the payload and the receipt check are set before the click, because the
    // click starts the whole chain. 555 is the credit expected in the top bar and 9.99 the revenue
    // in the attribution event.
    server->reply("p/p", payloadReply("pl-9", "l1"));
    server->reply("p/v", verified(555, "9.99"));
    // The fresh lists: the first one in at once, the second a while later.
    replyPacks({shopFeatureAnPack(1, "n1", 2, 1, 1), shopFeatureAnPack(5, "l1", 1, 1, 1), shopFeatureAnPack(6, "l2", 1, 1, 2)}, 1500);
    const size_t listsBefore = requestsOn("i:pp").size();
    const int sfx = sounds("#sfx_1014");
    gui::UICamera::click(banner("l1")->productBtn->gameObject());
    ASSERT_TRUE(pump([&] { return tab()->loadProductTime == 1; })) << logs.dump();
    EXPECT_EQ(banners().size(), 2u) << "nothing is rebuilt on one reply";
    // Both lists were asked for at once, but on a loaded machine the second request can reach
    // the server after the first reply is in.
    ASSERT_TRUE(pump([&] { return packRequests(listsBefore).size() >= 2; })) << logs.dump();
    EXPECT_EQ(packRequests(listsBefore).size(), 2u);
    EXPECT_EQ(storeCalls("purchase").back(), "purchase l1 pl-9");
    EXPECT_EQ(storeCalls("consume").back(), "consume l1");
    EXPECT_EQ(iab().back(), "IAB Success|l1");
    ASSERT_FALSE(purchases().empty());
    EXPECT_EQ(purchases().back().values.at("af_revenue"), "9.99");
    EXPECT_EQ(sounds("#sfx_1014"), sfx + 1);
    EXPECT_EQ(topBarCredit(), "555");
    // The counter alone would not do, since it returns to 0 before the banners are rebuilt; the
    // third banner, l2, exists only in the fresh list.
    ASSERT_TRUE(pump([&] { return tab()->loadProductTime == 0 && banners().size() == 3u; })) << logs.dump();
    settle();
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"N:n1"}, {"L:l1"}, {"L:l2"}}));
    EXPECT_FALSE(Loading::IsActive());
    EXPECT_FALSE(coordinator()->purchaseOpen());
}

TEST_F(ShopFeatureAnTest, AFailedStoreSetUpLeavesNoBannerAndTheNextActivationConnectsAgain) {
    // The currency tab's connection and the pack tab's first one fail.
    store->scriptSetup({services::BillingResponse::ServiceUnavailable, "no store"});
    // One scripted failure per connection attempt: the first goes to the currency tab and the
    // second to the pack tab. The third attempt, after reactivating, has no script and succeeds,
    // which is why the count of connects goes from 2 to 3.
    store->scriptSetup({services::BillingResponse::ServiceUnavailable, "no store"});
    ASSERT_NE(openPacks({shopFeatureAnPack(1, "n1", 2, 1, 1)}), nullptr);
    EXPECT_EQ(storeCalls("connect").size(), 2u);
    EXPECT_TRUE(tab()->_gridList.empty());
    // The flag must stay false here, or the next activation would keep the empty tab and never
    // connect.
    EXPECT_FALSE(tab()->_is_ui_setup);
    EXPECT_FALSE(ShopFeatureAnController::IsInitialized()) << "a failed set-up is no connection";
    EXPECT_FALSE(Loading::IsActive());

    replyPacks({shopFeatureAnPack(1, "n1", 2, 1, 1)});
    // Fresh replies are needed because the tab dropped its earlier lists and asks for both again,
    // although only the connection had failed.
    reactivate();
    ASSERT_TRUE(pump([&] { return tab()->_is_ui_setup; })) << logs.dump();
    settle();
    EXPECT_EQ(storeCalls("connect").size(), 3u);
    EXPECT_TRUE(ShopFeatureAnController::IsInitialized());
    ASSERT_EQ(rows(), (std::vector<std::vector<std::string>>{{"N:n1"}}));
    EXPECT_EQ(banner("n1")->priceLabel->text(), "NT$n1");
}

// The first purchase is scripted to stay open, so the second click meets a purchase in progress.
// Neither a second payload request nor a second store call may follow.
TEST_F(ShopFeatureAnTest, ASecondTapWhileAPurchaseIsOpenStartsNothing) {
    ASSERT_NE(openPacks({shopFeatureAnPack(1, "n1", 2, 1, 1)}), nullptr);
    server->reply("p/p", payloadReply("pl-1", "n1"));
    store->scriptPurchase({services::BillingResponse::Ok, "", "", false, true});  // the player leaves it open
    gui::UICamera::click(banner("n1")->productBtn->gameObject());
    ASSERT_TRUE(pump([&] { return requests("p/p") == 1; }));
    run();
    EXPECT_TRUE(coordinator()->purchaseOpen());
    gui::UICamera::click(banner("n1")->productBtn->gameObject());
    run();
    EXPECT_EQ(requests("p/p"), 1);
    EXPECT_EQ(storeCalls("purchase").size(), 1u);
}

TEST_F(ShopFeatureAnTest, ARefusedListHidesTheOverlayAndTheNextActivationAsksForBothAgain) {
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    run();
    // The first request to arrive is refused, again at each retry; the other is answered.
    const CannedReply refused = GameServer::ok(GameServer::failure("90001", "no packs today"));
    server->replySequence("i:pp", {refused, paymentList({shopFeatureAnPack(1, "n1", 2, 1, 1)}), refused});
    shop->tabs[2]->setValue(true);
    // The wait is on the tab's own log line, which is written just before it drops the pair.
    ASSERT_TRUE(pump([&] { return logs.contains("was refused (90001)"); })) << logs.dump();
    run();
    EXPECT_FALSE(Loading::IsActive()) << "the tab's overlay does not stay up";
    EXPECT_EQ(tab()->loadProductTime, 0);
    // Holds in either order of arrival: if the good list came first, n1 was collected and then
    // cleared; if it came second, its request was no longer pending and was not counted.
    EXPECT_TRUE(tab()->_paymentList.empty());
    EXPECT_FALSE(tab()->_is_ui_setup);
    EXPECT_TRUE(tab()->_gridList.empty());
    settle();

    replyPacks({shopFeatureAnPack(1, "n1", 2, 1, 1)});
    // Counted after settling, so that repeats of the refused request are not taken for the new
    // pair.
    const size_t listsNow = requestsOn("i:pp").size();
    reactivate();
    ASSERT_TRUE(pump([&] { return requestsOn("i:pp").size() >= listsNow + 2; }));
    run();
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"N:n1"}})) << logs.dump();
    EXPECT_TRUE(tab()->_is_ui_setup);
}

TEST_F(ShopFeatureAnTest, AnUnusableEntryRefusesItsReplyAndTheTabWaitsForNothing) {
    Value broken = shopFeatureAnPack(2, "n2", 2, 1, 2);
    // One missing field makes the entry unreadable. The valid pack n1 in the same reply is lost
    // with it, since a reply is taken whole or not at all.
    broken.erase("purchase_limit_overall");
    ASSERT_NE(openPacks({shopFeatureAnPack(1, "n1", 2, 1, 1), broken}), nullptr);
    EXPECT_TRUE(logs.contains("is unusable, the list is refused", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(tab()->_gridList.empty());
    EXPECT_FALSE(tab()->_is_ui_setup);
    // The empty partner reply may have raised the counter to 1 before the broken one was read;
    // dropping the pair puts it back to 0.
    EXPECT_EQ(tab()->loadProductTime, 0);
    EXPECT_TRUE(tab()->_paymentList.empty());
    EXPECT_FALSE(Loading::IsActive());
}

TEST_F(ShopFeatureAnTest, TheBannerRoutineGoesOnWhenTheTabIsLeftAndEndsWithTheShopScreen) {
    ASSERT_NE(openPacks({shopFeatureAnPack(1, "n1", 2, 1, 1)}), nullptr);
    // Cleared by hand as a marker: the routine sets it again only after its first wait, so its
    // value tells whether the routine got past that frame.
    tab()->_is_ui_setup = false;
    tab()->updateQuorvelCellList(true);
    shop->tabs[5]->setValue(true);  // the tab is left before the routine's next frame
    EXPECT_FALSE(tab()->gameObject()->activeInHierarchy());
    settle();
    EXPECT_TRUE(tab()->_is_ui_setup);
    EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"N:n1"}}));

    // The same marker, but now the screen that runs the routine is switched off, so the flag must
    // stay false.
    tab()->_is_ui_setup = false;
    tab()->updateQuorvelCellList(true);
    shop->gameObject()->setActive(false);  // what the screen stack does to a hidden screen
    settle();
    EXPECT_FALSE(tab()->_is_ui_setup) << "the routine ended with the shop screen";
}

// The banners on their own: picture, the price text's place and size, reuse from the pool.
class ShopFeatureNodeTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        addPicture("banner_a", 300, 150);
    }
    // Builds a product the way a list reply would, from an entry dictionary that init then reads,
    // so the banner sees parsed values.
    static std::shared_ptr<ShopPaymentProduct> pack(const Value& extra) {
        auto p = std::make_shared<ShopPaymentProduct>();
        p->paymentProductDict = std::make_shared<Value>(paymentEntry(1, "n1", 0, 0, extra));
        p->init(true);
        return p;
    }
    template <typename Node>
    Node* spawn() {
        // Chooses the template that matches the node type; a failed spawn gives null, which the
        // tests check before use.
        const auto& tpl = std::is_same_v<Node, UI_ShopNewbieFeatureNode> ? newbieTemplate : limitedTemplate;
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
        return t ? t->gameObject()->template getComponent<Node>() : nullptr;
    }
    // Kept for the whole test, so a banner handed back to the pool can be drawn again from the
    // same template.
    std::shared_ptr<engine::PoolTemplate> newbieTemplate = UI_ShopNewbieFeatureNode::buildTemplate();
    std::shared_ptr<engine::PoolTemplate> limitedTemplate = UI_ShopLimitedFeatureNode::buildTemplate();
};

TEST_F(ShopFeatureNodeTest, ThePriceTextTakesItsPlaceFromLabelWithTheNodesDefaults) {
    struct Case {
        const char* name;
        bool newbie;
        Value extra;
        engine::Vector3 place;
        int size;
        bool warned;
    };
    const Value banner{{"asset_key", "banner_a"}, {"column", 1}};
    // Missing label values fall back one by one to the node's defaults: place (-242, -108) and
    // size 44 for newbie, (-32, -108) and size 30 for limited. In the fourth case "left" and true
    // are no numbers and give -242 and 44 with a warning, while the text "15" is read as 15.
    // Without a label the template's (0, -120) and size 32 stay.
    const std::vector<Case> cases = {
        {"newbie, only a size", true, Value{{"banner", banner}, {"label", Value{{"size", 36}}}}, {-242, -108, 0}, 36, false},
        {"limited, nothing given", false, Value{{"label", Value::object()}}, {-32, -108, 0}, 30, false},
        {"limited, all given", false, Value{{"label", Value{{"x", 12.5}, {"y", -40}, {"size", 28}}}}, {12.5f, -40, 0}, 28, false},
        {"newbie, texts that are no numbers", true, Value{{"label", Value{{"x", "left"}, {"y", "15"}, {"size", true}}}},
         {-242, 15, 0}, 44, true},
        {"no label: the template's place", true, Value{{"banner", banner}}, {0, -120, 0}, 32, false},
        {"no extra at all", false, nullptr, {0, -120, 0}, 32, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or the warning of the fourth would still be found in the fifth,
        // which expects none.
        logs.clear();
        UI_ShopFeatureNode* node = c.newbie ? static_cast<UI_ShopFeatureNode*>(spawn<UI_ShopNewbieFeatureNode>())
                                            : static_cast<UI_ShopFeatureNode*>(spawn<UI_ShopLimitedFeatureNode>());
        ASSERT_NE(node, nullptr);
        // No store details are passed, so the price text must be empty whatever its place and
        // size.
        node->init(pack(c.extra), std::nullopt);
        EXPECT_EQ(node->priceLabel->transform()->localPosition(), c.place);
        EXPECT_EQ(node->priceLabel->fontSize(), c.size);
        EXPECT_EQ(node->priceLabel->text(), "");
        EXPECT_EQ(logs.contains("is no number", engine::LogLevel::Warning), c.warned) << logs.dump();
        // Handing the banner back lets a later case reuse it, so a price place left over from an
        // earlier label would show up in the cases without one.
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    }
}

TEST_F(ShopFeatureNodeTest, ThePictureComesFromTheBannerKeyAndABannerBackFromThePoolStartsClean) {
    auto* node = spawn<UI_ShopNewbieFeatureNode>();
    ASSERT_NE(node, nullptr);
    // Only x is given, so the price text ends at (5, -108): x from the label and y from the newbie
    // default.
    node->init(pack(Value{{"banner", Value{{"asset_key", "banner_a"}, {"column", 2}}}, {"label", Value{{"x", 5}}}}),
               services::SkuDetails{"n1", "", "", "NT$90.00", "TWD", 0});
    ASSERT_NE(node->bannerTexture->mainTexture(), nullptr);
    EXPECT_EQ(node->bannerTexture->width(), 300);
    EXPECT_EQ(node->bannerTexture->height(), 150);
    EXPECT_EQ(node->bannerTexture->keepAspectRatio(), gui::UIWidget::AspectRatioSource::BasedOnWidth);
    EXPECT_EQ(node->priceLabel->text(), "NT$90.00");
    EXPECT_EQ(node->priceLabel->transform()->localPosition(), engine::Vector3(5, -108, 0));

    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    // Checked while the banner lies in the pool: the payment, picture and price are dropped on its
    // return, not at the next init.
    EXPECT_EQ(node->payment, nullptr);
    EXPECT_EQ(node->bannerTexture->mainTexture(), nullptr);
    EXPECT_EQ(node->priceLabel->text(), "");

    // Reused for a pack whose banner has no picture key and that has no "label".
    auto* again = spawn<UI_ShopNewbieFeatureNode>();
    // Confirms that this is the same object; with a new one the checks below would prove nothing
    // about cleaning up.
    ASSERT_EQ(again, node);
    again->init(pack(Value{{"banner", Value{{"column", 1}}}}), std::nullopt);
    EXPECT_EQ(again->bannerTexture->mainTexture(), nullptr);
    // Without a picture the width goes back to the standard constant, not to the 300 left by
    // banner_a.
    EXPECT_EQ(again->bannerTexture->width(), UI_ShopFeatureNodeLook::kPictureWidth);
    EXPECT_EQ(again->priceLabel->transform()->localPosition(), engine::Vector3(0, -120, 0));
    EXPECT_EQ(again->priceLabel->fontSize(), UI_ShopFeatureNodeLook::kPriceSize);
}

}  // namespace
