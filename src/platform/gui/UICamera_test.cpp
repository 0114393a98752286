// Event delivery, the global single slots and the selection and touch state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "EngineFixture.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIButton.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"

using engine::GameObject;
using namespace gui;

namespace {

// Each handler appends one word to a list shared through the log pointer, so a test can compare
// the whole order of events in a single check. The words don't name the object, so with two
// recorders only the order tells them apart. The handlers use log without a check, so it must be
// set before the first event reaches the component.
struct Recorder : engine::Behaviour, UIEventHandler {
    std::vector<std::string>* log = nullptr;
    void onPress(bool p) override { log->push_back(p ? "press" : "unpress"); }
    void onClick() override {
        log->push_back("click");
        // The pointer is taken during delivery and only compared with null afterwards. It is not
        // meant to be read through later, since the touch has ended by then.
        lastTouch = UICamera::currentTouch();
    }
    void onSelect(bool s) override { log->push_back(s ? "select" : "deselect"); }
    void onDragStart() override { log->push_back("dragStart"); }
    // Only the x part is logged, cut to an int, so a delta of {24, 0} becomes "drag 24". Tests
    // that check the text must therefore drag along x.
    void onDrag(glm::vec2 d) override { log->push_back("drag " + std::to_string(int(d.x))); }
    void onDragEnd() override { log->push_back("dragEnd"); }
    void onDrop(GameObject*) override { log->push_back("drop"); }
    MouseOrTouch* lastTouch = nullptr;
};

class CameraTest : public qbtest::EngineTest {
protected:
    // One list serves all the recorders and any global slot that pushes to it. gtest builds a new
    // fixture object for each test, so it starts empty.
    std::vector<std::string> events;
    Recorder* recorder(const std::string& name) {
        auto* r = GameObject::create(name)->addComponent<Recorder>();
        r->log = &events;
        return r;
    }
};

TEST_F(CameraTest, SecondAssignmentReplacesTheGlobalClickSlot) {
    Recorder* button = recorder("button");
    std::vector<std::string> seen;
    // The handlers capture locals by reference, so they must not be called once the test body has
    // returned.
    UICamera::onClick = [&](GameObject* go) { seen.push_back("first " + go->name()); };
    UICamera::onClick = [&](GameObject* go) {
        seen.push_back("second " + go->name());
        events.push_back("global");
    };
    UICamera::click(button->gameObject());
    EXPECT_EQ(seen, std::vector<std::string>{"second button"});
    // The global slot runs before the object's own handler.
    EXPECT_EQ(events, (std::vector<std::string>{"select", "press", "unpress", "global", "click"}));
    // These two checks belong together: a touch is current inside the handler, and none is left
    // once click has returned.
    EXPECT_NE(button->lastTouch, nullptr);
    EXPECT_EQ(UICamera::currentTouch(), nullptr);
    EXPECT_EQ(UICamera::selectedObject(), button->gameObject());
}

TEST_F(CameraTest, DragStartsPastTheThresholdAndSuppressesTheClick) {
    Recorder* item = recorder("item");
    int dragStarts = 0, clicks = 0;
    UICamera::onDragStart = [&](GameObject* go) {
        EXPECT_EQ(go, item->gameObject());
        ++dragStarts;
    };
    UICamera::onClick = [&](GameObject*) { ++clicks; };
    UICamera::press(item->gameObject(), {0, 0});
    EXPECT_TRUE(UICamera::isPressed(item->gameObject()));
    EXPECT_TRUE(UICamera::touchInProgress());
    // The touch goes from 0 to 6, so the total is 6 and no drag starts. The move to 30 adds a
    // delta of 24 and makes the total 30, past 10, which starts the drag.
    UICamera::moveTouch({6, 0});  // below the threshold of 10
    EXPECT_EQ(dragStarts, 0);
    UICamera::moveTouch({30, 0});
    EXPECT_EQ(dragStarts, 1);
    // This has to be read before release, because getTouch finds only a touch that is still
    // pressed.
    EXPECT_EQ(UICamera::getTouch(0)->totalDelta.x, 30);
    UICamera::release();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UICamera::touchInProgress());
    EXPECT_FALSE(UICamera::isPressed(item->gameObject()));
    // The log holds "drag 24" and nothing for the first 6 pixels: movement below the threshold is
    // counted in totalDelta but raises no onDrag. The moves name no new object under the touch, so
    // item is still under it at release and receives the drop of itself.
    EXPECT_EQ(events, (std::vector<std::string>{"select", "press", "dragStart", "drag 24", "dragEnd", "unpress", "drop"}));
}

