// The hero box, sell and dictionary tabs of the hero management screen in a started lobby
// over the loopback game server: counts against the limit, buying hero room, the sell
// selection rules, the sale with its failure and resend, and the dictionary's previews.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "heroes/FilterBaseController.h"
#include "heroes/FilterViewController.h"
#include "heroes/HeroDictionaryController.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSellController.h"
#include "heroes/HeroSellRules.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/HeroTeamsWorld_test.h"
#include "heroes/HeroWarehouseController.h"
#include "heroes/TeamEditController.h"
#include "net/ActionHeroSell.h"
#include "platform/gui/UITable.h"
#include "heroes/UI_ShowDetail.h"
#include "net/HeroCollectionHelper.h"
#include "net/User.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shell/LobbyWorldFixture_test.h"
#include "shop/ShopManager.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/LoadingPopupController.h"
#include "ui/PopupGManager.h"

namespace {

// Drives the tabs' controllers through a running lobby and a scripted server. The fixture seeds
// the shared stores of InfoController with a user, limits, sell prices and a product for hero
// room, and the tests change those same objects in place. A usual run stores heroes, calls
// openTab, taps icons found by iconOf, queues a server reply, triggers the request and then pumps
// frames until the outcome shows. The reply has to be queued before the action that sends the
// request. The two HeroSellRulesTest cases call the selection rules directly and need no lobby.
class HeroTabsWorld : public heroteamsworld::HeroTeamsWorld {
protected:
    void SetUp() override {
        // The base set-up has to run first: the rows of kinds 2001 to 2004 are dereferenced below
        // without a null check, so they must already be in heroDataList.
        HeroTeamsWorld::SetUp();
        lobbyworld::storeFinishedTutorial();
        gui::Localization::set("English", {{"[[popup_title]]", "Notice"},
                                           {"[[common_total_sell_price]]", "Total"},
                                           {"[[popup_sell_hero_confirm]]", "Sell them?"},
                                           {"[[popup_sell_4star_hero]]", "A rare hero is among them!"},
                                           {"[[popup_sell_hero_title]]", "Sell"},
                                           {"[[popup_reach_hero_limit]]", "Hero box at its largest."},
                                           {"[[popup_buy_hero_limit]]", "Buy {1} places for {0}?"},
                                           {"[[popup_buy_success]]", "Bought."},
                                           {"[[popup_try_again_later]]", "Try again later"}});
        gui::Localization::setLanguage("English");
        auto user = InfoController::GetInstance()->getInstanceInfo<User>();
        // These numbers come back in the expected texts: 50 is the right half of "37/50", and 200
        // is the ceiling at which the add button stops offering room. A purchase takes 40 credits
        // from the 1000.
        user->credit = 1000;
        user->hero_limit = 50;
        InfoController::GetInstance()->getInstanceInfo<LocalSettingData>()->maxHeroLimit = 200;
        storeHeroRoomProduct(true);
        // Each kind gets its own price, so a total shows which heroes were counted: kinds 2001,
        // 2003 and 2004 together give 1 + 3 + 4 = 8.
        for (int kind = 2001; kind <= 2004; ++kind) rowOf(kind)->sell_price = kind - 2000;  // 1, 2, 3, 4
        // Rarity 2 keeps kind 2002, the default of storeFreeHeroes, below the rare hero warning
        // until a test raises it.
        rowOf(2002)->rarity = 2;
    }
    // Hands out the stored row itself, not a copy, so a change to price, rarity or release time
    // reaches whatever reads that row. An unknown kind gives null, which the callers don't check.
    static std::shared_ptr<HeroData> rowOf(int kind) {
        for (const auto& r : *InfoController::GetInstance()->getInstanceInfo<LocalSettingData>()->heroDataList)
            if (r->hero_id == kind) return r;
        return nullptr;
    }
    // Replaces the whole product list. With false the store holds an empty list rather than none
    // at all.
    static void storeHeroRoomProduct(bool present) {
        auto products = std::make_shared<ModelList<ShopProduct>>();
        if (present) {
            auto p = std::make_shared<ShopProduct>();
            // The product trades 40 credits for 5 places, which the confirmation turns into "Buy 5
            // places for 40?". The requirement is JSON kept as text, while the reward is a nested
            // value.
            p->productDict = std::make_shared<Value>(Value{{"shop_product_id", "2"}, {"type", 1}, {"name", "[[room]]"},
                                                           {"description", ""}, {"popup_type", 1},
                                                           {"requirement", R"({"credit":40})"},
                                                           {"reward", Value{{"hero_limit", 5}}}, {"extra", nullptr}});
            products->push_back(p);
        }
        InfoController::GetInstance()->setInstanceInfo(products);
    }
    // n heroes of kind 2002 in no team, ids from 21.
    static void storeFreeHeroes(int n, int kind = 2002) {
        // Builds a fresh list that replaces the world's own heroes, so storeFreeHeroes(0) leaves
        // an empty box. Ids run without gaps: 11 heroes are 21 to 31.
        auto list = std::make_shared<UserHeroList>();
        for (int i = 0; i < n; ++i) {
            auto h = std::make_shared<UserHero>();
            h->userHeroDict = std::make_shared<Value>(ownHero(21 + i, kind, 100, 200));
            h->init(true);
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    HeroEditLayer* screen() const { return LayerController::GetInstance()->GetLayer<HeroEditLayer>(); }
    // Tests seed heroes, limits and products before this call. The lobby is made on the first call
    // only; the result is null if the hero screen never appears, so callers assert on it before
    // using screen().
    HeroEditLayer* openTab(int tab) {
        if (!lobby) {
            lobby = lobbyworld::makeLobby();
            step(30, 0.02f);
        }
        lobby->OnHeroBtnClick();
        // The tab is switched once the layer has come to rest. The wait is bounded, and only a
        // missing layer is turned into null below.
        stepUntil([this] { return screen() && screen()->getLayerState() == Layer::LayerState::STATIC; }, 200, 0.02f);
        if (!screen()) return nullptr;
        // Setting the toggle stands in for a tap on the tab: 1 is the hero box, 2 the sell tab and
        // 3 the dictionary. The two steps after it let the switch take effect.
        screen()->tabs[static_cast<size_t>(tab)]->setValue(true);
        step(2);
        return screen();
    }
    // Searches the screen's shared icons and skips empty ones. The pointer doesn't keep the icon
    // alive, so look it up again after anything that may rebuild the icons. Null means that the
    // hero has no icon, which the resend test uses as its sign of a finished sale.
    UI_HeroIconNode* iconOf(int32_t userHeroId) const {
        for (const auto& i : screen()->heroIconNodes)
            if (i && i->userHero() && i->userHero()->userHeroId == userHeroId) return i.get();
        return nullptr;
    }
    HeroSellController* sell() const { return screen()->heroSellController.get(); }
    // The numbers on the selected icons in selection order. They must run 1, 2, 3 without a gap,
    // also after a hero drops out of the middle.
    std::vector<int> badges() const {
        std::vector<int> out;
        for (const auto& r : sell()->_selectedIconNodes) out.push_back(r->CountValue);
        return out;
    }
    // The ids sent by the latest sale request. Later matches overwrite earlier ones, so after a
    // resend this is the resent list and not the first one.
    Value lastSellIds() const {
        Value h;
        for (const auto& r : server->requests())
            if (r.route == "h/s")
                for (const auto& f : r.fields)
                    if (f.first == "h") h = Value::parse(f.second);
        return h;
    }
    LobbySceneController* lobby = nullptr;
};

// --- hero box ----------------------------------------------------------------------------------

class HeroWarehouseTest : public HeroTabsWorld {};

TEST_F(HeroWarehouseTest, NoHeroesCountsZeroOverOneEmptyCell) {
    storeFreeHeroes(0);
    ASSERT_TRUE(openTab(1));
    HeroWarehouseController* box = screen()->wareHouseController.get();
    EXPECT_EQ(box->heroAmountLabel->text(), "0/50");
    EXPECT_TRUE(box->_heroIconNodes.empty());
    // Even an empty box keeps one table cell, so the count is 1 and not 0.
    EXPECT_EQ(screen()->tableViewController->cellCount(), 1);
    // One hero table serves several tabs and is moved under the tab that is open, so its parent
    // tells which tab holds it.
    EXPECT_EQ(screen()->heroSelectTable->transform()->parent(), box->tableViewContainer->transform())
        << "the shared table moved into the tab";
}

TEST_F(HeroWarehouseTest, BuyingRoomRaisesTheLimitAndResetsTheOtherTabs) {
    storeFreeHeroes(37);
    ASSERT_TRUE(openTab(1));
    HeroWarehouseController* box = screen()->wareHouseController.get();
    EXPECT_EQ(box->heroAmountLabel->text(), "37/50");
    EXPECT_EQ(box->_heroIconNodes.size(), 37u);
    // Builds the sell tab without opening it. The check that follows makes sure it has icons, or
    // finding it empty after the purchase would prove nothing.
    sell()->setupUI();
    ASSERT_FALSE(sell()->_heroIconNodes.empty());

    box->onAddClick();
    auto* confirm = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->description(), "Buy 5 places for 40?");
    // The server's user block decides the new state: 50 + 5 = 55 places and 1000 - 40 = 960
    // credits. The label has to follow this block.
    Value u = nettest::profileBlock(4242);
    u["hero_limit"] = 55;
    u["credit"] = 960;
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", u}}}})));
    // Calls the shop's popup handler directly instead of pressing the button, so the popup needn't
    // finish opening first.
    ShopManager::GetInstance()->onPopupBtnClick(confirm, PopupButton::RIGHT);
    ASSERT_TRUE(pump([&] { return box->heroAmountLabel->text() == "37/55"; })) << logs.dump();
    EXPECT_EQ(server->requestCount("b/b"), 1);
    EXPECT_TRUE(sell()->_heroIconNodes.empty()) << "the sell tab rebuilds next time";
    // The team tab must count as not set up as well, so that it is built again under the new
    // limit.
    EXPECT_FALSE(screen()->teamEditController->_is_ui_setup);
}

TEST_F(HeroWarehouseTest, AtTheLargestBoxOrWithoutTheProductNothingIsBought) {
    // Puts the user exactly at maxHeroLimit, the smallest value at which no more room may be
    // offered.
    InfoController::GetInstance()->getInstanceInfo<User>()->hero_limit = 200;
    ASSERT_TRUE(openTab(1));
    HeroWarehouseController* box = screen()->wareHouseController.get();
    box->onAddClick();
    auto* popup = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->description(), "Hero box at its largest.");
    // Clears the limit popup, so that it can't be mistaken for a new one in the comparison further
    // down.
    PopupGManager::CloseAllPopups(false);
    step(3);

