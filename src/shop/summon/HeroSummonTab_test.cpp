/*
 * Tests what happens inside a summon tab: which offer it presents, how its cards, arrows, banner
 * and ten button follow from that offer, and how a tap becomes a request and a result screen. A
 * summon runs from the tab's button through the shared confirmation to a request on "h/c", and on
 * success to GachaLayer. Most tests open the real screen with offers stored beforehand; the
 * carousel's position arithmetic is also tested directly, without a screen.
 */
#include "shop/summon/HeroSummonBaseController.h"

#include <gtest/gtest.h>

#include "platform/gui/SpringPanel.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITexture.h"
#include "shop/summon/SummonCarousel.h"
#include "shop/summon/SummonWorld_test.h"
#include "shop/summon/UI_SummonPromotionNode.h"
#include "ui/Loading.h"

namespace {

using summontest::kEnded;
using summontest::kFuture;
using summontest::kPast;
using summontest::offerRow;
using summontest::summonReply;

class HeroSummonTabTest : public summontest::SummonTest {
protected:
    HeroSummonController* normalTab(HeroSummonLayer* s) { return s->heroSummonController.get(); }
    // Confirms the summon the tab asked for and waits for its request and reply.
    void confirmSummon(int requestsBefore = 0) {
        auto* popup = shown<HeroSummonPopupController>();
        ASSERT_NE(popup, nullptr);
        answer(popup, PopupButton::RIGHT);
        // waitFor() compares with the total number of requests so far, so a test that summons
        // repeatedly has to pass how many it has already sent.
        ASSERT_TRUE(waitFor("h/c", requestsBefore + 1)) << logs.dump();
    }
};

// Rows 1 and 5 are both valid, and the later one wins. Row 6 comes last but has ended, so it must
// not displace row 5. The single card "Bram" shows that the cards come from the chosen row as
// well.
TEST_F(HeroSummonTabTest, TheLaterValidRowOfATypeIsShown) {
    offers({offerRow(1, 1, nullptr, nullptr), offerRow(5, 1, kPast, kFuture, {2}), offerRow(6, 1, kPast, kEnded, {3})});
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    auto* tab = normalTab(s);
    ASSERT_TRUE(tab->summonPromo);
    EXPECT_EQ(tab->summonPromo->hero_summon_id, 5);
    ASSERT_EQ(tab->summonPromotionList.size(), 1u);
    EXPECT_EQ(tab->summonPromotionList[0]->nameLabel->text(), "Bram");
}

TEST_F(HeroSummonTabTest, ReactivationWithTheSameOfferRebuildsNothing) {
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    auto* tab = normalTab(s);
    ASSERT_EQ(tab->summonPromotionList.size(), 2u);
    // Keeps the addresses of the cards, since rebuilt cards could show the same heroes and would
    // only differ in identity.
    std::vector<UI_SummonPromotionNode*> before;
    for (auto& c : tab->summonPromotionList) before.push_back(c.get());
    auto offer = tab->summonPromo;
    tapTab(s, 3);
    settle();
    tapTab(s, 2);
    settle();
    ASSERT_EQ(tab->summonPromotionList.size(), 2u);
    EXPECT_EQ(tab->summonPromotionList[0].get(), before[0]);
    EXPECT_EQ(tab->summonPromotionList[1].get(), before[1]);
    EXPECT_EQ(tab->summonPromo, offer);
    // Although nothing is rebuilt, activation still moves the carousel back to the first card of
    // the grid.
    EXPECT_EQ(tab->uiGrid->getChild(0)->gameObject()->name(), tab->centerOnChild->centeredObject()->name())
        << "re-centred on the grid's first card";
}

// Three featured heroes need arrows and scrolling, while a single one has nothing to scroll to, so
// both arrows and the scroll view are off.
TEST_F(HeroSummonTabTest, ArrowsOnlyForSeveralFeaturedHeroes) {
    offers({offerRow(1, 1, nullptr, nullptr, {1, 2, 3}), offerRow(3, 3, kPast, kFuture, {3})});
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(normalTab(s)->leftArrow->activeSelf());
    EXPECT_TRUE(normalTab(s)->rightArrow->activeSelf());
    EXPECT_TRUE(normalTab(s)->scrollView->enabled());
    tapTab(s, 0);
    settle();
    auto* special = s->heroSummonSpecialController.get();
    EXPECT_FALSE(special->leftArrow->activeSelf());
    EXPECT_FALSE(special->rightArrow->activeSelf());
    EXPECT_FALSE(special->scrollView->enabled());
}

// The two ten buttons exclude each other: the flag in an offer's extra selects the gold one, and
// an offer without it, like row 3, shows the plain one.
TEST_F(HeroSummonTabTest, ForceGoldPicksTheGoldTenButton) {
    offers({offerRow(1, 1, nullptr, nullptr, {1}, R"("forceGold":1)"), offerRow(3, 3, kPast, kFuture, {3})});
    auto* s = open();
    ASSERT_NE(s, nullptr);
    auto* special = s->heroSummonSpecialController.get();
    EXPECT_TRUE(special->summon10Btn->gameObject()->activeSelf());
    EXPECT_FALSE(special->summon10GoldBtn->gameObject()->activeSelf());
    tapTab(s, 2);
    settle();
    EXPECT_FALSE(normalTab(s)->summon10Btn->gameObject()->activeSelf());
    EXPECT_TRUE(normalTab(s)->summon10GoldBtn->gameObject()->activeSelf());
}

TEST_F(HeroSummonTabTest, BannerAndDatesInTheGameTimeZone) {
    // The setting is in seconds, so 28800 is eight hours. The start, 16:00 on 1 March, becomes
    // midnight on 2 March, and the end, 17:00 on 31 December 2029, becomes 01:00 on 1 January
    // 2030. The expected text is therefore "2017/3/2 - 1/1", with the year on the start only.
    settings->timeZone = 28800;
    offers({offerRow(1, 1, nullptr, nullptr), offerRow(3, 3, "2017-03-01 16:00:00", "2029-12-31 17:00:00", {3}),
            offerRow(4, 4, "2017-03-01 16:00:00", nullptr, {3})});
    // Caching a null asset makes the banner of offer 4 known but without a texture, which hides
    // its container.
    QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache("banner_4", nullptr, true);  // no texture
    auto* s = open();
    ASSERT_NE(s, nullptr);
    auto* special = s->heroSummonSpecialController.get();
    ASSERT_TRUE(special->bannerTexture->mainTexture());
    EXPECT_EQ(special->bannerTexture->mainTexture()->name, "banner_3");
    EXPECT_TRUE(special->bannerContainer->activeSelf());
    EXPECT_TRUE(special->bannerDateLabel->gameObject()->activeSelf());
    EXPECT_EQ(special->bannerDateLabel->text(), "2017/3/2 - 1/1");
    tapTab(s, 2);
    settle();
    EXPECT_TRUE(normalTab(s)->bannerContainer->activeSelf());
    EXPECT_FALSE(normalTab(s)->bannerDateLabel->gameObject()->activeSelf()) << "no dates without both ends";
    tapTab(s, 1);
    settle();
    auto* special2 = s->heroSummonSpecial2Controller.get();
    EXPECT_FALSE(special2->bannerContainer->activeSelf());
    EXPECT_EQ(special2->bannerDateLabel->text(), "");
}

// Here offer 4 has both a start and an end, so the empty date text can only come from the missing
// texture. The cards do not depend on the banner.
TEST_F(HeroSummonTabTest, BannerWithoutTextureHidesBannerAndDates) {
    offers({offerRow(1, 1, nullptr, nullptr), offerRow(3, 3, kPast, kFuture, {3}), offerRow(4, 4, kPast, kFuture, {3})});
    QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache("banner_4", nullptr, true);
    auto* s = open(-1, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->selectedTab(), 1);
    auto* special2 = s->heroSummonSpecial2Controller.get();
    EXPECT_FALSE(special2->bannerContainer->activeSelf());
    EXPECT_EQ(special2->bannerDateLabel->text(), "");
    EXPECT_EQ(special2->summonPromotionList.size(), 1u) << "the cards still show";
}

// While an arrow scroll is running, autoScrolling blocks both arrows. Without that, a quick second
// tap would move the spring's target again before the first card is reached.
TEST_F(HeroSummonTabTest, ASecondArrowTapBeforeTheRecentreIsIgnored) {
    offers({offerRow(1, 1, nullptr, nullptr, {1, 2, 3})});
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    auto* tab = normalTab(s);
    const float startX = tab->scrollView->transform()->localPosition().x;
    tab->onRightArrowBtnClick();
    EXPECT_TRUE(tab->autoScrolling);
    auto* spring = tab->scrollView->gameObject()->getComponent<gui::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    const float target = spring->target.x;
    // The right arrow moves the content left by exactly one cell, which brings the next card into
    // view.
    EXPECT_FLOAT_EQ(target, startX - tab->uiGrid->cellWidth);
    tab->onRightArrowBtnClick();
    tab->onLeftArrowBtnClick();
    EXPECT_FLOAT_EQ(spring->target.x, target);
    // Gives the spring time to arrive; its recentre callback then clears the flag, and the arrows
    // work again.
    settle(3);
    EXPECT_FALSE(tab->autoScrolling) << "the recentre's callback ends the arrow scroll";
    tab->onLeftArrowBtnClick();
    EXPECT_TRUE(tab->autoScrolling);
}

// In the case notes d is n - o, and start is the child that receives the first noted position; the
// others follow in a circle. A positive d gives start 4 - d, a negative one gives -d. For n 2 and
// o 0, start is 2: children 2, 3, 0, 1 take positions 0, 1, 2, 3, so child 0 lands at 2, the place
// child 2 had. With d 0, start is n itself, so the nearest child goes to the first position.
TEST_F(HeroSummonTabTest, ReorderBringsTheOldNearestToTheNewNearestsPlace) {
    struct Case {
        int n, o;
        std::vector<float> x;  // new x of the children 0..3
    };
    // Noted positions 0, 1, 2, 3.
    const std::vector<Case> cases = {
        {2, 0, {2, 3, 0, 1}},  // d 2 > 0: start 2
        {1, 0, {1, 2, 3, 0}},  // d 1 > 0: start 3
        {0, 1, {3, 0, 1, 2}},  // d -1 < 0: start 1
        {0, 3, {1, 2, 3, 0}},  // d -3 < 0: start 3
        {2, 2, {2, 3, 0, 1}},  // d 0: start n
    };
    std::vector<engine::Vector3> noted;
    for (int k = 0; k < 4; ++k) noted.emplace_back(static_cast<float>(k), 0, 0);
    for (const auto& c : cases) {
        auto moved = SummonCarousel::reorder(noted, c.n, c.o);
        ASSERT_EQ(moved.size(), 4u);
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(moved[k].x, c.x[k]) << "n " << c.n << " o " << c.o << " child " << k;
    }
    EXPECT_TRUE(SummonCarousel::reorder({}, 0, 0).empty());
    // The distances are 5, 1 and 1; the later equal one must not replace index 1. An empty list
    // has no nearest entry and yields nullopt rather than an index.
    EXPECT_EQ(SummonCarousel::nearest({{5, 0, 0}, {1, 0, 0}, {-1, 0, 0}}, {0, 0, 0}), std::optional<size_t>(1))
        << "the first of two at the same distance";
    EXPECT_EQ(SummonCarousel::nearest({}, {0, 0, 0}), std::nullopt);
    // With no movement the point is the middle of the corners, x 0. Movement to the right shifts
    // it to the left, where the cards about to arrive are.
    engine::Vector3 still = SummonCarousel::pickingPoint({-2, -1, 0}, {2, 1, 0}, {0, 0, 0}, 35);
    EXPECT_FLOAT_EQ(still.x, 0);
    engine::Vector3 moving = SummonCarousel::pickingPoint({-2, -1, 0}, {2, 1, 0}, {100, 0, 0}, 35);
    EXPECT_LT(moving.x, 0) << "a carousel gliding right picks ahead of its centre";
}

TEST_F(HeroSummonTabTest, SpecialTabWhoseOfferEndedShowsTheNoticeAtActivation) {
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(visibleTabs(s), (std::vector<int>{0, 2, 3}));
    // The clock moves while tab 2 is open, so tab 0 was decided earlier and can still be tapped.
    // The notice then comes from onActivated(), without any summon tap.
    moveServerClockTo("2031-01-01 00:00:00");
    tapTab(s, 0);
    settle();
    auto* notice = shownPopup();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->description(), "The special summon has ended");
}

