/*
 * Checks a single second-form slot button, and its icon, made from a pool template and not placed
 * in a panel. The tests set the talent, override, seal and selection and then read the sprites,
 * the effects and the refresh counters that result. A talent opens a sealed slot, an override
 * hides the talent beneath it, and reset() returns to the sealed form. Some tests call
 * updateBorder or updateButtonState themselves to see what a refresh makes of the current state.
 */
#include <gtest/gtest.h>

#include "heroes/talents/TalentWorld_test.h"
#include "heroes/talents/UI_HeroTalentIcon_v2.h"
#include "net/UserHeroTalentData.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UISprite.h"

namespace {

class HeroTalentButtonTest : public talentworld::TalentWorld {
protected:
    void SetUp() override {
        // The base has to run first, since the two talents below are read from the heroes it
        // stores.
        TalentWorld::SetUp();
        tpl = UI_HeroTalentButton_v2::makeTemplate("TalentButtonUnderTest", true);
        engine::GameObject* go = tpl->instantiate(nullptr);
        button = go->getComponent<UI_HeroTalentButton_v2>();
        // The handler only records the button, so the tests can check both how many taps arrived
        // and from which slot.
        button->init([this](UI_HeroTalentButton_v2* b) { taps.push_back(b); });
        rare = storedHero(11)->talentDict.at(1);    // rate 3, type 3
        common = storedHero(11)->talentDict.at(3);  // rate 1, type 1
    }
    std::string typeSprite() const { return button->talentIcon->talenTypeSprite->spriteName(); }
    std::string rateSprite() const { return button->talentIcon->talenRateSprite->spriteName(); }
    bool arrow() const { return button->arrowShown(); }

    std::shared_ptr<engine::PoolTemplate> tpl;
    UI_HeroTalentButton_v2* button = nullptr;
    std::vector<UI_HeroTalentButton_v2*> taps;
    std::shared_ptr<UserHeroTalentData> rare, common;
};

TEST_F(HeroTalentButtonTest, SettingTheSameValueAgainRefreshesNothing) {
    button->currentTalent(rare);
    button->overrideTalent(common);
    button->isSelected(true);
    // Both counters are read after the values were set once, so any rise comes from setting them
    // again.
    const int display = button->displayRefreshes();
    const int border = button->borderRefreshes();
    button->currentTalent(rare);
    button->overrideTalent(common);
    button->isSelected(true);
    // The talent has already opened the slot, so this too repeats the present value.
    button->isSealed(false);
    EXPECT_EQ(button->displayRefreshes(), display);
    EXPECT_EQ(button->borderRefreshes(), border);
    button->isSealed(true);
    EXPECT_EQ(button->displayRefreshes(), display + 1) << "a changed value refreshes";
}

TEST_F(HeroTalentButtonTest, ATalentUnsealsAndNoneLeavesAnOpenHoleWithItsArrow) {
    ASSERT_TRUE(button->isSealed());
    EXPECT_EQ(typeSprite(), "TalentSeal001");
    button->currentTalent(rare);
    EXPECT_FALSE(button->isSealed());
    EXPECT_EQ(typeSprite(), "Talent003");
    EXPECT_EQ(rateSprite(), "TalentBG003");
    // Taking the talent away does not seal the slot again: it becomes an open hole, which lights
    // its arrow and, through it, the border.
    button->currentTalent(nullptr);
    EXPECT_FALSE(button->isSealed());
    EXPECT_TRUE(button->isEmpty());
    EXPECT_EQ(typeSprite(), "TalentHole");
    EXPECT_EQ(rateSprite(), "");
    EXPECT_TRUE(arrow());
    EXPECT_NE(button->borderEffect(), nullptr) << "the shown arrow lights the border";
}

TEST_F(HeroTalentButtonTest, AnOverriddenSlotShowsTheOverrideWithTheRateEffectOnly) {
    button->currentTalent(rare);
    // The arrow is switched on before the override, to show that the override puts it out and that
    // the border does not stay lit for it.
    button->toggleArrow(true);
    button->overrideTalent(common);
    EXPECT_TRUE(button->isOverrided());
    EXPECT_EQ(typeSprite(), "Talent001");
    button->updateBorder();
    EXPECT_NE(button->rateIconEffect(), nullptr);
    EXPECT_EQ(button->borderEffect(), nullptr);
    EXPECT_FALSE(arrow());
    button->tweenBorder(true);
    EXPECT_NE(button->borderEffect(), nullptr) << "a direct border tween lights it";
    // A refresh works the border out from the slot's state again, so an effect started by hand
    // lasts only until then.
    button->updateBorder();
    EXPECT_EQ(button->borderEffect(), nullptr) << "until the next border refresh";
    EXPECT_EQ(button->rateIconEffect()->fxId(), UI_HeroTalentButton_v2::kRateIconEffect);
}

TEST_F(HeroTalentButtonTest, DimmingHidesTheArrowAndAnyRefreshBrightensAgain) {
    button->currentTalent(nullptr);
    button->isSealed(false);
    button->updateButtonState();
    ASSERT_TRUE(arrow());
    // Dimming changes the sprite colour to half grey and hides the arrow. Brightening restores
    // just the colour, so a caller who wants the arrow back has to refresh the button.
    button->toggleBrightness(false);
    EXPECT_FALSE(arrow());
    EXPECT_EQ(button->talentIcon->talenTypeSprite->color(), engine::Color(0.5f, 0.5f, 0.5f, 1));
    button->toggleBrightness(true);
    EXPECT_FALSE(arrow()) << "brightening does not bring the arrow back";
    EXPECT_EQ(button->talentIcon->talenTypeSprite->color(), engine::Color(1, 1, 1, 1));
    button->currentTalent(rare);
    button->toggleBrightness(false);
    // No toggleBrightness(true) is called here; the refresh alone restores the white.
    button->updateButtonState();
    EXPECT_EQ(button->talentIcon->talenRateSprite->color(), engine::Color(1, 1, 1, 1));
}

TEST_F(HeroTalentButtonTest, TapsOnASealedSlotReachTheHandlerOnlyThroughTheSecondEntry) {
    ASSERT_TRUE(button->isSealed());
    button->onSelectTalent();
    EXPECT_TRUE(taps.empty());
    // This entry does not look at the seal. Both entries still need a handler, as the last lines
    // show.
    button->onSelectTalent_v2();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], button);
    button->currentTalent(rare);
    button->onSelectTalent();
    EXPECT_EQ(taps.size(), 2u);
    EXPECT_TRUE(button->talentButton->isEnabled());
    button->init(nullptr);
    EXPECT_FALSE(button->talentButton->isEnabled()) << "no handler, no tap";
    button->onSelectTalent_v2();
    EXPECT_EQ(taps.size(), 2u);
}

