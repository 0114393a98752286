/*
 * Checks how particle effects are started, ended and handed back to the FX pool, by running them
 * frame by frame in a test engine. registerEffect stores a small effect template under the name
 * that an effect id maps to, playGFX brings an instance of it out of the pool, and step advances
 * the clock until isSpawned shows whether the effect went back. Time is counted in frames of 1/60
 * s, with counts chosen to land before or after an expected end. The template registry and the
 * pools are shared state, which one test replaces midway through Engine::resetForTests.
 */
#include "battle/cutscene/FXLManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/cutscene/RubikAnimationEventReceiver.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"

using engine::GameObject;

namespace {

// An effect: a head system (duration, loop) and one child system with its renderer.
void registerEffect(const std::string& name, float duration, bool loop, float lifetime = 0) {
    // The settings are captured by value because the builder runs when an instance is made, after
    // this call has returned.
    engine::Templates::registerTemplate(name, [duration, loop, lifetime](GameObject* root) {
        auto* ps = root->addComponent<engine::ParticleSystem>();
        ps->duration = duration;
        ps->loop = loop;
        ps->startLifetime = lifetime;
        root->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(3);
        auto* child = GameObject::create("sparks", root->transform());
        auto* cps = child->addComponent<engine::ParticleSystem>();
        cps->duration = duration;
        cps->loop = loop;
        child->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(7);
        // This child has a renderer but no particle system, and it is switched off: psList must
        // not count it, yet a sorting order still has to reach it.
        auto* hidden = GameObject::create("hidden", root->transform());
        hidden->addComponent<engine::ParticleSystemRenderer>()->setSortingOrder(-2);
        hidden->setActive(false);
        root->addComponent<FXLManager>();
    });
    // The name has to be the one templateNameOf makes of the id, so "Template_GFX_0069" serves
    // playGFX("GFX0069").
    TemplateGManager::GetInstance()->addTemplate(name, engine::PoolTemplate::registered(name));
}

// Asked for anew on each call, since a test may replace the pools; a pointer kept across
// Engine::resetForTests would belong to the old ones.
engine::ObjectPool* fxPool() { return PoolHelper::pool(PoolHelper::PoolType::FX); }

class FXLManagerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

TEST_F(FXLManagerTest, NamesOfAnEffectId) {
    // The letters and digits of the id are split by an underscore. The template name keeps the
    // capitals, while the asset key is in lower case with a leading "#".
    EXPECT_EQ(FXLManager::templateNameOf("GFX0166"), "Template_GFX_0166");
    EXPECT_EQ(FXLManager::assetKeyOf("GFX0166"), "#gfx_0166");
}

TEST_F(FXLManagerTest, BuiltInEffectPlaysUnderTheParentWithTheLayer) {
    registerEffect("Template_GFX_0069", 0.5f, false);
    GameObject* parent = GameObject::create("parent");
    // The parent's layer 4 differs from the requested 9, so the checks below can tell an applied
    // layer from an inherited one.
    parent->setLayer(4);
    FXLManager* fx = FXLManager::playGFX("GFX0069", parent, 9);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->parent(), parent->transform());
    EXPECT_EQ(fx->gameObject()->layer(), 9);
    // The layer has to reach the children too, not just the root of the effect.
    EXPECT_EQ(fx->transform()->children().front()->gameObject()->layer(), 9);
    EXPECT_FLOAT_EQ(fx->duration(), 0.5f);
    ASSERT_NE(fx->ps_head(), nullptr);
    EXPECT_TRUE(fx->ps_head()->isPlaying());
    // Two systems: the head and "sparks".
    EXPECT_EQ(fx->psList().size(), 2u);
    EXPECT_TRUE(fxPool()->isSpawned(fx->transform()));

    // Layer -1 keeps the parent's layer given by the attach.
    FXLManager* keep = FXLManager::playGFX("GFX0069", parent, -1);
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->gameObject()->layer(), 4);
}

TEST_F(FXLManagerTest, UnknownIdGivesNone) {
    GameObject* parent = GameObject::create("parent");
    EXPECT_EQ(FXLManager::playGFX("GFX9999", parent, -1), nullptr);
    // A failed play must leave nothing behind under the parent.
    EXPECT_EQ(parent->transform()->children().size(), 0u);
}