    storeHeroRoomProduct(false);
    // The screen keeps its own pointer to the product list, so storing a new list doesn't reach
    // it. It is handed over here, and setupUI then looks the product up again.
    screen()->shopProductList = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>();
    box->setupUI();
    EXPECT_FALSE(box->_shopHeroProduct);
    PopupBaseControllerV2* before = PopupGManager::getLatestPopup();
    box->onAddClick();
    // Confirming with no product known must do nothing either, even when the handler is called
    // without a popup before it.
    box->onConfirmBuyItem(ShopUserItem::HeroLimit, PopupButton::RIGHT);
    step(5);
    EXPECT_EQ(PopupGManager::getLatestPopup(), before) << "no popup";
    EXPECT_EQ(server->requestCount("b/b"), 0);
}

// --- selling -----------------------------------------------------------------------------------

class HeroSellTest : public HeroTabsWorld {};

TEST_F(HeroSellTest, TheEleventhHeroIsRefusedAndTeamOrLockedHeroesNeverEnter) {
    storeFreeHeroes(11);
    ASSERT_TRUE(openTab(2));
    // Taps run in id order, so 21 to 30 fill the ten places and take badges 1 to 10, and 31 finds
    // the selection full.
    for (int id = 21; id <= 31; ++id) iconOf(id)->OnHeroSelected();
    EXPECT_EQ(sell()->selectedValueLabel->text(), "10/10");
    EXPECT_FALSE(iconOf(31)->IsSelected);
    EXPECT_EQ(badges(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Ten heroes of kind 2002 at 2 each give 20; the refused eleventh would have made it 22.
    EXPECT_EQ(sell()->priceValueLabel->text(), "20");
    EXPECT_TRUE(sell()->okButton->isEnabled());
    sell()->OnResetSale();
    EXPECT_EQ(sell()->selectedValueLabel->text(), "0/10");
    EXPECT_FALSE(sell()->okButton->isEnabled());
}

TEST_F(HeroSellTest, HeroesInATeamOrLockedAreRefusedWithTheRefusalSound) {
    // The world's own heroes: 11 leads team 1; 15 is free until locked.
    ASSERT_TRUE(openTab(2));
    // The lock is set on the stored hero without the screen knowing, so the tab is set up again
    // before the taps.
    ownedHero(15)->locked = true;
    sell()->setupUI();
    // Opening the tab may already have played sounds, so the taps are measured from here: two
    // refusals must add exactly two.
    const size_t before = sounds().size();
    iconOf(11)->OnHeroSelected();
    iconOf(15)->OnHeroSelected();
    EXPECT_TRUE(sell()->_selectedIconNodes.empty());
    const auto all = sounds();
    ASSERT_EQ(all.size(), before + 2);
    EXPECT_EQ(all.back(), "#sfx_002");
    EXPECT_TRUE(iconOf(11)->IsInUse);
}

TEST_F(HeroSellTest, ALockInTheDetailOrTheFilterDropsAHeroAtTheNextRecount) {
    storeFreeHeroes(0);
    auto list = std::make_shared<UserHeroList>();
    int id = 21;
    // Kind 2002 is left out, so ids 21, 22 and 23 have the distinct prices 1, 3 and 4, and the
    // total shows which of them left.
    for (int kind : {2001, 2003, 2004}) {
        auto h = std::make_shared<UserHero>();
        h->userHeroDict = std::make_shared<Value>(ownHero(id++, kind, 100, 200));
        h->init(true);
        list->push_back(h);
    }
    InfoController::GetInstance()->setInstanceInfo(list);
    ASSERT_TRUE(openTab(2));
    for (int i : {21, 22, 23}) iconOf(i)->OnHeroSelected();
    EXPECT_EQ(sell()->priceValueLabel->text(), "8");  // 1 + 3 + 4
    auto second = iconOf(22)->userHero();
    second->locked = true;
    // Closing the detail makes the tab recount. Hero 22 is now locked and drops out, hero 23 moves
    // from badge 3 to 2, and the price falls from 8 to 5.
    sell()->OnCloseHeroDetail(second);
    EXPECT_EQ(badges(), (std::vector<int>{1, 2}));
    EXPECT_EQ(sell()->_selectedIconNodes[0]->userHero()->userHeroId, 21);
    EXPECT_EQ(sell()->_selectedIconNodes[1]->userHero()->userHeroId, 23);
    EXPECT_EQ(sell()->priceValueLabel->text(), "5") << "down by the second's price";
    EXPECT_TRUE(iconOf(22)->IsLock);

    // The wood hero (23) hidden by the element filter leaves at the next tap.
    sell()->filter->Filter(FilterViewController::ElementType::Fire, FilterViewController::SortMode::Order);
    // Filtering alone leaves 21 and 23 selected, although 23 is no longer shown. Only the recount
    // that a tap brings removes hidden heroes.
    EXPECT_EQ(sell()->_selectedIconNodes.size(), 2u) << "not before the recount";
    // Two taps are needed: the first recounts but also takes 21 out, the second puts it back, so
    // the selection ends as 21 alone.
    iconOf(21)->OnHeroSelected();  // a tap that deselects 21
    iconOf(21)->OnHeroSelected();  // and picks it again
    ASSERT_EQ(sell()->_selectedIconNodes.size(), 1u);
    EXPECT_EQ(sell()->_selectedIconNodes[0]->userHero()->userHeroId, 21);
    EXPECT_FALSE(iconOf(23)->IsSelected);
}

TEST_F(HeroSellTest, TheConfirmationWarnsOfARareHeroAndAnEmptySelectionCannotConfirm) {
    storeFreeHeroes(2);  // kind 2002, rarity 2
    ASSERT_TRUE(openTab(2));
    sell()->OnConfirmSale();
    EXPECT_FALSE(sell()->_heroSellPopupController) << "nothing to confirm";
    struct Case {
        const char* name;
        int rarity;
        const char* text;
    };
    // Two heroes at 2 each make the 4 in both texts. The literal is split before that digit
    // because a hex escape takes in every hex digit after it, so an unsplit \x84 would swallow the
    // 4.
    for (const Case& c : {Case{"common", 2, "Total \xEF\xBC\x84" "4\nSell them?"},
                          Case{"four stars", 4, "A rare hero is among them!\nTotal \xEF\xBC\x84" "4\nSell them?"}}) {
        SCOPED_TRACE(c.name);
        // The rarity changes after the icons were built, so the confirmation has to judge it at
        // the moment it opens.
        rowOf(2002)->rarity = c.rarity;
        // Starts each case from an empty selection. Heroes left over from the case before would be
        // deselected by the taps that follow.
        sell()->OnResetSale();
        iconOf(21)->OnHeroSelected();
        iconOf(22)->OnHeroSelected();
        sell()->OnConfirmSale();
        GeneralImagePopupController* p = sell()->_heroSellPopupController.get();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->title(), "Sell");
        EXPECT_EQ(p->description(), c.text);
        ASSERT_TRUE(p->userHeroList());
        ASSERT_EQ(p->userHeroList()->size(), 2u);
        EXPECT_EQ((*p->userHeroList())[0]->userHeroId, 21);
        PopupGManager::ClosePopUp(p, false);
        step(3);
    }
}

TEST_F(HeroSellTest, ASaleSendsTheIdsInSelectionOrderAndRemovesEveryHeroSold) {
    storeFreeHeroes(3);
    ASSERT_TRUE(openTab(2));
    // The tap order differs from the id order on purpose: a request sorted by id would carry
    // [21,22,23] and fail the check below.
    for (int i : {23, 21, 22}) iconOf(i)->OnHeroSelected();
    sell()->OnConfirmSale();
    Value reward{{"coin", 6}};
    server->reply("h/s", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"r", reward}})));
    sell()->onPopupBtnClick(sell()->_heroSellPopupController.get(), PopupButton::RIGHT);
    // Hero 22 leaves the store while the request runs: the sale still settles the others.
    std::erase_if(*storedHeroes(), [](const std::shared_ptr<UserHero>& h) { return h->userHeroId == 22; });
    // The emptied icon list marks the end of the sale; until then the store and the labels may
    // still show the old state.
    ASSERT_TRUE(pump([&] { return screen()->heroIconNodes.empty(); })) << logs.dump();
    EXPECT_TRUE(storedHeroes()->empty());
    // A sold hero that has already left the store is logged and passed over, and heroes 23 and 21
    // are still removed.
    EXPECT_TRUE(logs.contains("sold hero 22 is no longer in the stored list", engine::LogLevel::Warning));
    EXPECT_EQ(lastSellIds(), Value::parse("[23,21,22]"));
    EXPECT_TRUE(screen()->heroIconNodes.empty());
    EXPECT_TRUE(sell()->_heroIconNodes.empty());
    EXPECT_EQ(sell()->heroAmountLabel->text(), "0/50");
    EXPECT_EQ(sell()->selectedValueLabel->text(), "0/10");
    EXPECT_EQ(sell()->priceValueLabel->text(), "0");
    EXPECT_FALSE(sell()->okButton->isEnabled());
}