// Checks the request fields against the tab and button used: "s" is the id of the tab's offer, and
// "m" is 10 for a ten summon and 0 for a single one.
TEST_F(HeroSummonTabTest, ConfirmedSummonsSendTheOfferAndTheCombo) {
    struct Case {
        const char* what;
        int tab;
        bool ten;
        std::string s, m;
    };
    const std::vector<Case> cases = {
        {"normal one", 2, false, "1", "0"},
        {"normal ten", 2, true, "1", "10"},
        {"special one", 0, false, "3", "0"},
    };
    // The reply holds one hero even for the ten summon, so the result screen's type has to come
    // from the button pressed and not from the length of the list.
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summonReply({{900, 2}}))));
    int sent = 0;
    for (const auto& c : cases) {
        // Refills the credit for each case, so the price of 5 or 45 can be paid whatever the
        // earlier cases did.
        storeUser(100, 1000);
        auto* s = open(-1, c.tab);
        ASSERT_NE(s, nullptr) << c.what;
        auto* tab = c.tab == 2 ? static_cast<HeroSummonBaseController*>(normalTab(s)) : s->heroSummonSpecialController.get();
        click(c.ten ? tab->summon10Btn.get() : tab->summonOneTimeBtn.get());
        settle();
        auto* popup = shown<HeroSummonPopupController>();
        ASSERT_NE(popup, nullptr) << c.what;
        EXPECT_EQ(popup->popupName, c.ten ? PopupName::POPUP_HEROSUMMON_SPECIAL : PopupName::POPUP_HEROSUMMON_NORMAL);
        EXPECT_EQ(popup->requireDesc->text(), c.ten ? "Ten heroes" : "One hero");
        confirmSummon(sent++);
        auto req = requestsOn("h/c").back();
        EXPECT_EQ(field(req, "s"), c.s) << c.what;
        EXPECT_EQ(field(req, "m"), c.m) << c.what;
        EXPECT_EQ(tab->reqCredit, c.ten ? 45 : 5) << c.what;
        auto* result = current<GachaLayer>();
        ASSERT_NE(result, nullptr) << c.what << logs.dump();
        EXPECT_EQ(result->type, c.ten ? GachaLayer::GaChaType::Ten : GachaLayer::GaChaType::One) << c.what;
        ASSERT_EQ(result->summonedHeroes().size(), 1u);
        EXPECT_EQ(result->summonedHeroes()[0]->userHeroId, 900);
        // The first leave() closes the result screen and the second the summon screen, so the next
        // case can open on its own tab.
        leave();
        settle();
        leave();
        settle();
    }
}

