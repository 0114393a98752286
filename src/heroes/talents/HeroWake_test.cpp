/*
 * Drives the talent awake tab through a simulated server and checks its labels, buttons, slot
 * markers and sent requests. The fixture supplies owned heroes, canned replies and helpers that
 * open the tab and choose a hero through its picker. A test queues replies by request key ("i:ab"
 * bonuses, "b/b" purchase, "h/a" attempt), acts on the controller, then pumps frames until a
 * condition holds. The order matters: the tab asks for its bonuses as it opens, so a bonus reply
 * meant for that request has to be queued before openWake or openWith.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/QB_Setting.h"
#include "heroes/UI_HeroTalentDetailNode.h"
#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/HeroWakeController.h"
#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentButton.h"
#include "heroes/talents/UI_HeroTalentEditNode.h"
#include "net/UserHeroTalentData.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "ui/GeneralCheckBoxPopupController.h"

namespace {

class HeroWakeTest : public talentworld::TalentWorld {
protected:
    void SetUp() override {
        // hiddenPopups is static and outlives a test, so it is emptied on both sides. A tag left
        // behind would make a later test's boost buy at once instead of asking first.
        QB_Setting::hiddenPopups.clear();
        talentworld::TalentWorld::SetUp();
    }
    void TearDown() override {
        QB_Setting::hiddenPopups.clear();
        talentworld::TalentWorld::TearDown();
    }
    // 31 to 35: one to five opened slots (rarity 4); 34 has talents in slots 1 and 4.
    std::vector<Value> heroBlocks() const override {
        // The third argument is the number of opened slots, which tests read back as talentSlot.
        // It is independent of the talents given: 32 has two opened slots and no talent, 34 has
        // four opened and talents in two of them.
        return {ownHero(11, 1001, 3, Value{{"1", talent(3, 5)}, {"3", talent(1, 40)}}),
                ownHero(12, 1001, 1, Value{{"1", talent(4, 10)}}),
                ownHero(13, 1001, 0, Value::object()),
                ownHero(31, 1001, 1, Value{{"1", talent(4, 2)}}),
                ownHero(32, 1001, 2, Value::object()),
                ownHero(33, 1001, 3, Value{{"1", talent(2, 1)}}),
                ownHero(34, 1001, 4, Value{{"1", talent(2, 1)}, {"4", talent(5, 1)}}),
                ownHero(35, 1001, 5, Value::object())};
    }

    // Returns once the bonus request sent on opening has been answered or has failed, so the
    // labels already include the bonuses. The result can be null, hence the ASSERT_NE in the tests
    // that call it.
    HeroWakeController* openWake() {
        HeroWakeController* c = openTab(2, &HeroTalentLayer::heroWakeController);
        if (c) pump([c] { return !c->bonusPending(); });
        return c;
    }
    // Goes through the picker popup as a player would, so the selection callback runs too. The
    // popup must settle before its icons are read and again after the click. The ASSERT_NE leaves
    // just this helper, not the calling test.
    void choose(HeroWakeController* c, int userHeroId) {
        c->heroTalentEditNode->onSelectHero();
        settlePopups();
        HeroSingleSelectorPopupController* p = c->heroPicker();
        ASSERT_NE(p, nullptr);
        for (auto& icon : p->heroIconNodes)
            if (icon && icon->userHero() && icon->userHero()->userHeroId == userHeroId) {
                icon->onClick();
                settlePopups();
                return;
            }
        ADD_FAILURE() << "no icon of hero " << userHeroId;
    }
    HeroWakeController* openWith(int userHeroId) {
        HeroWakeController* c = openWake();
        if (c) choose(c, userHeroId);
        return c;
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l->text(); }
    static bool on(const engine::Ref<gui::UIButton>& b) { return b->isEnabled(); }
    // Bonuses are fractions: 0.05 shows as +5.0%. The reply brings the new bonuses along with the
    // result, so a failed attempt can update the labels from it.
    static qbtest::CannedReply awakeReply(bool success, double fail, double shop) {
        Value extra{{"awake_suc", success ? 1 : 0},
                    {"i", {{"us", nettest::profileBlock(4242, 400)}, {"ab", {{"fail", fail}, {"shop", shop}}}}}};
        return qbtest::GameServer::ok(qbtest::GameServer::success(extra));
    }
    // Holds a profile but no "ab" bonuses. After a purchase the tab therefore learns its new paid
    // bonus from a separate "i:ab" request, which tests can answer independently.
    static qbtest::CannedReply buyReply() {
        Value u = nettest::profileBlock(4242, 500);
        u["credit"] = 990;
        return qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"us", u}}}}));
    }
    static qbtest::CannedReply failReply() { return qbtest::GameServer::ok(qbtest::GameServer::failure("E1", "[[error]]")); }
    void closeErrors() {
        PopupGManager::CloseAllPopups(false);
        settlePopups();
    }
    // Returns null while no effect with this id is under the object, so tests can pump on it until
    // the effect starts.
    static FXLManager* effectUnder(engine::GameObject* go, const std::string& id) {
        for (auto* fx : go->getComponentsInChildren<FXLManager>(true))
            if (fx->fxId() == id) return fx;
        return nullptr;
    }
    // Index is zero-based, and a slot without a button counts as unmarked.
    static bool marked(HeroWakeController* c, int index) {
        UI_HeroTalentButton* b = c->heroTalentEditNode->getTalentButton(index);
        return b && b->animSlot->gameObject()->activeSelf();
    }
    // Counting over the five slots catches a stale marker left on another slot, which a check of
    // one index would miss.
    static int markers(HeroWakeController* c) {
        int n = 0;
        for (int i = 0; i < 5; ++i) n += marked(c, i) ? 1 : 0;
        return n;
    }
};

TEST_F(HeroWakeTest, BaseChancesShowWithOneDecimalAndCountInTenths) {
    struct Case {
        int hero;
        const char* base;
        const char* total;
    };
    HeroWakeController* c = openWake();
    ASSERT_NE(c, nullptr);
    // One open tab is reused for the four heroes, so this also checks that choosing another hero
    // replaces the previous hero's chance, marker and talent lines.
    for (const Case& k : {Case{31, "35.0%", "35.0"}, Case{32, "1.2%", "1.2"}, Case{33, "1.4%", "1.4"}, Case{34, "23.4%", "23.4"}}) {
        choose(c, k.hero);
        EXPECT_EQ(text(c->startRateValueLabel), k.base) << k.hero;
        EXPECT_EQ(text(c->totalRateValueLabel), k.total) << k.hero;
        EXPECT_EQ(text(c->failRateValueLabel), "+0.0%");
        EXPECT_EQ(text(c->coinValueLabel), "100");
        EXPECT_TRUE(on(c->awakeButton)) << k.hero;
        // The count of opened slots doubles as the zero-based index of the next one: hero 33 has
        // three opened, so index 3, the fourth slot, is marked.
        EXPECT_TRUE(marked(c, c->_selectedUserHero->talentSlot)) << "the next slot is marked";
        EXPECT_EQ(static_cast<int>(c->talentLines().size()), c->_selectedUserHero->talentSlot);
    }
    EXPECT_TRUE(c->totalRateValueLabel->applyGradient);
    EXPECT_EQ(c->totalRateValueLabel->gradientTop, c->defaultTopColor) << "no paid bonus";
    EXPECT_EQ(c->totalRatePercentLabel->gradientBottom, c->defaultBottomColor);
}

TEST_F(HeroWakeTest, TheRepliesBonusesRoundHalfToEvenAndThePaidBonusTurnsTheGradient) {
    server->reply("i:ab", bonusReply(0.05, 0.125));
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    // 0.125 is 12.5 percent, and the tie goes to the even 12. The total below adds the rounded
    // value: 35.0 + 5.0 + 12 = 52.0, where the unrounded bonus would give 52.5.
    EXPECT_EQ(c->_creditBonus, 12);
    EXPECT_EQ(text(c->failRateValueLabel), "+5.0%");
    EXPECT_EQ(text(c->totalRateValueLabel), "52.0");
    EXPECT_EQ(c->totalRateValueLabel->gradientTop, c->paidTopColor);
    EXPECT_EQ(c->totalRatePercentLabel->gradientBottom, c->paidBottomColor);
    server->reply("b/b", buyReply());
    server->reply("i:ab", bonusReply(0.05, 0.135));
    // With the tag listed, the confirmation popup is skipped and selecting an option sends the
    // purchase directly.
    QB_Setting::hiddenPopups.push_back(HeroWakeController::kAwakeSuccessChanceTag);
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    // _callingApi stays set through the purchase and the bonus request that follows it. Once it
    // clears, the second bonus reply has been applied and 13.5 has become 14.
    ASSERT_TRUE(pump([c] { return !c->_callingApi; }));
    EXPECT_EQ(c->_creditBonus, 14);
    EXPECT_EQ(lastRequest("b/b").field("q"), "1");
    EXPECT_EQ(lastRequest("b/b").field("p"), "11");
}

TEST_F(HeroWakeTest, AtAHundredPercentOrMoreNoBoostCanBeBought) {
    server->reply("i:ab", bonusReply(0.7, 0));
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    // 35.0 + 70.0 gives 105.0, so the displayed total is not capped at 100.
    EXPECT_EQ(text(c->totalRateValueLabel), "105.0");
    EXPECT_FALSE(on(c->enhanceButton));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(on(c->enhanceOptionList[i])) << i;
    EXPECT_EQ(text(c->enhanceCostValueLabel[0]), "2");
    EXPECT_EQ(text(c->enhanceCostValueLabel[1]), "20");
    // The third option buys what is missing to 100 percent. Nothing is missing here, so it has no
    // price, while the fixed amounts of 1 and 10 units keep theirs at 2 each although their
    // buttons are off.
    EXPECT_EQ(text(c->enhanceCostValueLabel[2]), "---");
    EXPECT_EQ(text(c->creditValueLabel), "2");
    EXPECT_TRUE(on(c->awakeButton));
}

TEST_F(HeroWakeTest, At97Point5PercentOptionTwoBuysThreeUnits) {
    server->reply("i:ab", bonusReply(0.125, 0.5));
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(text(c->totalRateValueLabel), "97.5");
    // 35.0 + 12.5 + 50 is 97.5, which leaves 2.5 points. They round up to 3 units, and 3 units at
    // 2 each cost 6.
    EXPECT_EQ(text(c->enhanceCostValueLabel[2]), "6");
    EXPECT_TRUE(on(c->enhanceOptionList[2]));
    QB_Setting::hiddenPopups.push_back(HeroWakeController::kAwakeSuccessChanceTag);
    server->reply("b/b", buyReply());
    c->onSelectEnhanceOption(c->enhanceOptionList[2].get());
    ASSERT_TRUE(pump([this] { return requestsOn("b/b") == 1; }));
    EXPECT_EQ(lastRequest("b/b").field("q"), "3");
}

TEST_F(HeroWakeTest, AHeroWithFiveSlotsShowsADashAndEveryControlOff) {
    HeroWakeController* c = openWith(35);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(text(c->startRateValueLabel), "-");
    EXPECT_FALSE(on(c->awakeButton));
    EXPECT_FALSE(on(c->enhanceButton));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(on(c->enhanceOptionList[i])) << i;
    EXPECT_EQ(markers(c), 0);
    EXPECT_EQ(c->talentLines().size(), 5u);
    // Calls the handler directly, past the disabled button, to show that the handler itself
    // refuses a hero with five opened slots.
    c->onClickAwake();
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/a"), 0) << "nothing to try";
}

TEST_F(HeroWakeTest, AFailureWithFourSlotsPlaysOnTheFifthAndMarksItAgain) {
    HeroWakeController* c = openWith(34);
    ASSERT_NE(c, nullptr);
    server->reply("h/a", awakeReply(false, 0.05, 0));
    c->onClickAwake();
    UI_HeroTalentButton* fifth = c->heroTalentEditNode->getTalentButton(4);
    // A failed attempt plays GFX0208 and a successful one GFX0207, on the slot that was tried.
    // With four slots opened that is index 4.
    ASSERT_TRUE(pump([fifth] { return effectUnder(fifth->gameObject(), "GFX0208") != nullptr; }));
    EXPECT_EQ(lastRequest("h/a").field("h"), "34");
    EXPECT_TRUE(c->blockPanel->activeSelf());
    EXPECT_EQ(storedHero(34)->talentSlot, 4);
    step(90, 0.05f);  // past the four seconds
    EXPECT_EQ(text(c->failRateValueLabel), "+5.0%");
    EXPECT_FALSE(c->blockPanel->activeSelf()) << "hidden when the effect ended";
    EXPECT_TRUE(marked(c, 4));
    EXPECT_EQ(text(c->startRateValueLabel), "23.4%");
}

TEST_F(HeroWakeTest, ASuccessOpeningTheFifthSlotShowsNoMarkerAndNoBaseChance) {
    HeroWakeController* c = openWith(34);
    ASSERT_NE(c, nullptr);
    HeroTalentLayer* s = screen();
    const int inheritResets = s->heroInheritController->resets;
    server->reply("h/a", awakeReply(true, 0, 0));
    c->onClickAwake();
    UI_HeroTalentButton* fifth = c->heroTalentEditNode->getTalentButton(4);
    ASSERT_TRUE(pump([fifth] { return effectUnder(fifth->gameObject(), "GFX0207") != nullptr; }));
    // Checked as soon as the effect appears: the store already holds the fifth slot and the button
    // shows it opened, without waiting for the effect to end.
    EXPECT_EQ(storedHero(34)->talentSlot, 5);
    EXPECT_FALSE(fifth->isSealed()) << "the new slot shows as opened";
    EXPECT_EQ(s->heroInheritController->resets, inheritResets + 1) << "the other tabs reset";
    step(90, 0.05f);
    EXPECT_EQ(markers(c), 0);
    EXPECT_EQ(text(c->startRateValueLabel), "-");
    EXPECT_FALSE(on(c->awakeButton));
    EXPECT_EQ(c->talentLines().size(), 5u);
}

// The second call comes before any frame is pumped, so the flag set by the first call has to block
// it. The extra half second gives a wrongly queued purchase time to show up, and the last call
// proves that the block is lifted afterwards.
TEST_F(HeroWakeTest, ASecondBoostWhileOneIsUnderWayIsRefused) {
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    QB_Setting::hiddenPopups.push_back(HeroWakeController::kAwakeSuccessChanceTag);
    server->reply("b/b", buyReply());
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    EXPECT_TRUE(c->_callingApi);
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    ASSERT_TRUE(pump([c] { return !c->_callingApi; }));
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("b/b"), 1);
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    ASSERT_TRUE(pump([this] { return requestsOn("b/b") == 2; }));
}

TEST_F(HeroWakeTest, ATickedBoxMakesLaterBoostsBuyAtOnce) {
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    server->reply("b/b", buyReply());
    c->onSelectEnhanceOption(c->enhanceOptionList[1].get());
    settlePopups();
    GeneralCheckBoxPopupController* p = c->boostPopup();
    ASSERT_TRUE(shown(p));
    EXPECT_EQ(p->description(), "Raise the chance for 20?");
    EXPECT_EQ(p->checkBoxLabel(), "Do not ask again");
    EXPECT_FALSE(p->isChecked());
    // Selecting an option with the tag absent just opens the popup. The purchase waits for the
    // right button, which also stores the tag because the box is ticked.
    EXPECT_EQ(requestsOn("b/b"), 0) << "nothing before the answer";
    p->checkBox->setValue(true);
    p->onRightBtnClick();
    settlePopups();
    ASSERT_TRUE(pump([this] { return requestsOn("b/b") == 1; }));
    EXPECT_EQ(lastRequest("b/b").field("q"), "10");
    EXPECT_NE(std::find(QB_Setting::hiddenPopups.begin(), QB_Setting::hiddenPopups.end(), HeroWakeController::kAwakeSuccessChanceTag),
              QB_Setting::hiddenPopups.end());
    ASSERT_TRUE(pump([c] { return !c->_callingApi; }));
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    settlePopups();
    EXPECT_FALSE(shown(c->boostPopup()));
    ASSERT_TRUE(pump([this] { return requestsOn("b/b") == 2; }));
}

TEST_F(HeroWakeTest, AfterAnAttemptTheBoostFallsBackToOneUnit) {
    HeroWakeController* c = openWith(32);
    ASSERT_NE(c, nullptr);
    c->onSelectEnhanceOption(c->enhanceOptionList[2].get());
    settlePopups();
    ASSERT_TRUE(shown(c->boostPopup()));
    // The left button declines the purchase, yet the chosen option stays selected. That gives the
    // attempt a non-zero index to reset.
    c->boostPopup()->onLeftBtnClick();
    settlePopups();
    EXPECT_EQ(c->_enhance_idx, 2);
    server->reply("h/a", awakeReply(false, 0, 0));
    c->onClickAwake();
    ASSERT_TRUE(pump([c] { return c->_enhance_idx == 0; }));
    EXPECT_EQ(c->enhanceCount(), 1);
}

// _callingApi has to be released on both failure paths, the purchase itself and the bonus request
// after a good purchase. If either kept it set, later boosts would be refused.
TEST_F(HeroWakeTest, AFailedPurchaseOrBonusRequestLeavesBoostsPossible) {
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    QB_Setting::hiddenPopups.push_back(HeroWakeController::kAwakeSuccessChanceTag);
    server->reply("b/b", failReply());
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    ASSERT_TRUE(pump([this] { return requestsOn("b/b") >= 1; }));
    ASSERT_TRUE(pump([c] { return !c->_callingApi; }));
    closeErrors();
    // Now the purchase goes through but its bonus request fails.
    server->reply("b/b", buyReply());
    server->reply("i:ab", failReply());
    // Taken as a baseline because the wait above accepts one or more purchase requests. The later
    // checks count from here.
    const int purchases = requestsOn("b/b");
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    ASSERT_TRUE(pump([this, purchases] { return requestsOn("b/b") == purchases + 1; }));
    ASSERT_TRUE(pump([c] { return !c->_callingApi; }));
    closeErrors();
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    EXPECT_TRUE(pump([this, purchases] { return requestsOn("b/b") == purchases + 2; }));
}

TEST_F(HeroWakeTest, TurningTheToggleOffStopsTheSlideWhereItIsHidingTheTabCompletesIt) {
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    gui::UIButton* third = c->enhanceOptionList[2].get();
    // The third option comes to rest two cell heights from its start, which is the end position
    // compared below.
    const float row = 2 * c->enhanceGrid->cellHeight;
    c->enhanceToggle->setValue(true);
    // Two steps of 0.05 seconds stop the slide partway, so that killing it and completing it give
    // different positions.
    step(2, 0.05f);
    const float midway = third->transform()->localPosition().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, row);
    c->enhanceToggle->setValue(false);
    EXPECT_EQ(third->transform()->localPosition().y, midway) << "killed without completing";
    step(10, 0.05f);
    EXPECT_EQ(third->transform()->localPosition().y, 0);
    EXPECT_EQ(c->enhanceOptionContainer->alpha(), 0);
    c->enhanceToggle->setValue(true);
    step(2, 0.05f);
    // Hiding the tab differs from switching the toggle off: the running slide jumps to its end,
    // the toggle and the container are cleared, and no closing slide starts even though the toggle
    // changed.
    screen()->tabs[3]->setValue(true);  // the tab is hidden
    EXPECT_EQ(third->transform()->localPosition().y, row) << "completed";
    EXPECT_FALSE(c->enhanceToggle->value());
    EXPECT_EQ(c->enhanceOptionContainer->alpha(), 0);
    step(10, 0.05f);
    EXPECT_EQ(third->transform()->localPosition().y, row) << "no closing slide after hiding";
}

TEST_F(HeroWakeTest, APreSelectedHeroIsShownAndAHeroNoLongerOwnedIsIgnored) {
    HeroWakeController* c = openWake();
    ASSERT_NE(c, nullptr);
    HeroTalentLayer* s = screen();
    // wakeUserHero is read when the tab becomes active, so the test leaves for another tab and
    // comes back. The field is cleared whether or not the hero is accepted, and a refused hero
    // leaves the current selection in place.
    c->wakeUserHero = storedHero(33);
    s->tabs[3]->setValue(true);
    step(2);
    s->tabs[2]->setValue(true);
    step(2);
    ASSERT_TRUE(c->_selectedUserHero);
    EXPECT_EQ(c->_selectedUserHero->userHeroId, 33);
    EXPECT_TRUE(marked(c, 3));
    EXPECT_FALSE(c->wakeUserHero);
    auto stranger = std::make_shared<UserHero>();
    stranger->userHeroId = 99;
    c->wakeUserHero = stranger;
    s->tabs[3]->setValue(true);
    step(2);
    s->tabs[2]->setValue(true);
    step(2);
    EXPECT_EQ(c->_selectedUserHero->userHeroId, 33);
    EXPECT_FALSE(c->wakeUserHero);
}

TEST_F(HeroWakeTest, ABonusReplyWithoutNumbersKeepsThePreviousBonuses) {
    server->reply("i:ab", bonusReply(0.05, 0));
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(text(c->failRateValueLabel), "+5.0%");
    server->reply("b/b", buyReply());
    // The fields are present but hold text. The reply is logged as not applicable and the earlier
    // 5 percent stays, while _callingApi is still released.
    server->reply("i:ab", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", {{"ab", {{"fail", "lots"}, {"shop", "x"}}}}}})));
    QB_Setting::hiddenPopups.push_back(HeroWakeController::kAwakeSuccessChanceTag);
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    // The first "i:ab" request came from opening the tab, and the second follows the purchase.
    ASSERT_TRUE(pump([this] { return requestsOn("i:ab") >= 2; }));
    ASSERT_TRUE(pump([c] { return !c->_callingApi; }));
    EXPECT_TRUE(logs.contains("could not be applied"));
    EXPECT_EQ(text(c->failRateValueLabel), "+5.0%");
    EXPECT_EQ(c->_creditBonus, 0);
}

TEST_F(HeroWakeTest, AnAwakeReplyForAHeroTheStoreNoLongerHoldsResetsTheTab) {
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    server->reply("h/a", awakeReply(true, 0, 0));
    c->onClickAwake();
    // Refills the store after the click and before a frame is pumped, so the reply arrives when
    // the store's contents have been replaced. The tab then drops its selection although the reply
    // reports a success.
    storeHeroes(heroBlocks());
    ASSERT_TRUE(pump([this] { return logs.contains("no longer holds"); }));
    EXPECT_FALSE(c->_selectedUserHero);
    EXPECT_FALSE(c->heroTalentEditNode->isHeroSelected());
}

class HeroWakeNoProductTest : public HeroWakeTest {
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, where the base fixture
    // prepares its world.
    HeroWakeNoProductTest() {
        boostProduct = false;
        awakeRequirement = "{}";
    }
};

TEST_F(HeroWakeNoProductTest, WithoutTheBoostProductOrTheCoinCostPricesShowDashes) {
    HeroWakeController* c = openWith(31);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(text(c->enhanceCostValueLabel[i]), "---") << i;
    EXPECT_EQ(text(c->creditValueLabel), "---");
    EXPECT_EQ(text(c->coinValueLabel), "---");
    // An unknown coin cost does not disable the attempt, whereas a missing boost product does
    // disable the boost. Selecting an option then sends nothing and leaves _callingApi clear, even
    // with the popup skipped.
    EXPECT_TRUE(on(c->awakeButton)) << "any hero below five slots may try";
    EXPECT_FALSE(on(c->enhanceButton));
    QB_Setting::hiddenPopups.push_back(HeroWakeController::kAwakeSuccessChanceTag);
    c->onSelectEnhanceOption(c->enhanceOptionList[0].get());
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("b/b"), 0);
    EXPECT_FALSE(c->_callingApi);
}

}  // namespace