TEST_F(HeroSellTest, AFailedSaleKeepsTheHeroesAndItsRetryResendsTheSameIds) {
    storeFreeHeroes(2);
    ASSERT_TRUE(openTab(2));
    iconOf(22)->OnHeroSelected();
    iconOf(21)->OnHeroSelected();
    sell()->OnConfirmSale();
    server->reply("h/s", qbtest::GameServer::ok(qbtest::GameServer::failure("E1", "[[popup_try_again_later]]")));
    sell()->onPopupBtnClick(sell()->_heroSellPopupController.get(), PopupButton::RIGHT);
    // Waits until the error popup is shown, not just created, since the retry is answered through
    // it.
    ASSERT_TRUE(pump([&] {
        return sell()->actionHeroSell && sell()->actionHeroSell->ErrorPopup() && sell()->actionHeroSell->ErrorPopup()->isShown();
    })) << logs.dump();
    EXPECT_EQ(storedHeroes()->size(), 2u);
    EXPECT_EQ(sell()->_selectedIconNodes.size(), 2u) << "the selection stays";
    // The failed sale is already in the count, so the resend is recognised by one request more
    // than this.
    const int sent = server->requestCount("h/s");
    sell()->OnResetSale();  // what the player changes meanwhile does not change the resend
    server->reply("h/s", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"r", Value{{"coin", 4}}}})));
    // The retry popup goes through the same handler as the confirmation. Its right button sends
    // the ids of the failed sale, which is why [22,21] goes out although the selection is empty by
    // now.
    sell()->onPopupBtnClick(sell()->actionHeroSell->ErrorPopup(), PopupButton::RIGHT);
    ASSERT_TRUE(pump([&] { return server->requestCount("h/s") > sent; })) << logs.dump();
    EXPECT_EQ(lastSellIds(), Value::parse("[22,21]"));
}

