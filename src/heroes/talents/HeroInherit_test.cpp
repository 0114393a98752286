/*
 * Drives the inherit tab through a built screen, a stored set of heroes and a canned server,
 * checking what the player sees, what is sent and what the store holds afterwards. A usual test
 * opens the tab, chooses the target and then the source, pairs slots by tapping, and confirms
 * through the popup. Replies are queued before confirming, because the answer to the popup is what
 * sends the request. Popups, requests and effects take frames, so tests step or pump the world
 * before they look at results. Two derived fixtures swap in other price tables to reach the cases
 * of a stone without a row and a missing price option.
 */
#include <gtest/gtest.h>

#include "heroes/UI_StoneRequireIconNode.h"
#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/HeroWakeController.h"
#include "heroes/talents/TalentButtonDetail.h"
#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentEditNode_v2.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "net/ActionTalentInherit.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "ui/GeneralPopupController.h"

namespace {

// The result effect: under its root, "GFX0188_00 (5)" children holding children of the same name.
void heroInheritRegisterResultEffect() {
    // The callback builds the effect's tree on the root it is given. The tree has to keep the
    // two-level shape, since the success test walks exactly two levels down from the root.
    engine::Templates::registerTemplate("Template_GFX_0209", [](engine::GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = 1;
        ps->playOnAwake = false;
        root->addComponent<FXLManager>();
        // Two outer children with one inner child of the same name each give two nodes to be
        // positioned, which is the count the success test expects. The "Other" siblings have
        // different names, so they are left out of that count.
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* outer = engine::GameObject::create(HeroInheritController::kResultChild, root->transform());
            engine::GameObject::create(HeroInheritController::kResultChild, outer->transform());
            engine::GameObject::create("Other", outer->transform());
        }
        // A direct child without children of its own, so a walk over the second level finds
        // nothing below it.
        engine::GameObject::create("Other", root->transform());
    });
}

// Fixture whose heroes each stand for one case of the pairing or selection rules, plus helpers
// that act as the player does. The hero ids are used as literals throughout the tests, so changing
// a block below also changes the lists of offered ids, the stone totals and the slot numbers
// expected there.
class HeroInheritTest : public talentworld::TalentWorld {
protected:
    void SetUp() override {
        talentworld::TalentWorld::SetUp();
        heroInheritRegisterResultEffect();
    }
    // 11: the team-1 leader, slots 1 (talent 3) and 3 (talent 1) of three; 12: team-1 member;
    // 13: team-2 leader without slots; 20: a source of talents 4 (level 99), 2 (level 98) and
    // 7 (group 3, which 11 holds); 21: two empty slots; 22: no empty slot; 23: only groups 11
    // holds; 24: talents 2 and 8, both group 2; 25: locked; 26: a rate-3 talent, whose stones
    // the player lacks.
    std::vector<Value> heroBlocks() const override {
        // The lock is set on the finished block. The hero has a talent, so it passes the
        // selector's filter and is offered; the lock is then what makes the source side refuse it.
        Value locked = ownHero(25, 1001, 1, Value{{"1", talent(4, 1)}});
        locked["lock"] = 1;
        // The third argument is the number of opened slots, and talents are keyed by 1-based slot
        // with talent id and level as their value. Hero 11 has three slots with "1" and "3"
        // filled, so its one free slot is number 2, reached in the tests as index 1.
        return {ownHero(11, 1001, 3, Value{{"1", talent(3, 5)}, {"3", talent(1, 40)}}),
                ownHero(12, 1001, 1, Value{{"1", talent(4, 10)}}),
                ownHero(13, 1001, 0, Value::object()),
                ownHero(20, 1001, 3, Value{{"1", talent(4, 99)}, {"2", talent(2, 98)}, {"3", talent(7, 3)}}),
                ownHero(21, 1001, 2, Value::object()),
                ownHero(22, 1001, 2, Value{{"1", talent(5, 1)}, {"2", talent(2, 1)}}),
                ownHero(23, 1001, 2, Value{{"1", talent(6, 1)}, {"2", talent(7, 1)}}),
                ownHero(24, 1001, 2, Value{{"1", talent(2, 4)}, {"2", talent(8, 6)}}),
                locked,
                ownHero(26, 1001, 1, Value{{"1", talent(3, 2)}})};
    }

