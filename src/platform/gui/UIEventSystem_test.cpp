// Touches injected into the engine's input reach the UI's objects through the UI
// camera's ray casts.
#include "platform/gui/UIEventSystem.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

// Writes the events it receives as "<object name> <event>". Recorders made by one test share its
// log, so the order of events across objects can be checked as well. log has to be set before the
// first event, which rec() does.
struct NamedEventRecorder : Behaviour, UIEventHandler {
    std::vector<std::string>* log = nullptr;
    void onPress(bool p) override { log->push_back(name() + (p ? " press" : " release")); }
    void onClick() override { log->push_back(name() + " click"); }
    void onDoubleClick() override { log->push_back(name() + " double"); }
    void onDragStart() override { log->push_back(name() + " dragStart"); }
    void onDragEnd() override { log->push_back(name() + " dragEnd"); }
    void onDrop(GameObject* g) override { log->push_back(name() + " drop " + (g ? g->name() : "none")); }
    // The wheel's distance is cut to a whole number, so 2.0 is logged as "scroll 2".
    void onScroll(float d) override { log->push_back(name() + " scroll " + std::to_string(int(d))); }
    void onHover(bool h) override { log->push_back(name() + (h ? " over" : " out")); }
};

class UIEventSystemTest : public qbtest::EngineTest {
protected:
    std::vector<std::string> log;
    NamedEventRecorder* rec(UIWidget* w) {
        auto* r = w->gameObject()->addComponent<NamedEventRecorder>();
        r->log = &log;
        return r;
    }
};

TEST_F(UIEventSystemTest, TapThroughTheUICameraClicksTheButtonUnderIt) {
    UITestScene scene;
    // The root's centre is (640, 360) on the screen, so this 160 by 60 button covers x 760 to 920
    // and y 230 to 290. The tap at (845, 270) is inside it but off its centre.
    auto* okSprite = UITestScene::widget("OK", scene.root->transform(), {200, -100}, 160, 60);
    auto* button = okSprite->gameObject()->addComponent<UIButton>();
    auto* other = UITestScene::widget("Cancel", scene.root->transform(), {-200, -100}, 160, 60);
    // Only the other button is recorded: the empty log at the end shows that the tap sent it
    // nothing.
    rec(other);
    int clicks = 0;
    std::vector<std::string> global;
    EventDelegate::add(button->onClick, EventDelegate([&] {
        ++clicks;
        EXPECT_EQ(UIButton::current(), button);
    }));
    UICamera::onClick = [&](GameObject* go) { global.push_back(go->name()); };

    // (200, -100) UI pixels from the root's centre is (840, 260) on the screen.
    EXPECT_EQ(scene.screenOf(okSprite->transform()), Vector2(840, 260));
    EXPECT_EQ(UIEventSystem::raycast({840, 260}), okSprite->gameObject());
    EXPECT_EQ(UIEventSystem::raycast({10, 10}), nullptr);
    Input::scriptTap({845, 270});
    step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(global, std::vector<std::string>{"OK"});
    EXPECT_EQ(UICamera::selectedObject(), okSprite->gameObject());
    EXPECT_TRUE(log.empty());
}

TEST_F(UIEventSystemTest, ReleasingAwayFromThePressedObjectIsNoClick) {
    UITestScene scene;
    auto* a = UITestScene::widget("a", scene.root->transform(), {0, 0}, 100, 100);
    rec(a);
    // Dragged off the object and let go over nothing: pressed and released, no click.
    UICamera::dragThreshold = 1000;  // no drag either: only the position leaves
    // The object reaches from y 310 to 410, so 600 is well outside it. The 240 pixels moved stay
    // below the threshold of 1000, which leaves the missing object under the touch as the one
    // thing that prevents the click.
    Input::scriptDrag({640, 360}, {640, 600}, 2);
    step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"a press", "a release"}));
    // A cancelled touch is no click either.
    log.clear();
    Input::injectTouch(TouchPhase::Began, {640, 360});
    // The touch is cancelled right where it began, so here the phase alone has to prevent the
    // click.
    Input::injectTouch(TouchPhase::Canceled, {640, 360}, 0, 1);
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a press", "a release"}));
}