TEST_F(HeroSellTest, ClosingARefusedSalesRetryPopupLeavesNoLoadingOverlay) {
    storeFreeHeroes(2);
    ASSERT_TRUE(openTab(2));
    iconOf(21)->OnHeroSelected();
    // Queued once for both rounds: the reply stays in force for this route until another one
    // replaces it. The single selection above serves both rounds as well, because a refused sale
    // keeps it.
    server->reply("h/s", qbtest::GameServer::ok(qbtest::GameServer::failure("E1", "[[popup_try_again_later]]")));
    enum class Close { Left, BackKey };
    for (Close how : {Close::Left, Close::BackKey}) {
        SCOPED_TRACE(how == Close::Left ? "left button" : "back key");
        sell()->OnConfirmSale();
        // This test presses the popup's real buttons, so the popup has to be fully shown first,
        // unlike in the tests that call the handler directly.
        ASSERT_TRUE(showPopup(sell()->_heroSellPopupController.get()));
        sell()->_heroSellPopupController->onRightBtnClick();
        EXPECT_TRUE(Loading::IsActive()) << "the sale shows the overlay while it runs";
        PopupBaseControllerV2* retry = nullptr;
        // The popup is fetched anew on every frame, since neither the action nor its error popup
        // need exist yet. NORMAL means that it has finished opening.
        ASSERT_TRUE(pump([&] {
            retry = sell()->actionHeroSell ? sell()->actionHeroSell->ErrorPopup() : nullptr;
            return retry && retry->getPopStatus() == PopupState::NORMAL;
        })) << logs.dump();
        if (how == Close::Left) {
            retry->onLeftBtnClick();
        } else {
            // The back key goes to the latest popup, so the retry popup has to be that one or the
            // key would close something else.
            ASSERT_EQ(PopupGManager::getLatestPopup(), retry);
            engine::Input::injectKeyDown(engine::KeyCode::Escape);
            // One frame has to pass between key down and key up for the press to be seen.
            step(1);
            engine::Input::injectKeyUp(engine::KeyCode::Escape);
        }
        // 120 steps of 0.05 are six seconds of game time, enough for the popup and the overlay to
        // finish closing.
        step(120, 0.05f);
        EXPECT_FALSE(Loading::IsActive());
        // The overlay object may outlive its use, so being inactive isn't enough: it must not stay
        // on top as the latest popup either.
        EXPECT_NE(PopupGManager::getLatestPopup(), static_cast<PopupBaseControllerV2*>(Loading::overlay())) << "the overlay does not cover the tab";
        EXPECT_EQ(storedHeroes()->size(), 2u);
        EXPECT_TRUE(sell()->okButton->isEnabled()) << "the selection stays for another try";
    }
}