    HeroInheritController* openInherit() { return openTab(1, &HeroTalentLayer::heroInheritController); }
    // Opens the selector from the panel's hero slot and taps the hero (0: none); returns the
    // ids offered.
    std::vector<int> choose(HeroInheritController* c, UI_HeroTalentEditNode_v2* panel, int userHeroId) {
        // Choosing goes through the real selector, so its filter and its refusals apply. A refused
        // hero leaves the panel as it was, which is why some callers check the panel afterwards.
        return pickOn(c, panel, userHeroId, true);
    }
    // The target goes first because the source's talents are dimmed according to the target's free
    // slots and held groups. A source id of 0 leaves the source panel empty. Returns null if the
    // tab didn't open, so callers assert on the result before using it.
    HeroInheritController* openWith(int targetId, int sourceId) {
        HeroInheritController* c = openInherit();
        if (!c) return nullptr;
        choose(c, c->heroTalentEditNode2.get(), targetId);
        if (sourceId) choose(c, c->heroTalentEditNode1.get(), sourceId);
        return c;
    }
    // Indexes here and in tgt count from 0, while the recorded pairs and the talent dictionaries
    // count slots from 1: src(c, 0) is source slot 1.
    static UI_HeroTalentButton_v2* src(HeroInheritController* c, int i) { return c->heroTalentEditNode1->getTalentButton(i); }
    static UI_HeroTalentButton_v2* tgt(HeroInheritController* c, int i) { return c->heroTalentEditNode2->getTalentButton(i); }
    // Taps the target slot, then the source slot, as the player pairs.
    static void pair(HeroInheritController* c, int targetIndex, int sourceIndex) {
        // The target slot has to be tapped first, as the source talent goes onto the slot that is
        // waiting for one. Note the argument order: target then source, whereas a recorded pair
        // reads source then target. So pair(c, 0, 1) is recorded as {2, 1}.
        tgt(c, targetIndex)->onSelectTalent();
        src(c, sourceIndex)->onSelectTalent();
    }
    static std::string text(const engine::Ref<gui::UILabel>& l) { return l->text(); }
    // Confirms; the confirmation's text, or "<none>".
    std::string confirm(HeroInheritController* c, bool answer = true) {
        // Takes the tab through its own confirm path and answers the popup: right accepts, left
        // declines. Popups need to settle both before the text is read and after the answer. The
        // text is copied before the answer, since the popup may be gone afterwards. If no popup
        // shows, nothing is answered and nothing is sent.
        c->onInheritTalent();
        settlePopups();
        GeneralPopupController* p = c->confirmPopup();
        if (!shown(p)) return "<none>";
        std::string t = p->description();
        if (answer)
            p->onRightBtnClick();
        else
            p->onLeftBtnClick();
        settlePopups();
        return t;
    }
    // Gives a braced list a vector type, because the comparison macros can't deduce a type from
    // bare braces.
    static std::vector<std::pair<int, int>> pairs(std::initializer_list<std::pair<int, int>> p) { return p; }
    // Searches the whole subtree and returns the first effect with this id, or null, so a test can
    // tell on which slot an effect was placed.
    static FXLManager* effectUnder(engine::GameObject* go, const std::string& id) {
        for (auto* fx : go->getComponentsInChildren<FXLManager>(true))
            if (fx->fxId() == id) return fx;
        return nullptr;
    }
    qbtest::CannedReply inheritReply() const { return itemsReply(1000, ownedItems()); }
};

