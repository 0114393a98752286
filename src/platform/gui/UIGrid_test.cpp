// Grid and table layouts with their sorting hooks.
#include "platform/gui/UIGrid.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/gui/UITable.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

class UIGridTest : public qbtest::EngineTest {};

GameObject* gridWith(const std::vector<std::string>& names) {
    auto* go = GameObject::create("grid");
    for (auto& n : names) GameObject::create(n, go->transform());
    return go;
}

std::vector<std::string> namesOf(const std::vector<Transform*>& list) {
    std::vector<std::string> out;
    for (auto* t : list) out.push_back(t->name());
    return out;
}

TEST_F(UIGridTest, RowsOfThreeCentredOnTheOrigin) {
    auto* go = gridWith({"a", "b", "c", "d", "e", "f", "g"});
    auto* grid = go->addComponent<UIGrid>();
    grid->maxPerLine = 3;
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->pivot = Pivot::Center;
    int repositions = 0;
    grid->onReposition = [&] { ++repositions; };
    step();
    EXPECT_EQ(repositions, 1);
    EXPECT_FALSE(grid->enabled());  // lays out once, then rests
    auto list = grid->getChildList();
    // Rows of 3, 3 and 1; the span between the first and last cell centres is centred.
    const Vector3 expected[] = {{-100, 50, 0}, {0, 50, 0}, {100, 50, 0}, {-100, 0, 0},
                                {0, 0, 0},     {100, 0, 0}, {-100, -50, 0}};
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->localPosition(), expected[i]) << i;
}

TEST_F(UIGridTest, CustomSortOrdersTheLayoutButNotTheChildren) {
    auto* go = gridWith({"x3", "x1", "x2"});
    auto* grid = go->addComponent<UIGrid>();
    grid->cellWidth = 10;
    grid->sorting = UIGrid::Sorting::Custom;
    grid->onCustomSort = [](Transform* a, Transform* b) { return b->name().compare(a->name()); };  // descending
    grid->reposition();
    EXPECT_EQ(namesOf(grid->getChildList()), (std::vector<std::string>{"x3", "x2", "x1"}));
    EXPECT_EQ(go->transform()->find("x1")->localPosition().x, 20);
    EXPECT_EQ(go->transform()->getChild(0)->name(), "x3");
    EXPECT_EQ(go->transform()->getChild(1)->name(), "x1");
    EXPECT_EQ(grid->getIndex(go->transform()->find("x2")), 1);
    EXPECT_EQ(grid->getChild(7), nullptr);
    // Alphabetic and position sorts.
    grid->sorting = UIGrid::Sorting::Alphabetic;
    EXPECT_EQ(namesOf(grid->getChildList()), (std::vector<std::string>{"x1", "x2", "x3"}));
    grid->sorting = UIGrid::Sorting::Horizontal;
    EXPECT_EQ(namesOf(grid->getChildList()), (std::vector<std::string>{"x3", "x2", "x1"}));
    // Inactive children are left out of the layout.
    go->transform()->find("x2")->gameObject()->setActive(false);
    grid->sorting = UIGrid::Sorting::None;
    EXPECT_EQ(namesOf(grid->getChildList()), (std::vector<std::string>{"x3", "x1"}));
}

TEST_F(UIGridTest, CellSnapRoundsHalvesToTheEvenCell) {
    auto* go = gridWith({"p", "q"});
    go->transform()->find("p")->setLocalPosition({150, 0, 0});
    go->transform()->find("q")->setLocalPosition({250, -149, 0});
    auto* grid = go->addComponent<UIGrid>();
    grid->arrangement = UIGrid::Arrangement::CellSnap;
    grid->cellWidth = 100;
    grid->cellHeight = 100;
    grid->reposition();
    EXPECT_EQ(go->transform()->find("p")->localPosition(), Vector3(200, 0, 0));
    EXPECT_EQ(go->transform()->find("q")->localPosition(), Vector3(200, -100, 0));
}

TEST_F(UIGridTest, RepositionNowLaysOutOnTheNextFrame) {
    auto* go = gridWith({"a"});
    auto* grid = go->addComponent<UIGrid>();
    grid->cellWidth = 10;
    step();
    GameObject::create("b", go->transform());
    grid->setRepositionNow(true);
    EXPECT_TRUE(grid->enabled());
    step();
    EXPECT_EQ(go->transform()->find("b")->localPosition().x, 10);
    EXPECT_FALSE(grid->enabled());
}

TEST_F(UIGridTest, TablePlacesChildrenEdgeToEdgeByTheirWidgets) {
    UITestScene scene;
    auto* table = UITestScene::node("table", scene.root->transform())->addComponent<UITable>();
    UITestScene::widget("tall", table->transform(), {0, 0}, 100, 80);
    UITestScene::widget("wide", table->transform(), {0, 0}, 200, 40);
    UITestScene::widget("small", table->transform(), {0, 0}, 50, 50);
    table->columns = 2;
    table->padding = {5, 5};
    table->reposition();
    auto at = [&](const char* n) { return table->transform()->find(n)->localPosition(); };
    // Row 1: tall (100 x 80) then wide; row 2 starts below the taller of them.
    auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-3f; };
    EXPECT_TRUE(near(at("tall"), Vector3(55, -45, 0)));
    EXPECT_TRUE(near(at("wide"), Vector3(110 + 5 + 100, -25, 0)));
    EXPECT_TRUE(near(at("small"), Vector3(30, -(90 + 5 + 25), 0)));
}

}  // namespace
