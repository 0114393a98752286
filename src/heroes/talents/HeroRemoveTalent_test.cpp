/*
 * Drives the removal tab from the outside: a hero is taken from the picker, a slot is tapped, the
 * popup is confirmed, and then the labels, the request on "h/r" and the stored hero are compared
 * with the expected result. The fixture's helpers follow that path in order, openWith, confirm and
 * settleRemoval, against a scripted server. Buttons are counted from 0 while talentDict and the
 * request count slots from 1, so button 2 stands for slot 3. The two derived fixtures change one
 * value of the world, the credit or the price table, before the tab opens.
 */
#include <gtest/gtest.h>

#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/TalentWorld_test.h"
#include "net/UserHeroTalentData.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "ui/GeneralPopupController.h"

namespace {

class HeroRemoveTalentTest : public talentworld::TalentWorld {
protected:
    // Null means that the tab did not open, which is why the tests assert on the result before
    // using it.
    HeroRemoveTalentController* openWith(int userHeroId) {
        HeroRemoveTalentController* c = openRemoveTab();
        if (!c) return nullptr;
        pick(c, userHeroId);
        return c;
    }
    static UI_HeroTalentButton_v2* slotButton(HeroRemoveTalentController* c, int i) {
        return c->heroTalentEditNode3->getUpgradeTalentButton(i);
    }
    static bool confirmOn(HeroRemoveTalentController* c) { return c->confirmButton->isEnabled(); }
    static std::string price(HeroRemoveTalentController* c) { return c->creditValueLabel->text(); }
    // Confirms through the popup; its text, or "<none>" when no confirmation showed.
    std::string confirm(HeroRemoveTalentController* c) {
        // Calls the method itself and not the button's click, so a test also learns whether the
        // method refuses while the button is disabled.
        c->showConfirmRemovePopup();
        settlePopups();
        GeneralPopupController* p = c->confirmPopup();
        if (!shown(p)) return "<none>";
        std::string text = p->description();
        p->onRightBtnClick();
        settlePopups();
        return text;
    }
    // The slot is a talentDict key, counted from 1. The wait ends as soon as the stored hero has
    // lost the talent, when the result must still be playing; the 22 steps of 0.05 s then make 1.1
    // s.
    void settleRemoval(HeroRemoveTalentController* c, int userHeroId, int slot) {
        EXPECT_TRUE(pump([userHeroId, slot] { return storedHero(userHeroId)->talentDict.count(slot) == 0; }));
        EXPECT_TRUE(c->blockPanel->activeSelf()) << "input blocked during the result";
        step(22, 0.05f);  // past the 0.9 s result
        EXPECT_FALSE(c->blockPanel->activeSelf());
    }
    bool shopPopupShown(const std::string& text) const {
        // Looks through the general popups at large, since the shop's popup is not the one
        // confirmPopup() returns.
        for (auto* p : PopupGManager::FindPopups<GeneralPopupController>())
            if (shown(p) && p->description() == text) return true;
        return false;
    }
};

TEST_F(HeroRemoveTalentTest, AnOnlyTalentInSlotThreeIsPreChosenAndRemovedAsSlotThree) {
    HeroRemoveTalentController* c = openWith(15);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->selectedRemoveTalentButton(), slotButton(c, 2));
    EXPECT_EQ(c->_removeTalentSlot, 2);
    EXPECT_EQ(c->talentDetailLabel2->text(), HeroRemoveTalentController::getTalentDetailFromButton(slotButton(c, 2)));
    EXPECT_FALSE(c->talentDetailLabel2->text().empty());
    EXPECT_EQ(price(c), "40");
    EXPECT_EQ(c->creditValueLabel->color(), engine::Color(1, 1, 1, 1));
    EXPECT_TRUE(confirmOn(c));
    // The reply is queued first because confirming is what sends the request.
    server->reply("h/r", itemsReply(960, ownedItems()));
    EXPECT_EQ(confirm(c), "Remove the talent?");
    ASSERT_TRUE(server->waitForRequests(1));
    qbtest::GameRequest r = lastRequest("h/r");
    EXPECT_EQ(r.field("h"), "15");
    EXPECT_EQ(r.field("l"), "3");
}

TEST_F(HeroRemoveTalentTest, AfterARemovalTheEmptiedSlotStaysChosenAndTheTeamsAreRebuilt) {
    HeroRemoveTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    c->onSelectRemoveTalent(slotButton(c, 2));
    ASSERT_EQ(price(c), "10");
    HeroTalentLayer* s = screen();
    // Read before the removal, so that the last check proves exactly one reset of the inherit tab.
    const int inheritResets = s->heroInheritController->resets;
    server->reply("h/r", itemsReply(990, ownedItems()));
    confirm(c);
    settleRemoval(c, 11, 3);
    auto hero = storedHero(11);
    EXPECT_EQ(hero->talentDict.count(3), 0u) << "the stored hero lacks the slot";
    EXPECT_EQ(hero->talentDict.count(1), 1u);
    auto member = teamMember(1, UserHeroTeam::JobRoll::Leader);
    ASSERT_TRUE(member);
    // The team holds a hero object of its own, so a change to the stored hero alone would not show
    // in it.
    EXPECT_NE(member, hero);
    EXPECT_EQ(member->talentDict.count(3), 0u) << "the team was rebuilt from the stored hero";
    EXPECT_EQ(c->heroTalentEditNode3->preSelectBtn1.get(), slotButton(c, 2)) << "the emptied slot stays chosen";
    EXPECT_TRUE(slotButton(c, 2)->isEmpty());
    EXPECT_EQ(price(c), "0");
    EXPECT_FALSE(confirmOn(c));
    EXPECT_EQ(c->talentDetailLabel2->text(), "Removed") << "the localised result text";
    EXPECT_EQ(s->heroInheritController->resets, inheritResets + 1);
    EXPECT_TRUE(c->_is_ui_setup);
}