TEST_F(CameraTest, SelectionMovesBetweenObjects) {
    Recorder* a = recorder("a");
    Recorder* b = recorder("b");
    UICamera::click(a->gameObject());
    // Drops the events of the click on a, so that the check below sees only what the press on b
    // causes: "deselect" from a, then "select" and "press" from b.
    events.clear();
    UICamera::press(b->gameObject());
    EXPECT_EQ(events, (std::vector<std::string>{"deselect", "select", "press"}));
    EXPECT_EQ(UICamera::selectedObject(), b->gameObject());
    UICamera::release();
    // A destroyed selection reads as none.
    engine::destroy(b->gameObject());
    EXPECT_EQ(UICamera::selectedObject(), nullptr);
}

TEST_F(CameraTest, HandlersOnInactiveOrDisabledComponentsHearNothing) {
    Recorder* r = recorder("r");
    r->setEnabled(false);
    UICamera::click(r->gameObject());
    // The component is enabled again before its object is made inactive, so each click is stopped
    // by one cause alone. Both clicks would write to the same list, which lets one check at the
    // end cover them.
    r->setEnabled(true);
    r->gameObject()->setActive(false);
    UICamera::click(r->gameObject());
    EXPECT_TRUE(events.empty());
}

TEST_F(CameraTest, TouchesAreRefusedWhenNoUiCameraTakesThem) {
    Recorder* r = recorder("r");
    auto* cam = GameObject::create("UICamera")->addComponent<UICamera>();
    // useMouse keeps its default of true and the click is still refused, so an injected click
    // counts as a touch and not as a mouse event.
    cam->useTouch = false;
    int clicks = 0;
    UICamera::onClick = [&](GameObject*) { ++clicks; };
    UICamera::click(r->gameObject());
    EXPECT_EQ(clicks, 0);
    cam->useTouch = true;
    UICamera::click(r->gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(UICamera::currentCamera(), cam);
}

TEST_F(CameraTest, AThrowingHandlerIsLoggedAndDeliveryGoesOn) {
    Recorder* r = recorder("r");
    // The global slot runs before the object's handler, so finding "click" last in the log shows
    // that the exception stopped only the slot that threw it.
    UICamera::onClick = [](GameObject*) { throw std::runtime_error("boom"); };
    UICamera::click(r->gameObject());
    EXPECT_TRUE(logs.contains("boom", engine::LogLevel::Exception));
    EXPECT_EQ(events.back(), "click");
}

// This has something to detect only when an earlier test in the same run has set a slot or a
// selection. Run alone, it starts from unset slots anyway.
TEST_F(CameraTest, SlotsAreClearedBetweenTests) {
    EXPECT_FALSE(UICamera::onClick);
    EXPECT_EQ(UICamera::selectedObject(), nullptr);
}

TEST_F(CameraTest, IsOverUiSeesTheHoveredObjectButNotTheFallThrough) {
    auto* world = GameObject::create("world");
    UICamera::fallThrough = world;
    UICamera::hover(world);
    EXPECT_FALSE(UICamera::isOverUI());
    Recorder* r = recorder("r");
    UICamera::hover(r->gameObject());
    EXPECT_TRUE(UICamera::isOverUI());
}

// Engine input reaches widgets through the UI camera's ray casts.
class CameraInputTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        auto* go = GameObject::create("UICamera");
        // The widgets lie at z = 0, so the camera stands back from them along z. It shares its
        // object with the UICamera because the ray cast uses the engine camera found there.
        go->transform()->setPosition({0, 0, -10});
        auto* cam = go->addComponent<engine::Camera>();
        cam->orthographic = true;
        // orthographicSize is half the visible height, so 360 shows 720 units over 720 pixels.
        cam->orthographicSize = 360;  // one world unit per pixel on a 1280 x 720 screen
        go->addComponent<UICamera>();
        panel = GameObject::create("panel")->addComponent<UIPanel>();
    }
    // A widget with a collider, centred at (x, y) in world units.
    Recorder* button(const std::string& name, float x, float y, int depth) {
        Recorder* r = recorder(name);
        r->transform()->setParent(panel->transform());
        r->transform()->setPosition({x, y, 0});
        auto* s = r->gameObject()->addComponent<UISprite>();
        s->setDepth(depth);
        // The ray cast hits the collider, so its size sets the touch area: 50 units to each side
        // and 20 up and down. A button at (100, 50) takes touches from x 50 to 150 and y 30 to 70.
        r->gameObject()->addComponent<engine::BoxCollider>()->size = {100, 40, 1};
        return r;
    }
    // Turns an offset from the screen's centre into pixels: (110, 45) becomes (750, 405). It
    // matches world positions only with the camera set up above and a 1280 x 720 screen.
    static engine::Vector2 screen(float x, float y) { return {640 + x, 360 + y}; }
    UIPanel* panel = nullptr;
};

