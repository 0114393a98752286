// The stone and hero tabs of the shop screen from its own template, with their lists and
// purchases on the loopback game server: cells and their colours, price checks, banner
// rows, and the hero offer's countdown over a fixed clock.
#include <gtest/gtest.h>

#include "ShopWorld_test.h"
#include "net/ShopProduct.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "shop/ShopHeroController.h"
#include "shop/ShopStoneController.h"
#include "shop/UI_ShopHeroNode.h"
#include "shop/UI_ShopStoneNode.h"
#include "ui/UIBetterGrid.h"

namespace {

using shoptest::productEntry;
using shoptest::productList;

// Counted in seconds, as refresh_ts and endTime are. The fixed clock takes the same moment times
// 1000, so a test moves time by whole seconds as (end + 1) * 1000.
constexpr int64_t kShopNow = 1'800'000'000;

// A reward of one item. The id becomes an object key and so has to be text: stoneReward(200001, 5)
// gives {"item": {"200001": 5}}.
Value stoneReward(int itemId, int qty) { return Value{{"item", {{std::to_string(itemId), qty}}}}; }

// Drives the stone tab with real taps. openStones leaves it built and showing, cells reads the
// grid, and each test then taps a cell and looks at the popup and at the b/b requests that follow.
class ShopStoneTest : public shoptest::ShopTest {
protected:
    // Opens the shop with the stone list the server answers, then shows the stone tab.
    ShopStoneController* openStones(const std::vector<Value>& entries) {
        // Has to stand before openShop, because creating the shop already sends the type-6
        // request. Set later, it would leave the tab with the empty list that SetUp put on this
        // route.
        server->reply("i:sp", productList(entries));
        Shop2Layer* shop = openShop();
        if (!shop) return nullptr;
        EXPECT_TRUE(waitFor("i:sp", 1));
        // Index 3 is the stone tab and index 4 the hero tab. The list has arrived by now, so this
        // selection just shows cells that are already built.
        shop->tabs[3]->setValue(true);
        settle();
        return shop->shopStoneController.get();
    }
    // Follows the grid's child order, which the tests compare with the order of the reply.
    static std::vector<UI_ShopStoneNode*> cells(ShopStoneController* tab) {
        std::vector<UI_ShopStoneNode*> out;
        for (engine::Transform* t : tab->shopGrid->GetChildList()) out.push_back(t->gameObject()->getComponent<UI_ShopStoneNode>());
        return out;
    }
};

// All nine products sell the same item, 200001, so a difference in frame or colour can come from
// the cell's position alone and not from its stone.
TEST_F(ShopStoneTest, NineSingleStoneProductsGetFramesAndOutlineColoursByPosition) {
    std::vector<Value> entries;
    for (int i = 0; i < 9; ++i) entries.push_back(productEntry(100 + i, 6, 1, R"({"credit":30})", stoneReward(200001, 5)));
    ShopStoneController* tab = openStones(entries);
    ASSERT_NE(tab, nullptr);
    auto list = cells(tab);
    ASSERT_EQ(list.size(), 9u) << logs.dump();
    // The index is i % 4 + 1: the cell at i = 3 gets 4, the one at i = 4 starts again with 1, and
    // the ninth, i = 8, gets 1 as well.
    const int idx[] = {1, 2, 3, 4, 1, 2, 3, 4, 1};
    const engine::Color colours[] = {UI_ShopStoneNode::fireColor, UI_ShopStoneNode::waterColor,
                                     UI_ShopStoneNode::woodColor, UI_ShopStoneNode::thurderColor};
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->stoneFrame->spriteName(), "ShopC_Bg00" + std::to_string(idx[i])) << i;
        // The colour array counts from 0 and the frame index from 1, hence the minus one: index 2
        // pairs frame ShopC_Bg002 with waterColor.
        EXPECT_EQ(list[i]->stoneNameLabel->effectColor, colours[idx[i] - 1]) << i;
        EXPECT_EQ(list[i]->shopProduct->product_ID, std::to_string(100 + i)) << "reply order";
    }
    EXPECT_EQ(UI_ShopStoneNode::fireColor, engine::Color(47 / 255.0f, 13 / 255.0f, 8 / 255.0f, 1.0f));
    EXPECT_EQ(list[0]->stoneNameLabel->text(), "Fire stone");
    EXPECT_EQ(list[0]->stoneCountLabel->text(), "x 5");
    EXPECT_EQ(list[0]->priceSprite->spriteName(), "IconCredit");
    EXPECT_EQ(list[0]->priceLabel->text(), "30");
    // priceType is the cell's own code, 1 for credit and 2 for coins. It differs from the entry's
    // popup_type, where the coin product of these tests has 3.
    EXPECT_EQ(list[0]->priceType, 1);
}

