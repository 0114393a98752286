// Widget bounds of a subtree stay right when asked again after each kind of change: the
// answer is remembered between changes, and any change below, or of where the walk starts,
// gives the new box.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UISprite.h"

using engine::GameObject;
using namespace gui;

namespace {

class UIMathBoundsTest : public qbtest::EngineTest {};

UISprite* uiMathTestSprite(const std::string& name, engine::Transform* parent, Vector3 pos, int w, int h) {
    auto* go = GameObject::create(name, parent);
    go->transform()->setLocalPosition(pos);
    auto* s = go->addComponent<UISprite>();
    s->setDimensions(w, h);
    return s;
}

struct UIMathTestBox {
    float minX, minY, maxX, maxY;
};

void uiMathExpectBox(const std::optional<UIBounds>& b, const std::optional<UIMathTestBox>& want, const std::string& what) {
    ASSERT_EQ(b.has_value(), want.has_value()) << what;
    if (!want) return;
    EXPECT_EQ(b->min.x, want->minX) << what;
    EXPECT_EQ(b->min.y, want->minY) << what;
    EXPECT_EQ(b->max.x, want->maxX) << what;
    EXPECT_EQ(b->max.y, want->maxY) << what;
}

TEST_F(UIMathBoundsTest, AskedAgainAfterEachChangeTheBoundsAreTheNewOnes) {
    // content holds a 100x40 sprite at its origin and, two levels down, a 20x20 one at (200, 0).
    GameObject* top = GameObject::create("top");
    GameObject* content = GameObject::create("content", top->transform());
    UISprite* near = uiMathTestSprite("near", content->transform(), {0, 0, 0}, 100, 40);
    GameObject* group = GameObject::create("group", content->transform());
    UISprite* far = uiMathTestSprite("far", group->transform(), {200, 0, 0}, 20, 20);
    GameObject* elsewhere = GameObject::create("elsewhere");
    struct Step {
        const char* what;
        std::function<void()> change;
        std::optional<UIMathTestBox> own;    // relative to content itself
        std::optional<UIMathTestBox> inTop;  // relative to top
    };
    const std::vector<Step> steps{
        {"as built", [] {}, UIMathTestBox{-50, -20, 210, 20}, UIMathTestBox{-50, -20, 210, 20}},
        {"far sprite moved", [&] { far->transform()->setLocalPosition({300, 10, 0}); },
         UIMathTestBox{-50, -20, 310, 20}, UIMathTestBox{-50, -20, 310, 20}},
        {"group moved", [&] { group->transform()->setLocalPosition({0, 100, 0}); },
         UIMathTestBox{-50, -20, 310, 120}, UIMathTestBox{-50, -20, 310, 120}},
        {"far sprite resized", [&] { far->setDimensions(40, 20); }, UIMathTestBox{-50, -20, 320, 120},
         UIMathTestBox{-50, -20, 320, 120}},
        {"far sprite pivot", [&] { far->setPivot(Pivot::BottomLeft); }, UIMathTestBox{-50, -20, 320, 120},
         UIMathTestBox{-50, -20, 320, 120}},
        {"content moved", [&] { content->transform()->setLocalPosition({5, 0, 0}); },
         UIMathTestBox{-50, -20, 320, 120}, UIMathTestBox{-45, -20, 325, 120}},
        {"top scaled", [&] { top->transform()->setLocalScale({2, 2, 1}); }, UIMathTestBox{-50, -20, 320, 120},
         UIMathTestBox{-45, -20, 325, 120}},
        {"group scaled", [&] { group->transform()->setLocalScale({0.5f, 0.5f, 1}); },
         UIMathTestBox{-50, -20, 160, 110}, UIMathTestBox{-45, -20, 165, 110}},
        {"group deactivated", [&] { group->setActive(false); }, UIMathTestBox{-50, -20, 50, 20},
         UIMathTestBox{-45, -20, 55, 20}},
        {"group active again", [&] { group->setActive(true); }, UIMathTestBox{-50, -20, 160, 110},
         UIMathTestBox{-45, -20, 165, 110}},
        {"far sprite disabled", [&] { far->setEnabled(false); }, UIMathTestBox{-50, -20, 50, 20},
         UIMathTestBox{-45, -20, 55, 20}},
        {"far sprite enabled", [&] { far->setEnabled(true); }, UIMathTestBox{-50, -20, 160, 110},
         UIMathTestBox{-45, -20, 165, 110}},
        {"group moved elsewhere", [&] { group->transform()->setParent(elsewhere->transform(), false); },
         UIMathTestBox{-50, -20, 50, 20}, UIMathTestBox{-45, -20, 55, 20}},
        {"group back", [&] { group->transform()->setParent(content->transform(), false); },
         UIMathTestBox{-50, -20, 160, 110}, UIMathTestBox{-45, -20, 165, 110}},
        {"a widget added below", [&] { uiMathTestSprite("new", group->transform(), {0, -400, 0}, 10, 10); },
         UIMathTestBox{-50, -102.5f, 160, 110}, UIMathTestBox{-45, -102.5f, 165, 110}},
        {"near sprite destroyed", [&] { engine::destroy(near); }, UIMathTestBox{-2.5f, -102.5f, 160, 110},
         UIMathTestBox{2.5f, -102.5f, 165, 110}},
        {"group destroyed", [&] { engine::destroy(group); }, std::nullopt, std::nullopt},
        {"content deactivated", [&] { content->setActive(false); }, std::nullopt, std::nullopt},
    };
    for (const Step& s : steps) {
        s.change();
        for (int ask = 0; ask < 2; ++ask) {  // the second answer is the remembered one
            uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(content->transform()), s.own,
                            std::string(s.what) + " (own space)");
            uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(top->transform(), content->transform()), s.inTop,
                            std::string(s.what) + " (top's space)");
        }
    }
}

TEST_F(UIMathBoundsTest, AnInactiveSubtreeCountsWhenAskedToAndNotOtherwise) {
    GameObject* content = GameObject::create("content");
    UISprite* s = uiMathTestSprite("s", content->transform(), {0, 0, 0}, 10, 10);
    s->gameObject()->setActive(false);
    for (int ask = 0; ask < 2; ++ask) {
        uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(content->transform(), false), std::nullopt, "inactive left out");
        uiMathExpectBox(UIMath::calculateRelativeWidgetBounds(content->transform(), true), UIMathTestBox{-5, -5, 5, 5},
                        "inactive counted");
    }
}

}  // namespace
