// The chip summon tab on the summon screen: offers from a real summon table, chips in the
// stored item list, summons on the loopback game server.
#include <gtest/gtest.h>

#include "battle/cutscene/SkeletonLoader.h"
#include "heroes/FilterHelper.h"
#include "heroes/HeroLimitPopupController.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroMultipleSelectorTableCell.h"
#include "heroes/UI_ShowDetail.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/UserHeroHelper.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "shop/summon/ChipWorld_test.h"
#include "shop/summon/HeroSummonChipFilterController.h"
#include "ui/UIBetterGrid.h"

namespace {

using chiptest::chipOffer;

// The tint expected on a node and on the detail icon when the player holds fewer chips than the
// offer asks for.
const gui::Color kChipTabGrey = gui::colors::rgba32(128, 128, 128);

// Adds pictures and small helpers to the shared chip world. The tests open the tab on the real
// summon screen, press its widgets and then compare labels, stored items and the requests that
// reached the server.
class HeroSummonChipTabTest : public chiptest::ChipSummonTest {
protected:
    void SetUp() override {
        ChipSummonTest::SetUp();
        addPicture("#item_100101-icon", 64, 64);
        addPicture("#hero_001-icon", 96, 96);
        // Item 100102 is given no picture here, and the listing test counts one missing-icon error
        // for hero 2, whose offer is paid with that item.
        addPicture("#hero_002-icon", 96, 96);
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l ? l->text() : "<none>"; }
    static bool enabled(const HeroSummonChipController* tab) { return tab->summonButton->isEnabled(); }
    // Presses summon and confirms; waits for the request and its reply.
    void summon(HeroSummonChipController* tab, int requestsBefore = 0) {
        click(tab->summonButton.get());
        settle();
        auto* popup = shownPopup();
        // A fatal assertion leaves this helper only; the calling test carries on with its own
        // checks after it.
        ASSERT_NE(popup, nullptr);
        answer(popup, PopupButton::RIGHT);
        // The wait is on the total number of requests since the test began. A test that summons in
        // a loop must pass the count so far: with 1 already sent, this waits for 2.
        ASSERT_TRUE(waitFor("h/c", requestsBefore + 1)) << logs.dump();
    }
    static int gridNodes(const HeroSummonChipController* tab) {
        int n = 0;
        // Counts nodes through the table's cells and not through the tab's own list, so a node
        // built twice, or left behind in a grid, shows up as a difference between the two.
        for (const auto& c : tab->tableViewController->cells)
            if (auto* cell = dynamic_cast<UI_HeroMultipleSelectorTableCell*>(c.get()))
                n += static_cast<int>(cell->uiGrid->GetChildList().size());
        return n;
    }
};

TEST_F(HeroSummonChipTabTest, WithoutChipItemsTheTabShowsTheBlinkingEmptyState) {
    // The player does hold an item, but no offer is paid with it, so the empty state has to come
    // from the offers and not from an empty item list.
    storeItems({{200001, 4}});
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(text(tab->heroNameLabel), "Nothing to summon");
    EXPECT_TRUE(tab->emptyContainer->activeSelf());
    EXPECT_EQ(text(tab->emptyLabel), "No chips yet");
    EXPECT_TRUE(tab->summonChipNodeList.empty());
    EXPECT_FALSE(enabled(tab));
    std::vector<float> alphas;
    // The alpha is sampled after each small step because one reading could fall on any point of
    // the blink. The label must both drop below 0.5 and reach full opacity within the samples.
    for (int i = 0; i < 30; ++i) {
        step(1, 0.05f);
        alphas.push_back(tab->emptyLabel->alpha());
    }
    EXPECT_LT(*std::min_element(alphas.begin(), alphas.end()), 0.5f) << "the label blinks";
    EXPECT_FLOAT_EQ(*std::max_element(alphas.begin(), alphas.end()), 1.0f);
}

// Offer 21 asks for 10 chips and 10 are held, so it is exactly affordable and stays white. Offer
// 22 asks for 5 with 3 held, so it is listed but grey, and selecting it disables the summon
// button.
TEST_F(HeroSummonChipTabTest, OnlyHeldOffersAreListedAndShortOnesAreDimmed) {
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    // 100103 is not held: offer 23 is left out though its hero exists.
    EXPECT_EQ(listedOffers(tab), (std::vector<int>{21, 22}));
    EXPECT_EQ(gridNodes(tab), 2);
    UI_HeroChipNode* enough = nodeOf(tab, 21);
    UI_HeroChipNode* shortOne = nodeOf(tab, 22);
    EXPECT_EQ(enough->chipCountLabel->text(), "10");
    EXPECT_EQ(shortOne->chipCountLabel->text(), "3");
    EXPECT_EQ(enough->iconTexture->color(), gui::colors::white);
    EXPECT_EQ(shortOne->iconTexture->color(), kChipTabGrey);
    EXPECT_EQ(shortOne->iconSprite->color(), kChipTabGrey);
    EXPECT_TRUE(enough->iconTexture->gameObject()->activeSelf()) << "no atlas sprite: the loose texture";
    EXPECT_FALSE(enough->iconSprite->gameObject()->activeSelf());
    EXPECT_EQ(logs.count("[HeroChipNode] Cannot load icon with Hero ID : 2", engine::LogLevel::Error), 1);

    ASSERT_EQ(tab->_selectedChipNode.get(), enough);
    EXPECT_TRUE(enough->selectedFrame->gameObject()->activeSelf());
    EXPECT_TRUE(enabled(tab));
    EXPECT_EQ(tab->heroIconTexture->color(), gui::colors::white);

    shortOne->OnHeroSelected();
    EXPECT_EQ(tab->_selectedChipNode.get(), shortOne);
    EXPECT_FALSE(enough->IsSelected());
    EXPECT_FALSE(enough->selectedFrame->gameObject()->activeSelf());
    EXPECT_FALSE(enabled(tab));
    EXPECT_EQ(tab->heroIconTexture->color(), kChipTabGrey);
    ASSERT_NE(tab->_teamHeroNode.get(), nullptr);
    // An unaffordable hero is still shown as a model, but with its time scale at 0 and its colour
    // brought down to 50 / 255, about 0.196.
    skeleton::SkeletonAnimation* model = tab->_teamHeroNode->GetSkeletonAnimation();
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(model->timeScale, 0) << "frozen";
    EXPECT_NEAR(model->skeleton().color.r, 50 / 255.0f, 1e-5) << "darkened";

    UI_TeamHeroNode* before = tab->_teamHeroNode.get();
    shortOne->OnHeroSelected();  // the selected node again: nothing
    EXPECT_EQ(tab->_teamHeroNode.get(), before);
    // Two selections are logged: the default one when the tab opened and the switch to the short
    // offer. The repeated selection adds none, which backs up the pointer check above.
    EXPECT_EQ(logs.count("OnHeroSelected: "), 2);
}

TEST_F(HeroSummonChipTabTest, DetailShowsLevelOneValues) {
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    auto row = heroData(1);
    ASSERT_TRUE(row);
    // The expected numbers come from the same helper class, so the test pins the inputs, such as
    // 501 and 5001 for HP, and the level, without repeating the curve's formula.
    UserHeroHelper helper;
    const float t = row->attriibuteCurveValue;
    EXPECT_EQ(text(tab->hpLabel), std::to_string(helper.CalculateAttribute(501, 5001, 1, 50, t, 1)));
    EXPECT_EQ(text(tab->attackLabel), std::to_string(helper.CalculateAttribute(101, 1001, 1, 50, t, 1)));
    EXPECT_EQ(text(tab->criticalLabel), std::to_string(helper.CalculateAttribute(11, 101, 1, 50, t, 1)));
    EXPECT_NE(text(tab->hpLabel), "501") << "level 1 on the curve, not the base";
    EXPECT_EQ(text(tab->criticalChanceLabel), "29%");
    // A bar at 0.58 for a chance of 0.29 means a maximum of 0.5: the bar is relative to that
    // maximum, while the text shows the plain percentage.
    EXPECT_NEAR(tab->criticalChanceBar->value(), 0.58f, 1e-5);
    EXPECT_EQ(text(tab->heroNameLabel), "Ayla");
    EXPECT_EQ(text(tab->typeLabel), "Knight");
    EXPECT_EQ(text(tab->requiredCountLabel), "10");
    ASSERT_TRUE(tab->heroIconTexture->mainTexture());
    EXPECT_EQ(tab->heroIconTexture->mainTexture()->name, "#hero_001-icon");
    ASSERT_TRUE(tab->showDetail->userHero);
    EXPECT_EQ(tab->showDetail->userHero->heroId, 1);
    EXPECT_EQ(tab->showDetail->userHero->level, 1);
    EXPECT_EQ(tab->_teamHeroNode->transform()->localPosition(), engine::Vector3(0, -42, 0));
}

TEST_F(HeroSummonChipTabTest, ExactChipsSummonDeductsAndResetsTheTab) {
    // The reply is set before the button is pressed, so the server already has it when the request
    // arrives.
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summontest::summonReply({{900, 1}}))));
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    // The steps of summon() are written out here because the confirmation text has to be read
    // between the click and the answer.
    click(tab->summonButton.get());
    settle();
    auto* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->description(), "Summon Ayla for 10 chips and 500 coins?");
    answer(popup, PopupButton::RIGHT);
    ASSERT_TRUE(waitFor("h/c", 1)) << logs.dump();
    auto sent = requestsOn("h/c");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the offer's id, 21, and not the hero's id, which is 1.
    EXPECT_EQ(field(sent[0], "s"), "21");
    EXPECT_EQ(field(sent[0], "m"), "0");
    EXPECT_EQ(field(sent[0], "i"), R"({"us":[]})");
    EXPECT_EQ(storedQty(100101), 0) << "deducted in the stored item list";
    EXPECT_EQ(storedQty(100102), 3);
    // The tab resets although three chips of 100102 are still held: the count that ran out is the
    // one of the offer just summoned, 10 - 10 = 0.
    EXPECT_FALSE(tab->_is_ui_setup) << "the last chips went: reset";
    EXPECT_TRUE(tab->summonChipNodeList.empty());
    auto* result = current<ChipSummonLayer>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->layerInfo && result->layerInfo->summonedHero);
    EXPECT_EQ(result->layerInfo->summonedHero->userHeroId, 900);
}