TEST_F(ShopStoneTest, TheListIsAskedForWhenTheShopIsCreatedNotWhenTheTabIsChosen) {
    server->reply("i:sp", productList({productEntry(100, 6, 1, R"({"credit":30})", stoneReward(200001, 5))}));
    Shop2Layer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(waitFor("i:sp", 1));
    auto sent = requestsOn("i:sp");
    ASSERT_EQ(sent.size(), 1u);
    // Compared as raw text, so the key names, the nesting and the number form of the type are all
    // fixed by this line.
    EXPECT_EQ(sent[0].field("i"), R"({"sp":{"type":6}})");
    EXPECT_FALSE(shop->tabs[3]->value()) << "before the tab was chosen";
    // The cells are built although the tab's toggle is still off, which shows that building
    // depends on the reply and not on the selection.
    EXPECT_TRUE(shop->shopStoneController->isUiSetup());
    shop->tabs[3]->setValue(true);
    // Going to tab 7 and back is a full leave and re-entry. The stone list outlives it, while the
    // hero tab drops its list on leaving and asks again.
    shop->tab7->setValue(true);
    shop->tabs[3]->setValue(true);
    settle();
    EXPECT_EQ(requests("i:sp"), 1) << "choosing the tab asks for nothing";
    EXPECT_EQ(cells(shop->shopStoneController.get()).size(), 1u);
}

TEST_F(ShopStoneTest, ACoinPriceChecksCoinsAndTooFewShowsTheNoticeWithoutConfirmation) {
    // 40 coins against a price of 50. The 100 credits would cover the number 50, so a check
    // against the wrong currency would let this purchase through.
    storeUser(100, 40);
    ShopStoneController* tab = openStones({productEntry(100, 6, 3, R"({"coin":50})", stoneReward(200002, 2))});
    ASSERT_NE(tab, nullptr);
    auto list = cells(tab);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->priceSprite->spriteName(), "IconCoin");
    EXPECT_EQ(list[0]->priceType, 2);
    gui::UICamera::click(list[0]->gameObject());
    settle();
    GeneralPopupController* p = shownPopup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, ShopManager::GetInstance()->limitedPopupController());
    EXPECT_EQ(p->description(), "Not enough coins.");
    EXPECT_FALSE(p->hasTwoButtons());
    EXPECT_EQ(tab->buyStonePopupController(), nullptr) << "no confirmation";

    // The notice is closed before the second attempt, so the popup found afterwards belongs to the
    // new tap.
    p->onCenterBtnClick();
    settle();
    // The cell is not rebuilt after this. The next tap passes because the price check reads the
    // user stored at that moment.
    storeUser(100, 60);
    // The reply to the purchase brings a new user block with 10 coins, which is what 60 less the
    // price of 50 leaves.
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", userBlock(100, 10)}}}})));
    gui::UICamera::click(list[0]->gameObject());
    settle();
    ASSERT_NE(tab->buyStonePopupController(), nullptr);
    EXPECT_EQ(tab->buyStonePopupController()->description(), "50 coins for 2 x Water stone?");
    tab->buyStonePopupController()->onRightBtnClick();
    // Checked before the purchase reply is waited for: the tab lets go of the popup while handling
    // the button, not when the server answers.
    EXPECT_EQ(tab->buyStonePopupController(), nullptr) << "released after its answer";
    ASSERT_TRUE(waitFor("b/b", 1));
    EXPECT_EQ(requestsOn("b/b")[0].field("p"), "100");
    EXPECT_EQ(sounds("#sfx_1014"), 1);
    EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->buySuccessPopupController());
}

