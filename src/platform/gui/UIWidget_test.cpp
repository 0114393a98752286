// Widget sizes, pivots, aspect ratio and the dimension-change slot; sprites, atlases
// and textures.
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"

using engine::GameObject;
using namespace gui;

namespace {

class WidgetTest : public qbtest::EngineTest {
protected:
    UISprite* newSprite() { return GameObject::create("sprite")->addComponent<UISprite>(); }
    UIAtlas* newAtlas() {
        auto* a = GameObject::create("CommonAtlas")->addComponent<UIAtlas>();
        // After the name and the position come width and height, then four borders, then four
        // paddings. The icon is 64 by 32 with padding 2, 2, 1 and 1; the button is 120 by 40 with
        // borders 10, 12, 8 and 8 and leaves its padding out.
        a->setSpriteList({{"Icon001", 0, 0, 64, 32, 0, 0, 0, 0, 2, 2, 1, 1},
                          {"BtnBlue001_normal", 64, 0, 120, 40, 10, 12, 8, 8}});
        return a;
    }
};

// The three expected calls are the first setWidth(40), the height change to 10 and the clamped
// change from 40 to 2. The repeated setWidth(40) changes nothing and must stay silent.
TEST_F(WidgetTest, OnChangeIsOneSlotCalledOnRealSizeChanges) {
    UISprite* s = newSprite();
    int oldCalls = 0, calls = 0;
    s->onChange = [&] { ++oldCalls; };
    s->onChange = [&] { ++calls; };  // replaces
    s->setWidth(40);
    s->setWidth(40);
    s->setDimensions(40, 10);
    s->setWidth(1);  // below the minimum: clamped to 2
    EXPECT_EQ(oldCalls, 0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(s->width(), 2);
}

// The ratio kept is 40 / 20 = 2: a width of 28 gives a height of 14, and after the source changes
// a height of 7 gives a width of 14.
TEST_F(WidgetTest, KeepAspectRatioBasedOnWidth) {
    UISprite* s = newSprite();
    s->setDimensions(40, 20);
    s->setKeepAspectRatio(UIWidget::AspectRatioSource::BasedOnWidth);
    s->setWidth(28);
    EXPECT_EQ(s->height(), 14);
    s->setHeight(100);  // the height follows the width
    EXPECT_EQ(s->height(), 14);
    s->setKeepAspectRatio(UIWidget::AspectRatioSource::BasedOnHeight);
    s->setHeight(7);
    EXPECT_EQ(s->width(), 14);
}

TEST_F(WidgetTest, CornersFollowThePivot) {
    struct Case {
        Pivot pivot;
        // Offsets of the bottom-left corner from the pivot point for a 100 by 40 widget. With the
        // pivot at the top right the rect reaches 100 to the left and 40 down, so corner 0 lies at
        // (10 - 100, 10 - 40) = (-90, -30).
        float left, bottom;
    } cases[] = {{Pivot::Center, -50, -20}, {Pivot::BottomLeft, 0, 0}, {Pivot::TopRight, -100, -40}, {Pivot::Left, 0, -20}};
    for (auto& c : cases) {
        UISprite* s = newSprite();
        s->setDimensions(100, 40);
        s->setPivot(c.pivot);
        s->transform()->setLocalPosition({10, 10, 0});
        Corners w = s->worldCorners();
        // Corner 0 is bottom-left, 1 top-left and 2 top-right; code that takes 0 and 2 as opposite
        // ends of the rect, such as UIWrapContent, depends on this order.
        EXPECT_FLOAT_EQ(w[0].x, 10 + c.left);
        EXPECT_FLOAT_EQ(w[0].y, 10 + c.bottom);
        EXPECT_FLOAT_EQ(w[2].x, 10 + c.left + 100);
        EXPECT_FLOAT_EQ(w[1].y, 10 + c.bottom + 40);
    }
    // Changing the pivot keeps the rect where it was.
    UISprite* s = newSprite();
    s->setDimensions(100, 40);
    Corners before = s->worldCorners();
    s->setPivot(Pivot::TopLeft);
    Corners after = s->worldCorners();
    EXPECT_FLOAT_EQ(before[0].x, after[0].x);
    EXPECT_FLOAT_EQ(before[2].y, after[2].y);
}

TEST_F(WidgetTest, WorldCornersFollowEveryChangeAfterARead) {
    // Each change comes after the corners were read (and kept): the next read must show it.
    auto* top = GameObject::create("top");
    auto* mid = GameObject::create("mid", top->transform());
    UISprite* s = GameObject::create("sprite", mid->transform())->addComponent<UISprite>();
    s->setDimensions(100, 40);
    // Works the answer out from the current matrix and the local corners, without going through
    // the corners that worldCorners() keeps.
    auto expected = [&] {
        engine::Matrix4x4 m = s->transform()->localToWorldMatrix();
        Corners c = s->localCorners();
        for (auto& p : c) p = engine::Vector3(m * engine::Vector4(p, 1.0f));
        return c;
    };
    // The changes add up: none is undone before the next, so each case starts from the state the
    // last one left. The final case detaches mid from top, and top's scale and turn must drop out
    // of the result.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"resized", [&] { s->setDimensions(60, 30); }},
        {"pivot", [&] { s->setPivot(Pivot::TopRight); }},
        {"moved", [&] { s->transform()->setLocalPosition({7, -3, 0}); }},
        {"parent moved", [&] { mid->transform()->setLocalPosition({20, 5, 0}); }},
        {"top scaled", [&] { top->transform()->setLocalScale({2, 0.5f, 1}); }},
        {"top turned", [&] { top->transform()->setLocalEulerAngles({0, 0, 30}); }},
        {"parent changed", [&] { mid->transform()->setParent(nullptr, false); }},
    };
    s->worldCorners();
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        Corners now = s->worldCorners();
        Corners want = expected();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(now[i].x, want[i].x);
            EXPECT_FLOAT_EQ(now[i].y, want[i].y);
        }
    }
}