TEST_F(UIEventSystemTest, DragStartsOnThePressedObjectAndDropsOnTheOneUnderTheTouch) {
    UITestScene scene;
    auto* card = UITestScene::widget("card", scene.root->transform(), {-300, 0});
    auto* slot = UITestScene::widget("slot", scene.root->transform(), {300, 0});
    rec(card);
    rec(slot);
    Input::scriptDrag(scene.screenOf(card->transform()), scene.screenOf(slot->transform()), 4);
    step(7);
    // The card gets its drag end and release before the slot hears of the drop. No "card click"
    // appears, since a touch that started a drag does not click.
    EXPECT_EQ(log, (std::vector<std::string>{"card press", "card dragStart", "card dragEnd", "card release",
                                             "slot drop card"}));
}

TEST_F(UIEventSystemTest, TwoQuickClicksMakeADoubleClick) {
    UITestScene scene;
    rec(UITestScene::widget("icon", scene.root->transform(), {0, 0}));
    Input::scriptTap({640, 360});
    Input::scriptTap({640, 360}, 0, 3);
    step(7);  // the second click comes 3 frames (0.05 s) after the first
    EXPECT_EQ(std::count(log.begin(), log.end(), "icon double"), 1) << ::testing::PrintToString(log);
    // The first tap below follows the double click within the 0.25 s limit, yet must not make
    // another one, because a double click clears the remembered click.
    log.clear();
    Input::scriptTap({640, 360});
    // 30 frames are 0.5 s, twice the limit.
    Input::scriptTap({640, 360}, 0, 30);  // half a second later: two single clicks
    step(34);
    EXPECT_EQ(std::count(log.begin(), log.end(), "icon click"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "icon double"), 0);
}

TEST_F(UIEventSystemTest, TopmostWidgetWinsAndClippedPartsAreNotHit) {
    UITestScene scene;
    auto* back = UITestScene::widget("back", scene.root->transform(), {0, 0}, 400, 400);
    auto* front = UITestScene::widget("front", scene.root->transform(), {0, 0}, 100, 100);
    back->setDepth(1);
    front->setDepth(5);
    EXPECT_EQ(UIEventSystem::raycast({640, 360}), front->gameObject());
    // Both widgets belong to the same panel, so widget depth decides: 5 beats 1 above, and now 1
    // beats 0.
    front->setDepth(0);
    EXPECT_EQ(UIEventSystem::raycast({640, 360}), back->gameObject());

    // A clipped panel: its items outside the clip region cannot be touched.
    auto* view = UITestScene::node("view", scene.root->transform(), {0, 250});
    auto* panel = view->addComponent<UIPanel>();
    panel->setClipping(UIPanel::Clipping::SoftClip);
    panel->setBaseClipRegion({0, 0, 200, 100});
    panel->setDepth(3);
    auto* inside = UITestScene::widget("inside", view->transform(), {0, 0}, 80, 80);
    // Its centre is 300 to the side, beyond a region 200 wide.
    auto* outside = UITestScene::widget("outside", view->transform(), {300, 0}, 80, 80);
    EXPECT_EQ(UIEventSystem::raycast(scene.screenOf(inside->transform())), inside->gameObject());
    EXPECT_EQ(UIEventSystem::raycast(scene.screenOf(outside->transform())), nullptr);
}

TEST_F(UIEventSystemTest, CameraWithoutTouchInputIgnoresTouches) {
    UITestScene scene;
    rec(UITestScene::widget("w", scene.root->transform(), {0, 0}));
    // The press is not taken, so no touch record exists and the release that follows finds nothing
    // to end.
    scene.uiCamera->useTouch = false;
    Input::scriptTap({640, 360});
    step(3);
    EXPECT_TRUE(log.empty());
    scene.uiCamera->useTouch = true;
    Input::scriptTap({640, 360});
    step(3);
    // Only the second tap shows up, with nothing left over from the ignored one; the release is
    // logged before the click.
    EXPECT_EQ(log, (std::vector<std::string>{"w press", "w release", "w click"}));
}