// Hero 22 has two slots and two talents, so no source talent can go anywhere, whatever its group.
// The warning appears on the first detail label, the arrow isn't spawned and the source hero's
// icon turns half grey.
TEST_F(HeroInheritTest, ATargetWithoutAFreeSlotDimsEverySourceTalent) {
    HeroInheritController* c = openWith(22, 20);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(src(c, i))) << i;
    EXPECT_FALSE(c->heroTalentEditNode1->Node1TalentAvailable());
    EXPECT_EQ(text(c->talentDetailLabel), "No free slot");
    EXPECT_EQ(c->arrowEffect(), nullptr);
    EXPECT_EQ(c->heroTalentEditNode1->iconSprite->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
}

// Here slot 2 of hero 11 is free, but both talents of hero 23 belong to groups that 11 already
// holds. Both end up dimmed as with a full target, yet the message is another one and sits on the
// second label.
TEST_F(HeroInheritTest, AFreeSlotButOnlyHeldGroupsWarnsOnTheSourceSide) {
    HeroInheritController* c = openWith(11, 23);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 0)));
    EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 1)));
    EXPECT_EQ(text(c->talentDetailLabel2), "Choose a talent");
    EXPECT_EQ(c->arrowEffect(), nullptr);
}

TEST_F(HeroInheritTest, ATalentOfAHeldGroupIsDimmedWarnsAndIsNeverPaired) {
    HeroInheritController* c = openWith(11, 20);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 0)));
    EXPECT_FALSE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 1)));
    EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 2))) << "group 3 is held by the target";
    EXPECT_EQ(text(c->talentDetailLabel), "Choose a slot");
    EXPECT_NE(c->arrowEffect(), nullptr);
    // Tapping a dimmed talent is still handled: it explains the refusal instead of being ignored.
    // The warning must go again when a usable talent is tapped.
    src(c, 2)->onSelectTalent();
    EXPECT_EQ(text(c->talentDetailLabel), "Group already held");
    src(c, 0)->onSelectTalent();
    EXPECT_EQ(text(c->talentDetailLabel), "") << "another talent empties the warning";
    // Slot 2 of the target is free, so the held group is the only thing that stops this pair.
    // Because no pair is made, the option stays 0 and the confirm button stays off.
    pair(c, 1, 2);
    EXPECT_TRUE(c->_overrideTalentPairs.empty());
    EXPECT_FALSE(tgt(c, 1)->isOverrided());
    EXPECT_EQ(c->_optionType, 0);
    EXPECT_FALSE(c->confirmButton->isEnabled());
}

// The group rule looks at the talents the target already holds, not at the pairs in progress. Hero
// 21 holds none, so talents 2 and 8 can both be paired although they share group 2.
TEST_F(HeroInheritTest, TwoTalentsOfOneGroupGoOntoTwoEmptySlotsWithTheirLevelsAndOneSummedPrice) {
    HeroInheritController* c = openWith(21, 24);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    pair(c, 1, 1);
    // Slots are recorded from 1 and in the order of pairing: index 0 onto index 0 gives {1, 1},
    // then index 1 onto index 1 gives {2, 2}.
    EXPECT_EQ(c->_overrideTalentPairs, pairs({{1, 1}, {2, 2}}));
    EXPECT_EQ(c->heroTalentEditNode2->swallowHeroTalentLvList[0]->text(), "Lv.4");
    EXPECT_EQ(c->heroTalentEditNode2->swallowHeroTalentLvList[1]->text(), "Lv.6");
    EXPECT_EQ(c->_optionType, 1);
    EXPECT_TRUE(c->confirmButton->isEnabled());
    EXPECT_TRUE(c->clearSelectedSwallowTalentBtn->isEnabled());
    // Rate 2 asks 3 of 501 and 1 of 502, rate 1 asks 2 of 501: one cell per stone, first seen first.
    ASSERT_EQ(c->_requireStones.size(), 2u);
    // The two prices are added per stone: 3 + 2 = 5 of stone 501, and 1 of stone 502, which only
    // one of the talents asks for.
    EXPECT_EQ(c->_requireStones[0]->stoneRequireLabel->text(), "5");
    EXPECT_EQ(c->_requireStones[1]->stoneRequireLabel->text(), "1");
    EXPECT_EQ(c->_creditCost, 30);
    EXPECT_TRUE(c->_inSufficientStoneIds.empty());
    EXPECT_EQ(c->_requireStones[0]->transform()->parent(), c->stoneGrid->transform());
}