TEST_F(ShopStoneTest, ACreditPriceIsQuotedAndCancelSendsNothing) {
    ShopStoneController* tab = openStones({productEntry(100, 6, 1, R"({"credit":30})", stoneReward(200001, 5))});
    ASSERT_NE(tab, nullptr);
    auto list = cells(tab);
    ASSERT_EQ(list.size(), 1u);
    gui::UICamera::click(list[0]->gameObject());
    settle();
    ASSERT_NE(tab->buyStonePopupController(), nullptr);
    // The fixture's default user has 100 credits, enough for 30, so the tap leads to the
    // confirmation. The text is filled with price, amount and item name, in that order.
    EXPECT_EQ(tab->buyStonePopupController()->description(), "30 gems for 5 x Fire stone?");
    tab->buyStonePopupController()->onLeftBtnClick();
    settle();
    EXPECT_EQ(tab->buyStonePopupController(), nullptr);
    EXPECT_EQ(requests("b/b"), 0);
    // 10 credits are short of 30. Too little credit leads to the popup that offers to buy more,
    // where too few coins lead to the plain notice.
    storeUser(10, 0);
    gui::UICamera::click(list[0]->gameObject());
    settle();
    EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->buyCreditPopupController()) << "short of credit";
    EXPECT_EQ(tab->buyStonePopupController(), nullptr);
}

// Three kinds of bad data in one list, each with its own reach: an unknown item costs its one
// cell, a reward without items gives no cell, and an unreadable price still gives a cell. Three
// products therefore end as two cells, from products 100 and 102.
TEST_F(ShopStoneTest, BadRewardsAndPricesLoseNothing) {
    ShopStoneController* tab = openStones({
        productEntry(100, 6, 1, R"({"credit":30})", Value{{"item", {{"999999", 1}, {"200001", 2}}}}),
        productEntry(101, 6, 1, R"({"credit":30})", Value{{"coin", 10}}),
        productEntry(102, 6, 1, "thirty", stoneReward(200002, 1)),
    });
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(logs.contains("Item 999999 not found", engine::LogLevel::Error));
    auto list = cells(tab);
    ASSERT_EQ(list.size(), 2u) << "the item without a row and the reward without items make no cell";
    EXPECT_EQ(list[0]->stoneNameLabel->text(), "Fire stone");
    EXPECT_EQ(list[1]->shopProduct->product_ID, "102");
    EXPECT_EQ(list[1]->price, 0) << "a price that is no object reads 0";
    // A price of 0 passes the local check for any player, so the confirmation opens and the
    // purchase is sent. The server's answer decides, and its message has to reach the screen.
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::failure("E_PRICE", "This cannot be bought")));
    gui::UICamera::click(list[1]->gameObject());
    settle();
    ASSERT_NE(tab->buyStonePopupController(), nullptr);
    tab->buyStonePopupController()->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    ASSERT_NE(shownPopup(), nullptr);
    EXPECT_EQ(shownPopup()->description(), "This cannot be bought") << "the server's refusal reaches the player";
}

TEST_F(ShopStoneTest, AMalformedEntryRefusesTheWholeList) {
    Value bad = productEntry(101, 6, 1, R"({"credit":30})", stoneReward(200001, 1));
    // A text where the type number belongs. Unlike a bad reward or price, this makes the entry
    // itself unreadable, and product 100, which is well formed, is dropped with it. The tab then
    // stays marked as not set up.
    bad["type"] = "Gem";
    ShopStoneController* tab = openStones({productEntry(100, 6, 1, R"({"credit":30})", stoneReward(200001, 5)), bad});
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(cells(tab).empty());
    EXPECT_EQ(logs.count("the stone list could not be read", engine::LogLevel::Error), 1);
    EXPECT_FALSE(tab->isUiSetup());
}

