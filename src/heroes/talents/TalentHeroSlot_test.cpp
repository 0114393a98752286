// The hero slot of the talent tabs' hero panels, tapped through the gui event system as a
// player taps it: before any hero is shown the prompt is the slot (the icon cannot be tapped
// then), afterwards the icon.
#include <gtest/gtest.h>

#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentEditNode_v2.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

namespace {

class TalentHeroSlotTest : public talentworld::TalentWorld {
protected:
    void checkPanel(int index);
    // Taps the object and lets the popups settle; whether the picker then shows.
    bool tapOpensPicker(engine::GameObject* go, HeroSingleSelectorPopupController* const& picker) {
        gui::UICamera::click(go);
        settlePopups();
        return shown(picker);
    }
    // Taps the icon of the hero in the picker.
    void tapHero(HeroSingleSelectorPopupController* picker, int userHeroId) {
        ASSERT_NE(picker, nullptr);
        for (auto& icon : picker->heroIconNodes)
            if (icon && icon->userHero() && icon->userHero()->userHeroId == userHeroId) {
                gui::UICamera::click(icon->gameObject());
                settlePopups();
                return;
            }
        ADD_FAILURE() << "no icon of hero " << userHeroId;
    }
};

// The upgrade (0) and removal (3) tabs share the panel: its first hero comes through the
// prompt, later ones through the icon.
void TalentHeroSlotTest::checkPanel(int index) {
    HeroTalentLayer* s = openScreen();
    ASSERT_NE(s, nullptr);
    closePopups();
    s->tabs[static_cast<size_t>(index)]->setValue(true);
    HeroTalentController* up = s->heroTalentController.get();
    HeroRemoveTalentController* rm = s->heroRemoveTalentController.get();
    ASSERT_TRUE(pump([&] { return index == 0 ? up->_is_ui_setup : rm->_is_ui_setup; }));
    UI_HeroTalentEditNode_v3* panel = index == 0 ? up->heroTalentEditNode3.get() : rm->heroTalentEditNode3.get();
    ASSERT_FALSE(panel->isHeroSelected());
    auto picker = [&] { return index == 0 ? up->heroPicker() : rm->heroPicker(); };
    gui::UICamera::click(panel->iconSprite->gameObject());
    settlePopups();
    EXPECT_FALSE(shown(picker())) << "the icon takes no tap while no hero is shown";
    gui::UICamera::click(panel->selectLabel->gameObject());
    settlePopups();
    HeroSingleSelectorPopupController* p = picker();
    ASSERT_TRUE(shown(p)) << "the prompt opens the picker";
    tapHero(p, 11);
    ASSERT_TRUE(panel->isHeroSelected());
    EXPECT_EQ(panel->userHero()->userHeroId, 11);
    EXPECT_FALSE(shown(p));
    EXPECT_FALSE(panel->selectLabel->gameObject()->activeInHierarchy()) << "the prompt hides once a hero is shown";
    EXPECT_TRUE(tapOpensPicker(panel->iconSprite->gameObject(), p)) << "then the icon is the hero slot";
}

TEST_F(TalentHeroSlotTest, TheUpgradePanelChoosesItsFirstHeroThroughThePrompt) { checkPanel(0); }

TEST_F(TalentHeroSlotTest, TheRemovalPanelChoosesItsFirstHeroThroughThePrompt) { checkPanel(3); }

TEST_F(TalentHeroSlotTest, TheInheritTargetIsChosenThroughItsPromptAndOnlyThenTheSource) {
    HeroInheritController* c = openTab(1, &HeroTalentLayer::heroInheritController);
    ASSERT_NE(c, nullptr);
    UI_HeroTalentEditNode_v2* target = c->heroTalentEditNode2.get();
    UI_HeroTalentEditNode_v2* source = c->heroTalentEditNode1.get();
    EXPECT_FALSE(source->selectLabel->gameObject()->activeInHierarchy()) << "no source before a target";
    ASSERT_TRUE(target->selectLabel->gameObject()->activeInHierarchy());
    gui::UICamera::click(target->selectLabel->gameObject());
    settlePopups();
    HeroSingleSelectorPopupController* p = c->heroPicker();
    ASSERT_TRUE(shown(p)) << "the target's prompt opens the picker";
    tapHero(p, 11);
    ASSERT_TRUE(target->isHeroSelected());
    EXPECT_EQ(target->userHero()->userHeroId, 11);
    EXPECT_FALSE(target->selectLabel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(source->selectLabel->gameObject()->activeInHierarchy()) << "the source's prompt shows with a target";
    EXPECT_TRUE(tapOpensPicker(source->selectLabel->gameObject(), p));
    EXPECT_TRUE(p->enableLock) << "the picker asks for a source";
}

}  // namespace
