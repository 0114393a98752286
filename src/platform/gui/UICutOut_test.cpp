// A blocker's holes drawn by another camera than the blocker's own: a screen's camera over a
// layer of its own (zoomed and moved, as an island view is) draws the target, and real taps
// through the event system reach it only through the hole as that camera puts it on screen.
#include "platform/gui/UICutOut.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/gui/UIButton.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

constexpr int kIslandLayer = 17;

class UICutOutCameraTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = std::make_unique<UITestScene>();
        scene->camera->depth = 1;  // the UI is drawn over the islands
        // The islands: a world of their own, far from the UI's, seen by their own camera.
        auto* lensGo = GameObject::create("IslandCamera");
        lensGo->setLayer(kIslandLayer);
        lensGo->transform()->setPosition({1000, 1000, -100});
        lens = lensGo->addComponent<Camera>();
        lens->orthographic = true;
        lens->orthographicSize = 180;  // two screen pixels a unit
        lens->cullingMask = 1u << kIslandLayer;
        lens->depth = 0;
        lensGo->addComponent<UICamera>();
        target = island("target", {1050, 1000, 0});
        beside = island("beside", {900, 1000, 0});
        // The blocker over the whole screen, in the UI, with the target as its hole.
        auto* top = UITestScene::node("BlockerPanel", scene->root->transform())->addComponent<UIPanel>();
        top->setDepth(4);
        blocker = UITestScene::widget("Blocker", top->transform(), {0, 0}, 4000, 4000);
        cut = blocker->gameObject()->addComponent<UICutOut>();
        cut->holes.emplace_back(target->transform());
    }
    UISprite* island(const std::string& name, Vector3 at) {
        auto* go = GameObject::create(name);
        go->setLayer(kIslandLayer);
        go->transform()->setPosition(at);
        auto* s = go->addComponent<UISprite>();
        s->setDimensions(100, 100);
        go->addComponent<BoxCollider>()->size = Vector3(100, 100, 1);
        auto* b = go->addComponent<UIButton>();
        b->onClick.push_back(EventDelegate([this, name] { pressed.push_back(name); }));
        return s;
    }
    // A tap on the object where the island camera shows it; the names of the buttons pressed.
    std::vector<std::string> tap(const UIWidget* w, Vector2 offset = {0, 0}) {
        pressed.clear();
        Vector2 at = Vector2(lens->worldToScreenPoint(w->transform()->position())) + offset;
        UITestScene::tapAt(at, [this] { step(1); });
        return pressed;
    }

    std::unique_ptr<UITestScene> scene;
    Camera* lens = nullptr;
    UISprite* target = nullptr;
    UISprite* beside = nullptr;
    UISprite* blocker = nullptr;
    UICutOut* cut = nullptr;
    std::vector<std::string> pressed;
};

TEST_F(UICutOutCameraTest, AHoleDrawnByAnotherCameraIsMeasuredThroughIt) {
    using Names = std::vector<std::string>;
    ASSERT_EQ(UICutOut::drawingCamera(kIslandLayer), lens);
    ASSERT_EQ(UICutOut::drawingCamera(UITestScene::kUILayer), scene->camera);
    struct Case {
        const char* what;
        std::function<void()> change;
        const UIWidget* at;
        Vector2 offset;
        Names answers;
    };
    const std::vector<Case> cases{
        {"on the target", [] {}, target, {0, 0}, {"target"}},
        {"inside the target's edge on screen (50 units, 100 pixels)", [] {}, target, {95, 95}, {"target"}},
        {"just outside it", [] {}, target, {105, 0}, {}},
        {"on the island beside it", [] {}, beside, {0, 0}, {}},
        {"zoomed in", [this] { lens->orthographicSize = 60; }, target, {0, 0}, {"target"}},
        {"zoomed in, outside the grown box (50 units, 300 pixels)", [] {}, target, {305, 0}, {}},
        {"zoomed in, inside it", [] {}, target, {290, 0}, {"target"}},
        {"the camera moved", [this] { lens->transform()->setPosition({975, 1010, -100}); }, target, {0, 0}, {"target"}},
        {"the camera moved, on the island beside", [] {}, beside, {0, 0}, {}},
        {"the island camera off: the hole is drawn nowhere",
         [this] { lens->setEnabled(false); }, target, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(tap(c.at, c.offset), c.answers);
    }
}

TEST_F(UICutOutCameraTest, HolesLookedUpAtEachTouchLetEverythingThroughWhenNoneIsLive) {
    cut->holes.clear();
    std::vector<Transform*> found;
    cut->opensWithoutLiveHole = true;
    cut->currentHoles = [&found] { return found; };
    EXPECT_EQ(tap(beside), std::vector<std::string>{"beside"}) << "nothing to press: the blocker shuts no one in";
    found = {target->transform()};
    EXPECT_EQ(tap(beside), std::vector<std::string>{}) << "the target is there: only it answers";
    EXPECT_EQ(tap(target), std::vector<std::string>{"target"});
    target->gameObject()->setActive(false);
    EXPECT_EQ(tap(beside), std::vector<std::string>{"beside"}) << "the target went away";
    found = {nullptr};
    EXPECT_EQ(tap(beside), std::vector<std::string>{"beside"}) << "a hole that is gone";
}

TEST_F(UICutOutCameraTest, AControlWithNoWidgetIsMeasuredByItsBoxCollider) {
    // A box the UI's touches find, with no face under it.
    GameObject* box = UITestScene::node("box", scene->root->transform(), {-300, 0});
    box->addComponent<BoxCollider>()->size = Vector3(80, 60, 1);
    box->addComponent<UIButton>()->onClick.push_back(EventDelegate([this] { pressed.push_back("box"); }));
    cut->holes.clear();
    cut->opensWithoutLiveHole = true;
    cut->currentHoles = [box] { return std::vector<Transform*>{box->transform()}; };
    auto tapUI = [&](Vector2 at) {
        pressed.clear();
        UITestScene::tapAt(at, [this] { step(1); });
        return pressed;
    };
    const Vector2 onBox = scene->screenOf(box->transform());
    EXPECT_EQ(tapUI(onBox), std::vector<std::string>{"box"});
    EXPECT_EQ(tapUI(onBox + Vector2(35, 25)), std::vector<std::string>{"box"}) << "inside its corner";
    EXPECT_EQ(tap(beside), std::vector<std::string>{}) << "the box is there: nothing else answers";
    box->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(tap(beside), std::vector<std::string>{"beside"}) << "a box that takes no touch is no way on";
}

}  // namespace
