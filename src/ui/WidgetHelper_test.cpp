/*
 * Checks WidgetHelper's attaching, depth moves and label counting on real engine objects. The
 * counting tests start the routine on a small behaviour and advance time with step, looking at the
 * label during and after the count. The star row is not exercised here.
 */
#include "ui/WidgetHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"

using engine::GameObject;

namespace {

class WidgetHelperTest : public qbtest::EngineTest {};

// Parent, instance and child get three different layers (5, 2 and 3), so the result shows whether
// the parent's layer reached the whole hierarchy or, with -1, each object kept its own.
TEST_F(WidgetHelperTest, AddChildResetsTheTransformAndTakesTheLayer) {
    for (bool keepLayers : {false, true}) {
        SCOPED_TRACE(keepLayers ? "layer -1" : "parent's layer");
        GameObject* parent = GameObject::create("parent");
        parent->setLayer(5);
        GameObject* inst = GameObject::create("inst");
        inst->setLayer(2);
        GameObject* child = GameObject::create("child", inst->transform());
        child->setLayer(3);
        // Position, scale and rotation all start away from their defaults; otherwise the checks
        // below would pass without any reset.
        inst->transform()->setLocalPosition({4, 5, 6});
        inst->transform()->setLocalScale({3, 3, 3});
        inst->transform()->setLocalEulerAngles({0, 90, 0});
        if (keepLayers)
            WidgetHelper::AddChild(parent, inst, -1);
        else
            WidgetHelper::AddChild(parent, inst);
        EXPECT_EQ(inst->transform()->parent(), parent->transform());
        EXPECT_EQ(inst->transform()->localPosition(), engine::Vector3(0, 0, 0));
        EXPECT_EQ(inst->transform()->localScale(), engine::Vector3(1, 1, 1));
        EXPECT_EQ(inst->transform()->localRotation(), engine::Quaternion(1, 0, 0, 0));
        EXPECT_EQ(inst->layer(), keepLayers ? 2 : 5);
        EXPECT_EQ(child->layer(), keepLayers ? 3 : 5);
    }
    // With either side missing nothing may happen: the orphan stays at the top level, and the
    // second call only has to return.
    WidgetHelper::AddChild(nullptr, GameObject::create("orphan"));
    WidgetHelper::AddChild(GameObject::create("lonely"), nullptr);
    EXPECT_EQ(GameObject::find("orphan")->transform()->parent(), nullptr);
}

TEST_F(WidgetHelperTest, AWidgetFindsItsNewPanelAfterAddChild) {
    GameObject* panelA = GameObject::create("A");
    panelA->addComponent<gui::UIPanel>();
    GameObject* panelB = GameObject::create("B");
    auto* b = panelB->addComponent<gui::UIPanel>();
    GameObject* w = GameObject::create("w", panelA->transform());
    auto* widget = w->addComponent<gui::UIWidget>();
    // Gives the widget a step under panel A before it moves, so the check covers a change of panel
    // and not a first lookup.
    step();
    WidgetHelper::AddChild(panelB, w);
    EXPECT_EQ(widget->panel(), b);
}

// The panels move by 95, from 5 to 100, so 6 becomes 101 and 9 becomes 104. The 9 sits two levels
// down, yet is measured from the root and not from its direct parent.
TEST_F(WidgetHelperTest, DepthMovesKeepRelativeOrder) {
    GameObject* root = GameObject::create("root");
    auto* panel = root->addComponent<gui::UIPanel>();
    panel->setDepth(5);
    GameObject* c1 = GameObject::create("c1", root->transform());
    auto* p6 = c1->addComponent<gui::UIPanel>();
    p6->setDepth(6);
    GameObject* c2 = GameObject::create("c2", c1->transform());
    auto* p9 = c2->addComponent<gui::UIPanel>();
    p9->setDepth(9);
    c2->setActive(false);  // inactive ones move too
    WidgetHelper::setPanelDepth(panel, 100);
    EXPECT_EQ(panel->depth(), 100);
    EXPECT_EQ(p6->depth(), 101);
    EXPECT_EQ(p9->depth(), 104);

    auto* w = GameObject::create("w")->addComponent<gui::UIWidget>();
    w->setDepth(3);
    auto* below = GameObject::create("below", w->transform())->addComponent<gui::UIWidget>();
    below->setDepth(1);
    // A move of -13 takes 3 to -10 and 1 to -12: depths may go below zero, and a child that was
    // behind its parent stays behind.
    WidgetHelper::setWidgetDepth(w, -10);
    EXPECT_EQ(w->depth(), -10);
    EXPECT_EQ(below->depth(), -12);
    WidgetHelper::setPanelDepth(nullptr, 3);
    WidgetHelper::setWidgetDepth(nullptr, 3);
}

// A plain behaviour to start routines on.
struct Runner : engine::Behaviour {};

TEST_F(WidgetHelperTest, LabelsCountToTheirNewValue) {
    struct Case {
        std::string start;
        int newValue;
        std::optional<std::string> pre, post;
        std::string end;
        // Whether a tween is expected at all; the second case already shows its new value, so the
        // routine must end without one.
        bool tweens;
    };
    const std::vector<Case> cases = {
        {"+120", 150, "+", std::nullopt, "+150", true},
        {"+120", 120, "+", std::nullopt, "+120", false},
        {"35%", 80, std::nullopt, "%", "80%", true},
        {"10", 0, std::nullopt, std::nullopt, "0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + " -> " + std::to_string(c.newValue));
        GameObject* go = GameObject::create("label");
        auto* label = go->addComponent<gui::UILabel>();
        auto* runner = go->addComponent<Runner>();
        label->setText(c.start);
        auto handle = runner->startRoutine(
            WidgetHelper::updateLabelWithNewValue(engine::Ref<gui::UILabel>(label), c.newValue, 0.3f, c.pre, c.post));
        // Checked with no step in between: the routine has to reach its tween within startRoutine.
        EXPECT_EQ(tween::Tweens::isTweening(tween::TweenId(label)), c.tweens);
        if (c.tweens) {
            step(9, 0.02f);  // 0.18 s of 0.3 s: an intermediate value
            std::string mid = label->text();
            // The text must have left the start without having reached the end, which a plain jump
            // to the new value would fail. Prefix and postfix have to be there during the count
            // too, not just at its end.
            EXPECT_NE(mid, c.start);
            EXPECT_NE(mid, c.end);
            if (c.pre) {
                EXPECT_EQ(mid.rfind(*c.pre, 0), 0u) << mid;
            }
            if (c.post) {
                EXPECT_EQ(mid.substr(mid.size() - c.post->size()), *c.post) << mid;
            }
        }
        // Another 0.4 s, 0.58 s in all, takes the count well past its 0.3 s.
        step(20, 0.02f);
        EXPECT_EQ(label->text(), c.end);
        EXPECT_FALSE(handle.isRunning());
        engine::destroy(go);
        step();
    }
}

TEST_F(WidgetHelperTest, ASecondCountKillsTheFirstAndBadTextEndsTheRoutine) {
    GameObject* go = GameObject::create("label");
    auto* label = go->addComponent<gui::UILabel>();
    auto* runner = go->addComponent<Runner>();
    label->setText("0");
    auto first = runner->startRoutine(WidgetHelper::updateLabelWithNewValue(engine::Ref<gui::UILabel>(label), 100, 1.0f,
                                                                            std::nullopt, std::nullopt));
    // Half of the first count's second has passed, so it is still running when the next one
    // starts.
    step(10, 0.05f);
    auto second = runner->startRoutine(WidgetHelper::updateLabelWithNewValue(engine::Ref<gui::UILabel>(label), -5,
                                                                             0.1f, std::nullopt, std::nullopt));
    // The second count needs 0.1 s of this 0.5 s. Were the first still alive, it would go on
    // writing numbers on its way to 100 and the label would not rest at -5.
    step(10, 0.05f);
    EXPECT_EQ(label->text(), "-5");
    // Killing the tween must also release the routine waiting for it.
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(second.isRunning());

    // The number is read before anything is written, so a failed conversion leaves the text alone.
    // The error shows up as one logged exception and the routine counts as finished.
    label->setText("lots");
    auto bad = runner->startRoutine(WidgetHelper::updateLabelWithNewValue(engine::Ref<gui::UILabel>(label), 3, 0.1f,
                                                                          std::nullopt, std::nullopt));
    step(5, 0.05f);
    EXPECT_FALSE(bad.isRunning());
    EXPECT_EQ(label->text(), "lots");
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Exception), 1) << logs.dump();
}

}  // namespace
