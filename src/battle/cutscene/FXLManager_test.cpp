#include "battle/cutscene/FXLManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Templates.h"

namespace {

class FXLManagerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Templates::registerTemplate("Template_GFX_0127", [](engine::GameObject* root) {
            root->setLayer(3);
            auto* ps = root->addComponent<engine::ParticleSystem>();
            ps->duration = 0.4f;
            ps->playOnAwake = false;
            root->addComponent<engine::Renderer>()->setSortingOrder(2);
            auto* child = engine::GameObject::create("Sparks", root->transform());
            child->addComponent<engine::ParticleSystem>()->duration = 0.9f;
            child->addComponent<engine::Renderer>()->setSortingOrder(5);
            child->setActive(false);
        });
    }
};

TEST_F(FXLManagerTest, PlaysUnderTheParentWithItsLayersOrTheGivenOne) {
    auto* parent = engine::GameObject::create("Parent");
    parent->setLayer(7);
    FXLManager* kept = FXLManager::playGFX("GFX0127", parent, -1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->transform()->parent(), parent->transform());
    EXPECT_EQ(kept->gameObject()->layer(), 3);
    EXPECT_TRUE(kept->gameObject()->getComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_FLOAT_EQ(kept->duration(), 0.9f);  // the longest system, inactive ones included
    FXLManager* onLayer = FXLManager::playGFX("GFX0127", parent, engine::Layers::nameToLayer("Indicator"));
    ASSERT_TRUE(onLayer);
    EXPECT_NE(onLayer, kept);
    EXPECT_EQ(onLayer->transform()->getChild(0)->gameObject()->layer(), engine::Layers::nameToLayer("Indicator"));
    EXPECT_EQ(FXLManager::playGFX("GFX0999", parent, -1), nullptr);
    EXPECT_TRUE(logs.contains("no effect for GFX0999"));
}

TEST_F(FXLManagerTest, EndNoticeAfterTheDurationAndImmediateReturnToThePool) {
    FXLManager* fx = FXLManager::playGFX("GFX0127", nullptr, -1);
    ASSERT_TRUE(fx);
    FXLManager* ended = nullptr;
    fx->playFX(FXLManager::PlayType::Once, [&](FXLManager* f) { ended = f; });
    step(8, 0.1f);
    EXPECT_EQ(ended, nullptr);
    step(2, 0.1f);
    EXPECT_EQ(ended, fx);
    auto* pool = engine::ObjectPool::find("FX");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->spawnedCount("Template_GFX_0127"), 1);
    fx->despanwnFXImmediately();
    EXPECT_EQ(pool->spawnedCount("Template_GFX_0127"), 0);
    EXPECT_EQ(pool->despawnedCount("Template_GFX_0127"), 1);
    // Reused from the pool on the next play.
    EXPECT_EQ(FXLManager::playGFX("GFX0127", nullptr, -1), fx);
}

TEST_F(FXLManagerTest, SortingOrdersAbsoluteOrRelativeToTheFirstSeen) {
    FXLManager* fx = FXLManager::playGFX("GFX0127", nullptr, -1);
    ASSERT_TRUE(fx);
    auto renderers = fx->gameObject()->getComponentsInChildren<engine::Renderer>(true);
    ASSERT_EQ(renderers.size(), 2u);
    fx->setSortingOrder(10, true);
    EXPECT_EQ(renderers[0]->sortingOrder(), 12);
    EXPECT_EQ(renderers[1]->sortingOrder(), 15);
    fx->setSortingOrder(20, true);  // from the first-seen orders, not the current ones
    EXPECT_EQ(renderers[0]->sortingOrder(), 22);
    EXPECT_EQ(renderers[1]->sortingOrder(), 25);
    fx->setSortingOrder(11);
    EXPECT_EQ(renderers[0]->sortingOrder(), 11);
    EXPECT_EQ(renderers[1]->sortingOrder(), 11);
}

}  // namespace