// Works on the type-7 list, which shares the route i:sp with the stone list. Counts passed to
// waitFor therefore include the stone request sent at creation: the first hero list is number 2,
// the next one number 3.
class ShopHeroTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // The clock is fixed before a shop is opened, since the countdown compares refresh_ts with
        // the current time when the list comes in.
        engine::Clock::setFixed(kShopNow * 1000, 0);
        addPicture("#hero_wide", 1000, 400);
        addPicture("#hero_narrow", 500, 400);
    }
    // Column 1 takes the wide picture and other columns the narrow one. An order of 0 and an empty
    // refresh leave their keys out of the entry altogether, which stands for an offer without a
    // set order or without an end.
    static Value heroEntry(int id, int column, int popupType, const Value& requirement, int order = 0,
                           std::optional<int64_t> refresh = std::nullopt) {
        Value extra{{"banner", {{"column", column}, {"asset_key", column == 1 ? "#hero_wide" : "#hero_narrow"}}}};
        Value e = productEntry(id, 7, popupType, requirement, "{}", extra, order);
        e["name"] = "[[hero_offer]]";
        if (refresh) e["refresh_ts"] = *refresh;
        return e;
    }
    // Opens the shop (whose stone list is empty) and then the hero tab with this answer.
    ShopHeroController* openHeroes(const std::vector<Value>& entries) {
        Shop2Layer* shop = openShop();
        if (!shop) return nullptr;
        EXPECT_TRUE(waitFor("i:sp", 1));
        // Replaces the reply after the stone request is answered and before the tab is chosen. Any
        // earlier, the stone tab would receive the hero entries; any later, the hero tab could get
        // the empty list.
        server->reply("i:sp", productList(entries));
        shop->tabs[4]->setValue(true);
        EXPECT_TRUE(waitFor("i:sp", 2));
        return shop->shopHeroController.get();
    }
    int heroListRequests() const {
        int n = 0;
        // Tells hero requests from stone requests by their body, as the route is the same. The
        // comparison adds 1 or 0.
        for (const auto& r : requestsOn("i:sp")) n += r.field("i") == R"({"sp":{"type":7}})";
        return n;
    }
};

// The columns in order are 1, 2, 2, 2, 1. Banners 2 and 3 share a row; banner 4 starts a new one
// and stays alone there, because the full-width banner 5 cannot join it. That gives rows of 1, 2,
// 1 and 1.
TEST_F(ShopHeroTest, ColumnsMakeRowsOfOneOrTwoBannersWithTheirWidths) {
    ShopHeroController* tab = openHeroes({heroEntry(1, 1, 1, R"({"credit":10})", 1), heroEntry(2, 2, 1, R"({"credit":10})", 2),
                                          heroEntry(3, 2, 1, R"({"credit":10})", 3), heroEntry(4, 2, 1, R"({"credit":10})", 4),
                                          heroEntry(5, 1, 1, R"({"credit":10})", 5)});
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(tab->isUiSetup()) << logs.dump();
    std::vector<size_t> perRow;
    for (const auto& row : tab->gridList()) perRow.push_back(row->GetChildList().size());
    EXPECT_EQ(perRow, (std::vector<size_t>{1, 2, 1, 1}));
    ASSERT_EQ(tab->shopHeroNodeList().size(), 5u);
    const int widths[] = {850, 418, 418, 418, 850};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(tab->shopHeroNodeList()[i]->bannerTexture->width(), widths[i]) << i;
        // Each banner's drag handler has to point at the tab's scroll view, so that a drag begun
        // on a banner scrolls the list.
        EXPECT_EQ(tab->shopHeroNodeList()[i]->drawScrollView->scrollView.get(), tab->scrollView.get());
    }
    // The wide picture is 1000 by 400, so a width of 850 gives 850 * 400 / 1000 = 340.
    EXPECT_EQ(tab->shopHeroNodeList()[0]->bannerTexture->height(), 340) << "the aspect ratio follows the width";
    EXPECT_EQ(tab->gridList()[1]->maxPerLine, 2);
    EXPECT_FLOAT_EQ(tab->gridList()[1]->cellWidth, 418.0f);
}

TEST_F(ShopHeroTest, EqualOrdersKeepReplyOrderAndABannerWithoutPictureCanBeTapped) {
    Value noPicture = heroEntry(3, 1, 1, R"({"credit":10})", 1);
    // Swaps the whole extra for one without asset_key. It is given as JSON text here, while
    // heroEntry passes an object; both forms are read.
    noPicture["extra"] = R"({"banner":{"column":1}})";
    ShopHeroController* tab = openHeroes({heroEntry(1, 1, 1, R"({"credit":10})", 2), heroEntry(2, 1, 1, R"({"credit":10})", 2), noPicture});
    ASSERT_NE(tab, nullptr);
    std::vector<std::string> ids;
    for (const auto& b : tab->shopHeroNodeList()) ids.push_back(b->shopProduct->product_ID);
    // The orders are 2, 2 and 1, so product 3 comes first. Products 1 and 2 tie and keep the order
    // of the reply, which a sort that is not stable would not guarantee.
    EXPECT_EQ(ids, (std::vector<std::string>{"3", "1", "2"}));
    EXPECT_FALSE(tab->shopHeroNodeList()[0]->bannerTexture->mainTexture());
    gui::UICamera::click(tab->shopHeroNodeList()[0]->gameObject());
    settle();
    ASSERT_NE(tab->buyPopupController(), nullptr);
    EXPECT_EQ(tab->buyPopupController()->description(), "Spend 10 on Hero offer?");
}