TEST_F(HeroRemoveTalentTest, ThePickerOffersTeamMembersButNeitherHeroesWithoutTalentsNorTheShownOne) {
    HeroRemoveTalentController* c = openRemoveTab();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pick(c, 11), (std::vector<int>{11, 12, 15, 19}));
    EXPECT_TRUE(c->heroPicker()->heroesInUse.empty());
    EXPECT_TRUE(c->changeBtn->activeSelf());
    // Hero 11 is now shown, and it is the one entry missing compared with the list above.
    EXPECT_EQ(pick(c, 0), (std::vector<int>{12, 15, 19}));
}

TEST_F(HeroRemoveTalentTest, EmptyAndSealedSlotsChangeNothing) {
    HeroRemoveTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    const std::string text = c->talentDetailLabel2->text();
    UI_HeroTalentButton_v2* chosen = c->selectedRemoveTalentButton();
    // Button 1 is open but empty, 3 and 4 are sealed. The choice made with the hero, button 0 at a
    // price of 30, has to outlast all three taps.
    for (int i : {1, 3, 4}) {
        c->onSelectRemoveTalent(slotButton(c, i));
        EXPECT_EQ(c->talentDetailLabel2->text(), text) << i;
        EXPECT_EQ(c->selectedRemoveTalentButton(), chosen) << i;
        EXPECT_EQ(c->_removeTalentSlot, 0) << i;
        EXPECT_EQ(price(c), "30") << i;
    }
}

TEST_F(HeroRemoveTalentTest, ARateWithoutAPriceShowsDashesAndSendsNothing) {
    HeroRemoveTalentController* c = openWith(19);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(price(c), "---");
    EXPECT_FALSE(confirmOn(c));
    EXPECT_FALSE(c->priceKnown());
    EXPECT_TRUE(logs.contains("has no credit price for rate 5"));
    EXPECT_EQ(confirm(c), "<none>");
    // Half a second of frames gives a wrongly sent request time to turn up before the count.
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/r"), 0);
}

class HeroRemoveTalentPoorTest : public HeroRemoveTalentTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the value is in place when the world
    // is set up.
    HeroRemoveTalentPoorTest() { credit = 20; }
};

TEST_F(HeroRemoveTalentPoorTest, CreditBelowThePriceIsRedAndConfirmingOnlyShowsTheShopPopup) {
    HeroRemoveTalentController* c = openWith(15);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(price(c), "40");
    EXPECT_EQ(c->creditValueLabel->color(), engine::Color(1, 0, 0, 1));
    EXPECT_TRUE(confirmOn(c)) << "confirm stays enabled";
    // 20 credit does not cover 40, so the tab's own confirmation stays away and the shop's popup
    // appears in its place.
    EXPECT_EQ(confirm(c), "<none>");
    EXPECT_TRUE(shopPopupShown("Buy credit for 40?"));
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/r"), 0);
    EXPECT_EQ(storedHero(15)->talentDict.count(3), 1u);
}

class HeroRemoveTalentNoTableTest : public HeroRemoveTalentTest {
protected:
    HeroRemoveTalentNoTableTest() { removeRequirement = "not json"; }
};

TEST_F(HeroRemoveTalentNoTableTest, WithoutARemovalTableNothingCanBeRemoved) {
    HeroRemoveTalentController* c = openWith(15);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(price(c), "---");
    EXPECT_FALSE(confirmOn(c));
    // Skips the popup and goes straight to the sending step, which has to refuse by itself when no
    // price is known.
    c->postRemoveTalentAPI();
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/r"), 0);
}

TEST_F(HeroRemoveTalentTest, AReplyForAHeroTheStoreNoLongerHoldsResetsTheTab) {
    HeroRemoveTalentController* c = openWith(15);
    ASSERT_NE(c, nullptr);
    server->reply("h/r", itemsReply(960, ownedItems()));
    confirm(c);
    // Swaps the stored heroes between the request and its reply. The store has a hero 15
    // afterwards too, yet the tab resets: the hero object counts, not its id.
    storeHeroes(heroBlocks());
    ASSERT_TRUE(pump([this] { return logs.contains("no longer holds"); }));
    EXPECT_FALSE(c->heroTalentEditNode3->isHeroSelected());
    EXPECT_EQ(storedHero(15)->talentDict.count(3), 1u);
}

}  // namespace