TEST_F(CameraInputTest, ATapOnAWidgetClicksIt) {
    Recorder* b = button("ok", 100, 50, 0);
    std::vector<GameObject*> clicked;
    UICamera::onClick = [&](GameObject* go) { clicked.push_back(go); };
    int frames = engine::Input::scriptTap(screen(110, 45));
    // Scripting a tap only queues it; the UI sees it as the frames are stepped.
    step(frames + 1);
    EXPECT_EQ(clicked, std::vector<GameObject*>{b->gameObject()});
    // A tap beside it reaches nothing.
    frames = engine::Input::scriptTap(screen(300, 45));
    step(frames + 1);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(CameraInputTest, ACancelledTouchDoesNotClick) {
    button("ok", 0, 0, 0);
    int clicks = 0;
    UICamera::onClick = [&](GameObject*) { ++clicks; };
    engine::Input::injectTouch(engine::TouchPhase::Began, screen(0, 0));
    engine::Input::injectTouch(engine::TouchPhase::Canceled, screen(0, 0), 0, 1);
    step(3);
    EXPECT_EQ(clicks, 0);
    // The touch stays over the button throughout, so a normal release would have added "click"
    // after "unpress".
    EXPECT_EQ(events, (std::vector<std::string>{"select", "press", "unpress"}));
    EXPECT_FALSE(UICamera::touchInProgress());
}

TEST_F(CameraInputTest, TheWidgetDrawnOnTopTakesTheTouch) {
    Recorder* under = button("under", 0, 0, 1);
    // Both colliders share the same place and size, so distance can't decide between them and the
    // widget depths 1 and 5 do.
    Recorder* over = button("over", 0, 0, 5);
    std::vector<GameObject*> clicked;
    UICamera::onClick = [&](GameObject* go) { clicked.push_back(go); };
    step(engine::Input::scriptTap(screen(0, 0)) + 1);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], over->gameObject());
    // Raising the lower one's panel puts it on top.
    auto* top = GameObject::create("top")->addComponent<UIPanel>();
    // Panel depth is compared before widget depth, so the widget of depth 1 now beats the one of
    // depth 5, which stays on the default panel.
    top->setDepth(3);
    under->transform()->setParent(top->transform());
    step(engine::Input::scriptTap(screen(0, 0)) + 1);
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[1], under->gameObject());
}