TEST_F(ShopHeroTest, TheCountdownTextIsTheClockTimeOfTheRemainingSeconds) {
    struct Case {
        int64_t remaining;
        const char* text;
    };
    // Hours appear without a leading zero and are left out when there are none. Whole days are
    // dropped: 26 hours are one day and 2 hours, and the text reads 2:00:00.
    for (const Case& c : {Case{3 * 3600 + 5 * 60 + 9, "3:05:09"}, Case{59 * 60 + 59, "59:59"}, Case{26 * 3600, "2:00:00"},
                          Case{0, "00:00"}, Case{3600, "1:00:00"}})
        EXPECT_EQ(ShopHeroController::countdownText(c.remaining), c.text) << c.remaining;
}

TEST_F(ShopHeroTest, TheCountdownRunsAndAsksForTheListOnceWhenItTurnsNegative) {
    const int64_t end = kShopNow + 3 * 3600 + 5 * 60 + 9;
    ShopHeroController* tab = openHeroes({heroEntry(1, 1, 1, R"({"credit":10})", 1, end)});
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->endTime, end);
    step(2);
    EXPECT_EQ(tab->timerLabel->text(), "3:05:09");
    // 3599 seconds before the end is the first second without a full hour, so the text changes to
    // the short form.
    engine::Clock::setFixed((end - 3599) * 1000, 0);
    step(2);
    EXPECT_EQ(tab->timerLabel->text(), "59:59");
    engine::Clock::setFixed(end * 1000, 0);
    step(2);
    EXPECT_EQ(tab->timerLabel->text(), "00:00") << "zero is not yet negative";
    EXPECT_EQ(heroListRequests(), 1);
    // Set before the clock passes the end, so that the reload gets an offer without refresh_ts.
    // endTime then goes back to 0 and no new countdown starts.
    server->reply("i:sp", productList({heroEntry(1, 1, 1, R"({"credit":10})", 1)}));  // the next offer has no end
    // One second past the end leaves -1, the first negative value, and that triggers the reload.
    // It is request 3 on the route, after the stone list and the first hero list.
    engine::Clock::setFixed((end + 1) * 1000, 0);
    step(2);
    ASSERT_TRUE(waitFor("i:sp", 3));
    EXPECT_EQ(heroListRequests(), 2) << "asked for once";
    engine::Clock::setFixed((end + 100) * 1000, 0);
    settle();
    EXPECT_EQ(heroListRequests(), 2) << "the countdown ended";
    EXPECT_EQ(tab->endTime, 0);
}

TEST_F(ShopHeroTest, NoCountdownForAnOfferWithoutEndOrAlreadyOver) {
    ShopHeroController* tab = openHeroes({heroEntry(1, 1, 1, R"({"credit":10})", 1)});
    ASSERT_NE(tab, nullptr);
    Shop2Layer* shop = dynamic_cast<Shop2Layer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_NE(shop, nullptr);
    // The stone list and the first hero list have been requested by now; each later round adds one
    // more.
    int sent = 2;
    // The first round uses the offer already loaded. The other two load an end 10 seconds ago and
    // an end at this very second: a remainder of 0 at loading starts no countdown, though a
    // running one still shows 00:00 at 0.
    for (std::optional<int64_t> refresh : {std::optional<int64_t>(), std::optional<int64_t>(kShopNow - 10), std::optional<int64_t>(kShopNow)}) {
        SCOPED_TRACE(refresh ? std::to_string(*refresh) : "none");
        // The round before left the clock an hour ahead, so it is set back before the next offer
        // is loaded and judged against it.
        engine::Clock::setFixed(kShopNow * 1000, 0);
        if (refresh) {  // the next entry into the tab gets this offer
            shop->tab7->setValue(true);
            settle();
            server->reply("i:sp", productList({heroEntry(1, 1, 1, R"({"credit":10})", 1, refresh)}));
            shop->tabs[4]->setValue(true);
            ASSERT_TRUE(waitFor("i:sp", ++sent));
        }
        ASSERT_TRUE(tab->isUiSetup());
        const int before = heroListRequests();
        // An hour later, a countdown started by mistake would be far below zero and would show up
        // as a further request.
        engine::Clock::setFixed((kShopNow + 3600) * 1000, 0);
        settle();
        EXPECT_EQ(tab->timerLabel->text(), "");
        EXPECT_EQ(heroListRequests(), before) << "no second request";
    }
}