TEST_F(HeroSummonChipTabTest, CoinsShortAtConfirmationSendNothing) {
    // 499 is one coin below the price of 500, while the chips suffice, so the button is enabled
    // and the coins are the one thing missing.
    storeUser(100, 499);
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    click(tab->summonButton.get());
    settle();
    // The confirmation appears even though the coins are short; the check comes with the answer,
    // which brings up the notice in place of a request.
    answer(shownPopup(), PopupButton::RIGHT);
    auto* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->description(), "Not enough coins");
    // A few frames are run first so that a request started by the answer would have had time to go
    // out before none is asserted.
    step(10, 0.05f);
    EXPECT_EQ(requests("h/c"), 0);
    EXPECT_EQ(storedQty(100101), 10);
}

TEST_F(HeroSummonChipTabTest, FullHeroBoxShowsTheHostsPopupInstead) {
    storeOwnedHeroes(50);  // the player's limit
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    click(tab->summonButton.get());
    settle();
    EXPECT_NE(shown<HeroLimitPopupController>(), nullptr);
    EXPECT_EQ(shownPopup(), nullptr) << "no confirmation";
}

// Offer 22 takes 5 chips. A refusal leaves the count at 7; an accepted reply lowers it to 7 - 5 =
// 2 even when it names no heroes, and then no result screen opens. The stored list and the node
// must agree in both cases.
TEST_F(HeroSummonChipTabTest, RepliesChangeCountsOnlyWhenAccepted) {
    struct Case {
        const char* what;
        qbtest::CannedReply reply;
        int qtyAfter;
        bool resultScreen;
    };
    const std::vector<Case> cases = {
        {"refused", qbtest::GameServer::ok(qbtest::GameServer::failure("1003", "no chips")), 7, false},
        {"accepted without heroes", qbtest::GameServer::ok(qbtest::GameServer::success()), 2, false},
    };
    for (const auto& c : cases) {
        // The items are stored anew for each case, so both start from 7 chips whatever the
        // previous one took.
        storeItems({{100101, 10}, {100102, 7}});
        server->reply("h/c", c.reply);
        // Requests add up over the loop, so the count before the click is what summon() waits to
        // see exceeded.
        const int before = requests("h/c");
        auto* tab = openChipTab();
        ASSERT_NE(tab, nullptr) << c.what;
        UI_HeroChipNode* node = nodeOf(tab, 22);
        ASSERT_NE(node, nullptr) << c.what;
        node->OnHeroSelected();
        ASSERT_TRUE(enabled(tab)) << c.what;
        summon(tab, before);
        for (auto* p : shownPopups()) answer(p, PopupButton::CENTER);  // a refusal's notice
        EXPECT_EQ(storedQty(100102), c.qtyAfter) << c.what;
        EXPECT_EQ(node->qty(), c.qtyAfter) << c.what;
        EXPECT_EQ(current<ChipSummonLayer>() != nullptr, c.resultScreen) << c.what;
        EXPECT_TRUE(tab->_is_ui_setup) << c.what << ": chips are left, the tab stays built";
        if (c.qtyAfter == 2) {
            EXPECT_EQ(node->chipCountLabel->text(), "2");
            EXPECT_EQ(node->iconSprite->color(), kChipTabGrey) << "now short";
            EXPECT_FALSE(enabled(tab));
        }
        // The screen is left so that the next case opens a tab built from the restored items and
        // not the one still showing the old counts.
        leave();
        settle();
    }
}

