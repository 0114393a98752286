/*
 * Runs the hero summon screen against canned server replies, a movable server clock and offer rows
 * built in each test, and checks which tabs show, which one is on and which shared popups appear.
 * Offers, owned heroes, the shop product, the tutorial mask and replies are stored before the step
 * that reads them, mostly before open(). Taps and popup answers then drive the screen, and
 * settle() lets pending work finish before the outcome is read.
 */
#include "shop/summon/HeroSummonLayer.h"

#include <gtest/gtest.h>

#include "heroes/HeroLimitPopupController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "platform/gui/UIToggle.h"
#include "shop/summon/SummonWorld_test.h"
#include "ui/SoundGManager.h"

namespace {

using summontest::kEnded;
using summontest::kFuture;
using summontest::kPast;
using summontest::offerRow;

class HeroSummonLayerTest : public summontest::SummonTest {};

TEST_F(HeroSummonLayerTest, NoSpecialOfferValidShowsOnlyNormalAndChipTabs) {
    // Rows 3 and 4 began in the past and have also ended, so tabs 0 and 1 have no valid offer
    // left; row 1 carries no dates and stays valid.
    offers({offerRow(1, 1, nullptr, nullptr), offerRow(3, 3, kPast, kEnded), offerRow(4, 4, kPast, kEnded)});
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(visibleTabs(s), (std::vector<int>{2, 3}));
    EXPECT_EQ(s->selectedTab(), 2) << "the asked tab 0 is hidden: the first visible one";
    EXPECT_TRUE(s->heroSummonController->gameObject()->activeInHierarchy());
    EXPECT_FALSE(s->heroSummonSpecialController->gameObject()->activeInHierarchy());
    EXPECT_EQ(s->tab3Label->text(), "Summon");
}

// Fixes the order in which the rules for the selected tab win. An undone first summon beats both
// banner and asked tab and hides the special tabs even while their offer is valid. Next comes the
// banner, and last the asked tab. The fallbacks differ: a banner whose tab is hidden leads to tab
// 2 although tab 0 may be visible, while an asked tab of 9 leads to the first visible tab, here 0.
TEST_F(HeroSummonLayerTest, TabChoiceByBannerTutorialAndAskedTab) {
    struct Case {
        const char* what;
        bool type3Valid;
        int32_t tutorial;
        int banner, tab;
        std::vector<int> visible;
        int selected;
    };
    // Clears one bit and leaves the rest set, so the undone first summon alone decides these
    // cases.
    const int32_t noFirstDraw = Tuto_Data::AllTutorSteps & ~Tuto_Data::Finished_FIRST_DRAW;
    const std::vector<Case> cases = {
        {"banner of type 3 while valid", true, Tuto_Data::AllTutorSteps, 0, 0, {0, 2, 3}, 0},
        {"banner of type 3 after it ended", false, Tuto_Data::AllTutorSteps, 0, 0, {2, 3}, 2},
        {"banner of type 4 never valid", true, Tuto_Data::AllTutorSteps, 1, 0, {0, 2, 3}, 2},
        {"first summon not done, banner 0", true, noFirstDraw, 0, 0, {2, 3}, 2},
        {"first summon not done, chip asked", true, noFirstDraw, -1, 3, {2, 3}, 2},
        {"chip tab asked", true, Tuto_Data::AllTutorSteps, -1, 3, {0, 2, 3}, 3},
        {"asked tab out of range", true, Tuto_Data::AllTutorSteps, -1, 9, {0, 2, 3}, 0},
    };
    for (const auto& c : cases) {
        offers({offerRow(1, 1, nullptr, nullptr), offerRow(3, 3, kPast, c.type3Valid ? kFuture : kEnded),
                offerRow(4, 4, kPast, kEnded)});
        storeTutorial(c.tutorial);
        auto* s = open(c.banner, c.tab);
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(visibleTabs(s), c.visible) << c.what;
        EXPECT_EQ(s->selectedTab(), c.selected) << c.what;
        // Leaves the screen so that the next case opens it again and decides the tabs from its own
        // offers and tutorial mask.
        leave();
        settle();
    }
}

// Of the five rows only offer 1 may survive. The others are all within their dates, so it is their
// id or their content that excludes them.
TEST_F(HeroSummonLayerTest, UnsoundRowsAndOffer95AreNeverOffered) {
    Value bad = offerRow(7, 3, kPast, kFuture);
    // An array is valid JSON but no object, so parsing alone is not enough to accept the row.
    bad["extra"] = "[1]";
    Value noBanner = offerRow(8, 3, kPast, kFuture);
    noBanner["extra"] = R"({"display_hero":[]})";
    Value badPrice = offerRow(9, 3, kPast, kFuture);
    badPrice["requirement"] = "5";
    offers({offerRow(1, 1, nullptr, nullptr), offerRow(95, 3, kPast, kFuture), bad, noBanner, badPrice});
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->summonPromoDataList.size(), 1u);
    EXPECT_EQ(s->summonPromoDataList[0]->hero_summon_id, 1);
    EXPECT_EQ(visibleTabs(s), (std::vector<int>{2, 3})) << "only offer 95 and unsound rows are of type 3";
    EXPECT_EQ(logs.count("summon offer 7 left out: extra is no JSON object", engine::LogLevel::Error), 1);
    EXPECT_EQ(logs.count("summon offer 8 left out: extra lacks \"banner\"", engine::LogLevel::Error), 1);
    EXPECT_EQ(logs.count("summon offer 9 left out: requirement is no JSON object", engine::LogLevel::Error), 1);
    // Offer 95 is left out by its id and not as an unsound row, so unlike 7, 8 and 9 it must leave
    // no log line.
    EXPECT_EQ(logs.count("summon offer 95"), 0);
}