TEST_F(ShopHeroTest, AReplyWithNoProductGivesNoBannerAndNoCountdown) {
    ShopHeroController* tab = openHeroes({});
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->shopHeroNodeList().empty());
    EXPECT_TRUE(tab->gridList().empty());
    settle();
    EXPECT_EQ(tab->timerLabel->text(), "");
}

TEST_F(ShopHeroTest, LeavingAndReenteringTheTabLeavesOneCountdown) {
    const int64_t end = kShopNow + 600;
    ShopHeroController* tab = openHeroes({heroEntry(1, 1, 1, R"({"credit":10})", 1, end)});
    ASSERT_NE(tab, nullptr);
    Shop2Layer* shop = dynamic_cast<Shop2Layer*>(LayerController::GetInstance()->getCurrentLayer());
    ASSERT_NE(shop, nullptr);
    shop->tab7->setValue(true);
    settle();
    EXPECT_TRUE(tab->shopHeroNodeList().empty()) << "leaving clears the list";
    EXPECT_FALSE(tab->isUiSetup());
    shop->tabs[4]->setValue(true);
    // Re-entering loads the same offer with the same end, so a countdown surviving from the first
    // visit would now run beside the new one.
    ASSERT_TRUE(waitFor("i:sp", 3));
    EXPECT_EQ(heroListRequests(), 2);
    ASSERT_TRUE(tab->isUiSetup());
    server->reply("i:sp", productList({heroEntry(1, 1, 1, R"({"credit":10})", 1)}));
    engine::Clock::setFixed((end + 1) * 1000, 0);
    step(2);
    ASSERT_TRUE(waitFor("i:sp", 4));
    // Gives a second countdown time to send its own request. The expected 3 are the first entry,
    // the re-entry and one reload; a leftover countdown would make it 4.
    settle();
    EXPECT_EQ(heroListRequests(), 3) << "one countdown asked, not two";
}

// Popup types 2 and 0 do nothing when tapped. The third product lists both currencies, 30 credits
// and 500 coins, and its popup type 3 makes the coins the price. 400 coins would pass a check
// against 30, so the refusal proves that 500 was used.
TEST_F(ShopHeroTest, OnlyCreditAndCoinProductsCanBeBoughtAndCoinsAreCheckedAgainstTheRealPrice) {
    storeUser(100, 400);
    ShopHeroController* tab = openHeroes({heroEntry(1, 1, 2, R"({"item":{"200001":1}})", 1), heroEntry(2, 1, 0, "{}", 2),
                                          heroEntry(3, 1, 3, Value{{"credit", 30}, {"coin", 500}}, 3)});
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->shopHeroNodeList().size(), 3u);
    for (int i : {0, 1}) {
        gui::UICamera::click(tab->shopHeroNodeList()[i]->gameObject());
        settle();
        EXPECT_EQ(shownPopup(), nullptr) << i;
    }
    gui::UICamera::click(tab->shopHeroNodeList()[2]->gameObject());
    settle();
    ASSERT_NE(shownPopup(), nullptr);
    EXPECT_EQ(shownPopup(), ShopManager::GetInstance()->limitedPopupController()) << "400 coins of 500";
    shownPopup()->onCenterBtnClick();
    settle();
    // Exactly the price: having as many coins as the product costs is enough.
    storeUser(100, 500);
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success()));
    gui::UICamera::click(tab->shopHeroNodeList()[2]->gameObject());
    settle();
    ASSERT_NE(tab->buyPopupController(), nullptr);
    EXPECT_EQ(tab->buyPopupController()->description(), "Spend 500 on Hero offer?");
    tab->buyPopupController()->onRightBtnClick();
    ASSERT_TRUE(waitFor("b/b", 1));
    EXPECT_EQ(requestsOn("b/b")[0].field("p"), "3");
    // The opposite of the stone tab, whose popup reference is null as soon as the button is
    // handled.
    EXPECT_NE(tab->buyPopupController(), nullptr) << "the popup stays with the tab";
    EXPECT_EQ(sounds("#sfx_1014"), 1);
}

}  // namespace