TEST_F(HeroSummonTabTest, CreditShortSendsNothing) {
    // The credit is 4 against a price of 5, one short. The confirmation still opens, and only its
    // RIGHT answer finds the shortage and offers a purchase instead of sending the summon.
    storeUser(4, 1000);
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    click(normalTab(s)->summonOneTimeBtn.get());
    answer(shown<HeroSummonPopupController>(), PopupButton::RIGHT);
    settle();
    EXPECT_EQ(requests("h/c"), 0);
    auto* shortPopup = shownPopup();
    ASSERT_NE(shortPopup, nullptr);
    EXPECT_EQ(shortPopup->description(), "You need 5 gems. Buy some?");
}

TEST_F(HeroSummonTabTest, OfferWithoutTenPriceStillSellsSingles) {
    // This extra has the two required keys, so the row is kept, but no price for ten. Only the ten
    // buttons may suffer from that.
    Value noCombo = offerRow(1, 1, nullptr, nullptr);
    noCombo["extra"] = R"({"display_hero":[{"hero_id":1}],"banner":{"asset_key":"banner_1"}})";
    offers({noCombo});
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    auto* tab = normalTab(s);
    EXPECT_FALSE(tab->summon10Btn->isEnabled());
    EXPECT_FALSE(tab->summon10GoldBtn->isEnabled());
    EXPECT_TRUE(tab->summonOneTimeBtn->isEnabled());
    EXPECT_GE(logs.count("the ten summon of offer 1 has no price", engine::LogLevel::Error), 1);
    // Asked anyway (the button may be pressed from elsewhere): nothing is sent.
    tab->onSummon10Click();
    // The confirmation opens even without a price, so the refusal has to come after the RIGHT
    // answer.
    answer(shown<HeroSummonPopupController>(), PopupButton::RIGHT);
    EXPECT_EQ(requests("h/c"), 0);
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summonReply({{901, 1}}))));
    click(tab->summonOneTimeBtn.get());
    settle();
    // Waits for the first request of the test, which fits only because the refused ten summon sent
    // none.
    confirmSummon();
    EXPECT_NE(current<GachaLayer>(), nullptr);
}

