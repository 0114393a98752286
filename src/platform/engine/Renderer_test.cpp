/*
 * Checks that renderers sharing a material see its changes until one takes its own copy, that
 * material slots grow on demand, and that a line renderer puts up with indices outside its points.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/MeshRenderer.h"

using namespace engine;

namespace {

class RendererTest : public qbtest::EngineTest {};

TEST_F(RendererTest, SharedMaterialChangesReachEveryUser) {
    auto fire = Material::create("Dice_Fire");
    auto* a = GameObject::create("a")->addComponent<MeshRenderer>();
    auto* b = GameObject::create("b")->addComponent<MeshRenderer>();
    a->setSharedMaterial(fire);
    b->setMaterials({fire, fire});
    fire->setColor(colors::grey());
    fire->setRenderQueue(3001);
    EXPECT_EQ(b->materialAt(1)->color(), colors::grey());
    EXPECT_EQ(a->sharedMaterial()->renderQueue(), 3001);

    // A renderer's own copy no longer follows the shared one, and is made once.
    auto own = a->material();
    EXPECT_NE(own, fire);
    EXPECT_EQ(own->name(), "Dice_Fire (Instance)");
    EXPECT_EQ(a->material(), own);
    // The copy was made after grey was set, so it carries grey with it; white, set later, reaches
    // b but not the copy.
    fire->setColor(colors::white());
    EXPECT_EQ(own->color(), colors::grey());
    EXPECT_EQ(b->sharedMaterial()->color(), colors::white());
}

TEST_F(RendererTest, MaterialSlotsGrowAndOutOfRangeReadsNone) {
    auto* r = GameObject::create("die")->addComponent<MeshRenderer>();
    EXPECT_EQ(r->materialAt(3), nullptr);
    // With no slots yet there is nothing to copy, so material() gives none and adds no slot.
    EXPECT_EQ(r->material(), nullptr);
    r->setMaterialAt(5, Material::create("face5"));
    // Slot 5 was set on an empty list, which grew to 5 + 1 slots; 0 to 4 came along unset.
    EXPECT_EQ(r->materialCount(), 6);
    EXPECT_EQ(r->materialAt(5)->name(), "face5");
    EXPECT_EQ(r->materialAt(-1), nullptr);
    r->setSortingOrder(11);
    r->setSortingLayerName("UI");
    EXPECT_EQ(r->sortingOrder(), 11);
    EXPECT_EQ(r->sortingLayerName(), "UI");
    EXPECT_TRUE(r->isVisible());
    r->gameObject()->setActive(false);
    EXPECT_FALSE(r->isVisible());
}

TEST_F(RendererTest, LineRendererKeepsPointsAndIgnoresBadIndices) {
    auto* line = GameObject::create("line")->addComponent<LineRenderer>();
    line->setPositionCount(3);
    line->setPosition(1, {1, 2, 3});
    // Index 7 is past the three points: the write is dropped, and reading it back gives zeros, not
    // nines.
    line->setPosition(7, {9, 9, 9});
    EXPECT_EQ(line->getPosition(1), Vector3(1, 2, 3));
    EXPECT_EQ(line->getPosition(7), Vector3(0));
    line->setPositionCount(1);
    EXPECT_EQ(line->positionCount(), 1);
}

}  // namespace
