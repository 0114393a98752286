/*
 * Checks the grid's positions, ordering, culling and deferred layout against worked numbers. Grids
 * are built by makeGrid with numbered children, and the tests either call Reposition directly or
 * step the engine to let start and update do it. The culling test needs a real panel and scroll
 * view and moves both the node and its clip offset, as scrolling does. The other tests run without
 * a panel, so layout there leaves the active states alone.
 */
#include "ui/UIBetterGrid.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITestScene.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class UIBetterGridTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    UIBetterGrid* makeGrid(engine::Transform* parent, int children, const std::string& prefix = "c") {
        GameObject* go = GameObject::create("grid", parent);
        auto* g = go->addComponent<UIBetterGrid>();
        for (int i = 0; i < children; ++i) {
            std::string name = prefix;
            name += std::to_string(i);
            GameObject::create(name, go->transform());
        }
        return g;
    }
    // Positions come back in child order and not in sorted order, so each expected entry belongs
    // to a fixed child.
    std::vector<Vector3> positions(UIBetterGrid* g) {
        std::vector<Vector3> out;
        for (auto* t : g->transform()->children()) out.push_back(t->localPosition());
        return out;
    }
};

TEST_F(UIBetterGridTest, LayoutAndPivotCases) {
    // Each case lays out five children, two to a line, in cells of 100 by 50. For BottomRight the
    // shift is the full extent, 100 across and 100 up, so the first child lands on (-100, 100). In
    // the vertical Center case the extent is 200 across and 50 down, which gives (-100, 25).
    struct Case {
        UIBetterGrid::Arrangement arrangement;
        gui::Pivot pivot;
        std::vector<Vector3> expected;
    } cases[] = {
        {UIBetterGrid::Arrangement::Horizontal, gui::Pivot::TopLeft,
         {{0, 0, 0}, {100, 0, 0}, {0, -50, 0}, {100, -50, 0}, {0, -100, 0}}},
        {UIBetterGrid::Arrangement::Horizontal, gui::Pivot::Center,
         {{-50, 50, 0}, {50, 50, 0}, {-50, 0, 0}, {50, 0, 0}, {-50, -50, 0}}},
        {UIBetterGrid::Arrangement::Horizontal, gui::Pivot::BottomRight,
         {{-100, 100, 0}, {0, 100, 0}, {-100, 50, 0}, {0, 50, 0}, {-100, 0, 0}}},
        {UIBetterGrid::Arrangement::Vertical, gui::Pivot::TopLeft,
         {{0, 0, 0}, {0, -50, 0}, {100, 0, 0}, {100, -50, 0}, {200, 0, 0}}},
        {UIBetterGrid::Arrangement::Vertical, gui::Pivot::Center,
         {{-100, 25, 0}, {-100, -25, 0}, {0, 25, 0}, {0, -25, 0}, {100, 25, 0}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pivot));
        UIBetterGrid* g = makeGrid(nullptr, 5);
        g->arrangement = c.arrangement;
        g->pivot = c.pivot;
        g->maxPerLine = 2;
        g->cellWidth = 100;
        g->cellHeight = 50;
        g->Reposition();
        EXPECT_EQ(positions(g), c.expected);
    }
}

TEST_F(UIBetterGridTest, CellSnapRoundsHalvesToEvenAndSortingOrders) {
    UIBetterGrid* g = makeGrid(nullptr, 3);
    g->arrangement = UIBetterGrid::Arrangement::CellSnap;
    g->cellWidth = 100;
    g->cellHeight = 100;
    auto ch = g->transform()->children();
    // Dividing by the cell gives 1.5 and 2.49, and both round to 2. The z of 3 has to come through
    // unchanged.
    ch[0]->setLocalPosition({150, 249, 3});
    // Here 2.5 rounds down to 2 while 1.5 above rounded up to 2, and -0.5 rounds to 0. Rounding
    // halves away from zero would give 300 and -100.
    ch[1]->setLocalPosition({250, -50, 0});
    ch[2]->setLocalPosition({-149, 51, 0});
    g->Reposition();
    EXPECT_EQ(positions(g), (std::vector<Vector3>{{200, 200, 3}, {200, 0, 0}, {-100, 100, 0}}));

    UIBetterGrid* s = makeGrid(nullptr, 0);
    // The creation order differs from the alphabetic one, so the unsorted result "bca" cannot be
    // mistaken for a sorted one.
    for (const char* n : {"b", "c", "a"}) GameObject::create(n, s->transform());
    // The x values 5, -5 and 0 for b, c and a give "cab", while the y values 1, 9 and -3 give
    // "cba" from the top down.
    s->transform()->children()[0]->setLocalPosition({5, 1, 0});
    s->transform()->children()[1]->setLocalPosition({-5, 9, 0});
    s->transform()->children()[2]->setLocalPosition({0, -3, 0});
    auto names = [&] {
        std::string out;
        for (auto* t : s->GetChildList()) out += t->gameObject()->name();
        return out;
    };
    EXPECT_EQ(names(), "bca");
    s->sorting = UIBetterGrid::Sorting::Alphabetic;
    EXPECT_EQ(names(), "abc");
    s->sorting = UIBetterGrid::Sorting::Horizontal;
    EXPECT_EQ(names(), "cab");
    s->sorting = UIBetterGrid::Sorting::Vertical;
    EXPECT_EQ(names(), "cba");
    s->sorting = UIBetterGrid::Sorting::Custom;
    s->onCustomSort = [](engine::Transform* a, engine::Transform* b) {
        // Comparing b with a reverses the alphabet.
        return b->gameObject()->name().compare(a->gameObject()->name());
    };
    EXPECT_EQ(names(), "cba");
    EXPECT_EQ(s->GetChild(0)->gameObject()->name(), "c");
    EXPECT_EQ(s->GetChild(3), nullptr);
    // The third child is "a", which the reversed order puts last, at index 2. Its alphabetic index
    // would be 0.
    EXPECT_EQ(s->GetIndex(s->transform()->children()[2]), 2);
    EXPECT_EQ(s->GetIndex(g->transform()), -1);
    // The older flag turns into alphabetic sorting.
    s->sorting = UIBetterGrid::Sorting::None;
    // The flag takes effect in Reposition, and only because sorting is None at that moment.
    s->sorted = true;
    s->Reposition();
    EXPECT_EQ(s->sorting, UIBetterGrid::Sorting::Alphabetic);
}