// With 50 heroes against a limit of 50, a summon tap must end in the hero-box-full popup before
// any confirmation shows. LEFT then leads to the slot purchase and CENTER to hero growth.
TEST_F(HeroSummonLayerTest, FullHeroBoxOffersSlotsMergeOrCancel) {
    storeHeroLimitProduct();
    storeOwnedHeroes(50);  // hero_limit is 50
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    click(s->heroSummonController->summonOneTimeBtn.get());
    settle();
    EXPECT_EQ(shown<HeroSummonPopupController>(), nullptr);
    auto* full = shown<HeroLimitPopupController>();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->popupName, PopupName::POPUP_HERO_LIMIT);
    EXPECT_EQ(full->leftButtonText->text(), "Buy slots");

    answer(full, PopupButton::LEFT);
    auto* confirm = shownPopup();
    ASSERT_NE(confirm, nullptr) << "ShopManager's slot purchase confirmation";
    EXPECT_EQ(confirm->description(), "30 gems for 5 slots?") << "product 2's credit and hero_limit";
    // Has to be in place before the confirmation is answered, because that answer sends the
    // purchase request.
    server->reply("b/b", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", {{"credit", 70}}}}}})));
    answer(confirm, PopupButton::RIGHT);
    ASSERT_TRUE(waitFor("b/b", 1)) << logs.dump();
    auto buys = requestsOn("b/b");
    ASSERT_EQ(buys.size(), 1u);
    EXPECT_EQ(field(buys[0], "p"), "2");

    // The canned purchase reply changes only the credit, so the box still counts as full and the
    // same tap brings the popup back for its second answer.
    click(s->heroSummonController->summonOneTimeBtn.get());
    answer(shown<HeroLimitPopupController>(), PopupButton::CENTER);
    auto* growth = current<HeroUpgradeLayer>();
    ASSERT_NE(growth, nullptr) << "the merge answer opens hero growth";
    ASSERT_GE(growth->tabs.size(), 3u);
    EXPECT_TRUE(growth->tabs[2]->value()) << "on tab 2";
    // Covers the whole test: neither tap on the summon button may have sent a summon request.
    EXPECT_EQ(requests("h/c"), 0);
}