// The server takes every item of the requirement: the stored counts follow it for an offer
// of two chip kinds, not only for the chip the tab lists it by (the last pair).
TEST_F(HeroSummonChipTabTest, AnOfferOfTwoChipKindsLowersEveryItemItTakes) {
    // Starts from an ordinary offer and replaces its requirement with one of two items, 4 of
    // 100101 and 2 of 100102, leaving the other fields as they were.
    Value two = chipOffer(21, 1, 100101, 4, 500);
    two["requirement"] = Value{{"item", {{"100101", 4}, {"100102", 2}}}, {"coin", 500}}.dump();
    chipOffers({two});
    storeItems({{100101, 10}, {100102, 3}});
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summontest::summonReply({{900, 1}}))));
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    UI_HeroChipNode* node = nodeOf(tab, 21);
    ASSERT_NE(node, nullptr);
    node->OnHeroSelected();
    summon(tab);
    // Both items go down: 10 - 4 = 6 and 3 - 2 = 1. Lowering just the listed chip would leave
    // 100101 at 10.
    EXPECT_EQ(storedQty(100101), 6);
    EXPECT_EQ(storedQty(100102), 1);
    EXPECT_EQ(node->qty(), 1) << "the listed chip's count";
    EXPECT_NE(current<ChipSummonLayer>(), nullptr);
}