// With demo and battle done but no first draw, a successful summon adds a step on "u/c" before the
// result opens. The step sent and the one stored are both the old mask plus the first-draw bit.
// The ten button was pressed, yet the result is presented as a single summon holding all three
// heroes.
TEST_F(HeroSummonTabTest, FirstSummonAfterTheBattleTutorialStoresAndSendsTheCheckpointFirst) {
    const int32_t mask = Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE;
    storeTutorial(mask);
    server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summonReply({{900, 1}, {901, 2}, {902, 3}}))));
    // Both replies are set before the tap, since the checkpoint request follows the summon reply
    // without another tap.
    server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->selectedTab(), 2) << "the tutorial keeps the player on the normal tab";
    click(normalTab(s)->summon10Btn.get());
    settle();
    confirmSummon();
    ASSERT_TRUE(waitFor("u/c", 1)) << logs.dump();
    auto steps = requestsOn("u/c");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(field(steps[0], "s"), std::to_string(mask | Tuto_Data::Finished_FIRST_DRAW));
    EXPECT_EQ(storedTutorial(), mask | Tuto_Data::Finished_FIRST_DRAW);
    auto* result = current<GachaLayer>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type, GachaLayer::GaChaType::One) << "presented as a single summon";
    EXPECT_EQ(result->summonedHeroes().size(), 3u) << "with the whole list";
}