TEST_F(FXLManagerTest, DownloadedEffectIsLoadedOnceThenTakenFromTheRegistry) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto asset = std::make_shared<engine::ParticleEffectAsset>();
    asset->name = "#gfx_0166";
    asset->duration = 1.5f;
    bundles->RegisterAsset("#gfx_0166", {{"type", "fx"}});
    // The asset is put in the cache under its key beforehand, so the first play finds it there and
    // can turn it into a registered template.
    bundles->AddCache("#gfx_0166", asset, true);
    GameObject* parent = GameObject::create("parent");
    FXLManager* first = FXLManager::playGFX("GFX0166", parent, -1);
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->duration(), 1.5f);
    EXPECT_TRUE(TemplateGManager::GetInstance()->hasTemplate("Template_GFX_0166"));
    // Without the asset the registered template still serves.
    bundles->RemoveCache("#gfx_0166");
    FXLManager* second = FXLManager::playGFX("GFX0166", parent, -1);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The first effect is still out when the second is asked for, so the pool has to make another
    // instance instead of reusing one.
    EXPECT_EQ(fxPool()->spawnedCount("Template_GFX_0166"), 2);
}

TEST_F(FXLManagerTest, OnceWithCallbackIsPooledAfterTheDurationEvenWithLiveParticles) {
    // The template loops and its particles live 3 s, so neither its own loop flag nor its
    // particles could bring the end at 0.5 s; with a callback the duration alone decides.
    registerEffect("Template_GFX_0001", 0.5f, true, 3.0f);
    GameObject* parent = GameObject::create("parent");
    FXLManager* fx = FXLManager::playGFX("GFX0001", parent, -1);
    ASSERT_NE(fx, nullptr);
    int calls = 0;
    FXLManager* ended = nullptr;
    fx->playFX(FXLManager::PlayType::Once, [&](FXLManager* f) {
        ++calls;
        ended = f;
    });
    // Once overrides the loop flag that came from the template.
    EXPECT_FALSE(fx->ps_head()->loop);
    EXPECT_TRUE(fx->waitingForEnd());
    step(27, 1.0f / 60);  // 0.45 s
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(fxPool()->isSpawned(fx->transform()));
    // 33 frames in all, or 0.55 s, while particles of 3 s are still alive.
    step(6, 1.0f / 60);  // past 0.5 s
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ended, fx);
    EXPECT_FALSE(fxPool()->isSpawned(fx->transform()));
    // Going back to the pool also takes the effect off its parent, so a parent destroyed later
    // does not take the pooled instance with it.
    EXPECT_NE(fx->transform()->parent(), parent->transform());
}

TEST_F(FXLManagerTest, WithoutCallbackEndsWhenTheLastParticleDies) {
    registerEffect("Template_GFX_0002", 0.5f, false, 1.0f);
    FXLManager* fx = FXLManager::playGFX("GFX0002", GameObject::create("parent"), -1);
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->waitingForEnd());
    step(60, 1.0f / 60);  // emission over at 0.5 s, particles live to 1.5 s
    EXPECT_TRUE(fxPool()->isSpawned(fx->transform()));
    // 100 frames in all, about 1.67 s, which is past the 1.5 s at which the last particle dies.
    step(40, 1.0f / 60);
    EXPECT_FALSE(fxPool()->isSpawned(fx->transform()));
}

TEST_F(FXLManagerTest, LoopingStaysUntilStoppedThenPoolsAfterItsParticles) {
    registerEffect("Template_GFX_0003", 0.5f, false, 0.5f);
    FXLManager* fx = FXLManager::playGFX("GFX0003", GameObject::create("parent"), -1);
    ASSERT_NE(fx, nullptr);
    fx->playFX(FXLManager::PlayType::Loop, nullptr);
    // 300 frames are 5 s, ten times the duration: the Loop type wins over the template's own loop
    // = false.
    step(300, 1.0f / 60);
    EXPECT_TRUE(fxPool()->isSpawned(fx->transform()));
    fx->stopAndDespawnFX();
    step(10, 1.0f / 60);
    EXPECT_TRUE(fxPool()->isSpawned(fx->transform()));  // particles still alive
    // 50 frames since the stop, about 0.83 s, against a particle lifetime of 0.5 s.
    step(40, 1.0f / 60);
    EXPECT_FALSE(fxPool()->isSpawned(fx->transform()));
}