TEST_F(CameraInputTest, ABlockerTakesEveryTouchButOneInsideItsCutOut) {
    Recorder* target = button("target", -200, 0, 0);
    Recorder* other = button("other", 200, 0, 0);
    auto* top = GameObject::create("blockerPanel")->addComponent<UIPanel>();
    top->setDepth(4);
    GameObject* blocker = GameObject::create("blocker", top->transform());
    // Larger than the 1280 x 720 view, so the blocker lies under every tap of this test, and its
    // panel puts it above both buttons.
    blocker->addComponent<UIWidget>()->setDimensions(2000, 2000);
    blocker->addComponent<engine::BoxCollider>()->size = {2000, 2000, 1};
    auto* cut = blocker->addComponent<UICutOut>();
    cut->holes.emplace_back(target->transform());
    std::vector<GameObject*> clicked;
    UICamera::onClick = [&](GameObject* go) { clicked.push_back(go); };
    auto tapAt = [&](float x, float y) {
        step(engine::Input::scriptTap(screen(x, y)) + 1);
        return clicked.empty() ? nullptr : clicked.back();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        float x, y;
        GameObject* hit;
    };
    // The cases run in order on one scene, and each change stays in force for those after it. The
    // target spans x -250 to -150 and y -20 to 20, so (-151, 19) is just inside and -140 is 10
    // units outside. The case that turns the cut-out off also shows the target again, so the
    // blocker's hit there is due to the cut-out alone.
    const std::vector<Case> cases{
        {"on the target", [] {}, -200, 0, target->gameObject()},
        {"on the target's edge", [] {}, -151, 19, target->gameObject()},
        {"just beside the target", [] {}, -140, 0, blocker},
        {"on another button", [] {}, 200, 0, blocker},
        {"the target moved away", [&] { target->transform()->setPosition({0, 200, 0}); }, -200, 0, blocker},
        {"where the target went", [] {}, 0, 200, target->gameObject()},
        {"the target hidden", [&] { target->gameObject()->setActive(false); }, 0, 200, blocker},
        {"the cut-out off", [&] { cut->setEnabled(false); target->gameObject()->setActive(true); }, 0, 200, blocker},
        {"a screen hole over the right half",
         [&] {
             cut->setEnabled(true);
             // The function receives screen pixels, not world units: the tap at 200 arrives as 840
             // and passes, the one at -400 arrives as 240 and is blocked.
             cut->screenHole = [](Vector2 at) { return at.x > 640; };
         },
         200, 0, other->gameObject()},
        {"beside the screen hole", [] {}, -400, 0, blocker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(tapAt(c.x, c.y), c.hit);
    }
}

TEST_F(CameraInputTest, ABlockerOpenWithoutALiveHoleLetsATouchThroughOnceItsHolesAreOffHiddenOrNone) {
    Recorder* target = button("target", -200, 0, 0);
    Recorder* other = button("other", 200, 0, 0);
    // The button gives the hole a second way to be off: it can be disabled while its object stays
    // active.
    auto* targetButton = target->gameObject()->addComponent<UIButton>();
    auto* top = GameObject::create("blockerPanel")->addComponent<UIPanel>();
    top->setDepth(4);
    GameObject* blocker = GameObject::create("blocker", top->transform());
    blocker->addComponent<UIWidget>()->setDimensions(2000, 2000);
    blocker->addComponent<engine::BoxCollider>()->size = {2000, 2000, 1};
    auto* cut = blocker->addComponent<UICutOut>();
    std::vector<engine::Transform*> holesNow{target->transform()};
    int reads = 0;
    // The holes come from a function here instead of the fixed list, so changing holesNow between
    // taps is enough to change them. The counter shows that it is asked again.
    cut->currentHoles = [&] {
        ++reads;
        return holesNow;
    };
    cut->opensWithoutLiveHole = true;
    std::vector<GameObject*> clicked;
    UICamera::onClick = [&](GameObject* go) { clicked.push_back(go); };
    auto tapAt = [&](float x, float y) {
        // Clearing first makes the result belong to this tap alone, with null when it clicked
        // nothing.
        clicked.clear();
        step(engine::Input::scriptTap(screen(x, y)) + 1);
        return clicked.empty() ? nullptr : clicked.back();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        float x;
        GameObject* hit;
    };
    // The changes add up from case to case. After the first case each tap lands on x = 200, over
    // the other button and outside the hole, so hitting that button means the blocker is open and
    // hitting the blocker means it is shut. A list holding only a null hole counts the same as an
    // empty one.
    const std::vector<Case> cases{
        {"on the live hole", [] {}, -200, target->gameObject()},
        {"beside the live hole", [] {}, 200, blocker},
        {"the hole's button switched off", [&] { targetButton->setIsEnabled(false); }, 200, other->gameObject()},
        {"switched on again", [&] { targetButton->setIsEnabled(true); }, 200, blocker},
        {"the hole hidden", [&] { target->gameObject()->setActive(false); }, 200, other->gameObject()},
        {"shown again", [&] { target->gameObject()->setActive(true); }, 200, blocker},
        {"no hole read at this touch", [&] { holesNow.clear(); }, 200, other->gameObject()},
        {"a gone hole read", [&] { holesNow = {nullptr}; }, 200, other->gameObject()},
        {"the hole read again", [&] { holesNow = {target->transform()}; }, 200, blocker},
        {"without the rule a hidden hole keeps the blocker shut",
         [&] {
             cut->opensWithoutLiveHole = false;
             target->gameObject()->setActive(false);
         },
         200, blocker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Taken after the change and before the tap, so only reads made by the tap count. The
        // check asks for at least one and leaves the exact number open.
        const int before = reads;
        EXPECT_EQ(tapAt(c.x, 0), c.hit);
        EXPECT_GT(reads, before) << "the holes are read at each touch";
    }
}

TEST_F(CameraInputTest, ADragReportsItsStartAndNoClick) {
    Recorder* item = button("item", 0, 0, 0);
    std::vector<GameObject*> drags;
    int clicks = 0;
    UICamera::onDragStart = [&](GameObject* go) { drags.push_back(go); };
    UICamera::onClick = [&](GameObject*) { ++clicks; };
    step(engine::Input::scriptDrag(screen(0, 0), screen(200, 0), 4) + 1);
    EXPECT_EQ(drags, std::vector<GameObject*>{item->gameObject()});
    EXPECT_EQ(clicks, 0);
    // Released away from every widget: the drag ends, nothing receives a drop.
    EXPECT_EQ(std::count(events.begin(), events.end(), "dragEnd"), 1);
    // The item reaches only to x = 50 and the touch ends at 200, so no object is under it. In the
    // threshold test above the item was still under the touch and did get a drop.
    EXPECT_EQ(std::count(events.begin(), events.end(), "drop"), 0);
    EXPECT_EQ(events.back(), "unpress");
    EXPECT_FALSE(UICamera::touchInProgress());
}

TEST(UIRootTest, ActiveHeightAndPixelSizeAdjustment) {
    // This test uses no fixture, so it resets the engine itself, here and again at the end, to
    // keep its roots apart from other tests.
    engine::Engine::resetForTests();
    struct Case {
        UIRoot::Scaling style;
        bool fitW, fitH;
        int sw, sh;
        // The constrained rows agree with a 1280 x 720 layout: fitting its width on 1024 x 768
        // needs 1280 * 768 / 1024 = 960. On 2400 x 1080 the width alone would need only 576, so
        // with both fits on, the larger 720 holds.
        int active;
    } cases[] = {
        {UIRoot::Scaling::Constrained, false, true, 1920, 1080, 720},
        {UIRoot::Scaling::Constrained, true, false, 1920, 1080, 720},
        {UIRoot::Scaling::Constrained, true, false, 1024, 768, 960},    // 4:3 needs more height
        {UIRoot::Scaling::Constrained, true, true, 2400, 1080, 720},    // wide screen: fit height
        {UIRoot::Scaling::Constrained, true, true, 1024, 768, 960},
        {UIRoot::Scaling::Flexible, false, true, 1920, 1080, 1080},
        {UIRoot::Scaling::Flexible, false, true, 400, 200, 320},        // held at the minimum
    };
    auto* go = GameObject::create("UI Root");
    auto* root = go->addComponent<UIRoot>();
    for (auto& c : cases) {
        UIRoot::setScreenSize(c.sw, c.sh);
        root->scalingStyle = c.style;
        root->fitWidth = c.fitW;
        root->fitHeight = c.fitH;
        EXPECT_EQ(root->activeHeight(), c.active) << c.sw << "x" << c.sh;
        // This is the number of UI units per screen pixel, for example 960 / 768 = 1.25.
        EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), float(c.active) / float(c.sh));
        root->updateScale();
        // The scale makes the active height span 2 world units, whatever the screen size.
        EXPECT_FLOAT_EQ(go->transform()->localScale().y, 2.0f / float(c.active));
    }
    auto* child = GameObject::create("child", go->transform());
    // The child has no root of its own, so the value is found through its parent. It is still that
    // of the last case, 320 / 200 = 1.6.
    EXPECT_FLOAT_EQ(UIRoot::getPixelSizeAdjustment(child), root->pixelSizeAdjustment());
    auto* second = GameObject::create("Other Root")->addComponent<UIRoot>();
    EXPECT_EQ(UIRoot::first(), root);
    EXPECT_EQ(UIRoot::list().size(), 2u);
    // No frame is stepped between the destroy and the check, so the root must leave the list at
    // once for the second one to become first.
    engine::destroy(go);
    EXPECT_EQ(UIRoot::first(), second);
    engine::Engine::resetForTests();
}

}  // namespace