TEST_F(WidgetTest, SpriteTakesItsSizeFromTheAtlas) {
    UIAtlas* atlas = newAtlas();
    EXPECT_EQ(atlas->atlasName(), "CommonAtlas");
    EXPECT_TRUE(atlas->hasSprite("Icon001"));
    EXPECT_FALSE(atlas->hasSprite("Icon002"));
    EXPECT_EQ(atlas->getListOfSprites(), (std::vector<std::string>{"Icon001", "BtnBlue001_normal"}));
    EXPECT_EQ(atlas->getListOfSprites("Btn"), (std::vector<std::string>{"BtnBlue001_normal"}));

    UISprite* s = newSprite();
    s->setAtlas(atlas);
    s->setSpriteName("Icon001");
    ASSERT_TRUE(s->isValid());
    s->makePixelPerfect();
    EXPECT_EQ(s->width(), 68);  // 64 + padding 2 + 2
    EXPECT_EQ(s->height(), 34);

    // A sliced sprite never shrinks below its borders.
    s->setSpriteName("BtnBlue001_normal");
    // The minimum is the sum of opposite borders, 10 + 12 = 22 wide and 8 + 8 = 16 high, so 5 by 5
    // is raised on both axes.
    s->setType(UISprite::Type::Sliced);
    s->setDimensions(5, 5);
    EXPECT_EQ(s->width(), 22);
    EXPECT_EQ(s->height(), 16);

    // A name the atlas lacks is kept but draws nothing.
    s->setSpriteName("Missing");
    EXPECT_FALSE(s->isValid());
    EXPECT_EQ(s->spriteName(), "Missing");

    // Destroying the atlas leaves the sprite without one.
    engine::destroy(atlas->gameObject());
    // No frame is stepped after the destroy call, so the sprite must see the atlas as gone at
    // once, and its material key falls to 0 with it.
    EXPECT_EQ(s->atlas(), nullptr);
    EXPECT_EQ(s->materialKey(), 0u);
}

TEST_F(WidgetTest, TextureSetAndCleared) {
    auto* panel = GameObject::create("P")->addComponent<UIPanel>();
    // The texture sits under a panel from the start, so the missing draw call comes from the
    // missing texture and not from a missing panel.
    auto* t = GameObject::create("tex", panel->transform())->addComponent<UITexture>();
    EXPECT_EQ(t->drawCall(), nullptr);  // nothing to draw yet
    auto tex = std::make_shared<engine::TextureAsset>();
    tex->name = "portrait";
    tex->width = 642;
    tex->height = 256;
    t->setMainTexture(tex);
    t->makePixelPerfect();
    EXPECT_EQ(t->width(), 642);
    EXPECT_EQ(t->height(), 256);
    EXPECT_NE(t->drawCall(), nullptr);
    t->setMainTexture(nullptr);
    EXPECT_EQ(t->mainTexture(), nullptr);
    EXPECT_EQ(t->drawCall(), nullptr);
}

}  // namespace