// The heroes are paid for and owned: a refused checkpoint (by the sender's handler or by the
// request base's own maintenance route) still opens their result screen, and the first
// summon is not stored as done.
TEST_F(HeroSummonTabTest, ARefusedFirstSummonCheckpointStillShowsThePaidHeroesAndStaysUndone) {
    const int32_t mask = Tuto_Data::Finished_DEMO | Tuto_Data::Finished_BATTLE;
    // The two codes take different routes through the error handling: 100009 reaches the sender's
    // handler, which logs the warning checked below, while 100001 is the maintenance case.
    for (const char* code : {"100009", "100001"}) {
        SCOPED_TRACE(code);
        storeTutorial(mask);
        server->reply("h/c", qbtest::GameServer::ok(qbtest::GameServer::success(summonReply({{900, 1}, {901, 2}}))));
        server->reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::failure(code, "step refused")));
        // The server's counts run on through both rounds, so each round waits relative to the
        // counts at its start.
        const int steps = requests("u/c"), summons = requests("h/c");
        auto* s = open();
        ASSERT_NE(s, nullptr);
        click(normalTab(s)->summon10Btn.get());
        settle();
        confirmSummon(summons);
        ASSERT_TRUE(waitFor("u/c", steps + 2)) << logs.dump();  // with the automatic re-send
        // The result screen opens only after the refusals have been handled, so this polls up to
        // ten times and stops as soon as the screen is there.
        for (int i = 0; i < 10 && !current<GachaLayer>(); ++i) settle();
        auto* result = current<GachaLayer>();
        ASSERT_NE(result, nullptr) << "the paid heroes are presented";
        EXPECT_EQ(result->summonedHeroes().size(), 2u);
        EXPECT_EQ(storedTutorial(), mask) << "the refused checkpoint is not stored as done";
        if (std::string(code) == "100009")
            EXPECT_TRUE(logs.contains("checkpoint was refused (100009)", engine::LogLevel::Warning)) << logs.dump();
        EXPECT_FALSE(Loading::IsActive());
        // Answers the popups left by the refusal, so the second code does not start with them
        // still open.
        for (auto* p : shownPopups()) answer(p, PopupButton::CENTER);
        leave();
        settle();
    }
}