TEST_F(HeroSellTest, AResentSaleRemovesTheHeroesItSoldNotTheOnesSelectedNow) {
    storeFreeHeroes(4);  // 21 to 24
    ASSERT_TRUE(openTab(2));
    iconOf(22)->OnHeroSelected();
    iconOf(21)->OnHeroSelected();
    sell()->OnConfirmSale();
    server->reply("h/s", qbtest::GameServer::ok(qbtest::GameServer::failure("E1", "[[popup_try_again_later]]")));
    sell()->onPopupBtnClick(sell()->_heroSellPopupController.get(), PopupButton::RIGHT);
    ASSERT_TRUE(pump([&] {
        return sell()->actionHeroSell && sell()->actionHeroSell->ErrorPopup() && sell()->actionHeroSell->ErrorPopup()->isShown();
    })) << logs.dump();
    sell()->OnResetSale();
    // Now the selection, 23, and the waiting sale, 22 and 21, have no hero in common, so removing
    // by selection would show up at once in the kept ids.
    iconOf(23)->OnHeroSelected();  // changed while the retry waits
    server->reply("h/s", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"r", Value{{"coin", 3}}}})));
    sell()->onPopupBtnClick(sell()->actionHeroSell->ErrorPopup(), PopupButton::RIGHT);
    EXPECT_TRUE(Loading::IsActive()) << "the resend shows the overlay again";
    // Both conditions are needed: the icon of 22 goes when the sale is settled, and the overlay
    // must have closed as well.
    ASSERT_TRUE(pump([&] { return !iconOf(22) && !Loading::IsActive(); })) << logs.dump();
    EXPECT_EQ(lastSellIds(), Value::parse("[22,21]"));
    std::vector<int32_t> kept;
    for (const auto& h : *storedHeroes()) kept.push_back(h->userHeroId);
    EXPECT_EQ(kept, (std::vector<int32_t>{23, 24}));
    EXPECT_EQ(iconOf(21), nullptr);
    ASSERT_NE(iconOf(23), nullptr) << "a hero not sold keeps its icon";
    // Hero 23 stays in the store but loses its mark, because a finished sale clears the whole
    // selection, including what was picked during the wait.
    EXPECT_FALSE(iconOf(23)->IsSelected);
    EXPECT_TRUE(sell()->_selectedIconNodes.empty());
    EXPECT_EQ(sell()->heroAmountLabel->text(), "2/50");
    // Both sold heroes were still stored, so a warning here would mean that the sale was settled
    // twice or with the wrong ids.
    EXPECT_FALSE(logs.contains("is no longer in the stored list", engine::LogLevel::Warning)) << logs.dump();
}

