/*
 * Drives the upgrade tab the way a player would, against a scripted server and a small world of
 * heroes, teams and stones. The usual path is openWith to choose a hero, lvUp or lvDown to set the
 * target, replyUpgrade to queue the answer, then confirm, and settleUpgrade once the result should
 * show. Derived fixtures change the world by overriding heroBlocks or ownedItems or by setting
 * credit in the constructor, which runs before the test body opens the tab. Pricing and
 * recolouring are also tested on their own, without that world.
 */
#include <gtest/gtest.h>

#include "foundation/HeroTalentLevelData.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/TalentUpgradePrice.h"
#include "heroes/talents/TalentWorld_test.h"
#include "net/UserHeroTalentData.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UITexture.h"
#include "net/User.h"
#include "ui/GeneralPopupController.h"
#include "ui/UI_KeepPressingButton.h"

namespace {

using talentworld::TalentWorld;

// Shared helpers for the tab tests. They are static where they read only the controller, and
// members where they need the world or its server.
class HeroTalentControllerTest : public TalentWorld {
protected:
    // Opens the tab and picks the hero (its first talent below the top is chosen).
    HeroTalentController* openWith(int userHeroId) {
        HeroTalentController* c = openUpgradeTab();
        // A tab that did not open is passed on as null, and the tests stop there with ASSERT_NE
        // before touching the controller.
        if (!c) return nullptr;
        pick(c, userHeroId);
        return c;
    }
    // Pairs of item id and required amount in display order, so a comparison also checks the order
    // of the icons. Empty references are skipped.
    static std::vector<std::pair<int, int>> icons(HeroTalentController* c) {
        std::vector<std::pair<int, int>> out;
        for (auto& r : c->_upgradeRequireStones)
            if (UI_StoneRequireIconNode* i = r.get()) out.emplace_back(i->item()->item_id, std::stoi(i->stoneRequireLabel->text()));
        return out;
    }
    // Null when no icon shows the item, as for a stone that is not needed.
    static UI_StoneRequireIconNode* icon(HeroTalentController* c, int itemId) {
        for (auto& r : c->_upgradeRequireStones)
            if (r && r->item()->item_id == itemId) return r.get();
        return nullptr;
    }
    static bool confirmOn(HeroTalentController* c) { return c->confirmUpgradeButton->isEnabled(); }
    static bool increaseShown(HeroTalentController* c) { return c->increaseLvBtn->gameObject()->activeSelf(); }
    // Confirms through the popup; the text it showed.
    std::string confirm(HeroTalentController* c) {
        c->showConfirmUpgradePopup();
        settlePopups();
        GeneralPopupController* p = c->confirmPopup();
        if (!p) return "<none>";
        std::string text = p->description();
        c->onPopupBtnClick(p, PopupButton::RIGHT);
        return text;
    }
    // Queue this before confirm, because the click can send the request at once. ownedItems is
    // virtual, so the reply carries the stones of the fixture in use.
    void replyUpgrade(int creditLeft = 900) {
        server->reply("h/p", itemsReply(creditLeft, ownedItems()));
    }
    // Waits for the reply and the 1.5 s result.
    void settleUpgrade(HeroTalentController* c, int level) {
        // The new level is awaited first because the block panel is checked while the result is
        // still playing. After that, 34 steps of 0.05 s make 1.7 s, just beyond the result's 1.5
        // s.
        EXPECT_TRUE(pump([c, level] { return c->current_level == level; })) << "the reply was applied";
        EXPECT_TRUE(c->blockPanel->activeSelf()) << "input blocked during the result";
        step(34, 0.05f);  // past the 1.5 s result
        EXPECT_FALSE(c->blockPanel->activeSelf());
    }
};

// Checks the price table alone, with hand-made rows. The start level is excluded and the end level
// included, so 5 to 8 reads the rows of levels 6, 7 and 8.
TEST(HeroTalentControllerPrice, RowsOfEachLevelArePricedOnceAndSummedInFirstSeenOrder) {
    auto row = [](int id, int rate, int level, const char* requirement) {
        auto r = std::make_shared<HeroTalentLevelData>();
        r->hero_talent_level_id = id;
        r->hero_talent_rate = rate;
        r->level = level;
        r->requirement = requirement;
        r->init(true);
        return r;
    };
    // In a requirement, key "1" holds the stones by element and key "2" the credit. Rows 2 and 3
    // share rate 3 and level 7; the first one counts, and the 1000s in the other would show up at
    // once in any sum. Row 5 is an array, not an object.
    TalentUpgradePrice price({row(1, 3, 6, R"({"1": {"1": {"item": {"502": 1, "501": 6}}}, "2": {"credit": 60}})"),
                              row(2, 3, 7, R"({"1": {"1": {"item": {"501": 7, "504": 2}}, "2": {"item": {"503": 9}}}, "2": {"credit": 70}})"),
                              row(3, 3, 7, R"({"1": {"1": {"item": {"501": 1000}}}, "2": {"credit": 1000}})"),
                              row(4, 3, 8, R"({"1": {"1": {"item": {"501": 8}}}})"), row(5, 1, 2, "[1, 2]"),
                              row(6, 1, 3, R"({"2": {"credit": 4}})")});
    using S = TalentUpgradePrice::Stone;
    struct Case {
        const char* name;
        int rate, element, from, to;
        int credit;
        std::vector<S> stones;
    };
    // For element 1, stone 501 sums to 6 + 7 + 8 = 21 and credit to 60 + 70 = 130, as level 8
    // names no credit. Stone 502 comes first because the level 6 row lists it first, not because
    // of its id. Element 2 finds stones only at level 7, yet pays the same credit.
    for (const Case& c : std::vector<Case>{
             {"5 to 8 of element 1", 3, 1, 5, 8, 130, {S{502, 1}, S{501, 21}, S{504, 2}}},
             {"element 2 takes its own entry", 3, 2, 5, 8, 130, {S{503, 9}}},
             {"a missing row costs nothing", 3, 1, 8, 10, 0, {}},
             {"a requirement that is no object adds nothing", 1, 1, 1, 3, 4, {}},
             {"no step", 3, 1, 8, 8, 0, {}},
             {"an unknown rate", 4, 1, 1, 99, 0, {}},
         }) {
        TalentUpgradePrice::Cost cost = price.cost(c.rate, c.element, c.from, c.to);
        // The case name is appended to each check, since all cases fail on the same lines.
        EXPECT_EQ(cost.credit, c.credit) << c.name;
        EXPECT_EQ(cost.stones, c.stones) << c.name;
    }
}

// Hero 11 starts at level 5 and the tab offers 6, so two more steps reach 8. The credit is 60 + 70
// + 80 = 210.
TEST_F(HeroTalentControllerTest, ThePriceSumsTheLevelsPassedForTheHerosElement) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->selectedUpgradeTalentButton(), c->heroTalentEditNode3->getUpgradeTalentButton(0));
    EXPECT_EQ(c->current_level, 5);
    EXPECT_EQ(c->target_level, 6) << "the next level at once";
    c->lvUp();
    c->lvUp();
    EXPECT_EQ(icons(c), (std::vector<std::pair<int, int>>{{501, 21}, {502, 3}}));
    EXPECT_EQ(c->_upgradeCreditCost, 210) << "the second row of level 7 does not count";
    EXPECT_TRUE(c->_inSufficientUpgradeStoneIds.empty());
    // With enough of stone 501 owned, its count label stays hidden.
    EXPECT_FALSE(icon(c, 501)->stoneCountLabel->gameObject()->activeSelf());
    EXPECT_EQ(c->targetLvText->text(), "Lv.8");
    EXPECT_TRUE(c->targetPulseOn());
    EXPECT_NE(c->arrowEffect(), nullptr);
    EXPECT_EQ(c->arrowEffect()->fxId(), HeroTalentController::kArrowEffect);
}