TEST_F(FXLManagerTest, ReusedInstanceAndImmediateDespawn) {
    registerEffect("Template_GFX_0004", 2.0f, true);
    GameObject* parent = GameObject::create("parent");
    FXLManager* fx = FXLManager::playGFX("GFX0004", parent, -1);
    ASSERT_NE(fx, nullptr);
    fx->despanwnFXImmediately();
    EXPECT_FALSE(fxPool()->isSpawned(fx->transform()));
    FXLManager* again = FXLManager::playGFX("GFX0004", parent, -1);
    // The same object must come back, and it must be playing again although it was cut off in the
    // middle of its first play.
    EXPECT_EQ(again, fx);
    EXPECT_EQ(fxPool()->instanceCount("Template_GFX_0004"), 1);
    EXPECT_TRUE(again->ps_head()->isPlaying());
}

TEST_F(FXLManagerTest, AnEffectPlacedByHandStaysOnceOverWhileThePoolsOnesGoBackEachTime) {
    registerEffect("Template_GFX_0008", 0.5f, false);
    GameObject* parent = GameObject::create("parent");
    // Instantiated straight from the template, so the FX pool has no record of this object and
    // must not claim it at its end.
    GameObject* placed = engine::Templates::instantiate("Template_GFX_0008", parent->transform());
    ASSERT_NE(placed, nullptr);
    FXLManager* placedFx = placed->getComponent<FXLManager>();
    ASSERT_NE(placedFx, nullptr);
    placedFx->playFX(FXLManager::PlayType::Default, nullptr);
    step(120, 1.0f / 60);  // well past its 0.5 s
    EXPECT_TRUE(placed->isAlive());
    EXPECT_TRUE(placed->activeSelf());
    EXPECT_EQ(placed->transform()->parent(), parent->transform());
    EXPECT_FALSE(fxPool()->contains(placed->transform()));

    // The pool's instance of the same effect goes back when over, and again after a respawn;
    // the placed one still stays, played again or not.
    FXLManager* pooled = FXLManager::playGFX("GFX0008", parent, -1);
    ASSERT_NE(pooled, nullptr);
    // Both effects now run over the same second, so the pool has to tell them apart by ownership
    // and not by template name.
    placedFx->playFX(FXLManager::PlayType::Default, nullptr);
    step(60, 1.0f / 60);
    EXPECT_FALSE(fxPool()->isSpawned(pooled->transform()));
    FXLManager* again = FXLManager::playGFX("GFX0008", parent, -1);
    ASSERT_EQ(again, pooled);
    EXPECT_TRUE(fxPool()->isSpawned(again->transform()));
    step(60, 1.0f / 60);
    EXPECT_FALSE(fxPool()->isSpawned(again->transform()));
    EXPECT_EQ(fxPool()->instanceCount("Template_GFX_0008"), 1);
    EXPECT_TRUE(placed->isAlive());
    EXPECT_EQ(placed->transform()->parent(), parent->transform());
}