TEST(HeroSellRulesTest, ASaleTakesOutTheIdsItSoldAndNamesThoseAlreadyGone) {
    auto list = std::make_shared<UserHeroList>();
    for (int32_t id : {21, 22, 23}) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = id;
        list->push_back(h);
    }
    struct Case {
        std::vector<int32_t> sold, missing, kept;
    };
    // The middle case mixes both outcomes: 23 is taken out, 99 isn't in the list and comes back as
    // missing, and 21 and 22 stay. An empty sale changes nothing.
    for (const Case& c : {Case{{22, 21}, {}, {23}}, Case{{23, 99}, {99}, {21, 22}}, Case{{}, {}, {21, 22, 23}}}) {
        // removeSold changes the list it is given, so each case works on a copy. The heroes
        // themselves are shared, but the original list stays whole for the next case and for the
        // isSold checks.
        UserHeroList copy = *list;
        EXPECT_EQ(HeroSellRules::removeSold(&copy, c.sold), c.missing);
        std::vector<int32_t> kept;
        for (const auto& h : copy) kept.push_back(h->userHeroId);
        EXPECT_EQ(kept, c.kept);
        for (const auto& h : *list) {
            const bool sold = std::find(c.sold.begin(), c.sold.end(), h->userHeroId) != c.sold.end();
            EXPECT_EQ(HeroSellRules::isSold(h.get(), c.sold), sold) << h->userHeroId;
        }
    }
    // Without a list every id counts as missing, so the caller can still report them all.
    EXPECT_EQ(HeroSellRules::removeSold(nullptr, {5}), (std::vector<int32_t>{5})) << "no list: nothing taken";
    EXPECT_FALSE(HeroSellRules::isSold(nullptr, {5}));
}