// Follows one paid upgrade from the popup to the stored hero, the team's copy, the panel and the
// player's credit.
TEST_F(HeroTalentControllerTest, OwnedStonesPayAndTheSuccessReachesTheStoreTeamsAndScreen) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    c->lvUp();
    c->lvUp();
    HeroTalentLayer* s = screen();
    // Taken before the upgrade because opening the tabs may already have reset this one; only the
    // difference of one matters.
    const int inheritResets = s->heroInheritController->resets;
    replyUpgrade(900);
    EXPECT_EQ(confirm(c), "Upgrade with stones?");
    ASSERT_TRUE(server->waitForRequests(1));
    qbtest::GameRequest r = lastRequest("h/p");
    EXPECT_EQ(r.field("h"), "11");
    // Slots are sent counting from one: button 0 is slot 1, the same key as in talentDict.
    EXPECT_EQ(r.field("l"), "1");
    EXPECT_EQ(r.field("v"), "8");
    EXPECT_EQ(r.field("o"), "1");
    settleUpgrade(c, 8);
    auto hero = storedHero(11);
    EXPECT_EQ(hero->talentDict.at(1)->talent_lv, 8) << "the stored hero holds the new level";
    auto member = teamMember(1, UserHeroTeam::JobRoll::Leader);
    ASSERT_TRUE(member);
    // The leader is a separate object, so changing the stored hero alone would leave the team at
    // level 5. That is why both levels are checked.
    EXPECT_NE(member, hero) << "the team holds a copy";
    EXPECT_EQ(member->talentDict.at(1)->talent_lv, 8);
    EXPECT_EQ(c->heroTalentEditNode3->heroTalentLvList[0]->text(), "Lv.8");
    EXPECT_EQ(c->heroTalentEditNode3->userHero(), hero) << "the same hero again";
    EXPECT_EQ(c->selectedUpgradeTalentButton(), c->heroTalentEditNode3->getUpgradeTalentButton(0)) << "and slot";
    EXPECT_EQ(c->current_level, 8);
    // After the result the tab at once offers the next step, 8 to 9.
    EXPECT_EQ(c->target_level, 9);
    EXPECT_EQ(s->heroInheritController->resets, inheritResets + 1) << "the other tabs reset";
    EXPECT_TRUE(c->_is_ui_setup) << "the upgrade tab keeps its state";
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->credit, 900) << "the reply's player state is stored";
}

