// Atlases and templates from bundle records, and widget bounds.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIMath.h"
#include "platform/gui/UISprite.h"

using engine::GameObject;
using namespace gui;

namespace {

// Both the bundle tests and the bounds test need live game objects, which the engine fixture
// provides.
class AtlasTest : public qbtest::EngineTest {};

// Follows an atlas from record to bundle bytes and back to a live object that a sprite can use.
TEST_F(AtlasTest, ABundleTemplateCarryingAnAtlasGivesAnAtlasObject) {
    engine::AtlasAsset rec;
    rec.name = "HeroIcons";
    rec.textureName = "HeroIcons_tex";
    rec.textureWidth = 512;
    rec.textureHeight = 256;
    rec.sprites.push_back({"#h001-atlasicon", 0, 0, 96, 96});
    engine::AssetBundleWriter w;
    w.add(rec);
    // The factory name is empty and just the atlas is named, so instantiate() takes its plain
    // object branch.
    w.addTemplate("HeroIcons.prefab", "", "HeroIcons");
    w.addTemplate("Orphan.prefab", "NotRegistered");
    auto bundle = engine::AssetBundle::loadFromMemory(w.toBytes());
    ASSERT_TRUE(bundle);

    auto tpl = bundle->loadAsset<engine::TemplateAsset>("HeroIcons.prefab");
    ASSERT_TRUE(tpl);
    bundle->unload(false);  // the loaded records stay usable
    GameObject* go = UIAtlas::instantiate(*tpl);
    ASSERT_NE(go, nullptr);
    auto* atlas = go->getComponent<UIAtlas>();
    ASSERT_NE(atlas, nullptr);
    // The object is named after the template, not after the atlas record inside it.
    EXPECT_EQ(atlas->atlasName(), "HeroIcons.prefab");
    EXPECT_TRUE(atlas->hasSprite("#h001-atlasicon"));
    EXPECT_EQ(atlas->texture()->width, 512);

    auto* sprite = GameObject::create("icon")->addComponent<UISprite>();
    sprite->setAtlas(atlas);
    sprite->setSpriteName("#h001-atlasicon");
    sprite->makePixelPerfect();
    // The width comes from the sprite record, 96 pixels, which shows the sprite found its data
    // through the atlas.
    EXPECT_EQ(sprite->width(), 96);

    // create() has no template, so here the record's own name is used.
    EXPECT_EQ(UIAtlas::create(rec)->atlasName(), "HeroIcons");

    // With neither a registered factory nor an atlas there is nothing to build, so the result is
    // null and an error is logged.
    engine::TemplateAsset orphan;
    orphan.name = "Orphan.prefab";
    orphan.factory = "NotRegistered";
    EXPECT_EQ(UIAtlas::instantiate(orphan), nullptr);
    EXPECT_TRUE(logs.contains("names no registered factory", engine::LogLevel::Error));
}

// The factory fills in the tree below a root it is handed, and instantiate() then renames that
// root after the template.
TEST_F(AtlasTest, ARegisteredFactoryBuildsTheTemplateTree) {
    engine::Templates::registerTemplate("PopupFrame", [](GameObject* root) {
        GameObject::create("bg", root->transform())->addComponent<UISprite>();
    });
    engine::TemplateAsset t;
    t.name = "GeneralPopup";
    t.factory = "PopupFrame";
    GameObject* go = UIAtlas::instantiate(t);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "GeneralPopup");
    EXPECT_NE(go->transform()->find("bg"), nullptr);
    // The template carries no atlas, so none is added to the root.
    EXPECT_EQ(go->getComponent<UIAtlas>(), nullptr);
}

// Two sprites, one of them inactive, show which widgets count and which space the bounds are
// measured in.
TEST_F(AtlasTest, RelativeBoundsCoverEveryWidgetBelow) {
    auto* root = GameObject::create("root");
    root->transform()->setLocalPosition({100, 0, 0});
    auto* a = GameObject::create("a", root->transform())->addComponent<UISprite>();
    a->setDimensions(20, 10);  // -10..10, -5..5
    auto* b = GameObject::create("b", root->transform())->addComponent<UISprite>();
    b->setDimensions(10, 10);
    b->transform()->setLocalPosition({50, 20, 0});  // 45..55, 15..25
    // Switched off so that the calls with and without the inactive flag give different results.
    b->gameObject()->setActive(false);

    auto active = UIMath::calculateRelativeWidgetBounds(root->transform());
    ASSERT_TRUE(active);
    // Measured in the root's own space, so the root's offset of 100 does not appear.
    EXPECT_FLOAT_EQ(active->min.x, -10);
    EXPECT_FLOAT_EQ(active->max.x, 10);
    auto all = UIMath::calculateRelativeWidgetBounds(root->transform(), true);
    ASSERT_TRUE(all);
    // The inactive sprite now counts: 50 + 5 = 55 across and 20 + 5 = 25 up.
    EXPECT_FLOAT_EQ(all->max.x, 55);
    EXPECT_FLOAT_EQ(all->max.y, 25);
    // From -10 to 55 is 65.
    EXPECT_FLOAT_EQ(all->size().x, 65);
    auto world = UIMath::calculateAbsoluteWidgetBounds(root->transform());
    // In world space the root's offset is included: 100 - 10 = 90.
    EXPECT_FLOAT_EQ(world->min.x, 90);
    // Without widgets the result is empty rather than a zero-sized box.
    EXPECT_FALSE(UIMath::calculateRelativeWidgetBounds(GameObject::create("empty")->transform()));
}

}  // namespace

namespace {

// The area runs from -100 to 100 on both axes, and each case gives the offset that brings the
// content into line with it.
TEST(UIMathTest, ConstrainRectMovesContentInside) {
    struct Case {
        // `want` is the offset to add, not the moved rectangle: content at 120..150 needs -50 to
        // end at 100.
        Vector2 min, max, want;
    } cases[] = {
        {{-50, -50}, {50, 50}, {0, 0}},         // already inside [-100, 100]
        {{120, 0}, {150, 10}, {-50, 0}},        // past the right edge
        {{-130, -150}, {-110, -120}, {30, 50}}, // past the left and bottom edges
        {{-100, 0}, {300, 10}, {0, 0}},         // wider than the area, left edges aligned
        {{-50, 0}, {350, 10}, {-50, 0}},        // wider, moved so that its left edge aligns
        {{-400, 0}, {0, 10}, {100, 0}},         // wider, moved so that its right edge aligns
    };
    for (auto& c : cases) {
        Vector2 got = UIMath::constrainRect(c.min, c.max, {-100, -100}, {100, 100});
        // The axes are checked separately, and the printed range tells which case failed.
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.min.x << ".." << c.max.x;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.min.y << ".." << c.max.y;
    }
}

}  // namespace