// The selection's rules: what a tap does, the price of what is chosen (a hero without its
// content row is worth nothing) and the warning for heroes of more than three stars.
TEST(HeroSellRulesTest, TapsPriceAndTheRareHeroWarning) {
    using Tap = HeroSellRules::Tap;
    struct TapCase {
        bool refused, selected;
        size_t count;
        Tap tap;
    };
    // The cases fix the order of the checks. Refusal comes before everything, even for a hero
    // already selected. Deselecting comes before the limit, so a full selection of 10 can still
    // shrink. Only then does the count matter: at 9 the tenth hero goes in, at 10 the next one
    // doesn't.
    for (const TapCase& c : {TapCase{true, false, 0, Tap::Refused}, TapCase{true, true, 3, Tap::Refused},
                             TapCase{false, true, 10, Tap::Removed}, TapCase{false, false, 9, Tap::Added},
                             TapCase{false, false, 10, Tap::Full}}) {
        SCOPED_TRACE(std::to_string(c.refused) + std::to_string(c.selected) + std::to_string(c.count));
        EXPECT_EQ(HeroSellRules::tap(c.refused, c.selected, c.count, 10), c.tap);
    }
    // With row false the hero has no heroData, and the rarity and price passed in are ignored.
    auto hero = [](int rarity, int price, bool row) {
        auto h = std::make_shared<UserHero>();
        if (row) {
            auto r = std::make_shared<HeroData>();
            r->rarity = rarity;
            r->sell_price = price;
            h->heroData = r;
        }
        return h;
    };
    auto three = hero(3, 120, true), four = hero(4, 900, true), unknown = hero(6, 5000, false);
    // 120 + 900 = 1020: the hero without a row adds nothing in spite of its 5000, and a null entry
    // is skipped.
    EXPECT_EQ(HeroSellRules::price({three.get(), four.get(), unknown.get(), nullptr}), 1020);
    EXPECT_EQ(HeroSellRules::price({}), 0);
    // Three stars are not yet rare, and the rarity 6 of the hero without a row can't raise the
    // warning because nothing holds it.
    EXPECT_FALSE(HeroSellRules::warnsRare({three.get(), unknown.get(), nullptr}));
    EXPECT_TRUE(HeroSellRules::warnsRare({three.get(), four.get()}));
}

// --- dictionary ----------------------------------------------------------------------------------

