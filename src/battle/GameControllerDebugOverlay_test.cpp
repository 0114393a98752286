/*
 * Runs the overlay through whole engine frames and reads back what the debug GUI drew. The fixture
 * creates a battle controller and expects the overlay to come with it. Typed text takes effect in
 * the next frame, and its result shows one frame later, so the editing test steps twice per case.
 * The settings are static and shared with other tests, which is why the fixture restores them.
 */
#include "battle/GameControllerDebugOverlay.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/GameController.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/DebugGui.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"

namespace {

using engine::DebugGui;

class DebugOverlayTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Copied before the controller exists, so that no frame has touched them yet; TearDown
        // relies on the same field order.
        for (const auto& f : GameControllerDebugOverlay::fields()) saved.push_back(*f.value);
        engine::Screen::setResolution(1280, 720);
        // The battle controller brings its overlay.
        engine::GameObject::create("GameController")->addComponent<GameController>();
    }
    void TearDown() override {
        size_t i = 0;
        for (const auto& f : GameControllerDebugOverlay::fields()) *f.value = saved[i++];
        EngineTest::TearDown();
    }
    std::vector<float> saved;
};

TEST_F(DebugOverlayTest, TheFeverFieldsShowAtTheTopRightOnlyUnderTheDebugLog) {
    QB_Setting::SHOW_DEBUG_LOG = false;
    step();
    EXPECT_TRUE(DebugGui::labels().empty());
    EXPECT_TRUE(DebugGui::fields().empty());

    QB_Setting::SHOW_DEBUG_LOG = true;
    step();
    const std::vector<std::string> names = {"feverPointOfOneElementDice", "feverPointOfTwoElementDice",
                                            "feverPointOfThreeElementDice", "decayFeverPerSecond"};
    const std::vector<std::string> values = {"10", "20", "30", "140"};
    ASSERT_EQ(DebugGui::labels().size(), 4u);
    ASSERT_EQ(DebugGui::fields().size(), 4u);
    // Carries the bottom edge from one rectangle to the next, so a label or field overlapping the
    // one above fails.
    float lastBottom = 0;
    for (size_t i = 0; i < 4; ++i) {
        const auto& label = DebugGui::labels()[i];
        const auto& field = DebugGui::fields()[i];
        EXPECT_EQ(label.text, names[i]);
        EXPECT_EQ(field.text, values[i]) << names[i];
        EXPECT_EQ(label.owner, "GameController");
        // Label above its field, the pairs in order, all inside 200 x 200 at x = width - 200, y = 0.
        for (const auto* r : {&label.rect, &field.rect}) {
            // 1280 wide less the side of 200.
            EXPECT_FLOAT_EQ(r->x, 1080);
            EXPECT_GE(r->y, lastBottom);
            EXPECT_LE(r->y + r->height, 200);
            EXPECT_LE(r->width, 200);
            lastBottom = r->y + r->height;
        }
    }
    EXPECT_FLOAT_EQ(DebugGui::labels()[0].rect.y, 0);
}

TEST_F(DebugOverlayTest, AWholeNumberTypedIntoAFieldIsStoredAndAnyOtherTextChangesNothing) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    struct Case {
        size_t field;
        const char* typed;
        float expected;
    };
    // The cases build on one another's settings. Spaces and a sign are accepted; a fraction, an
    // empty text and a number beyond 32 bits leave 30, 10 and 30 in place.
    const Case cases[] = {{1, "25", 25}, {3, " -7 ", -7}, {0, "abc", 10}, {2, "1.5", 30}, {0, "", 10},
                          {2, "99999999999", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DebugGui::typeInto(c.field, c.typed);
        step();
        EXPECT_FLOAT_EQ(*GameControllerDebugOverlay::fields()[c.field].value, c.expected);
        step();  // the next frame shows what the setting holds
        ASSERT_EQ(DebugGui::fields().size(), 4u);
        EXPECT_EQ(DebugGui::fields()[c.field].text, std::to_string(static_cast<int>(c.expected)));
    }
    EXPECT_FLOAT_EQ(QB_Setting::feverPointOfTwoElementDice, 25);
    EXPECT_FLOAT_EQ(QB_Setting::decayFeverPerSecond, -7);
}

}  // namespace
