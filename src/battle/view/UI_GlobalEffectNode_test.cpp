// The effect notices' lines and their turns, and the enemy's element badge.
#include "battle/view/UI_GlobalEffectNode.h"

#include <gtest/gtest.h>

#include "HUDTestKit.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/UI_ElementEffectNode.h"

namespace {

using namespace hudkit;
using Data = InGameGlobalSkillEffectData;
using T = Effect::EffectType;

std::shared_ptr<Data::GeneralFixData> globalEffectFix(float value, int duration = 2) {
    auto f = std::make_shared<Data::GeneralFixData>();
    f->generalFix = value;
    f->duration = duration;
    return f;
}

// The sign of the value picks the line: 3 for Fire gives "Fire up" and -2 for Wood gives "Wood
// down". The amount itself does not appear in the text.
std::shared_ptr<Data::ElementRegenPoolFixData> pool(Element::Type e, int value) {
    auto f = std::make_shared<Data::ElementRegenPoolFixData>();
    f->element = Element(e);
    f->fix = value;
    f->duration = 2;
    return f;
}

class GlobalEffectNodeTest : public viewkit::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // These templates must be in place before a notice is updated, because the tests compare
        // finished lines. {0} takes a formatted number or, for the regen pool, the localised
        // element name.
        gui::Localization::set("English", {{"[[common_heal_ratio_change]]", "Heal {0}"},
                                           {"[[common_input_time_change]]", "Time {0}s"},
                                           {"[[common_heart_drop_change]]", "Hearts {0}"},
                                           {"[[common_element_pool_change_up]]", "{0} up"},
                                           {"[[common_element_pool_change_down]]", "{0} down"},
                                           {"[[common_dice_element_1_name]]", "Fire"},
                                           {"[[common_dice_element_2_name]]", "Water"},
                                           {"[[common_dice_element_3_name]]", "Wood"},
                                           {"[[common_dice_element_4_name]]", "Thunder"},
                                           {"[[common_fullstrike_trigger]]", "Full strike x{0}"}});
        gui::Localization::setLanguage("English");
    }
    // Hands out a notice that is initialised but inactive, so show() has something to switch on
    // and update() is exercised while the notice is still hidden.
    UI_GlobalEffectNode* notice(T type) {
        auto* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, noticeTemplate(), nullptr);
        auto* n = t->gameObject()->getComponent<UI_GlobalEffectNode>();
        n->init(type);
        t->gameObject()->setActive(false);
        return n;
    }
};