class HeroDictionaryTest : public HeroTabsWorld {
protected:
    // Kinds 2001 and 2002 released an hour ago, 2003 in an hour (a slow build still opens the tab
    // before it), 2004 unreadable.
    void release() {
        const int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
        // The text "set" is no date, so for these three kinds the numeric show_timestamp decides
        // whether they are released.
        rowOf(2001)->show_ts = rowOf(2002)->show_ts = rowOf(2003)->show_ts = "set";
        rowOf(2001)->show_timestamp = rowOf(2002)->show_timestamp = now - 3600;
        rowOf(2003)->show_timestamp = now + 3600;
        rowOf(2004)->show_ts = "not a date";
        // The -1 stands beside a text that can't be read as a date. Such a kind is left out of the
        // tab, and its text appears in a warning.
        rowOf(2004)->show_timestamp = -1;
    }
    HeroDictionaryController* dictionary() const { return screen()->heroDictionaryController.get(); }
    std::vector<int> shownKinds() const {
        std::vector<int> out;
        for (const auto& i : dictionary()->_heroIconNodes) out.push_back(i->userHero()->heroId);
        return out;
    }
};

TEST_F(HeroDictionaryTest, OnlyReleasedHeroesShowAndTheBuildIsKeptForTheScreenObject) {
    release();
    // Saved before the tab opens, because the build reads once which heroes were collected; a
    // later save no longer changes the colours.
    HeroCollectionHelper::SaveHero(2001);
    ASSERT_TRUE(openTab(3));
    EXPECT_EQ(shownKinds(), (std::vector<int>{2001, 2002}));
    EXPECT_TRUE(logs.contains("not a date", engine::LogLevel::Warning));
    // Looks the icon up on each call, so the same check still holds after the tab has been left
    // and entered again.
    auto colourOf = [&](size_t i) { return dictionary()->_heroIconNodes[i]->iconSprite->color(); };
    EXPECT_EQ(colourOf(0), gui::colors::rgba32(255, 255, 255, 255));
    EXPECT_EQ(colourOf(1), gui::colors::rgba32(50, 50, 50, 255)) << "never collected";

    // Released and collected later: the kept build does not change.
    rowOf(2003)->show_timestamp = DateTimeHelper::getCurrentTimeStamp(true, true) - 1;
    HeroCollectionHelper::SaveHero(2002);
    // Leaves the tab and comes back, so the kept build is tested on a real second entry. A rebuild
    // would now show 2003 as well and brighten 2002.
    screen()->tabs[0]->setValue(true);
    step(2);
    screen()->tabs[3]->setValue(true);
    step(2);
    EXPECT_EQ(shownKinds(), (std::vector<int>{2001, 2002}));
    EXPECT_EQ(colourOf(1), gui::colors::rgba32(50, 50, 50, 255));
    EXPECT_TRUE(dictionary()->_is_ui_setup);
}

TEST_F(HeroDictionaryTest, APreviewIsTheHeroAtItsMaximumWithoutALock) {
    auto row = rowOf(2001);  // active skill 0 has no skill row
    // The only source of the number 777 here, so finding it in exp and nextLevelExp shows that
    // both came from the cache.
    std::map<std::string, int> cache{{"50:1", 777}};
    auto hero = HeroDictionaryController::previewHero(row, cache);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->level, 50);
    EXPECT_EQ(hero->exp, 777) << "from the cache of this build";
    EXPECT_EQ(hero->nextLevelExp, 777);
    EXPECT_EQ(hero->swallowCount, 20);
    EXPECT_EQ(hero->attack, 1000);
    EXPECT_EQ(hero->hp, 2000);
    EXPECT_EQ(hero->critical, 100);
    // These three are the values that a preview gets when its active skill has no row.
    EXPECT_EQ(hero->activeSkillLevel, 1);
    EXPECT_EQ(hero->activeSkillExp, 0);
    EXPECT_EQ(hero->activeSkillCountdown, 999);
    EXPECT_TRUE(hero->isDummyUserHero);
    // A separate map, so the 777 can't carry over: with neither a cached value nor a level row,
    // exp falls back to 0.
    std::map<std::string, int> empty;
    EXPECT_EQ(HeroDictionaryController::previewHero(row, empty)->exp, 0) << "no level row";

    release();
    ASSERT_TRUE(openTab(3));
    ASSERT_FALSE(dictionary()->_heroIconNodes.empty());
    UI_ShowDetail* detail = dictionary()->_heroIconNodes[0]->uiShowDetail.get();
    ASSERT_NE(detail, nullptr);
    // The detail opened from the dictionary shows a preview and not an owned hero, so it must not
    // offer the lock.
    EXPECT_FALSE(detail->enableLock);
    EXPECT_EQ(detail->userHero->level, 50);
    EXPECT_EQ(detail->userHero->swallowCount, 20);
}

}  // namespace