TEST_F(HeroSummonChipTabTest, ReplyForAChipTheItemsLackLogsAndStillPresentsTheHero) {
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summontest::summonReply({{901, 1}}))));
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    // The store changes after the tab was built, so the node still counts 10 and the button stays
    // enabled, while the deduction finds no item 100101 to lower.
    storeItems({{100102, 3}});  // the chips went elsewhere while the tab was up
    summon(tab);
    EXPECT_EQ(logs.count("lacks chip item 100101", engine::LogLevel::Error), 1);
    EXPECT_EQ(nodeOf(tab, 21)->qty(), 10) << "the counts stay";
    // The server has accepted the summon by then, so the hero is presented even though the local
    // deduction could not be made.
    EXPECT_NE(current<ChipSummonLayer>(), nullptr);
}

TEST_F(HeroSummonChipTabTest, DefaultSelectionSkipsOffersTheStoredFilterHides) {
    // The setting is stored before the tab opens, because the default selection made during set-up
    // has to respect it already.
    FilterHelper::SetFilterSettingByGroupId(FilterHelper::FilterGroup::HeroSummonChip,
                                            FilterViewController::ElementType::Water,
                                            FilterViewController::SortMode::Order);
    // Five chips of 100102 are exactly what offer 22 costs, so the one offer left on screen can be
    // summoned at the end.
    storeItems({{100101, 10}, {100102, 5}});
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    // The list of offers still contains the hidden one. Filtering moves a node out of sight
    // without dropping it, so code that walks this list must not take each entry for a shown one.
    EXPECT_EQ(listedOffers(tab), (std::vector<int>{21, 22}));
    EXPECT_FALSE(nodeOf(tab, 21)->gameObject()->activeSelf()) << "fire is filtered out";
    ASSERT_EQ(tab->_selectedChipNode.get(), nodeOf(tab, 22));
    EXPECT_FALSE(nodeOf(tab, 21)->IsSelected());
    EXPECT_EQ(text(tab->heroNameLabel), "Bram");
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    summon(tab);
    EXPECT_EQ(field(requestsOn("h/c").at(0), "s"), "22") << "the shown offer is summoned";
}