TEST_F(HeroInheritTest, TappingAnOverriddenSlotRemovesItsPairAndReOffersTheTalent) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    ASSERT_EQ(c->_overrideTalentPairs, pairs({{1, 1}}));
    // Talent 4 has level 99, which is shown as "MAX" and not as "Lv.99"; level 98 would still be a
    // number.
    EXPECT_EQ(c->heroTalentEditNode2->swallowHeroTalentLvList[0]->text(), "MAX");
    // A paired source talent is dimmed so that it can't be offered for a second slot.
    EXPECT_TRUE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 0)));
    // A tap on an overridden slot undoes its pair. Both sides have to follow: the target slot is
    // empty again with its plus sign, and the source talent is bright, selected and described on
    // the second label.
    tgt(c, 0)->onSelectTalent();
    EXPECT_TRUE(c->_overrideTalentPairs.empty());
    EXPECT_TRUE(tgt(c, 0)->isEmpty());
    EXPECT_TRUE(tgt(c, 0)->talentIcon->plusSprite->gameObject()->activeSelf()) << "the plus sign is back";
    EXPECT_FALSE(UI_HeroTalentEditNode_v2::isDimmed(src(c, 0)));
    EXPECT_TRUE(src(c, 0)->isSelected());
    EXPECT_EQ(text(c->talentDetailLabel2), TalentButtonDetail(src(c, 0), false, "test"));
    EXPECT_EQ(c->_optionType, 1) << "the option stays";
    // Without pairs there is nothing to clear and nothing to pay, so the button goes off and the
    // credit cost returns to 0, although the option is kept.
    EXPECT_FALSE(c->clearSelectedSwallowTalentBtn->isEnabled());
    EXPECT_EQ(c->_creditCost, 0);
    pair(c, 0, 0);
    EXPECT_EQ(c->_overrideTalentPairs, pairs({{1, 1}})) << "offered again";
}

TEST_F(HeroInheritTest, PairingAnAlreadyPairedSourceSlotIsRefusedLoggedAndReported) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    // Lets a frame pass before the events are cleared, so a report still waiting from earlier
    // steps can't be mistaken for the one under test.
    step();
    GoogleAnalyticsGManager::clearSentEvents();
    src(c, 0)->toggleBrightness(true);  // shown usable again, as after a stale redraw
    pair(c, 1, 0);
    // Source slot 1 keeps its first pair. The second attempt neither moves it to target slot 2 nor
    // adds another entry, so a source slot occurs at most once in the map that is sent.
    EXPECT_EQ(c->_overrideTalentPairs, pairs({{1, 1}}));
    EXPECT_FALSE(tgt(c, 1)->isOverrided()) << "nothing changes";
    EXPECT_TRUE(logs.contains("Fail to overrideTalent slot"));
    EXPECT_TRUE(GoogleAnalyticsGManager::sentEvents().empty()) << "reported one frame later";
    step();
    bool reported = false;
    for (const auto& e : GoogleAnalyticsGManager::sentEvents())
        if (e.label == "Fail to overrideTalent slot") reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(HeroInheritTest, TheSecondSourceSlotOntoTheFirstTargetSlotIsSentOneBasedWithStones) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    // Crosses the slots on purpose, since equal numbers would hide a swapped map. Source index 1
    // and target index 0 become {2, 1}, sent as {"2":1} with the source slot as the key.
    pair(c, 0, 1);
    server->reply("h/i", inheritReply());
    EXPECT_EQ(confirm(c), "Inherit with stones?");
    ASSERT_TRUE(pump([this] { return requestsOn("h/i") == 1; }));
    qbtest::GameRequest r = lastRequest("h/i");
    EXPECT_EQ(r.field("l"), R"({"2":1})");
    EXPECT_EQ(r.field("o"), "1");
    EXPECT_EQ(r.field("h"), "21");
    EXPECT_EQ(r.field("s"), "20");
    // The target had opened slots and no talents: it gains its first one.
    ASSERT_TRUE(pump([] { return storedHero(21)->talentDict.count(1) == 1; }));
    // Source slot 2 holds talent 2 at level 98. It lands in target slot 1 with its id and level
    // unchanged.
    EXPECT_EQ(storedHero(21)->talentDict.at(1)->talent_id, 2);
    EXPECT_EQ(storedHero(21)->talentDict.at(1)->talent_lv, 98);
}