// Owns two of stone 502 where the step from 5 to 8 needs three, and has 300 credit, enough for the
// price of 210. Stone 501 is amply covered, so exactly one stone is short.
class HeroTalentControllerShortTest : public HeroTalentControllerTest {
protected:
    // credit belongs to a base class, so it is assigned in the body; a member initialiser list
    // cannot set it.
    HeroTalentControllerShortTest() { credit = 300; }
    Value ownedItems() const override { return Value::array({itemBlock(1, 501, 100), itemBlock(2, 502, 2)}); }
};

// One missing stone moves the whole step to credit: the popup asks for the full 210, not for a
// share that covers the missing 502.
TEST_F(HeroTalentControllerShortTest, OneShortStonePricesTheWholeStepInCredit) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    c->lvUp();
    c->lvUp();
    UI_StoneRequireIconNode* short502 = icon(c, 502);
    ASSERT_NE(short502, nullptr);
    // The short stone is marked twice, with a greyed texture and a red amount. The next check on
    // 501 shows that the marking is per icon.
    EXPECT_EQ(short502->stoneTexture->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(short502->stoneRequireLabel->color(), engine::Color(1, 0, 0, 1));
    EXPECT_NE(icon(c, 501)->stoneRequireLabel->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(c->_inSufficientUpgradeStoneIds, std::vector<int>{502});
    // 300 credit less the price of 210 leaves 90.
    replyUpgrade(90);
    EXPECT_EQ(confirm(c), "Upgrade for 210 credit?");
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_EQ(lastRequest("h/p").field("o"), "2");
}

// Keeps the short stone of its base but lowers credit to 100, below the 210 needed, so neither way
// of paying is open.
class HeroTalentControllerPoorTest : public HeroTalentControllerShortTest {
protected:
    HeroTalentControllerPoorTest() { credit = 100; }
};

TEST_F(HeroTalentControllerPoorTest, CreditBelowThePriceShowsTheShopPopupAndSendsNothing) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    c->lvUp();
    c->lvUp();
    // A reply is queued although none should be used: a request sent by mistake would then be
    // answered and could raise the level, which the last check would reveal.
    replyUpgrade();
    confirm(c);
    // Confirming opens a second popup, which needs its own time to settle after the one handled
    // inside confirm.
    settlePopups();
    bool shopPopup = false;
    // The confirm and shop popups share a class, so the right one is found by its text, and it
    // must also be on screen.
    for (auto* p : PopupGManager::FindPopups<GeneralPopupController>())
        if (shown(p) && p->description() == "Buy credit for 210?") shopPopup = true;
    EXPECT_TRUE(shopPopup);
    // Half a second of game time gives a wrongly sent request the chance to appear before the
    // count is read.
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/p"), 0);
    EXPECT_EQ(storedHero(11)->talentDict.at(1)->talent_lv, 5);
}

