/*
 * Checks the scripted battle's HUD in three ways: the pan gate as a plain function, the trimming
 * for each phase, and the skill node's fade. The null HUD shows that a missing portrait changes
 * neither the returned length nor the log, while the real HUD is used where visibility, alpha and
 * sorting order have to be read. Time moves only through step, so the fades are sampled at chosen
 * moments.
 */
#include "tutorial/battle/Tuto_UIController.h"

#include <gtest/gtest.h>

#include "battle/view/NullHUD.h"
#include "platform/gui/UIPanel.h"
#include "tutorial/battle/TutoBattleSceneKit_test.h"

namespace {

using namespace tutobattletest;

// The scripted battle's HUD, in the scene: the trimming, the pan gate, the skill node.
class TutoUIControllerTest : public TutoGameSceneTest {};

TEST_F(TutoUIControllerTest, TheHudPanGateAndTheSkillNodeFade) {
    struct Case {
        const char* phase;
        bool selected;
        bool pans;
    };
    // "364_2" passes because it contains "364", while "363_8" does not. The last two rows repeat
    // allowed phases with a hero selected, which must refuse both.
    for (const Case& c :
         {Case{"362_8", false, true}, Case{"364_2", false, true}, Case{"1.3", false, false},
          Case{"363_8", false, false}, Case{"362_8", true, false}, Case{"364_2", true, false}})
        EXPECT_EQ(Tuto_UIController::panAllowed(c.phase, c.selected), c.pans) << c.phase << " " << c.selected;
    build(Kind::Null, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    // The null HUD has no portraits: the fade's length is still the caller's wait, and showing
    // and hiding the node find nothing and say nothing.
    ASSERT_TRUE(dynamic_cast<NullHUD*>(ui()->hud.get()));
    ASSERT_TRUE(ui()->hud->heroInfoContainerList.empty());
    // Cleared so that messages from building the scene don't count against the two calls below.
    logs.clear();
    EXPECT_FLOAT_EQ(ui()->show9_3_heroSkillNode(), 0.3f);
    ui()->hide9_3_heroSkillNode();
    // Ten steps of 0.05 s make 0.5 s, longer than either fade, so an error raised late by a tween
    // would be in the log too.
    step(10, 0.05f);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Exception), 0) << logs.dump();
}

TEST_F(TutoUIControllerTest, TheHudIsTrimmedByPhase) {
    // The "9.3.2" and "1.3" phases spawn a bar that is placed under the first UI root, so one has
    // to exist before the trimming runs.
    if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    build(Kind::Real, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    HUD* hud = ui()->hud.get();
    ASSERT_TRUE(hud && hud->menuButton && hud->comboContainer);
    auto shownChildren = [hud] {
        std::set<std::string> out;
        for (engine::Transform* child : hud->transform()->children())
            if (child->gameObject()->activeSelf()) out.insert(child->gameObject()->name());
        return out;
    };
    struct Case {
        const char* phase;
        std::set<std::string> shown;  // empty: every child stays as it was
        bool menuEnabled;
        bool skipShown;
    };
    // Taken from the live HUD, so the rows that expect no trimming need no list of names to keep
    // up to date.
    const std::set<std::string> all = [&] {
        std::set<std::string> out;
        for (engine::Transform* child : hud->transform()->children()) out.insert(child->gameObject()->name());
        return out;
    }();
    const std::vector<Case> cases = {
        {"9.3.2", {hud->comboContainer->gameObject()->name()}, false, true},
        {"1.3", {"diceTimer", "info", "menu", "infoL", "infoR"}, false, false},
        {"363_8", all, true, false},
        {"x363_8.5", all, true, false},
        {"5.5", all, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        // Trimming only switches children in "9.3.2" and "1.3". Without this reset, the children
        // hidden by one case would still be hidden in the next, and the rows that expect all of
        // them would fail.
        for (engine::Transform* child : hud->transform()->children()) child->gameObject()->setActive(true);
        // Enabled beforehand, so a disabled button after the call can only come from the trimming.
        hud->menuButton->setIsEnabled(true);
        ui()->trimHUDForPhase(c.phase);
        EXPECT_EQ(shownChildren(), c.shown);
        EXPECT_EQ(hud->menuButton->isEnabled(), c.menuEnabled);
        EXPECT_EQ(ui()->skipBtn->gameObject()->activeSelf(), c.skipShown);
    }
    // The skip button's panel draws above the HUD.
    auto* panel = ui()->skipBtn->gameObject()->getComponentInParent<gui::UIPanel>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->sortingOrder(), 11);
}

TEST_F(TutoUIControllerTest, TheRealSkillNodeFadesInForItsLengthAndHidesAgain) {
    if (!gui::UIRoot::first()) engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    build(Kind::Real, firstBattle());
    ASSERT_TRUE(reachTurnStart());
    HUD* hud = ui()->hud.get();
    ASSERT_TRUE(hud && !hud->heroInfoContainerList.empty() && hud->heroInfoContainerList.front());
    gui::UIWidget* container = hud->heroInfoContainerList.front().get();
    engine::Transform* parent = container->transform()->parent();
    ASSERT_TRUE(parent);
    auto* parentWidget = parent->gameObject()->getComponent<gui::UIWidget>();
    ASSERT_TRUE(parentWidget);
    // Switched off first, so that finding it active afterwards proves the method turned it on.
    parent->gameObject()->setActive(false);
    // The length comes back before the fade has run: the portraits are on, still clear.
    EXPECT_FLOAT_EQ(ui()->show9_3_heroSkillNode(), 0.3f);
    EXPECT_TRUE(parent->gameObject()->activeSelf());
    EXPECT_TRUE(container->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(parentWidget->alpha(), 0.0f);
    // Half of the 0.3 s fade, so alpha must lie strictly between its ends; the exact value is left
    // open. The next step brings the total to 0.31 s, just past the end.
    step(1, 0.15f);
    EXPECT_GT(parentWidget->alpha(), 0.0f);
    EXPECT_LT(parentWidget->alpha(), 1.0f);
    step(1, 0.16f);
    EXPECT_FLOAT_EQ(parentWidget->alpha(), 1.0f);
    // Hidden again: the portrait fades out in 0.2 s, then its parent goes off.
    ui()->hide9_3_heroSkillNode();
    // At 0.1 s of 0.2 s the parent must still be active, since it goes off on completion. The next
    // step reaches 0.21 s.
    step(1, 0.1f);
    EXPECT_TRUE(parent->gameObject()->activeSelf());
    step(1, 0.11f);
    // Hiding fades the container itself, whereas showing fades its parent, so the alpha is read
    // from a different widget here.
    EXPECT_FLOAT_EQ(container->alpha(), 0.0f);
    EXPECT_FALSE(parent->gameObject()->activeSelf());
}

}  // namespace