TEST_F(HeroInheritTest, AShortStoneSendsTheCreditOptionAfterTheCreditCheck) {
    HeroInheritController* c = openWith(21, 26);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    ASSERT_EQ(c->_requireStones.size(), 1u);
    // A stone the player is short of keeps its cell, shown in red, and its id goes on the
    // insufficient list. That list is what turns the confirmation from stones to credit.
    EXPECT_EQ(c->_requireStones[0]->stoneRequireLabel->color(), engine::Color(1, 0, 0, 1));
    EXPECT_EQ(c->_inSufficientStoneIds, std::vector<int>{502});
    server->reply("h/i", inheritReply());
    EXPECT_EQ(confirm(c), "Inherit for 30 credit?");
    // The switch to credit happens on the way to the popup, so the text, the option field and the
    // request agree.
    EXPECT_EQ(c->_optionType, 2);
    ASSERT_TRUE(pump([this] { return requestsOn("h/i") == 1; }));
    EXPECT_EQ(lastRequest("h/i").field("o"), "2");
}

TEST_F(HeroInheritTest, TheCreditOptionStaysUntilThePairsAreDropped) {
    HeroInheritController* c = openWith(21, 26);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    // Declining sends nothing, but the option has already become 2 and remains so. Removing and
    // making a pair again doesn't bring it back to 1; only dropping all the pairs at once returns
    // it to 0.
    EXPECT_EQ(confirm(c, false), "Inherit for 30 credit?");
    ASSERT_EQ(c->_optionType, 2);
    tgt(c, 0)->onSelectTalent();  // the pair goes
    EXPECT_EQ(c->_optionType, 2);
    pair(c, 0, 0);
    EXPECT_EQ(c->_optionType, 2);
    c->clearSelectedSwallowTalent();
    EXPECT_EQ(c->_optionType, 0);
    EXPECT_TRUE(c->_overrideTalentPairs.empty());
    EXPECT_FALSE(tgt(c, 0)->isOverrided());
    EXPECT_FALSE(c->confirmButton->isEnabled());
    // Gives a wrongly sent request time to show up before the count of zero is checked.
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/i"), 0);
}

TEST_F(HeroInheritTest, TheSourceSelectorRefusesLockedHeroesAndTeamMembersTheTargetSelectorAllowsThem) {
    HeroInheritController* c = openInherit();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(choose(c, c->heroTalentEditNode2.get(), 12), (std::vector<int>{11, 12, 20, 21, 22, 23, 24, 25, 26}));
    // The target is not consumed, so locks and team membership don't matter here. The only hero
    // left out of the list is 13, which has no opened slots.
    EXPECT_FALSE(c->heroPicker()->enableLock);
    EXPECT_TRUE(c->heroPicker()->heroesInUse.empty());
    EXPECT_EQ(c->heroTalentEditNode2->userHero()->userHeroId, 12) << "a team member may be a target";
    // Without talents 21 cannot be a source; 12 is on the target panel.
    EXPECT_EQ(choose(c, c->heroTalentEditNode1.get(), 11), (std::vector<int>{11, 20, 22, 23, 24, 25, 26}));
    EXPECT_TRUE(c->heroPicker()->enableLock);
    // Members of both teams are passed as in use, so 11 is offered but refused when tapped. The
    // source is consumed on success, and a team must not lose a member that way.
    EXPECT_EQ(c->heroPicker()->heroesInUse, (std::vector<int>{11, 12, 13}));
    EXPECT_FALSE(c->heroTalentEditNode1->isHeroSelected()) << "a team member is refused";
    choose(c, c->heroTalentEditNode1.get(), 25);
    EXPECT_FALSE(c->heroTalentEditNode1->isHeroSelected()) << "a locked hero is refused";
    choose(c, c->heroTalentEditNode1.get(), 20);
    EXPECT_EQ(c->heroTalentEditNode1->userHero()->userHeroId, 20);
    EXPECT_TRUE(c->changeBtnB->activeSelf());
    EXPECT_TRUE(c->changeBtnA->activeSelf());
}