// An offer whose hero is missing must stay harmless: it is listed and selectable, shows no icon or
// model and keeps the button disabled however many chips are held.
TEST_F(HeroSummonChipTabTest, AnOfferWithoutItsHeroRowShowsNothingAndCannotSummon) {
    // Alone, the offer is the default selection.
    chipOffers({chipOffer(24, 9, 100101, 1, 0)});
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(listedOffers(tab), (std::vector<int>{24}));
    ASSERT_EQ(tab->_selectedChipNode->heroSummonId(), 24);
    EXPECT_FALSE(enabled(tab)) << "one chip would pay, but there is no hero to summon";
    EXPECT_EQ(tab->_teamHeroNode.get(), nullptr);
    // Two separate errors are expected, one from the node that has no icon to load and one that
    // names the offer.
    EXPECT_EQ(logs.count("[HeroChipNode] Cannot load atlasicon and icon with null HeroData.", engine::LogLevel::Error), 1);
    EXPECT_EQ(logs.count("offer 24 has no hero row", engine::LogLevel::Error), 1);
    EXPECT_FALSE(nodeOf(tab, 24)->iconSprite->gameObject()->activeSelf());
    EXPECT_FALSE(nodeOf(tab, 24)->iconTexture->gameObject()->activeSelf());
    leave();
    settle();

    // Beside a hero's offer it sorts last; selecting it empties what the other showed.
    chipOffers({chipOffer(24, 9, 100101, 1, 0), chipOffer(21, 1, 100101, 10, 500)});
    tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    // Offer 24 comes first in the table, yet 21 is selected: a node without a hero row sorts
    // behind the others, and the default is taken from the sorted order.
    ASSERT_EQ(tab->_selectedChipNode->heroSummonId(), 21);
    EXPECT_EQ(text(tab->heroNameLabel), "Ayla");
    EXPECT_TRUE(enabled(tab));
    nodeOf(tab, 24)->OnHeroSelected();
    EXPECT_EQ(text(tab->heroNameLabel), "");
    EXPECT_EQ(text(tab->hpLabel), "");
    // The required count comes from the offer and not from the hero, so it is still filled in
    // while the hero's own labels are emptied.
    EXPECT_EQ(text(tab->requiredCountLabel), "1");
    EXPECT_FALSE(tab->heroIconTexture->mainTexture());
    EXPECT_EQ(tab->_teamHeroNode.get(), nullptr);
    EXPECT_FALSE(enabled(tab));
    // Going back to the complete offer has to enable the button again, so the blank state must not
    // stick to the panel.
    nodeOf(tab, 21)->OnHeroSelected();
    EXPECT_TRUE(enabled(tab));
}

