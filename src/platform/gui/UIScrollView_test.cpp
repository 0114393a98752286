// Scroll views dragged by injected touches: momentum, restriction, centring and the
// panel's clip-move notice.
#include "platform/gui/UIScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/engine/Time.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UICenterOnChild.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UIWrapContent.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

// A horizontal scroll view at the screen's centre showing 400 x 200 UI pixels, with
// `count` items 180 wide, 200 apart, item0 at the centre, under a child "Grid".
struct Strip {
    UITestScene scene;
    GameObject* view = nullptr;
    UIPanel* panel = nullptr;
    UIScrollView* scroll = nullptr;
    GameObject* grid = nullptr;
    std::vector<UISprite*> items;
    int dragStarted = 0, dragFinished = 0, momentumMoves = 0, stopped = 0, clipMoves = 0;

    explicit Strip(int count = 5, bool centre = false) {
        view = UITestScene::node("Scroll View", scene.root->transform());
        panel = view->addComponent<UIPanel>();
        panel->setClipping(UIPanel::Clipping::SoftClip);
        panel->setBaseClipRegion({0, 0, 400, 200});
        panel->setClipSoftness({0, 0});
        panel->setDepth(2);
        scroll = view->addComponent<UIScrollView>();
        grid = UITestScene::node("Grid", view->transform());
        for (int i = 0; i < count; ++i) {
            auto* s = UITestScene::widget("item" + std::to_string(i), grid->transform(), {200.0f * i, 0}, 180, 180);
            s->gameObject()->addComponent<UIDragScrollView>();
            items.push_back(s);
        }
        if (centre) grid->addComponent<UICenterOnChild>();
        scroll->onDragStarted += [this] { ++dragStarted; };
        scroll->onDragFinished += [this] { ++dragFinished; };
        scroll->onMomentumMove += [this] { ++momentumMoves; };
        scroll->onStoppedMoving += [this] { ++stopped; };
        panel->onClipMove = [this](UIPanel*) { ++clipMoves; };
    }
    // Screen x of an item's centre.
    float screenX(int i) const { return scene.screenOf(items[static_cast<size_t>(i)]->transform()).x; }
};

constexpr float kCentreX = 640;

class UIScrollViewTest : public qbtest::EngineTest {};

TEST_F(UIScrollViewTest, FastDragGlidesOnThenSpringsBackInsideThePanel) {
    Strip s(8);
    float atRelease = 0;
    s.scroll->onDragFinished += [&] { atRelease = s.screenX(0); };
    step();
    // 240 pixels left in three quick moves, then let go.
    Input::scriptDrag({640, 360}, {400, 360}, 3);
    step(5);
    EXPECT_EQ(s.dragStarted, 1);
    EXPECT_EQ(s.dragFinished, 1);
    EXPECT_NEAR(atRelease, kCentreX - 240, 0.5f);
    EXPECT_LT(s.scroll->currentMomentum.x, 0);
    step(90);
    // The glide carried it further, then it came to rest once.
    EXPECT_GT(s.momentumMoves, 3);
    EXPECT_LT(s.screenX(0), atRelease - 20);
    EXPECT_EQ(s.stopped, 1);
    EXPECT_EQ(glm::length(s.scroll->currentMomentum), 0);
    // Clip region and panel moved in opposite directions all along.
    EXPECT_NEAR(s.panel->clipOffset().x + s.view->transform()->localPosition().x, 0, 1e-3);
    EXPECT_GT(s.clipMoves, 4);

    // Dragged past the last item: it springs back so the content covers the panel.
    Input::scriptDrag({640, 360}, {100, 360}, 2);
    step(4);
    Input::scriptDrag({640, 360}, {100, 360}, 2);
    step(150);
    // The last item's right edge (90 right of its centre) sits at the panel's right edge.
    EXPECT_NEAR(s.screenX(7) + 90, kCentreX + 200, 0.5f);
    EXPECT_EQ(s.dragFinished, 3);
}

TEST_F(UIScrollViewTest, HoldingStillBeforeLettingGoLeavesNoMomentum) {
    Strip s(8);
    step();
    Input::injectTouch(TouchPhase::Began, {640, 360});
    for (int i = 1; i <= 3; ++i) Input::injectTouch(TouchPhase::Moved, {640.0f - 60 * i, 360}, 0, i);
    Input::injectTouch(TouchPhase::Ended, {460, 360}, 0, 40);
    step(42);
    float atRelease = s.screenX(0);
    step(60);
    EXPECT_NEAR(s.screenX(0), atRelease, 1.0f);
    EXPECT_EQ(s.dragFinished, 1);
}

TEST_F(UIScrollViewTest, MomentumIsMeasuredInUnscaledTime) {
    Strip s(8);
    float atRelease = 0;
    s.scroll->onDragFinished += [&] { atRelease = s.screenX(0); };
    Time::setTimeScale(0);  // a paused game still scrolls
    step();
    Input::scriptDrag({640, 360}, {400, 360}, 3);
    step(5);
    step(60);
    EXPECT_LT(s.screenX(0), atRelease - 20);
    EXPECT_EQ(s.stopped, 1);
}