// Every case gets its own Data and its own notice, so no list or line carries over from the case
// before.
TEST_F(GlobalEffectNodeTest, LinesByEffectType) {
    struct Case {
        const char* what;
        T type;
        std::function<void(Data&)> arrange;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"heal ratio fixes summing to 0", T::HealRatioChange,
         [](Data& d) {
             // 0.5 and -0.5 cancel out, which leaves the ratio at 100%. A notice that changes
             // nothing must have no line, even though the list has two entries.
             d.healRatioFixList = {globalEffectFix(0.5f), globalEffectFix(-0.5f)};
         },
         {}},
        {"heal ratio 1.5", T::HealRatioChange, [](Data& d) { d.healRatioFixList = {globalEffectFix(0.5f)}; }, {"Heal 150%"}},
        {"negative input time", T::InputTimeChange, [](Data& d) { d.inputTimeFixList = {globalEffectFix(-3)}; }, {"Time -3s"}},
        {"positive input time", T::InputTimeChange, [](Data& d) { d.inputTimeFixList = {globalEffectFix(3)}; }, {"Time +3s"}},
        {"fractional input time", T::InputTimeChange, [](Data& d) { d.inputTimeFixList = {globalEffectFix(1.5f)}; },
         {"Time +1.5s"}},
        {"input time summing to 0", T::InputTimeChange,
         [](Data& d) {
             // 2 - 2 = 0 seconds, so again there is no line instead of a "Time +0s".
             d.inputTimeFixList = {globalEffectFix(2), globalEffectFix(-2)};
         },
         {}},
        {"heart drop x2", T::HeartDropChange, [](Data& d) { d.heartDropFixList = {globalEffectFix(2)}; }, {"Hearts 200%"}},
        {"no entries", T::HeartDropChange, [](Data&) {}, {}},
        {"regen pool: Fire up, Wood down", T::ElementRegenPoolChange,
         [](Data& d) {
             // Wood is put in before Fire, yet Fire is expected first: the lines follow the order
             // of the elements, not the order of the entries.
             d.elementRegenPoolFixList = {pool(Element::Type::Wood, -2), pool(Element::Type::Fire, 3)};
         },
         {"Fire up", "Wood down"}},
        {"full strike for 2 turns", T::FullStrikeTrigger, [](Data& d) { d.fullStrikeTriggerList = {globalEffectFix(1, 2)}; },
         {"Full strike x2"}},
        // Kept as the game has it: a lasting full strike counts -1 and shows no counter.
        {"lasting full strike", T::FullStrikeTrigger,
         [](Data& d) {
             // The entry is changed after it is built, so it needs a name here; the other cases
             // build theirs inside the list.
             auto f = globalEffectFix(1, -1);
             f->lastForever = true;
             d.fullStrikeTriggerList = {f};
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data d;
        c.arrange(d);
        UI_GlobalEffectNode* n = notice(c.type);
        n->update(d);
        EXPECT_EQ(n->textList(), c.lines);
        // The two questions must stay exact opposites, and both depend on whether there is a line.
        EXPECT_EQ(n->willHide(), c.lines.empty());
        EXPECT_EQ(n->willShow(), !c.lines.empty());
        // The first line has to be on the label right after update(), with no frame stepped. The
        // check also keeps lines[0] from being read on an empty list.
        if (!c.lines.empty()) {
            EXPECT_EQ(n->label->text(), c.lines[0]);
        }
    }
}

// Uses the one effect type in these tests that yields two lines at once, so there is something to
// alternate.
TEST_F(GlobalEffectNodeTest, TwoLinesTakeTurnsEverySecondFirstLineFirst) {
    Data d;
    d.elementRegenPoolFixList = {pool(Element::Type::Fire, 3), pool(Element::Type::Wood, -2)};
    UI_GlobalEffectNode* n = notice(T::ElementRegenPoolChange);
    n->update(d);
    n->show();
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {  // 4 s in 0.1 s steps, read while the label is visible
        // Samples taken during a cross-fade are skipped, and repeated samples of one line collapse
        // into a single entry. The empty check must come first, since back() needs an element.
        if (n->label->alpha() > 0.99f && (seen.empty() || seen.back() != n->label->text()))
            seen.push_back(n->label->text());
        step(1, 0.1f);
    }
    // Four seconds at one second a line make four entries, starting with the first line and
    // wrapping round after the second.
    EXPECT_EQ(seen, (std::vector<std::string>{"Fire up", "Wood down", "Fire up", "Wood down"}));
}

TEST_F(GlobalEffectNodeTest, HideFadesOutThenDeactivatesAndShowFadesIn) {
    Data d;
    d.heartDropFixList = {globalEffectFix(2)};
    UI_GlobalEffectNode* n = notice(T::HeartDropChange);
    n->update(d);
    // Starts from transparent, so the fade-in has a full way to go and its midpoint can be
    // measured.
    n->bgSprite->setAlpha(0);
    n->show();
    EXPECT_TRUE(n->gameObject()->activeSelf());
    // 0.15 s is half of the 0.3 s fade. The wide bounds below accept any reasonable easing but
    // reject a jump to either end.
    step(1, 0.15f);
    EXPECT_GT(n->bgSprite->alpha(), 0.2f);
    EXPECT_LT(n->bgSprite->alpha(), 0.8f);
    // Another 0.2 s brings the total to 0.35 s, just past the end of the fade.
    step(2, 0.1f);
    EXPECT_FLOAT_EQ(n->bgSprite->alpha(), 1.0f);
    n->hide();
    // hide() must not deactivate at once, or the fade-out would never be seen. The object goes
    // inactive only after the 0.3 s are over, which the next 0.4 s cover.
    EXPECT_TRUE(n->gameObject()->activeSelf());
    step(4, 0.1f);
    EXPECT_FALSE(n->gameObject()->activeSelf());
    // The width can still be read once the notice is inactive.
    EXPECT_EQ(n->width(), 100);
}

// The badge is put together by hand here: a bare component gets its icon, label and background as
// children before init() uses them.
TEST_F(GlobalEffectNodeTest, TheElementBadgeShowsTheCountdownFirstThenTheIcon) {
    auto* go = GameObject::create("ElementEffectNode");
    auto* badge = go->addComponent<UI_ElementEffectNode>();
    badge->elementEffectSprite = engine::Ref<gui::UISprite>(child<gui::UISprite>(go, "icon"));
    badge->countDownLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(go, "count"));
    badge->elementCountDownBg = engine::Ref<gui::UISprite>(child<gui::UISprite>(go, "bg"));
    badge->init(Element::Type::Wood, 3);
    EXPECT_EQ(badge->countDownLabel->text(), "3");
    EXPECT_EQ(badge->elementEffectSprite->spriteName(), "Icon003");
    EXPECT_FLOAT_EQ(badge->countDownLabel->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(badge->elementEffectSprite->alpha(), 0.0f);
    // 21 steps make 2.1 s, just past the 2.0 s of hold and cross-fade, so the icon has taken over
    // and its own turn has barely begun.
    step(21, 0.1f);  // 1.8 s held, 0.2 s cross-fade
    EXPECT_LT(badge->countDownLabel->alpha(), 0.05f);
    EXPECT_FLOAT_EQ(badge->elementEffectSprite->alpha(), 1.0f);
    // The number changes even while the label is faded out, so the next turn of the countdown
    // shows the new value.
    badge->updateCountDownUI(2);
    EXPECT_EQ(badge->countDownLabel->text(), "2");
    badge->init(Element::Type::Heart, 1);  // no icon of its own: the previous stays
    EXPECT_EQ(badge->elementEffectSprite->spriteName(), "Icon003");
}

}  // namespace