// ShowSummon1() and ShowSummon10() only note a wish, which the next activation of the tab carries
// out and clears. Both are called while the chip tab is open, so nothing shows at first, and of
// the two only the later one takes effect.
TEST_F(HeroSummonTabTest, ShowSummon10OpensItsConfirmationAtTheNextActivation) {
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    tapTab(s, 3);
    settle();
    normalTab(s)->ShowSummon1();
    normalTab(s)->ShowSummon10();
    EXPECT_EQ(shown<HeroSummonPopupController>(), nullptr);
    tapTab(s, 2);
    settle();
    auto* popup = shown<HeroSummonPopupController>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->popupName, PopupName::POPUP_HEROSUMMON_SPECIAL);
    EXPECT_FALSE(normalTab(s)->showSummon10);
    EXPECT_FALSE(normalTab(s)->showSummon1) << "the later ask replaced the first";
}

// A refusal, an empty hero list and a reward without any list must all leave the player on the
// summon screen with the loading indicator gone. Success alone is therefore not enough to open the
// result screen.
TEST_F(HeroSummonTabTest, RefusedOrEmptySummonOpensNoResultScreen) {
    struct Case {
        const char* what;
        qbtest::CannedReply reply;
    };
    const std::vector<Case> cases = {
        {"refused", qbtest::GameServer::ok(qbtest::GameServer::failure("1003", "not enough credit"))},
        {"no heroes", qbtest::GameServer::ok(qbtest::GameServer::success(summonReply({})))},
        {"no hero list", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"reward", Value::object()}}))},
    };
    auto* s = open(-1, 2);
    ASSERT_NE(s, nullptr);
    int sent = 0;
    for (const auto& c : cases) {
        server->reply("h/c", c.reply);
        click(normalTab(s)->summonOneTimeBtn.get());
        settle();
        // The screen stays open for all three cases, so the number of requests already sent is
        // carried along.
        confirmSummon(sent++);
        settle();
        EXPECT_EQ(current<HeroSummonLayer>(), s) << c.what;
        EXPECT_FALSE(Loading::IsActive()) << c.what;
        if (std::string(c.what) == "refused") {
            EXPECT_NE(shownPopup(), nullptr) << "the request's error shows";
        }
        // Removes the refusal's popup, so the next case starts from the bare tab and finds only
        // its own confirmation.
        PopupGManager::CloseAllPopups(false);
        settle();
    }
}

}  // namespace
