/*
 * Drives the centring component through simulated touches and direct calls, and checks which page
 * ends up centred. Pages builds a clipped scroll view with a row of 200-wide cells, and each test
 * steps the engine so that the components start before it injects a drag. The drags travel 80
 * pixels, more than the paging threshold of 50 but less than half a cell, so a page change comes
 * from the threshold and not from another child being nearer.
 */
#include "ui/UIBetterCenterOnChild.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UITestScene.h"
#include "platform/gui/UIWrapContent.h"
#include "ui/UIBetterGrid.h"

using engine::GameObject;
using engine::Input;
using engine::TouchPhase;
using gui::testing::UITestScene;

namespace {

struct Pages {
    UITestScene scene;
    GameObject* view = nullptr;
    gui::UIPanel* panel = nullptr;
    GameObject* gridGo = nullptr;
    UIBetterGrid* grid = nullptr;
    UIBetterCenterOnChild* centre = nullptr;
    std::vector<gui::UISprite*> items;

    Pages(int count, bool wrap, bool startAnimated) {
        view = UITestScene::node("Scroll View", scene.root->transform());
        panel = view->addComponent<gui::UIPanel>();
        panel->setClipping(gui::UIPanel::Clipping::SoftClip);
        panel->setBaseClipRegion({0, 0, 400, 200});
        panel->setClipSoftness({0, 0});
        view->addComponent<gui::UIScrollView>();
        gridGo = UITestScene::node("Grid", view->transform());
        // The grid stays inactive while it is filled and configured, and is switched on once the
        // sorting, threshold and startAnimated are in place.
        gridGo->setActive(false);
        for (int i = 0; i < count; ++i) {
            // The names also set the page order under alphabetic sorting. Single digits keep it
            // numeric, whereas "item10" would come before "item2".
            std::string name = "item";
            name += std::to_string(i);
            auto* s = UITestScene::widget(name, gridGo->transform(), {0, 0}, 180, 180);
            s->gameObject()->addComponent<gui::UIDragScrollView>();
            items.push_back(s);
        }
        grid = gridGo->addComponent<UIBetterGrid>();
        grid->cellWidth = 200;
        // Culling is off so that pages outside the clip region stay active during these tests.
        grid->cullContent = false;
        grid->sorting = UIBetterGrid::Sorting::Alphabetic;
        if (wrap) gridGo->addComponent<gui::UIWrapContent>()->itemSize = 200;
        centre = gridGo->addComponent<UIBetterCenterOnChild>();
        centre->nextPageThreshold = 50;
        centre->startAnimated = startAnimated;
        gridGo->setActive(true);
    }
};

class UIBetterCenterOnChildTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

TEST_F(UIBetterCenterOnChildTest, LongDragPagesOnceAndWrapsOnlyWithWrapContent) {
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        // Both passes share one test body, so the engine is reset by hand between them and the log
        // flag from SetUp is set again afterwards.
        engine::Engine::resetForTests();
        QB_Setting::SHOW_DEBUG_LOG = true;
        Pages p(4, wrap, true);
        step(2);
        // Paging needs a child that is already centred, so this has to hold before the drag means
        // anything.
        ASSERT_EQ(p.centre->centeredObject(), p.items[0]->gameObject());
        // A slow drag of +80 to the right from the first page.
        Input::injectTouch(TouchPhase::Began, {640, 360});
        Input::injectTouch(TouchPhase::Moved, {680, 360}, 0, 1);
        Input::injectTouch(TouchPhase::Moved, {720, 360}, 0, 2);
        Input::injectTouch(TouchPhase::Ended, {720, 360}, 0, 40);
        step(42);
        // Going back from index 0 wraps to item 3 with UIWrapContent and is held at item 0 without
        // it.
        EXPECT_EQ(p.centre->centeredObject(), (wrap ? p.items[3] : p.items[0])->gameObject());
    }
}

TEST_F(UIBetterCenterOnChildTest, LeftDragGoesToTheNextPage) {
    Pages p(4, false, true);
    step(2);
    Input::injectTouch(TouchPhase::Began, {640, 360});
    Input::injectTouch(TouchPhase::Moved, {600, 360}, 0, 1);
    Input::injectTouch(TouchPhase::Moved, {560, 360}, 0, 2);
    Input::injectTouch(TouchPhase::Ended, {560, 360}, 0, 40);
    step(42);
    // After the drag item 0 is 80 left of the centre and item 1 is 120 right of it, so item 0 is
    // still nearest and the threshold moves the page on.
    EXPECT_EQ(p.centre->centeredObject(), p.items[1]->gameObject());
    EXPECT_EQ(p.grid->GetIndex(p.centre->centeredObject()->transform()), 1);
}

TEST_F(UIBetterCenterOnChildTest, UnsortedGridWarnsAndKeepsTheClosestChild) {
    Pages p(3, false, true);
    // This is the same drag as in the previous test, but with no sorting the step to the next page
    // is skipped.
    p.grid->sorting = UIBetterGrid::Sorting::None;
    step(2);
    Input::injectTouch(TouchPhase::Began, {640, 360});
    Input::injectTouch(TouchPhase::Moved, {600, 360}, 0, 1);
    Input::injectTouch(TouchPhase::Moved, {560, 360}, 0, 2);
    Input::injectTouch(TouchPhase::Ended, {560, 360}, 0, 40);
    step(42);
    EXPECT_EQ(p.centre->centeredObject(), p.items[0]->gameObject());
    EXPECT_TRUE(logs.contains("Next Page Threshold requires a sorted UIBetterGrid in order to work properly"));
}

TEST_F(UIBetterCenterOnChildTest, CenterOnWithoutAnimationMovesAtOnce) {
    Pages p(4, false, false);
    step(2);
    EXPECT_EQ(p.view->getComponent<gui::SpringPanel>(), nullptr);  // first centring was instant
    engine::GameObject* seen = nullptr;
    p.centre->onCenter = [&](engine::GameObject* go) { seen = go; };
    p.centre->CenterOn(p.items[2]->transform(), false);
    EXPECT_EQ(seen, p.items[2]->gameObject());
    EXPECT_NEAR(p.scene.screenOf(p.items[2]->transform()).x, 640, 0.05f);
    // Item 2 stands at x 400, so the panel goes to -400 and the clip offset to 400, and their sum
    // stays 0.
    EXPECT_NEAR(p.panel->clipOffset().x + p.view->transform()->localPosition().x, 0, 1e-3);
    p.centre->CenterOn(nullptr, false);
    EXPECT_EQ(p.centre->centeredObject(), nullptr);
    // seen held item 2 before this call, so a null here shows that the callback did run.
    EXPECT_EQ(seen, nullptr);
}

}  // namespace