// Leaves out storeHeroLimitProduct(), so there is no price to show or charge. The popup must still
// open, with its purchase button disabled.
TEST_F(HeroSummonLayerTest, WithoutProductTwoTheSlotPurchaseIsOff) {
    storeOwnedHeroes(50);
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    click(s->heroSummonController->summonOneTimeBtn.get());
    settle();
    auto* full = shown<HeroLimitPopupController>();
    ASSERT_NE(full, nullptr);
    // leftButtonText is only the caption; the button component sits on the parent object.
    auto* buy = full->leftButtonText->transform()->parent()->gameObject()->getComponent<gui::UIButton>();
    EXPECT_FALSE(buy->isEnabled());
    // Gives the LEFT answer although the button is disabled, to show that the purchase is also
    // refused behind the button.
    answer(full, PopupButton::LEFT);
    EXPECT_EQ(shownPopup(), nullptr) << "no purchase without a price";
    EXPECT_EQ(logs.count("no shop product 2 to buy hero slots with", engine::LogLevel::Error), 1);
}

// The clock alone does not change the tabs: the offer ends while tab 0 is open and the tab stays
// until a summon tap runs into offerStillValid(). That shows the notice instead of the
// confirmation, and answering the notice decides the tabs again.
TEST_F(HeroSummonLayerTest, TimeOutNoticeRedecidesTheTabs) {
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->selectedTab(), 0);
    moveServerClockTo("2031-01-01 00:00:00");
    click(s->heroSummonSpecialController->summonOneTimeBtn.get());
    settle();
    auto* notice = shownPopup();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->description(), "The special summon has ended");
    EXPECT_EQ(shown<HeroSummonPopupController>(), nullptr);
    answer(notice, PopupButton::CENTER);
    EXPECT_EQ(visibleTabs(s), (std::vector<int>{2, 3}));
    EXPECT_EQ(s->selectedTab(), 2);
}

// A tap on a tab changes the toggle but not the tab the screen remembers. The screen opened on tab
// 0 and the player moved to tab 2, so coming back from the result selects 0 again.
TEST_F(HeroSummonLayerTest, AfterAResultTheScreenReturnsToTheTabOfTheLastUpdate) {
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summontest::summonReply({{900, 1}}))));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->selectedTab(), 0);
    tapTab(s, 2);
    settle();
    ASSERT_EQ(s->selectedTab(), 2);
    click(s->heroSummonController->summonOneTimeBtn.get());
    answer(shown<HeroSummonPopupController>(), PopupButton::RIGHT);
    ASSERT_TRUE(waitFor("h/c", 1)) << logs.dump();
    ASSERT_NE(current<GachaLayer>(), nullptr);
    EXPECT_EQ(s->selectedTab(), -1) << "hidden under the result: every tab off";
    leave();
    settle();
    ASSERT_EQ(current<HeroSummonLayer>(), s);
    EXPECT_EQ(s->selectedTab(), 0) << "not the tapped tab";
    EXPECT_TRUE(s->heroSummonSpecialController->gameObject()->activeInHierarchy());
}

TEST_F(HeroSummonLayerTest, MusicStartsOnlyWhenNotPlaying) {
    auto clip = std::make_shared<engine::AudioClipAsset>();
    clip->name = "#bgm_2";
    clip->length = 60;
    // The clip must be registered and cached under this name before open(), since the screen
    // starts the music while it opens.
    QuorvelBrevint::AssetBundleManager::GetInstance()->RegisterAsset("#bgm_2", {{"type", "sound"}});
    QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache("#bgm_2", clip, true);
    auto* sound = SoundGManager::GetInstance();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->checkIfBGMIsPlaying("#bgm_2"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
    // Counts the starts, because after a restart checkIfBGMIsPlaying() would be true as well.
    const size_t plays = sound->audioBGM->plays().size();
    s->Show();
    settle();
    EXPECT_TRUE(sound->checkIfBGMIsPlaying("#bgm_2"));
    EXPECT_EQ(sound->audioBGM->plays().size(), plays) << "a second show leaves the playing music alone";
}

}  // namespace
