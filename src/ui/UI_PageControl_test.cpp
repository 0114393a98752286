/*
 * Builds page controls from a dot template made in code and checks the dots' number, position and
 * state. make sets up each control and runs its start; dots then turns the toggles into a string
 * that the tests compare after changing the page or the count.
 */
#include "ui/UI_PageControl.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"

using engine::GameObject;

namespace {

class UI_PageControlTest : public qbtest::EngineTest {
protected:
    UI_PageControl* make(int total, bool hidesForSingle = false) {
        GameObject* go = GameObject::create("pages");
        // Kept inactive while its fields are filled in, so that start, run by the step after
        // activation, sees the page count and the template.
        go->setActive(false);
        auto* pc = go->addComponent<UI_PageControl>();
        pc->dotTemplate = engine::PoolTemplate::fromFactory("Dot", [](engine::Transform* p) {
            auto* go = GameObject::create("Dot", p);
            // Width 10 with the gap of 4 set below puts neighbouring dots 14 apart.
            go->addComponent<gui::UISprite>()->setDimensions(10, 10);
            go->addComponent<gui::UIToggle>();
            return go;
        });
        pc->totalPage = total;
        pc->gapBetweenDots = 4;
        pc->hidesForSinglePage = hidesForSingle;
        go->setActive(true);
        step();
        return pc;
    }
    // One character per dot in list order: "001" means the last of three is lit.
    static std::string dots(UI_PageControl* pc) {
        std::string out;
        for (auto& d : pc->dotList) out += d->getComponent<gui::UIToggle>()->value() ? '1' : '0';
        return out;
    }
};

TEST_F(UI_PageControlTest, DotsAreCentredAndOneIsOn) {
    UI_PageControl* pc = make(3);
    ASSERT_EQ(pc->dotList.size(), 3u);
    EXPECT_EQ(pc->dotList[1]->gameObject()->name(), "Dot_2");
    EXPECT_EQ(dots(pc), "100");
    std::vector<float> xs;
    for (auto& d : pc->dotList) xs.push_back(d->transform()->localPosition().x);
    EXPECT_EQ(xs, (std::vector<float>{-14, 0, 14}));
    pc->setCurrentPage(9);  // clamped to the last page
    EXPECT_EQ(pc->CurrentPage(), 2);
    EXPECT_EQ(dots(pc), "001");
    pc->setCurrentPage(-1);
    EXPECT_EQ(dots(pc), "100");
}

TEST_F(UI_PageControlTest, ChangingTheCountRemakesTheDots) {
    UI_PageControl* pc = make(4);
    pc->setCurrentPage(3);
    pc->setTotalPage(2);
    // dotList shrinks at once, but the child count is read after a step, which gives the destroyed
    // dots time to go.
    step();
    ASSERT_EQ(pc->dotList.size(), 2u);
    EXPECT_EQ(pc->transform()->children().size(), 2u);
    pc->setTotalPage(5);
    EXPECT_EQ(pc->dotList.size(), 5u);
    EXPECT_EQ(dots(pc), "00000");  // callers set the page after the count
    // currentPage is still 3 from before the trim, so this switches dot 3 off, already dark, and
    // lights dot 1.
    pc->setCurrentPage(1);
    EXPECT_EQ(dots(pc), "01000");
}

TEST_F(UI_PageControlTest, HiddenForNoOrASinglePage) {
    EXPECT_FALSE(make(0)->gameObject()->activeSelf());
    EXPECT_FALSE(make(1, true)->gameObject()->activeSelf());
    // With the flag off a single page stays visible, and start lights its only dot.
    UI_PageControl* one = make(1, false);
    EXPECT_TRUE(one->gameObject()->activeSelf());
    EXPECT_EQ(dots(one), "1");
}

}  // namespace