TEST_F(HeroInheritTest, ASuccessCopiesTheTalentRemovesTheSourceRebuildsTheTeamsAndForgetsTheSource) {
    HeroInheritController* c = openWith(11, 20);
    ASSERT_NE(c, nullptr);
    HeroTalentLayer* s = screen();
    // Taken before the inheritance, as the screen may already have reset the tabs while opening;
    // only a higher count afterwards proves a reset caused by the success.
    const int wakeResets = s->heroWakeController->resets;
    // Index 1 is the free slot 2 of hero 11 and index 0 is source slot 1, so the pair reads {1,
    // 2}.
    pair(c, 1, 0);
    ASSERT_EQ(c->_overrideTalentPairs, pairs({{1, 2}}));
    server->reply("h/i", inheritReply());
    confirm(c);
    ASSERT_TRUE(pump([] { return storedHero(20) == nullptr; }));
    auto target = storedHero(11);
    ASSERT_EQ(target->talentDict.count(2), 1u);
    EXPECT_EQ(target->talentDict.at(2)->talent_id, 4);
    EXPECT_EQ(target->talentDict.at(1)->talent_id, 3) << "the other talents stay";
    // The leader of team 1 is hero 11 and is read through the team, not the store. The new talent
    // has to be there too, which is why the teams are rebuilt.
    auto leader = teamMember(1, UserHeroTeam::JobRoll::Leader);
    ASSERT_TRUE(leader);
    EXPECT_EQ(leader->talentDict.count(2), 1u) << "the team holding the target picked up the talent";
    // The result presentation: rate 4 on both sides, and the result effect's children placed.
    EXPECT_TRUE(c->blockPanel->activeSelf());
    EXPECT_NE(effectUnder(src(c, 0)->gameObject(), "GFX0200"), nullptr);
    EXPECT_NE(effectUnder(tgt(c, 1)->gameObject(), "GFX0205"), nullptr);
    FXLManager* result = c->resultEffect();
    ASSERT_NE(result, nullptr);
    int placed = 0;
    for (engine::Transform* outer : result->transform()->children())
        for (engine::Transform* inner : outer->children())
            if (inner->gameObject()->name() == HeroInheritController::kResultChild) {
                EXPECT_EQ(inner->localPosition(), engine::Vector3(-3.60025f, 254, 0));
                ++placed;
            }
    EXPECT_EQ(placed, 2);
    step(45, 0.05f);  // past both waits
    EXPECT_FALSE(c->blockPanel->activeSelf());
    EXPECT_TRUE(c->_overrideTalentPairs.empty());
    EXPECT_EQ(c->_optionType, 0);
    EXPECT_EQ(tgt(c, 1)->currentTalent()->talent_id, 4);
    EXPECT_EQ(c->heroTalentEditNode2->swallowHeroTalentLvList[1]->text(), "MAX");
    EXPECT_GT(s->heroWakeController->resets, wakeResets) << "the other tabs reset";
    // The consumed hero can be neither shown nor sent again.
    EXPECT_FALSE(c->heroInUse_Node1);
    EXPECT_FALSE(c->clearSelectedSwallowTalentBtn->isEnabled());
    EXPECT_FALSE(c->heroTalentEditNode1->isHeroSelected());
    c->clearSelectedSwallowTalent();
    EXPECT_FALSE(c->heroTalentEditNode1->isHeroSelected());
    // Passing 0 only lists the heroes: 20 is consumed, 11 is the target, and 13 and 21 have no
    // talents to give.
    EXPECT_EQ(choose(c, c->heroTalentEditNode1.get(), 0), (std::vector<int>{12, 22, 23, 24, 25, 26}));
    // With the source gone, confirming again must not send anything, so the total stays at the one
    // request made before.
    c->onInheritTalent();
    step(10, 0.05f);
    EXPECT_EQ(requestsOn("h/i"), 1);
}