TEST_F(UIScrollViewTest, CentringPicksTheChildTheGlideIsCarryingToTheCentre) {
    Strip s(5, true);
    auto* centre = s.grid->getComponent<UICenterOnChild>();
    std::vector<std::string> centred;
    int finished = 0;
    centre->onCenter = [&](GameObject* go) { centred.push_back(go ? go->name() : "none"); };
    centre->onFinished = [&] { ++finished; };
    Vector3 momentumAtFinish{0, 0, 0};
    s.scroll->onDragFinished += [&] { momentumAtFinish = s.scroll->currentMomentum; };
    step(2);
    ASSERT_EQ(centred, std::vector<std::string>{"item0"});  // centred when it started
    EXPECT_EQ(finished, 1);
    centred.clear();
    finished = 0;

    // 260 pixels left, fast: item1 ends 60 left of the centre, item2 140 right of it.
    Input::scriptDrag({640, 360}, {380, 360}, 3);
    step(5);
    EXPECT_EQ(s.dragFinished, 1);
    ASSERT_EQ(centred.size(), 1u);
    // Where the glide would have carried the view, as the centring component reckons it.
    Vector3 m = momentumAtFinish * s.scroll->momentumAmount;
    float travelPixels = SpringMath::springDampen(m, 9, 2).x * 0.01f * 360.0f;  // world to UI pixels
    ASSERT_LT(travelPixels, -60);  // far enough that the nearest child after the glide is item2
    EXPECT_EQ(centred[0], "item2");
    EXPECT_EQ(centre->centeredObject(), s.items[2]->gameObject());

    EXPECT_TRUE(stepUntil([&] { return finished == 1; }, 300));
    EXPECT_NEAR(s.screenX(2), kCentreX, 0.05f);
    EXPECT_FALSE(s.view->getComponent<SpringPanel>()->enabled());
    EXPECT_NEAR(s.panel->clipOffset().x + s.view->transform()->localPosition().x, 0, 1e-3);
}

TEST_F(UIScrollViewTest, SlowCentringDragSettlesOnTheNearestChild) {
    Strip s(5, true);
    auto* centre = s.grid->getComponent<UICenterOnChild>();
    step(2);
    Input::injectTouch(TouchPhase::Began, {640, 360});
    for (int i = 1; i <= 4; ++i) Input::injectTouch(TouchPhase::Moved, {640.0f - 65 * i, 360}, 0, i);
    Input::injectTouch(TouchPhase::Ended, {380, 360}, 0, 40);
    step(42);
    EXPECT_EQ(centre->centeredObject(), s.items[1]->gameObject());
    step(200);
    EXPECT_NEAR(s.screenX(1), kCentreX, 0.05f);
}

TEST_F(UIScrollViewTest, PagingMovesOneChildAndWrapsOnlyWithWrapContent) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        Engine::resetForTests();
        Strip s(4, true);
        auto* grid = s.grid->addComponent<UIGrid>();
        grid->sorting = UIGrid::Sorting::Alphabetic;  // item0 first, whatever the layout
        grid->cellWidth = 200;
        if (wrap) s.grid->addComponent<UIWrapContent>()->itemSize = 200;
        auto* centre = s.grid->getComponent<UICenterOnChild>();
        centre->nextPageThreshold = 50;
        step(2);
        ASSERT_EQ(centre->centeredObject(), s.items[0]->gameObject());
        // A slow drag of +80 to the right from item0.
        Input::injectTouch(TouchPhase::Began, {640, 360});
        Input::injectTouch(TouchPhase::Moved, {680, 360}, 0, 1);
        Input::injectTouch(TouchPhase::Moved, {720, 360}, 0, 2);
        Input::injectTouch(TouchPhase::Ended, {720, 360}, 0, 40);
        step(42);
        // Paging back from the first child stays there, or wraps round to the last.
        GameObject* expected = wrap ? s.items[3]->gameObject() : s.items[0]->gameObject();
        EXPECT_EQ(centre->centeredObject(), expected);
    }
}

TEST_F(UIScrollViewTest, CentringWithoutAScrollViewDisablesItself) {
    auto* go = GameObject::create("lonely");
    auto* c = go->addComponent<UICenterOnChild>();
    step();
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(logs.contains("needs a UIScrollView", LogLevel::Warning));
}