// Hero 16 has a talent at 97, two below the top, and hero 17 has its only talent at 99, in slot 2.
class HeroTalentControllerTopTest : public HeroTalentControllerTest {
protected:
    std::vector<Value> heroBlocks() const override {
        return {ownHero(16, 1001, 1, Value{{"1", talent(3, 97)}}), ownHero(17, 1001, 2, Value{{"2", talent(3, 99)}})};
    }
};

// Walks the target 98, 99, 98, 97 and calls each step once more at either end, where the buttons
// are already hidden, to check the limits inside lvUp and lvDown themselves.
TEST_F(HeroTalentControllerTopTest, SteppingToTheTopAndBack) {
    HeroTalentController* c = openWith(16);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->target_level, 98);
    EXPECT_TRUE(increaseShown(c));
    c->lvUp();
    EXPECT_EQ(c->targetLvText->text(), "MAX");
    EXPECT_FALSE(increaseShown(c));
    c->lvUp();
    EXPECT_EQ(c->target_level, 99) << "never above the top";
    c->lvDown();
    EXPECT_EQ(c->targetLvText->text(), "Lv.98");
    EXPECT_TRUE(increaseShown(c));
    EXPECT_TRUE(confirmOn(c));
    EXPECT_FALSE(icons(c).empty());
    // Back at the current level nothing is left to buy, so icons, arrow, pulse and confirm button
    // all have to go together.
    c->lvDown();
    EXPECT_EQ(c->target_level, 97);
    EXPECT_FALSE(confirmOn(c));
    EXPECT_TRUE(icons(c).empty());
    EXPECT_EQ(c->arrowEffect(), nullptr);
    EXPECT_FALSE(c->targetPulseOn());
    EXPECT_FALSE(c->decreaseLvBtn->gameObject()->activeSelf());
    c->lvDown();
    EXPECT_EQ(c->target_level, 97) << "never below the current level";
}

// A talent at the top is still selected when the hero has no other, but the target stays at 99
// rather than becoming 100.
TEST_F(HeroTalentControllerTopTest, ATalentAtTheTopHasNoStep) {
    HeroTalentController* c = openWith(17);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->selectedUpgradeTalentButton(), c->heroTalentEditNode3->getUpgradeTalentButton(1));
    EXPECT_EQ(c->target_level, 99);
    EXPECT_EQ(c->targetLvText->text(), "MAX");
    EXPECT_FALSE(confirmOn(c));
    EXPECT_TRUE(icons(c).empty());
    EXPECT_EQ(c->arrowEffect(), nullptr);
    EXPECT_FALSE(increaseShown(c));
    // Three seconds is longer than the 2.85 s in which a running pulse would have switched the
    // caption twice.
    step(60, 0.05f);
    EXPECT_FALSE(c->captionPulseRunning()) << "no caption pulse";
}