TEST_F(UIEventSystemTest, MouseHoversClicksAndScrolls) {
    UITestScene scene;
    rec(UITestScene::widget("m", scene.root->transform(), {0, 0}));
    Input::injectMousePosition({640, 360});
    // A frame of its own for the hover, before any button is down: hovering is updated only while
    // the button is up.
    step();
    Input::injectMouseButton(0, true, {640, 360});
    Input::injectMouseButton(0, false, {640, 360}, 1);
    // The wheel turns one frame after the release. The pointer has not moved since the hover, so
    // no "out" is logged and the scroll goes to the object still hovered.
    Input::injectScroll({0, 2}, 2);
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"m over", "m press", "m release", "m click", "m scroll 2"}));
}

TEST_F(UIEventSystemTest, EventTriggerRunsItsPressAndReleaseLists) {
    UITestScene scene;
    auto* w = UITestScene::widget("t", scene.root->transform(), {0, 0});
    auto* trigger = w->gameObject()->addComponent<UIEventTrigger>();
    std::vector<std::string> seen;
    EventDelegate::add(trigger->onPress, EventDelegate([&] {
        seen.push_back("press");
        EXPECT_EQ(UIEventTrigger::current(), trigger);
    }));
    EventDelegate::add(trigger->onRelease, EventDelegate([&] { seen.push_back("release"); }));
    EventDelegate::add(trigger->onClick, EventDelegate([&] { seen.push_back("click"); }));
    Input::scriptTap({640, 360});
    step(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "click"}));
    // The trigger is current only while one of its lists runs.
    EXPECT_EQ(UIEventTrigger::current(), nullptr);
}

TEST_F(UIEventSystemTest, DisabledButtonIgnoresClicksAndShowsItsDisabledColour) {
    UITestScene scene;
    auto* s = UITestScene::widget("btn", scene.root->transform(), {0, 0});
    auto* b = s->gameObject()->addComponent<UIButton>();
    int clicks = 0;
    EventDelegate::set(b->onClick, EventDelegate([&] { ++clicks; }));
    b->setIsEnabled(false);
    EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(s->color(), b->disabledColor);
    Input::scriptTap({640, 360});
    step(3);
    EXPECT_EQ(clicks, 0);  // its collider is off: the tap finds nothing
    // The same tap at the same place now counts, so the miss before was due to the disabled state
    // and not to the position.
    b->setIsEnabled(true);
    EXPECT_EQ(s->color(), colors::white);
    Input::scriptTap({640, 360});
    step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIEventSystemTest, AButtonSwitchedWhileHiddenShowsThatStateWhenShown) {
    UITestScene scene;
    auto* s = UITestScene::widget("btn", scene.root->transform(), {0, 0});
    auto* b = s->gameObject()->addComponent<UIButton>();
    int clicks = 0;
    EventDelegate::set(b->onClick, EventDelegate([&] { ++clicks; }));
    // One frame while shown, so the button has been running in its enabled state before it is
    // hidden.
    step(1);
    s->gameObject()->setActive(false);
    // Switched while the object is inactive: the change has to be picked up when the object is
    // shown again, in its colour as well as in its clicks.
    b->setIsEnabled(false);
    s->gameObject()->setActive(true);
    step(1);
    EXPECT_FALSE(b->isEnabled()) << "switched off while hidden";
    EXPECT_EQ(s->color(), b->disabledColor);
    Input::scriptTap({640, 360});
    step(3);
    EXPECT_EQ(clicks, 0);

    // The same in the other direction, since a button that only caught up on being disabled would
    // pass the first half.
    s->gameObject()->setActive(false);
    b->setIsEnabled(true);
    s->gameObject()->setActive(true);
    step(1);
    EXPECT_TRUE(b->isEnabled()) << "switched on while hidden";
    EXPECT_EQ(s->color(), colors::white);
    Input::scriptTap({640, 360});
    step(3);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