TEST_F(HeroSummonChipTabTest, HidingDuringTheItemCopyListsEachOfferOnceLater) {
    HeroSummonLayer* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    auto* tab = s->heroSummonChipController.get();
    tapTab(s, 3);  // the set-up starts and waits for its copy
    EXPECT_EQ(tab->setupStarts(), 1);
    tapTab(s, 2);  // hidden before any frame ran
    // Waits for the worker to finish its copy and then lets frames run, so that the late result
    // really arrives while the tab is hidden. Without this, the checks below could pass simply
    // because nothing had come back yet.
    engine::Workers::waitIdle();
    settle();
    EXPECT_FALSE(tab->_is_ui_setup);
    EXPECT_FALSE(tab->userItemList) << "the late copy wrote nothing";
    EXPECT_EQ(tab->tableViewController->cellCount(), 0);
    tapTab(s, 3);
    ASSERT_TRUE(awaitSetUp(tab));
    // The abandoned set-up does not count as done, so the second visit starts another one. Had the
    // first one also delivered its nodes, the grid would hold more than two.
    EXPECT_EQ(tab->setupStarts(), 2);
    EXPECT_EQ(listedOffers(tab), (std::vector<int>{21, 22}));
    EXPECT_EQ(gridNodes(tab), 2);
    EXPECT_EQ(tab->tableViewController->cellCount(), 1);
}

TEST_F(HeroSummonChipTabTest, ReturningToABuiltTabRebuildsNothing) {
    auto* tab = openChipTab();
    ASSERT_NE(tab, nullptr);
    HeroSummonLayer* s = current<HeroSummonLayer>();
    UI_HeroChipNode* first = nodeOf(tab, 21);
    tapTab(s, 2);
    settle();
    tapTab(s, 3);
    settle();
    // Set-up ran once over both visits, and the node found afterwards is the same object as
    // before, so switching tabs neither copies the items again nor spawns new nodes.
    EXPECT_EQ(tab->setupStarts(), 1);
    EXPECT_EQ(nodeOf(tab, 21), first);
    EXPECT_EQ(gridNodes(tab), 2);
}

// --- the node ---------------------------------------------------------------------------------

class HeroChipNodeTest : public chiptest::ChipSummonTest {};

TEST_F(HeroChipNodeTest, CountTintAndReturnToThePool) {
    auto tpl = UI_HeroChipNode::buildTemplate();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, nullptr);
    auto* node = t->gameObject()->getComponent<UI_HeroChipNode>();
    auto offers = InfoController::GetInstance()->getDBInfoList<SummonChipData>(DatabaseGManager::QueryEnum::GetSummonChipList);
    // Three offers are expected in the table; the first is 21, which asks for 10 chips. The tint
    // checks below rest on that number.
    ASSERT_TRUE(offers && offers->size() == 3u);
    addPicture("#item_100101-icon", 64, 64);
    // With 4 of 10 chips the node starts grey. The picture was added beforehand because the icon
    // is loaded here: the atlas lookup fails with an error and the loose texture is shown instead.
    node->init(heroData(1), offers->at(0), 4);
    EXPECT_EQ(node->chipCountLabel->text(), "4");
    EXPECT_EQ(node->iconTexture->color(), kChipTabGrey);
    EXPECT_EQ(logs.count("[HeroChipNode] Cannot load atlasicon with Hero ID : 1", engine::LogLevel::Error), 1);
    EXPECT_TRUE(node->iconTexture->gameObject()->activeSelf());
    node->qty(10);
    EXPECT_EQ(node->iconTexture->color(), gui::colors::white);
    // The tint is set wrong on purpose. If setting the same count repainted the node, the icon
    // would turn white again, so grey afterwards proves that the setter returned early.
    node->iconTexture->setColor(kChipTabGrey);
    node->qty(10);  // the same count: nothing
    EXPECT_EQ(node->iconTexture->color(), kChipTabGrey);
    node->IsSelected(true);
    // The node is read after this call, which works because the pool keeps the object alive. Hero,
    // offer, count, selection, text and texture must all be cleared, or the next user of the
    // pooled node would show the previous offer's data.
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    EXPECT_FALSE(node->heroData);
    EXPECT_FALSE(node->summonChipData);
    EXPECT_EQ(node->qty(), 0);
    EXPECT_FALSE(node->IsSelected());
    EXPECT_EQ(node->chipCountLabel->text(), "");
    EXPECT_FALSE(node->iconTexture->mainTexture());
    EXPECT_FALSE(node->selectedFrame->gameObject()->activeSelf());
}

}  // namespace
