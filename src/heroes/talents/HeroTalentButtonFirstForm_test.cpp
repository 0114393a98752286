/*
 * Checks the first form of the talent panel and its five slot buttons without a tab around them.
 * Each test puts a stored hero into the panel, then taps, stages overrides or toggles arrows, and
 * reads back the icons, borders and flags. Staged overrides are laid over the slots and do not
 * replace the stored talents. Buttons are counted from 0, the hero's slots from 1.
 */
#include <gtest/gtest.h>

#include "heroes/UI_HeroTalentIcon.h"
#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentButton.h"
#include "heroes/talents/UI_HeroTalentEditNode.h"
#include "net/UserHeroTalentData.h"
#include "platform/gui/TweenAlpha.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

namespace {

class HeroTalentButtonFirstFormTest : public talentworld::TalentWorld {
protected:
    // init takes three callbacks: the first is left null here, the second records the talent taps,
    // and the third, used by ResetAndClear, reports a clear.
    void SetUp() override {
        TalentWorld::SetUp();
        engine::GameObject* go = engine::GameObject::create("AwakePanel");
        node = go->addComponent<UI_HeroTalentEditNode>();
        UI_HeroTalentEditNode::buildTemplate(go, node);
        node->init(nullptr, [this](UI_HeroTalentButton* b) { clicks.push_back(b); }, nullptr);
    }
    UI_HeroTalentButton* button(int i) const { return node->getTalentButton(i); }
    static std::string look(UI_HeroTalentButton* b) { return b->talentIcon->talenTypeSprite->spriteName(); }
    // at() throws when the slot holds no talent, so a wrong slot number ends the test instead of
    // passing a null on.
    static std::shared_ptr<UserHeroTalentData> talentOf(int userHeroId, int slot) { return storedHero(userHeroId)->talentDict.at(slot); }