TEST_F(UIBetterGridTest, CullingFollowsTheVisibleRegion) {
    gui::testing::UITestScene ui;
    GameObject* svGo = GameObject::create("sv", ui.root->transform());
    auto* panel = svGo->addComponent<gui::UIPanel>();
    panel->setClipping(gui::UIPanel::Clipping::SoftClip);
    // The region is 200 high around 0, so it reaches from -100 to 100 in the grid's space.
    panel->setBaseClipRegion({0, 0, 400, 200});
    auto* sv = svGo->addComponent<gui::UIScrollView>();
    sv->movement = gui::UIScrollView::Movement::Vertical;
    UIBetterGrid* g = makeGrid(svGo->transform(), 6);
    g->arrangement = UIBetterGrid::Arrangement::Vertical;
    g->cellHeight = 100;
    // Besides laying out, this first call hooks the panel's clip movement, on which the later
    // setClipOffset checks depend.
    g->Reposition();
    auto on = [&] {
        std::string out;
        for (auto* t : g->transform()->children()) out += t->gameObject()->activeSelf() ? '1' : '0';
        return out;
    };
    // Cells at y 0, -100, ... -500 in a region from -100 to 100: the last stays on.
    EXPECT_EQ(on(), "110001");
    EXPECT_TRUE(g->isCellVisible(g->transform()->children()[1]));
    // The cell at -300 is beyond the limit of -200, which is the lower edge less one cell.
    EXPECT_FALSE(g->isCellVisible(g->transform()->children()[3]));
    EXPECT_FALSE(g->isCellVisible(ui.root->transform()));
    EXPECT_TRUE(logs.contains("is not child of grid. This function only for child of grid."));

    // Scroll down by 300: the panel moves up, its clip region down; the grid re-culls.
    svGo->transform()->setLocalPosition({0, 300, 0});
    panel->setClipOffset({0, -300});
    // The region now covers -400 to -200, so cells strictly between -500 and -100 are on. The
    // second cell, at exactly -100, goes off.
    EXPECT_EQ(on(), "101111");  // the first cell stays on above the region, as the last below
    EXPECT_TRUE(g->isCellVisible(g->transform()->children()[3]));
    EXPECT_FALSE(g->isCellVisible(g->transform()->children()[1]));

    // A cell being pressed keeps its state while culling runs.
    svGo->transform()->setLocalPosition({0, 0, 0});
    panel->setClipOffset({0, 0});
    EXPECT_EQ(on(), "110001");
    // The second cell is on when the press begins, so it stays on through a scroll that switched
    // it off before.
    gui::UICamera::press(g->transform()->children()[1]->gameObject());
    svGo->transform()->setLocalPosition({0, 300, 0});
    panel->setClipOffset({0, -300});
    EXPECT_EQ(on(), "111111");
    gui::UICamera::release();

    // Removing a cell lays the rest out without it; it stays a child.
    engine::Transform* removed = g->transform()->children()[0];
    EXPECT_TRUE(g->RemoveChild(removed));
    // The second child is now the first in the list, so it moves up to y 0.
    EXPECT_EQ(g->transform()->children()[1]->localPosition().y, 0);
    EXPECT_FALSE(g->RemoveChild(ui.root->transform()));
    EXPECT_EQ(removed->parent(), g->transform());
}

TEST_F(UIBetterGridTest, RepositionNowRunsNextFrameAndAddChildLaysOut) {
    UIBetterGrid* g = makeGrid(nullptr, 2);
    g->cellWidth = 10;
    int calls = 0;
    g->onReposition = [&] { ++calls; };
    // Creating the grid does not lay it out; the first step does, through start.
    step();  // start: one layout, then the grid rests
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(g->enabled());
    // The child is pushed out of place so that only a fresh layout can bring it back to x 10.
    g->transform()->children()[1]->setLocalPosition({99, 99, 0});
    g->setRepositionNow(true);
    step();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(g->transform()->children()[1]->localPosition(), Vector3(10, 0, 0));
    GameObject* extra = GameObject::create("extra");
    extra->transform()->setLocalScale({3, 3, 3});
    g->AddChild(extra->transform());
    EXPECT_EQ(extra->transform()->parent(), g->transform());
    // With no limit per line, the third child gets index 2 and x 20 at a cell width of 10.
    EXPECT_EQ(extra->transform()->localPosition(), Vector3(20, 0, 0));
    // The grid's layout does not touch scale, so the change from 3 to 1 comes from the
    // WidgetHelper::AddChild call.
    EXPECT_EQ(extra->transform()->localScale(), Vector3(1, 1, 1));
}

}  // namespace