TEST_F(HeroTalentButtonTest, EffectsRunOnceAndStoppingAStoppedOneDoesNothing) {
    button->tweenBorder(true);
    FXLManager* first = button->borderEffect();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->fxId(), UI_HeroTalentButton_v2::kBorderEffect);
    // The second start must give the same manager back. A new one would leave two effects on the
    // slot, with the first no longer reachable.
    button->tweenBorder(true);
    EXPECT_EQ(button->borderEffect(), first);
    button->tweenBorder(false);
    EXPECT_EQ(button->borderEffect(), nullptr);
    button->tweenBorder(false);
    EXPECT_EQ(button->borderEffect(), nullptr);
    button->tweenRateIcon(false);
    EXPECT_EQ(button->rateIconEffect(), nullptr);
}

TEST_F(HeroTalentButtonTest, ResetReturnsTheSlotToItsSealedIdleForm) {
    button->currentTalent(rare);
    button->overrideTalent(common);
    button->isSelected(true);
    // The plus sprite is switched on directly at the icon, so the check below shows that reset()
    // reaches into the icon too.
    button->talentIcon->enablePlusSprite(true);
    button->reset();
    EXPECT_TRUE(button->isSealed());
    EXPECT_FALSE(button->isSelected());
    EXPECT_FALSE(button->currentTalent());
    EXPECT_FALSE(button->isOverrided());
    EXPECT_EQ(typeSprite(), "TalentSeal001");
    EXPECT_EQ(button->borderEffect(), nullptr);
    EXPECT_EQ(button->rateIconEffect(), nullptr);
    EXPECT_FALSE(button->talentIcon->plusSprite->gameObject()->activeSelf());
}

TEST_F(HeroTalentButtonTest, ATalentWithoutItsContentRowShowsAHole) {
    auto orphan = std::make_shared<UserHeroTalentData>();
    // The data is put in place before init, which links the talent to its content row. Id 77 has
    // no row, so the link stays empty and the button has to manage without it.
    orphan->dataDict = std::make_shared<Value>(talentworld::TalentWorld::talent(77, 3));
    orphan->init(true);
    ASSERT_FALSE(orphan->heroTalentData);
    button->currentTalent(orphan);
    EXPECT_EQ(typeSprite(), "TalentHole");
    EXPECT_TRUE(logs.contains("has no content row"));
}

class HeroTalentIconTest : public talentworld::TalentWorld {};

TEST_F(HeroTalentIconTest, SpritesByTypeAndRate) {
    engine::GameObject* go = engine::GameObject::create("Icon");
    UI_HeroTalentIcon_v2* icon = UI_HeroTalentIcon_v2::build(go, true);
    struct Case {
        int type, rate;
        const char* typeSprite;
        const char* rateSprite;
    };
    // Numbers are padded to three digits: type 7 gives "Talent007" and 12 gives "Talent012". A
    // type of -1 leaves the type sprite without a name, while the rate is drawn as usual.
    for (const Case& c : {Case{7, 3, "Talent007", "TalentBG003"}, Case{-1, 1, "", "TalentBG001"},
                          Case{12, 5, "Talent012", "TalentBG005"}}) {
        icon->type(c.type);
        icon->rate(c.rate);
        EXPECT_EQ(icon->talenTypeSprite->spriteName(), c.typeSprite) << c.type;
        EXPECT_EQ(icon->talenRateSprite->spriteName(), c.rateSprite) << c.rate;
    }
    // Seal and hole are pictures without a rate, so the rate sprite set by the loop has to be
    // emptied.
    icon->setSeal();
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "TalentSeal001");
    EXPECT_EQ(icon->talenRateSprite->spriteName(), "");
    icon->setEmpty();
    EXPECT_EQ(icon->talenTypeSprite->spriteName(), "TalentHole");
    icon->setColor(engine::Color(0.2f, 0.3f, 0.4f, 1));
    EXPECT_EQ(icon->talenRateSprite->color(), engine::Color(0.2f, 0.3f, 0.4f, 1));
    icon->enablePlusSprite(true);
    EXPECT_TRUE(icon->plusSprite->gameObject()->activeSelf());
}

}  // namespace