TEST_F(HeroInheritTest, HidingTheTabDuringTheResultAppliesItsEndAtOnce) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    server->reply("h/i", inheritReply());
    confirm(c);
    ASSERT_TRUE(pump([] { return storedHero(20) == nullptr; }));
    ASSERT_TRUE(c->blockPanel->activeSelf());
    // Another tab is opened while the result is still playing. The checks right after it run
    // without a step in between, so the end state has to be applied by the hiding itself, not by
    // the waiting routine.
    screen()->tabs[3]->setValue(true);
    EXPECT_FALSE(c->heroInUse_Node1);
    EXPECT_TRUE(c->_overrideTalentPairs.empty());
    EXPECT_FALSE(c->heroTalentEditNode1->isHeroSelected());
    screen()->tabs[1]->setValue(true);
    // Runs past the time the result would have taken, to show that nothing left over from it
    // blocks the tab or enables the button again.
    step(45, 0.05f);
    EXPECT_FALSE(c->blockPanel->activeSelf());
    EXPECT_FALSE(c->confirmButton->isEnabled());
    EXPECT_EQ(c->heroTalentEditNode2->userHero(), storedHero(21));
    EXPECT_EQ(tgt(c, 0)->currentTalent()->talent_id, 4) << "the target shows its new talent";
}

TEST_F(HeroInheritTest, AFailedRequestKeepsThePairs) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    server->reply("h/i", qbtest::GameServer::ok(qbtest::GameServer::failure("E1", "[[error]]")));
    confirm(c);
    ASSERT_TRUE(pump([this] { return requestsOn("h/i") >= 1; }));
    step(20, 0.05f);
    // Closes the popups that may be open after the failure, so the final checks see the tab on its
    // own. The pairs and the enabled button mean the player can confirm again without pairing
    // anew.
    PopupGManager::CloseAllPopups(false);
    settlePopups();
    EXPECT_EQ(c->_overrideTalentPairs, pairs({{1, 1}}));
    EXPECT_TRUE(storedHero(20)) << "the store changes only after the server accepted";
    EXPECT_EQ(storedHero(21)->talentDict.count(1), 0u);
    EXPECT_TRUE(c->confirmButton->isEnabled());
}

TEST_F(HeroInheritTest, AReplyForAHeroTheStoreNoLongerHoldsResetsTheTab) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    pair(c, 0, 0);
    server->reply("h/i", inheritReply());
    confirm(c);
    // Loads the store again from the same blocks after the request was confirmed. Heroes 20 and 21
    // are there once more under the same ids, yet the reply is turned down: matching ids alone are
    // not enough, the stored heroes must be the ones chosen on the tab.
    storeHeroes(heroBlocks());
    ASSERT_TRUE(pump([this] { return logs.contains("no longer holds"); }));
    EXPECT_FALSE(c->heroTalentEditNode2->isHeroSelected());
    EXPECT_TRUE(c->_overrideTalentPairs.empty());
    EXPECT_TRUE(storedHero(20)) << "nothing was applied";
    EXPECT_EQ(storedHero(21)->talentDict.count(1), 0u);
}