TEST_F(UIScrollViewTest, ScrollBarFollowsTheViewAndMovesIt) {
    Strip s(8);
    auto* barGo = UITestScene::node("bar", s.scene.root->transform(), {0, -200});
    auto* bg = UITestScene::widget("bg", barGo->transform(), {0, 0}, 400, 20);
    auto* bar = barGo->addComponent<UIScrollBar>();
    bar->backgroundWidget = bg;
    s.view->setActive(false);
    s.scroll->horizontalScrollBar = bar;
    s.view->setActive(true);
    step();
    s.scroll->updateScrollbars();
    // Content 1580 wide (item0 left edge -90 to item7 right edge 1490) over a 400 view.
    EXPECT_NEAR(bar->barSize(), 400.0f / 1580.0f, 1e-4);
    s.scroll->setDragAmount(1, 0);
    EXPECT_NEAR(s.screenX(7) + 90, kCentreX + 200, 0.01f);
    EXPECT_NEAR(bar->value(), 1, 1e-4);
    bar->setValue(0);
    EXPECT_NEAR(s.screenX(0) - 90, kCentreX - 200, 0.01f);
    int finished = 0;
    bar->onDragFinished += [&] { ++finished; };
    UICamera::click(bg->gameObject());
    EXPECT_EQ(finished, 0);  // the bar's own object was not pressed
    UICamera::click(barGo);
    EXPECT_EQ(finished, 1);
}

}  // namespace

namespace {

TEST_F(UIScrollViewTest, WrapContentRecyclesItemsAsTheClipMoves) {
    Strip s(8);
    s.scroll->restrictWithinPanel = false;
    auto* wrap = s.grid->addComponent<UIWrapContent>();
    wrap->itemSize = 200;
    std::vector<int> realIndices;
    wrap->onInitializeItem = [&](GameObject*, int, int real) { realIndices.push_back(real); };
    step();
    // Scroll the content 1250 pixels left, in moves of the view (each one a clip move).
    for (int i = 0; i < 25; ++i) {
        s.scroll->moveRelative({-50, 0, 0});
        step();
    }
    // The items that fell behind came round to the front, numbered onwards.
    ASSERT_FALSE(realIndices.empty());
    EXPECT_EQ(realIndices.back(), 10);
    std::vector<float> xs;
    for (auto* it : s.items) xs.push_back(it->transform()->localPosition().x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{600, 800, 1000, 1200, 1400, 1600, 1800, 2000}));
    // Only items within one item of the 400-wide clip region (centred at 1250) stay on.
    for (auto* it : s.items) {
        float x = it->transform()->localPosition().x;
        EXPECT_EQ(it->gameObject()->activeSelf(), std::fabs(x - 1250) < 400) << x;
    }
}

TEST_F(UIScrollViewTest, WrapContentRefilledInOneFrameWrapsOnlyTheLiveItems) {
    Strip s(8);
    s.scroll->restrictWithinPanel = false;
    auto* wrap = s.grid->addComponent<UIWrapContent>();
    wrap->itemSize = 200;
    std::vector<GameObject*> initialized;
    wrap->onInitializeItem = [&](GameObject* go, int, int) { initialized.push_back(go); };
    step();
    // The usual refill: the old items go, five new ones come (listed right to left), and
    // the row is sorted again, all before the frame's destruction step.
    for (auto* it : s.items) destroy(it->gameObject());
    std::vector<UISprite*> fresh;
    for (int i = 0; i < 5; ++i)
        fresh.push_back(UITestScene::widget("new" + std::to_string(i), s.grid->transform(), {200.0f * (4 - i), 0}, 180, 180));
    wrap->sortBasedOnScrollMovement();
    std::vector<float> xs;
    for (auto* it : fresh) xs.push_back(it->transform()->localPosition().x);
    EXPECT_EQ(xs, (std::vector<float>{800, 600, 400, 200, 0}));
    step();  // the old items are freed here
    initialized.clear();

    auto isFresh = [&](GameObject* go) {
        return std::any_of(fresh.begin(), fresh.end(), [go](UISprite* f) { return f->gameObject() == go; });
    };
    for (int i = 0; i < 25; ++i) {
        s.scroll->moveRelative({-50, 0, 0});
        step();
    }
    ASSERT_FALSE(initialized.empty());
    for (GameObject* go : initialized) EXPECT_TRUE(isFresh(go));
    xs.clear();
    for (auto* it : fresh) xs.push_back(it->transform()->localPosition().x);
    std::sort(xs.begin(), xs.end());
    // Five items wrap over a length of 1000 around the clip centre at 1250.
    EXPECT_EQ(xs, (std::vector<float>{800, 1000, 1200, 1400, 1600}));

    // An item destroyed after the sort is skipped from then on; the others keep wrapping
    // (around 1750 now, the gap of the one gone stays).
    GameObject* gone = fresh[0]->gameObject();  // at 800, the next to fall behind
    destroy(gone);
    fresh.erase(fresh.begin());
    step();
    initialized.clear();
    for (int i = 0; i < 10; ++i) {
        s.scroll->moveRelative({-50, 0, 0});
        step();
    }
    ASSERT_FALSE(initialized.empty());
    for (GameObject* go : initialized) EXPECT_TRUE(isFresh(go));
    xs.clear();
    for (auto* it : fresh) xs.push_back(it->transform()->localPosition().x);
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{1400, 1600, 2000, 2200}));
}

}  // namespace