// Simulates holding the button at 60 frames a second, from the press through the delay to the
// automatic release.
TEST_F(HeroTalentControllerTest, HoldingTheIncreaseButtonStepsOncePerFrameUpToTheTop) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    UI_KeepPressingButton* up = c->continueLvUpBtnScript.get();
    up->onPressButtonClick();
    ASSERT_TRUE(up->pressed);
    const float frame = 1.0f / 60;
    stepReal(25, frame, frame);  // 0.42 s: still a press, not a hold
    EXPECT_EQ(c->target_level, 6);
    // The hold starts somewhere between 25 and 35 frames, about 0.42 to 0.58 s. The exact frame is
    // left open, so the next checks count from the level reached here.
    stepReal(10, frame, frame);
    const int first = c->target_level;
    EXPECT_GT(first, 6);
    stepReal(5, frame, frame);
    EXPECT_EQ(c->target_level, first + 5) << "one step a frame";
    // At least 12 has been reached by now, so at most 87 levels remain and 120 frames are enough
    // to arrive at the top and stay there.
    stepReal(120, frame, frame);
    EXPECT_EQ(c->target_level, 99);
    EXPECT_FALSE(up->pressed) << "the top releases the repeater";
    EXPECT_EQ(c->targetLvText->text(), "MAX");
    // A level costs ten times its number. The levels 1 to 99 add up to 4950; taking off 1 to 5,
    // which is 15, leaves 4935, hence 49350 credit.
    EXPECT_EQ(c->_upgradeCreditCost, 10 * (99 * 100 / 2 - 15)) << "levels 6 to 99";
}

TEST_F(HeroTalentControllerTest, TheCaptionPulseAlternatesTargetAndCurrentAndColoursTheDetail) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    gui::UILabel* caption = c->heroTalentEditNode3->heroTalentLvList[0].get();
    // The pulse recolours this tag, so without it the later checks on the detail text would prove
    // nothing.
    ASSERT_NE(c->_cachedTalentDetailText.find("[00FF00FF]"), std::string::npos) << c->_cachedTalentDetailText;
    step(27, 0.05f);  // 1.35 s: the first switch (0.3 + 0.7 + 0.3)
    EXPECT_EQ(caption->text(), "Lv.6");
    EXPECT_EQ(caption->color().g, 1.0f);
    EXPECT_EQ(caption->color().r, 0.0f);
    // Together with the 27 steps before, this makes 57 × 0.05 = 2.85 s, past the second switch at
    // 2 × 1.3 = 2.6 s. The caption is back to the current level in white.
    step(30, 0.05f);  // 2.85 s: the second switch
    EXPECT_EQ(caption->text(), "Lv.5");
    EXPECT_EQ(caption->color().r, 1.0f);
    // Only the six colour digits are matched, because the two alpha digits after them depend on
    // how far the fade has come.
    EXPECT_NE(c->talentDetailLabel2->text().find("[FFFFFF"), std::string::npos) << c->talentDetailLabel2->text();
    EXPECT_EQ(c->talentDetailLabel2->text().find("[00FF00FF]"), std::string::npos);
}

// The colour is written as RRGGBBAA, so an alpha of 0 becomes "00" at the end. A percent sign
// right after the highlight gets a tag pair of its own, to pulse with the number; text without a
// highlight comes back unchanged.
TEST(HeroTalentControllerColour, TheHighlightTakesTheCaptionColourInHex) {
    EXPECT_EQ(HeroTalentController::recolourDetail("Up [00FF00FF]30[-]% now", engine::Color(1, 1, 1, 1)),
              "Up [FFFFFFFF]30[-][FFFFFFFF]%[-] now");
    EXPECT_EQ(HeroTalentController::recolourDetail("[00FF00FF]-[-]", engine::Color(0, 0, 1, 0)), "[0000FF00]-[-]");
    EXPECT_EQ(HeroTalentController::recolourDetail("plain", engine::Color(0, 1, 0, 1)), "plain");
}

// pick returns the ids that were offered and then selects the given hero. With 11 on the panel,
// the second list lacks it.
TEST_F(HeroTalentControllerTest, ThePickerOffersHeroesWithTalentsButNotTheShownOne) {
    HeroTalentController* c = openUpgradeTab();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(pick(c, 11), (std::vector<int>{11, 12, 15, 19})) << "team members are offered";
    EXPECT_TRUE(c->heroPicker()->heroesInUse.empty());
    EXPECT_EQ(pick(c, 12), (std::vector<int>{12, 15, 19}));
    EXPECT_EQ(c->heroTalentEditNode3->userHero()->userHeroId, 12);
    EXPECT_TRUE(c->changeBtn->activeSelf());
}