TEST_F(HeroInheritTest, APreSelectedTargetIsShownAndAHeroNoLongerOwnedIsIgnored) {
    HeroInheritController* c = openInherit();
    ASSERT_NE(c, nullptr);
    HeroTalentLayer* s = screen();
    // The hero is only picked up when the tab becomes active, so the test leaves to another tab
    // and comes back. The field is emptied once used, so a later visit doesn't select the hero
    // again.
    c->inheritUserHero = storedHero(11);
    s->tabs[3]->setValue(true);
    step(2);
    s->tabs[1]->setValue(true);
    step(2);
    ASSERT_TRUE(c->heroTalentEditNode2->isHeroSelected());
    EXPECT_EQ(c->heroTalentEditNode2->userHero()->userHeroId, 11);
    EXPECT_FALSE(c->inheritUserHero);
    // Clears hero 11 from the target panel; otherwise the check below for an empty panel could not
    // tell whether the stranger was ignored.
    c->reset();
    auto stranger = std::make_shared<UserHero>();
    stranger->userHeroId = 99;
    c->inheritUserHero = stranger;
    s->tabs[3]->setValue(true);
    step(2);
    s->tabs[1]->setValue(true);
    // Waits for the set-up to finish, since an empty panel before that would prove nothing.
    ASSERT_TRUE(pump([c] { return c->_is_ui_setup; }));
    EXPECT_FALSE(c->heroTalentEditNode2->isHeroSelected());
    EXPECT_FALSE(c->inheritUserHero);
}

}  // namespace

namespace {

// Rate 2 names stone 599, which has no stone row, beside stone 501.
class HeroInheritMissingStoneTest : public HeroInheritTest {
protected:
    // The table is set in the constructor because gtest runs it before SetUp, so it is in place
    // when the base set-up runs. It is nested by option, then by rate: stones under "1", credit
    // under "2".
    HeroInheritMissingStoneTest() {
        inheritRequirement = R"({"1": {"2": {"1": {"item": {"599": 1, "501": 1}}}}, "2": {"2": {"credit": 20}}})";
    }
};

TEST_F(HeroInheritMissingStoneTest, AStoneWithoutARowGetsNoCellCountsShortAndTurnsTheOptionToCredit) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    // Source slot 2 holds talent 2, which is of rate 2, the only rate this table prices. Slot 1
    // would find no entry.
    pair(c, 0, 1);
    ASSERT_EQ(c->_requireStones.size(), 1u) << "only stone 501 can show";
    EXPECT_EQ(c->_requireStones[0]->stoneRequireLabel->text(), "1");
    // A stone that can't be shown must still count as missing. If it were skipped altogether,
    // stone 501 alone would seem to cover the price and the stone option would be sent.
    EXPECT_EQ(c->_inSufficientStoneIds, std::vector<int>{599});
    EXPECT_TRUE(logs.contains("has no stone item row"));
    server->reply("h/i", inheritReply());
    EXPECT_EQ(confirm(c), "Inherit for 20 credit?");
    ASSERT_TRUE(pump([this] { return requestsOn("h/i") == 1; }));
    EXPECT_EQ(lastRequest("h/i").field("o"), "2");
}

// The price table lacks option 1 altogether: stones add nothing, credit still counts.
class HeroInheritNoStoneOptionTest : public HeroInheritTest {
protected:
    HeroInheritNoStoneOptionTest() { inheritRequirement = R"({"2": {"4": {"credit": 40}}})"; }
};

TEST_F(HeroInheritNoStoneOptionTest, APriceTableWithoutOptionOneLogsOnceAndPricesNoStones) {
    HeroInheritController* c = openWith(21, 20);
    ASSERT_NE(c, nullptr);
    // Talent 4 is of rate 4, so the credit entry of 40 applies even though no stones can be
    // priced.
    pair(c, 0, 0);
    EXPECT_TRUE(c->_requireStones.empty());
    EXPECT_TRUE(c->_inSufficientStoneIds.empty());
    EXPECT_EQ(c->_creditCost, 40);
    EXPECT_EQ(logs.count("lacks option"), 1);
    // Nothing is listed as insufficient, so the option isn't turned to credit and the popup still
    // asks about stones. The answer is no, so this test sends no request.
    EXPECT_EQ(confirm(c, false), "Inherit with stones?");
}

}  // namespace