// The template found for an id and the pool an effect is checked against are those of the
// registry and the pools of the moment: a new registry, new pools or a template registered
// after a miss are seen.
TEST_F(FXLManagerTest, AnIdsTemplateAndTheEffectsPoolAreThoseOfTheRunningRegistryAndPools) {
    GameObject* parent = GameObject::create("parent");
    // The id is looked up before its template exists, to show that a miss is not remembered.
    EXPECT_EQ(FXLManager::templateOf("GFX0031"), nullptr);
    registerEffect("Template_GFX_0031", 0.5f, false);  // after a miss
    // The length grows with each run (0.5, 1.5 and 2.5 s), so a template or pool kept from an
    // earlier run would show up as a wrong duration.
    for (int run = 0; run < 3; ++run) {
        if (run > 0) {
            // A new registry and new pools, as from one battle's run to the next; the name
            // comes back with another length.
            engine::Engine::resetForTests();
            // The old parent belonged to the engine state that was just reset, so a new one is
            // needed before anything is played.
            parent = GameObject::create("parent");
            registerEffect("Template_GFX_0031", 0.5f + static_cast<float>(run), false);
        }
        auto tpl = FXLManager::templateOf("GFX0031");
        ASSERT_NE(tpl, nullptr) << run;
        EXPECT_EQ(tpl, TemplateGManager::GetInstance()->getTemplate<engine::PoolTemplate>("Template_GFX_0031")) << run;
        // The first pass brings a new instance out of this run's pool, the second plays after that
        // one was sent back.
        for (int again = 0; again < 2; ++again) {
            FXLManager* fx = FXLManager::playGFX("GFX0031", parent, -1);
            ASSERT_NE(fx, nullptr) << run;
            EXPECT_FLOAT_EQ(fx->duration(), 0.5f + static_cast<float>(run));
            ASSERT_TRUE(fxPool()->isSpawned(fx->transform())) << run;
            // 60, 120 and 180 frames for the three runs, each half a second longer than the effect
            // of that run.
            step(static_cast<int>(60 * (1.0f + static_cast<float>(run))), 1.0f / 60);  // past its end
            EXPECT_FALSE(fxPool()->isSpawned(fx->transform())) << run << " back to the pool of this run";
            EXPECT_FALSE(fx->gameObject()->activeSelf()) << run;
        }
    }
    // A pool's instance sent back before its first frame and switched on by hand is not the
    // pool's while it plays; once the pool hands it out again it goes back when over.
    FXLManager* early = FXLManager::playGFX("GFX0031", parent, -1);
    ASSERT_NE(early, nullptr);
    early->despanwnFXImmediately();
    early->gameObject()->setActive(true);
    early->playFX(FXLManager::PlayType::Default, nullptr);
    // 240 frames are 4 s, well past the 2.5 s length registered by the last run.
    step(240, 1.0f / 60);
    EXPECT_TRUE(early->gameObject()->activeSelf()) << "not the pool's to take";
    // Switched off by hand, as the pool did not do it; the next playGFX then takes this same
    // instance.
    early->gameObject()->setActive(false);
    FXLManager* handedOut = FXLManager::playGFX("GFX0031", parent, -1);
    ASSERT_EQ(handedOut, early);
    step(240, 1.0f / 60);
    EXPECT_FALSE(fxPool()->isSpawned(handedOut->transform()));
    EXPECT_FALSE(handedOut->gameObject()->activeSelf()) << "back to the pool when over";

    // An effect placed by hand is not taken by the pools of a later run either; a looping one
    // plays on.
    for (auto type : {FXLManager::PlayType::Default, FXLManager::PlayType::Loop}) {
        GameObject* placed = engine::Templates::instantiate("Template_GFX_0031", parent->transform());
        ASSERT_NE(placed, nullptr);
        auto* fx = placed->getComponent<FXLManager>();
        fx->playFX(type, nullptr);
        step(240, 1.0f / 60);
        EXPECT_TRUE(placed->isAlive());
        EXPECT_TRUE(placed->activeSelf());
        EXPECT_EQ(placed->transform()->parent(), parent->transform());
        // After 4 s the Default play is over and the looping one still runs, though both objects
        // stay in place.
        EXPECT_EQ(fx->ps_head()->isPlaying(), type == FXLManager::PlayType::Loop);
        fx->stopAndDespawnFX();
        step(60, 1.0f / 60);
        EXPECT_TRUE(placed->isAlive());
        EXPECT_TRUE(placed->activeSelf()) << "a stopped effect placed by hand stays";
    }
}