// Hero 18 steps from level 1 to 2, which needs stone 599, an id without a stone row, besides one
// of 501.
class HeroTalentControllerMissingStoneTest : public HeroTalentControllerTest {
protected:
    std::vector<Value> heroBlocks() const override { return {ownHero(18, 1001, 1, Value{{"1", talent(2, 1)}})}; }
};

TEST_F(HeroTalentControllerMissingStoneTest, AStoneWithoutItsRowGetsNoIconAndPricesTheStepInCredit) {
    HeroTalentController* c = openWith(18);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->target_level, 2);
    EXPECT_EQ(icons(c), (std::vector<std::pair<int, int>>{{501, 1}}));
    // The unknown stone counts as short, so the step falls back to credit instead of being offered
    // as if 501 alone paid for it.
    EXPECT_EQ(c->_inSufficientUpgradeStoneIds, std::vector<int>{599});
    EXPECT_TRUE(logs.contains("has no stone row"));
    replyUpgrade();
    EXPECT_EQ(confirm(c), "Upgrade for 5 credit?");
    ASSERT_TRUE(server->waitForRequests(1));
    EXPECT_EQ(lastRequest("h/p").field("o"), "2");
}

TEST_F(HeroTalentControllerTest, AReplyForAHeroTheStoreNoLongerHoldsResetsTheTab) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    replyUpgrade();
    confirm(c);
    // confirm returns right after the click, so the heroes are swapped before the pump applies the
    // reply. The new hero has the same id 11 and is back at level 5, which shows that the object
    // decides, not the id.
    storeHeroes(heroBlocks());  // the store now holds other objects
    ASSERT_TRUE(pump([this] { return logs.contains("no longer holds"); }));
    EXPECT_FALSE(c->heroTalentEditNode3->isHeroSelected()) << "the tab starts again";
    EXPECT_EQ(storedHero(11)->talentDict.at(1)->talent_lv, 5);
    // The reset also runs the setup again, and the tab is usable only once that has finished.
    EXPECT_TRUE(pump([c] { return c->_is_ui_setup; }));
}

TEST_F(HeroTalentControllerTest, ARefusedRequestChangesNoHero) {
    HeroTalentController* c = openWith(11);
    ASSERT_NE(c, nullptr);
    // The failure is wrapped in a successful transport reply: the request gets through and the
    // game's answer refuses it.
    server->reply("h/p", qbtest::GameServer::ok(qbtest::GameServer::failure("1", "no")));
    confirm(c);
    ASSERT_TRUE(server->waitForRequests(1));
    // Two seconds is longer than the 1.5 s result, so a wrongly applied upgrade would have shown
    // by now.
    step(40, 0.05f);
    EXPECT_EQ(storedHero(11)->talentDict.at(1)->talent_lv, 5);
    EXPECT_EQ(c->target_level, 6) << "the tab keeps its choice";
}

}  // namespace

namespace {

// The talent's args hold a plain word, so no value for its detail text can be read from them;
// level and type are still present.
class HeroTalentControllerBadArgsTest : public HeroTalentControllerTest {
protected:
    std::vector<Value> heroBlocks() const override {
        Value broken{{"talent_id", 3}, {"talent_type", "Break_Ignore"}, {"args", "none"}, {"level", 5}};
        return {ownHero(20, 1001, 1, Value{{"1", broken}})};
    }
};

// An unreadable value costs only the text: the label is empty and a message is logged, while the
// step from 5 to 6 keeps its price of 60 credit.
TEST_F(HeroTalentControllerBadArgsTest, ATalentWhoseValueCannotBeReadShowsNoTextAndTheTabGoesOn) {
    HeroTalentController* c = openWith(20);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->target_level, 6) << "the step is still offered";
    EXPECT_EQ(c->talentDetailLabel2->text(), "");
    EXPECT_TRUE(logs.contains("cannot be made"));
    EXPECT_EQ(c->_upgradeCreditCost, 60);
}

}  // namespace
