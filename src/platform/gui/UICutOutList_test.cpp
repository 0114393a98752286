// A blocker's hole on a control inside a scrolling list: taps through the engine's input
// pass only where the list shows the control, and the blocker's open condition lets every
// tap through while it holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/gui/UICutOut.h"
#include "platform/gui/UIEventSystem.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIPanel.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

class UICutOutListTest : public qbtest::EngineTest {};

TEST_F(UICutOutListTest, AHoleInAListPassesOnlyTheShownPartAndTheOpenConditionPassesAll) {
    UITestScene scene;
    // The list: a clipping panel 400 wide round the root's centre, an item of 160 at x 160
    // whose right part (200 to 240) the list hides, with another control under that part.
    auto* list = UITestScene::node("List", scene.root->transform())->addComponent<UIPanel>();
    list->setDepth(1);
    list->setClipping(UIPanel::Clipping::SoftClip);
    list->setBaseClipRegion({0, 0, 400, 300});
    UISprite* item = UITestScene::widget("Item", list->transform(), {160, 0}, 160, 100);
    auto* underPanel = UITestScene::node("UnderPanel", scene.root->transform())->addComponent<UIPanel>();
    UISprite* under = UITestScene::widget("Under", underPanel->transform(), {220, 0}, 30, 30);
    UISprite* elsewhere = UITestScene::widget("Elsewhere", underPanel->transform(), {-400, 200}, 100, 60);
    auto* top = UITestScene::node("BlockerPanel", scene.root->transform())->addComponent<UIPanel>();
    top->setDepth(4);
    auto* blocker = UITestScene::widget("Blocker", top->transform(), {0, 0}, 3000, 3000);
    auto* cut = blocker->gameObject()->addComponent<UICutOut>();
    cut->holes.emplace_back(item->transform());
    std::vector<std::string> clicked;
    for (UISprite* s : {item, under, elsewhere}) {
        auto* t = s->gameObject()->addComponent<UIEventTrigger>();
        t->onClick.push_back(EventDelegate([&clicked, s] { clicked.push_back(s->gameObject()->name()); }));
    }
    auto tapAt = [&](Vector2 at) {
        clicked.clear();
        UITestScene::tapAt(at, [this] { step(1); });
        return clicked.empty() ? std::string("none") : clicked.back();
    };
    const Vector2 shown = scene.screenOf(item->transform()->transformPoint(Vector3(-40, 0, 0)));
    const Vector2 hidden = scene.screenOf(under->transform());
    const Vector2 away = scene.screenOf(elsewhere->transform());
    struct Case {
        const char* what;
        std::function<void()> change;
        Vector2 at;
        const char* hit;
    };
    const std::vector<Case> cases{
        {"the item's shown part", [] {}, shown, "Item"},
        {"the item's part the list hides", [] {}, hidden, "none"},
        {"another control", [] {}, away, "none"},
        {"an open condition that does not hold", [&] { cut->opensWhen = [] { return false; }; }, away, "none"},
        {"an open condition that holds", [&] { cut->opensWhen = [] { return true; }; }, away, "Elsewhere"},
        {"the list scrolled, the item wholly hidden",
         [&] {
             cut->opensWhen = nullptr;
             list->setClipOffset({-1000, 0});
         },
         away, "none"},
        {"the item scrolled back into view", [&] { list->setClipOffset({0, 0}); }, shown, "Item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        step(1);
        EXPECT_EQ(tapAt(c.at), c.hit);
    }
    // Whether a hole is live: on and in view. A blocker that opens without a live hole lets
    // a tap through anywhere once its item is scrolled out.
    EXPECT_TRUE(UICutOut::isLive(item->transform()));
    list->setClipOffset({-1000, 0});
    step(1);
    EXPECT_FALSE(UICutOut::isLive(item->transform())) << "scrolled out of the list";
    cut->opensWithoutLiveHole = true;
    EXPECT_EQ(tapAt(away), "Elsewhere");
    list->setClipOffset({0, 0});
    step(1);
    EXPECT_EQ(tapAt(away), "none") << "back in view, the blocker holds again";
    item->gameObject()->setActive(false);
    EXPECT_FALSE(UICutOut::isLive(item->transform())) << "off";
}

}  // namespace
