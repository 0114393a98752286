// The sprite mask: the renderers of the objects it was refreshed with are masked, those
// of children removed before the next refresh are let go, and a masked renderer outside
// the panel's area is not drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISpriteMask.h"

namespace {

using namespace gui;

class UISpriteMaskTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* carousel = engine::GameObject::create("carousel");
        panel = carousel->addComponent<UIPanel>();
        panel->setClipping(UIPanel::Clipping::SoftClip);
        panel->setBaseClipRegion({0, 0, 600, 400});
        grid = engine::GameObject::create("grid", carousel->transform());
        mask = engine::GameObject::create("mask", carousel->transform())->addComponent<UISpriteMask>();
        pool = engine::GameObject::create("pool");
    }
    // A featured-hero card: the model's mesh, and an effect with its particle renderer.
    struct Card {
        engine::GameObject* go;
        engine::MeshRenderer* model;
        engine::ParticleSystemRenderer* effect;
    };
    Card card(int i) {
        auto* go = engine::GameObject::create("card" + std::to_string(i), grid->transform());
        go->transform()->setLocalPosition({i * 250.0f, 0, 0});
        auto* model = engine::GameObject::create("model", go->transform())->addComponent<engine::MeshRenderer>();
        auto* fx = engine::GameObject::create("GFX", go->transform());
        fx->setActive(false);  // an effect switched off still belongs to the card
        auto* effect = fx->addComponent<engine::ParticleSystemRenderer>();
        return {go, model, effect};
    }
    UIPanel* panel = nullptr;
    engine::GameObject* grid = nullptr;
    engine::GameObject* pool = nullptr;
    UISpriteMask* mask = nullptr;
};

TEST_F(UISpriteMaskTest, ItListsTheRenderersOfTheChildrenItWasRefreshedWithAndDropsThoseOfRemovedChildren) {
    Card a = card(0), b = card(1), c = card(2);
    auto* stray = engine::GameObject::create("stray")->addComponent<engine::MeshRenderer>();
    EXPECT_TRUE(mask->maskedRenderers().empty());
    mask->refresh(grid->transform());
    EXPECT_EQ(mask->maskedRenderers(),
              (std::vector<engine::Renderer*>{a.model, a.effect, b.model, b.effect, c.model, c.effect}));
    EXPECT_EQ(mask->maskPanel(), panel);
    EXPECT_FALSE(mask->masks(stray));

    // A card goes back to its pool and another is destroyed before the next refresh.
    b.go->transform()->setParent(pool->transform());
    engine::destroy(c.go);
    EXPECT_EQ(mask->maskedRenderers(), (std::vector<engine::Renderer*>{a.model, a.effect, b.model, b.effect}))
        << "a destroyed renderer drops out at once";
    Card d = card(3);
    mask->refresh(grid->transform());
    EXPECT_EQ(mask->maskedRenderers(), (std::vector<engine::Renderer*>{a.model, a.effect, d.model, d.effect}));
    EXPECT_FALSE(mask->masks(b.model));
    EXPECT_EQ(mask->refreshCount(), 2);

    // Handed objects directly (a card twice counts once).
    mask->refresh(std::vector<engine::GameObject*>{d.go, nullptr, d.go});
    EXPECT_EQ(mask->maskedRenderers(), (std::vector<engine::Renderer*>{d.model, d.effect}));
}

TEST_F(UISpriteMaskTest, AMaskedRendererOutsideThePanelsAreaIsNotDrawn) {
    Card inside = card(0);   // x 0: in the 600 x 400 area around the centre
    Card outside = card(2);  // x 500: beyond the right edge at 300
    auto* loose = engine::GameObject::create("loose", grid->transform());
    loose->transform()->setLocalPosition({900, 0, 0});
    mask->refresh(std::vector<engine::GameObject*>{inside.go, outside.go});
    auto* unmasked = loose->addComponent<engine::MeshRenderer>();
    EXPECT_TRUE(mask->shows(inside.model));
    EXPECT_FALSE(mask->shows(outside.model));
    EXPECT_TRUE(mask->shows(unmasked)) << "not masked: not clipped";
    EXPECT_FALSE(mask->shows(inside.effect)) << "its object is inactive";
    Corners area = mask->area();
    EXPECT_FLOAT_EQ(area[0].x, -300.0f);
    EXPECT_FLOAT_EQ(area[2].x, 300.0f);

    // The area moves with the panel's clip offset (a scrolled carousel).
    panel->setClipOffset({500, 0});
    EXPECT_FALSE(mask->shows(inside.model));
    EXPECT_TRUE(mask->shows(outside.model));
    mask->setEnabled(false);
    EXPECT_TRUE(mask->shows(inside.model)) << "a disabled mask clips nothing";
}

}  // namespace