    UI_HeroTalentEditNode* node = nullptr;
    std::vector<UI_HeroTalentButton*> clicks;
};

TEST_F(HeroTalentButtonFirstFormTest, OpenedSlotsShowTalentsAnEmptySlotAndSeals) {
    ASSERT_EQ(node->talentButtons().size(), 5u);
    node->selectHero(storedHero(11));
    // Hero 11 has talents in slots 1 and 3 and three open slots: button 1 is therefore empty,
    // while 3 and 4 are sealed.
    EXPECT_EQ(button(0)->currentTalent(), talentOf(11, 1));
    EXPECT_TRUE(button(1)->isEmpty());
    EXPECT_EQ(look(button(1)), "TalentIcon002");
    EXPECT_EQ(button(2)->currentTalent(), talentOf(11, 3));
    EXPECT_TRUE(button(3)->isSealed());
    EXPECT_TRUE(button(4)->isSealed());
    EXPECT_EQ(look(button(4)), "TalentSeal001");
    EXPECT_EQ(node->nameLabel->text(), "Aster");
    EXPECT_FALSE(node->clearBtn->isEnabled()) << "the panel keeps its clear control off";
}

TEST_F(HeroTalentButtonFirstFormTest, TheSameTalentAgainChangesNothingAndATalentUnseals) {
    node->selectHero(storedHero(11));
    // The refresh count is compared, not the icon, because a needless redraw would leave the same
    // picture.
    const int before = button(0)->iconRefreshes();
    button(0)->currentTalent(talentOf(11, 1));
    EXPECT_EQ(button(0)->iconRefreshes(), before);
    EXPECT_FALSE(button(0)->isSealed());
    UI_HeroTalentButton* sealed = button(4);
    // Giving a talent to a sealed slot opens it; no separate call to isSealed is needed.
    sealed->currentTalent(talentOf(12, 1));
    EXPECT_FALSE(sealed->isSealed());
    EXPECT_EQ(look(sealed), "Talent004");
}

TEST_F(HeroTalentButtonFirstFormTest, AllArrowsSpareSealedAndOverriddenSlots) {
    node->selectHero(storedHero(11));
    node->overrideTalent(1, talentOf(12, 1));
    // Switching on skips sealed and overridden slots, while switching off skips the sealed ones
    // only. Both are therefore lit by hand below: the overridden slot goes dark again and the
    // sealed one stays lit.
    node->toggleAllArrows(true);
    EXPECT_TRUE(button(0)->arrowShown());
    EXPECT_FALSE(button(1)->arrowShown()) << "an overridden slot is never lit";
    EXPECT_FALSE(button(4)->arrowShown()) << "a sealed slot is left alone";
    button(1)->toggleArrow(true);
    button(4)->toggleArrow(true);
    node->toggleAllArrows(false);
    EXPECT_FALSE(button(0)->arrowShown());
    EXPECT_FALSE(button(1)->arrowShown());
    EXPECT_TRUE(button(4)->arrowShown()) << "sealed slots are not touched";
}

TEST_F(HeroTalentButtonFirstFormTest, OverridesOutOfRangeChangeNothing) {
    node->selectHero(storedHero(11));
    // The valid indexes are 0 to 4, so these two lie just outside either end.
    for (int bad : {-1, 5}) node->overrideTalent(bad, talentOf(12, 1));
    for (auto& b : node->talentButtons()) EXPECT_FALSE(b->isOverrided());
}

TEST_F(HeroTalentButtonFirstFormTest, OneTalentPerGroupAndTheOverrideRules) {
    // 22: rate/group 3 in slot 1, group 1 in slot 2, slot 3 empty.
    storeHeroes({ownHero(22, 1001, 3, Value{{"1", talent(3, 5)}, {"2", talent(1, 4)}}),
                 ownHero(23, 1001, 3, Value{{"1", talent(3, 1)}, {"2", talent(4, 1)}, {"3", talent(2, 1)}})});
    node->selectHero(storedHero(22));
    auto group3 = talentOf(23, 1);  // same group and rate as slot 1
    auto group4 = talentOf(23, 2);
    auto group2 = talentOf(23, 3);
    struct Case {
        const char* name;
        int index;
        std::shared_ptr<UserHeroTalentData> talent;
        bool expected;
    };
    // A group may be held by one slot of a hero. Group 3 sits in slot 1, so a group 3 talent may
    // replace the one there but may not go into the empty slot 3.
    const std::vector<Case> cases = {
        {"empty slot", 2, group4, true},
        {"same group, rate at least the current", 0, group3, true},
        {"another slot holds the group", 2, group3, false},
        {"other group without arrow", 1, group4, false},
        {"lower rate of the same group", 1, talentOf(22, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(node->canBeOverridedAt(button(c.index), c.talent), c.expected) << c.name;
    // The arrow lifts the refusal of another group: the same slot and talent were turned down in
    // the table above.
    button(1)->toggleArrow(true);
    EXPECT_TRUE(node->canBeOverridedAt(button(1), group4)) << "while the arrow shows";
    // Staging group 2 in slot 3 blocks it for slot 2, although that slot's arrow still shows.
    // Staged talents count like held ones.
    node->overrideTalent(2, group2);
    EXPECT_FALSE(node->canBeOverridedAt(button(1), group2)) << "another slot is staged with the group";
    EXPECT_TRUE(button(2)->isOverrided());
    EXPECT_FALSE(button(2)->isEmpty());
    UI_HeroTalentButton* found = nullptr;
    EXPECT_TRUE(node->tryGetButtonWithTalentGroup(1, found));
    EXPECT_EQ(found, button(1));
    int index = -1;
    // The staged talent fills the last open slot, so the search fails. It also overwrites index,
    // from -1 to 0, which means that only the return value tells a failure from slot 0.
    EXPECT_FALSE(node->tryGetEmptyTalentSlot(index));
    EXPECT_EQ(index, 0);
}

TEST_F(HeroTalentButtonFirstFormTest, AnOverrideGivesAYellowPulsingBorderOtherwiseWhiteAndStill) {
    node->selectHero(storedHero(11));
    UI_HeroTalentButton* b = button(1);
    b->overrideTalent(talentOf(12, 1));
    EXPECT_TRUE(b->border->gameObject()->activeSelf());
    EXPECT_EQ(b->border->color(), gui::Color(1, 1, 0, 1));
    EXPECT_TRUE(b->borderTween->enabled());
    // Passing null takes the override back. The border then depends on the arrow and the selection
    // alone.
    b->overrideTalent(nullptr);
    EXPECT_FALSE(b->border->gameObject()->activeSelf()) << "no arrow, not selected: no border";
    b->isSelected(true);
    EXPECT_TRUE(b->border->gameObject()->activeSelf());
    EXPECT_EQ(b->border->color(), gui::Color(1, 1, 1, 1));
    EXPECT_FALSE(b->borderTween->enabled());
}

TEST_F(HeroTalentButtonFirstFormTest, ClicksReachTheCallbackOnlyWhenOneIsGiven) {
    node->selectHero(storedHero(11));
    button(0)->onSelectTalent();
    button(4)->onSelectTalent();
    ASSERT_EQ(clicks.size(), 1u) << "sealed slots are not reported";
    // The second entry reports the tap although the slot is sealed; onSelectTalent dropped it two
    // lines above.
    button(4)->onSelectTalent_v2();
    EXPECT_EQ(clicks.size(), 2u);
    node->init(nullptr, nullptr, nullptr);
    node->selectHero(storedHero(11));
    EXPECT_FALSE(button(0)->talentButton->isEnabled());
    button(0)->onSelectTalent();
    EXPECT_EQ(clicks.size(), 2u) << "no callback: a click does nothing";
}

TEST_F(HeroTalentButtonFirstFormTest, ResetAndClear) {
    int clears = 0;
    node->init(nullptr, nullptr, [&clears](UI_HeroTalentEditNode*) { ++clears; });
    // Without a hero the clear is not even reported to the callback.
    node->onClear();
    EXPECT_EQ(clears, 0) << "no hero: nothing";
    node->selectHero(storedHero(11));
    node->overrideTalent(1, talentOf(12, 1));
    // A clear drops the staged overrides but keeps the hero; reset() below drops the hero as well
    // and seals all the slots.
    node->onClear();
    EXPECT_EQ(clears, 1);
    EXPECT_FALSE(button(1)->isOverrided());
    EXPECT_EQ(node->userHero(), storedHero(11));
    node->reset();
    EXPECT_FALSE(node->isHeroSelected());
    EXPECT_TRUE(node->selectLabel->gameObject()->activeSelf());
    for (auto& b : node->talentButtons()) EXPECT_TRUE(b->isSealed());
}

}  // namespace