TEST_F(FXLManagerTest, RelativeSortingOrderIsMeasuredFromTheFirstSeenOrders) {
    registerEffect("Template_GFX_0005", 2.0f, true);
    GameObject* parent = GameObject::create("parent");
    FXLManager* fx = FXLManager::playGFX("GFX0005", parent, -1);
    ASSERT_NE(fx, nullptr);
    // Includes inactive objects, so the list holds the root, "sparks" and "hidden" in that order.
    auto orders = [&] {
        std::vector<int> out;
        for (auto* r : fx->gameObject()->getComponentsInChildren<engine::Renderer>(true)) out.push_back(r->sortingOrder());
        return out;
    };
    fx->setSortingOrder(10, true);
    // Repeated on purpose: measured from the current orders, the second call would give 23, 27 and
    // 18 instead of 13, 17 and 8.
    fx->setSortingOrder(10, true);
    EXPECT_EQ(orders(), (std::vector<int>{13, 17, 8}));
    fx->setSortingOrder(10000, false);
    EXPECT_EQ(orders(), (std::vector<int>{10000, 10000, 10000}));
    // Back to the pool and out again: still measured from the first call's orders.
    fx->despanwnFXImmediately();
    FXLManager* again = FXLManager::playGFX("GFX0005", parent, -1);
    ASSERT_EQ(again, fx);
    again->setSortingOrder(1, true);
    // 1 added to the first seen 3, 7 and -2. The flat 10000 set before the trip through the pool
    // must leave no trace.
    EXPECT_EQ(orders(), (std::vector<int>{4, 8, -1}));
}

TEST_F(FXLManagerTest, EmissionSwitchesEverySystem) {
    registerEffect("Template_GFX_0006", 2.0f, true);
    FXLManager* fx = FXLManager::playGFX("GFX0006", GameObject::create("parent"), -1);
    ASSERT_NE(fx, nullptr);
    fx->setEmissionEnabled(false);
    for (auto& ps : fx->psList()) EXPECT_FALSE(ps->emission().enabled);
    fx->setEmissionEnabled(true);
    for (auto& ps : fx->psList()) EXPECT_TRUE(ps->emission().enabled);
}

TEST_F(FXLManagerTest, DeactivatedEffectNeverCallsItsEndCallback) {
    registerEffect("Template_GFX_0007", 0.2f, false);
    GameObject* parent = GameObject::create("parent");
    FXLManager* fx = FXLManager::playGFX("GFX0007", parent, -1);
    ASSERT_NE(fx, nullptr);
    int calls = 0;
    fx->playFX(FXLManager::PlayType::Default, [&](FXLManager*) { ++calls; });
    // The parent goes inactive before the 0.2 s are over and stays so for half a second. Switching
    // it on again must not bring the callback back.
    parent->setActive(false);
    step(30, 1.0f / 60);
    parent->setActive(true);
    step(30, 1.0f / 60);
    EXPECT_EQ(calls, 0);
}

TEST_F(FXLManagerTest, CubeReturnPoolsEveryBurstAtOnce) {
    // Looping for 5 s, so no burst ends by itself: whatever is gone after onDespawned was sent
    // back by it.
    registerEffect("Template_GFX_0100", 5.0f, true);
    GameObject* cube = GameObject::create("cube");
    auto* rx = cube->addComponent<RubikAnimationEventReceiver>();
    GameObject* a0 = GameObject::create("a0", cube->transform());
    GameObject* a3 = GameObject::create("a3", cube->transform());
    rx->gfxHelper00 = a0;
    rx->gfxHelper03 = a3;
    rx->GfxHelper00("x");
    rx->GfxHelper00("x");
    rx->GfxHelper03("x");
    rx->GfxHelper05("x");  // no anchor: the burst lands under the pool and is harmless
    EXPECT_EQ(a0->transform()->children().size(), 2u);
    EXPECT_EQ(a3->transform()->children().size(), 1u);
    rx->onDespawned();
    EXPECT_EQ(a0->transform()->children().size(), 0u);
    EXPECT_EQ(a3->transform()->children().size(), 0u);
    // Of the four bursts three were returned; the one left is that of GfxHelper05, which had no
    // anchor.
    EXPECT_EQ(fxPool()->spawnedCount("Template_GFX_0100"), 1);
    EXPECT_TRUE(logs.contains("OnDespawned:cube"));
}

}  // namespace
