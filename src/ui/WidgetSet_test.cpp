/*
 * Runs every kind of WidgetSet write on missing, destroyed and live widgets, then checks the two
 * number formats against tables. The tests for captions and sprites fill the shared localisation
 * replacements and the shared atlas manager, which the fixture empties after each test. Table
 * cases carry a trace, so a failure names its row.
 */
#include "ui/WidgetSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "EngineFixture.h"
#include "foundation/UIAtlasManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"

using engine::GameObject;
using QuorvelBrevint::UIAtlasManager;

namespace {

class WidgetSetTest : public qbtest::EngineTest {
protected:
    // Replacements and saved atlases are reached through static calls and would outlive the test,
    // so a later one could find a caption or sprite it never set up. They are cleared before the
    // base fixture takes the engine down.
    void TearDown() override {
        gui::Localization::clearReplacements();
        UIAtlasManager::GetInstance()->RemoveAll();
        EngineTest::TearDown();
    }
};


// Creates a new object with a single component of the wanted type. The returned pointer converts
// to the Ref parameters of the calls below.
template <typename W>
W* widget(const char* name) {
    return GameObject::create(name)->addComponent<W>();
}

TEST_F(WidgetSetTest, EveryWriteSkipsAMissingOrDestroyedWidgetAndLogsNothing) {
    // One of each, destroyed before the writes: a reply landing after its screen is gone.
    auto* deadLabel = widget<gui::UILabel>("deadLabel");
    auto* deadButton = widget<gui::UIButton>("deadButton");
    GameObject* deadObject = GameObject::create("deadObject");
    // The references are made while the objects still live, so that they turn stale below; this
    // differs from the empty references in the other cases.
    const engine::Ref<gui::UILabel> label(deadLabel);
    const engine::Ref<gui::UIButton> button(deadButton);
    const engine::Ref<GameObject> object(deadObject);
    // The same label seen as a plain component, for the setActive overload that takes one.
    const engine::Ref<engine::Component> part(deadLabel);
    // Destroyed at once, as the writes follow without a step in between.
    engine::destroyImmediate(deadLabel->gameObject());
    engine::destroyImmediate(deadButton->gameObject());
    engine::destroyImmediate(deadObject);

    // Each write is wrapped in a function, so that one loop can run calls with different
    // signatures. The cases for destroyed widgets capture the references above.
    const struct {
        const char* what;
        std::function<void()> write;
    } cases[] = {
        {"text, no label", [] { WidgetSet::setText({}, "x"); }},
        {"text, destroyed label", [&] { WidgetSet::setText(label, "x"); }},
        {"caption, no label", [] { WidgetSet::setLocalizedText({}, "[[k]]"); }},
        {"caption, destroyed label", [&] { WidgetSet::setLocalizedText(label, "[[k]]"); }},
        {"object, none", [] { WidgetSet::setActive(engine::Ref<GameObject>(), true); }},
        {"object, destroyed", [&] { WidgetSet::setActive(object, true); }},
        {"part, none", [] { WidgetSet::setActive(engine::Ref<engine::Component>(), true); }},
        {"part, destroyed", [&] { WidgetSet::setActive(part, true); }},
        {"button, none", [] { WidgetSet::setButtonEnabled(engine::Ref<gui::UIButton>(), true); }},
        {"button, destroyed", [&] { WidgetSet::setButtonEnabled(button, false); }},
        {"button's object, destroyed", [&] { WidgetSet::setButtonEnabled(object, false); }},
        {"tap area, none", [] { WidgetSet::setTapArea(nullptr, false); }},
        {"sprite by name, none", [] { WidgetSet::setSprite(nullptr, "IconCoin"); }},
        {"sprite with atlas, none", [] { WidgetSet::setSprite(nullptr, nullptr, "IconCoin"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.write();
    }
    // Checked once after all the cases: reaching this line shows that no write crashed, and the
    // empty log that none complained.
    EXPECT_TRUE(logs.entries().empty()) << logs.dump();
}

TEST_F(WidgetSetTest, TextsCaptionsAndShowing) {
    // Gives the key a known text, so the test does not depend on a language table.
    gui::Localization::replaceKey("[[common_ok]]", "OK");
    auto* l = widget<gui::UILabel>("label");
    WidgetSet::setText(l, "Lv 3");
    EXPECT_EQ(l->text(), "Lv 3");
    WidgetSet::setLocalizedText(l, "[[common_ok]]");
    EXPECT_EQ(l->text(), "OK");
    // Every key in the text, not only a text that is one key.
    WidgetSet::setLocalizedText(l, "[[common_ok]] x2");
    EXPECT_EQ(l->text(), "OK x2");

    GameObject* go = GameObject::create("go");
    // A GameObject pointer picks the overload for objects; the two calls on the label below go
    // through the one for components.
    WidgetSet::setActive(go, false);
    EXPECT_FALSE(go->activeSelf());
    WidgetSet::setActive(engine::Ref<gui::UILabel>(l), false);  // the label's own object
    EXPECT_FALSE(l->gameObject()->activeSelf());
    // The label is hidden at this point, so showing it again also proves that the reference still
    // finds a component on an inactive object.
    WidgetSet::setActive(static_cast<engine::Component*>(l), true);
    EXPECT_TRUE(l->gameObject()->activeSelf());
}

TEST_F(WidgetSetTest, AButtonSwitchedWhileHiddenShowsItsStateAndItsTapAreaFollows) {
    for (bool withCollider : {true, false}) {
        SCOPED_TRACE(withCollider ? "with a collider" : "without a collider");
        auto* b = widget<gui::UIButton>("button");
        engine::BoxCollider* box = withCollider ? b->gameObject()->addComponent<engine::BoxCollider>() : nullptr;
        // Hidden before the switch and shown after it, so the button has to keep the state it was
        // given while inactive and take on its disabled look when it returns.
        b->gameObject()->setActive(false);
        WidgetSet::setButtonEnabled(b, false);
        b->gameObject()->setActive(true);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->state(), gui::UIButton::State::Disabled);
        // The collider follows the button's switch, so a disabled button takes no taps. The run
        // without one shows that the button does not need it.
        if (box) {
            EXPECT_FALSE(box->enabled());
        }

        // Switched back through the overload that finds the button on its object.
        WidgetSet::setButtonEnabled(engine::Ref<GameObject>(b->gameObject()), true);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->state(), gui::UIButton::State::Normal);
    }
    // An object without a button is left alone.
    GameObject* plain = GameObject::create("plain");
    WidgetSet::setButtonEnabled(engine::Ref<GameObject>(plain), false);
    // The switch must not fall back to hiding the object itself.
    EXPECT_TRUE(plain->activeSelf());

    // A link's button: on the sprite itself, else below it even while hidden.
    auto* link = widget<gui::UISprite>("link");
    GameObject* below = GameObject::create("below", link->transform());
    auto* inner = below->addComponent<gui::UIButton>();
    // Hidden on purpose: a search limited to active objects would find nothing here.
    below->setActive(false);
    EXPECT_EQ(WidgetSet::buttonOf(link), inner);
    // Added while the inner button is still there, so the next check shows which of the two is
    // preferred.
    auto* own = link->gameObject()->addComponent<gui::UIButton>();
    EXPECT_EQ(WidgetSet::buttonOf(link), own);
    EXPECT_EQ(WidgetSet::buttonOf(widget<gui::UISprite>("no button")), nullptr);
    EXPECT_EQ(WidgetSet::buttonOf(nullptr), nullptr);

    auto* icon = widget<gui::UISprite>("icon");
    // The sprite has a collider but no button, so only the collider's own flag can change here.
    auto* area = icon->gameObject()->addComponent<engine::BoxCollider>();
    WidgetSet::setTapArea(icon, false);
    EXPECT_FALSE(area->enabled());
    WidgetSet::setTapArea(icon, true);
    EXPECT_TRUE(area->enabled());
    WidgetSet::setTapArea(widget<gui::UISprite>("bare"), false);  // no collider: nothing to switch
}

TEST_F(WidgetSetTest, SpritesComeFromTheAtlasThatHoldsThemOrKeepTheirOwnAtlas) {
    gui::UIAtlas* icons = gui::testing::UITestScene::atlas("Icons", {"IconCoin"});
    gui::UIAtlas* own = gui::testing::UITestScene::atlas("Own", {"Frame"});
    // Only Icons is made known to the manager. Own stays unregistered, so a sprite that ends up on
    // it can only have kept it.
    UIAtlasManager::GetInstance()->SaveAtlas("Icons", icons);

    auto* s = widget<gui::UISprite>("sprite");
    s->setAtlas(own);
    WidgetSet::setSprite(s, "IconCoin");  // held by a known atlas
    EXPECT_EQ(s->atlas(), icons);
    EXPECT_EQ(s->spriteName(), "IconCoin");

    // Put back on Own, because the write before moved the sprite to Icons and the check below
    // could not tell a kept atlas from a changed one.
    s->setAtlas(own);
    WidgetSet::setSprite(s, "Unheld");  // no atlas holds it: the name on the sprite's own atlas
    EXPECT_EQ(s->atlas(), own);
    EXPECT_EQ(s->spriteName(), "Unheld");

    // Moves the sprite from Own to Icons, the atlas that the next call, given none, has to leave
    // in place.
    WidgetSet::setSprite(s, icons, "IconCoin");
    EXPECT_EQ(s->atlas(), icons);
    // Icons was made without a sprite of this name, yet the name is stored: this overload does not
    // look it up first.
    WidgetSet::setSprite(s, nullptr, "Other");  // no atlas given: the sprite keeps its own
    EXPECT_EQ(s->atlas(), icons);
    EXPECT_EQ(s->spriteName(), "Other");
}

// The table covers a small negative value, which must give "0" and not "-0", halves on both sides
// of zero, both ends of the 32-bit range, and 1e12, which has to come out in full digits and not
// with an exponent.
TEST_F(WidgetSetTest, WholeNumbersAtTheEdges) {
    const struct {
        // Held as a double, so that 16777217, one above 2 to the power 24, reaches the call
        // unchanged; a float would turn it into 16777216.
        double value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {-0.4, "0"},
        {0.5, "1"},
        {2.5, "3"},  // halves away from zero
        {-2.5, "-3"},
        {1234.4, "1234"},
        {16777217, "16777217"},  // past single precision: a stat is never rounded to a float
        {std::numeric_limits<int32_t>::max(), "2147483647"},
        {std::numeric_limits<int32_t>::min(), "-2147483648"},
        {1e12, "1000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WidgetSet::wholeNumber(c.value), c.text);
    }
}

TEST_F(WidgetSetTest, FeedingBonusRatesAreWholePercentsOfTheSinglePrecisionRate) {
    const struct {
        // A float like the parameter, so each row carries the same single-precision error as a
        // real rate. 0.005f lies slightly below 0.005 and still has to give "+1%", which works
        // only if it is first read to seven digits.
        float rate;
        const char* text;
    } cases[] = {
        {0, "+0%"},
        {0.15f, "+15%"},
        {0.125f, "+13%"},  // halves away from zero, not to even
        {0.145f, "+15%"},  // read to seven digits: 0.1450000, not 0.14499999
        {0.004f, "+0%"},
        {0.005f, "+1%"},
        {1, "+100%"},
        {2.5f, "+250%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_EQ(WidgetSet::plusPercent(c.rate), c.text);
    }
}

}  // namespace
