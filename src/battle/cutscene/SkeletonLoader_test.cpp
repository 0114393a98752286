/*
 * Tests the loader, the bone and animation helper and the collider fitting on small models built
 * in memory. The fixture puts two hero models and the fallback model into the bundle cache, then
 * each loader case loads through the UI pool and inspects the instance. The collider case builds
 * its own objects instead, so that every scale in the chain is known.
 */
#include "battle/cutscene/SkeletonLoader.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/cutscene/SkeletonColliderHelper.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Assets.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ObjectPool.h"
#include "platform/skeleton/SkeletonAnimation.h"

using engine::GameObject;
using engine::Vector3;

namespace {

std::shared_ptr<engine::SkeletonDataAsset> modelAsset(const std::string& key) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    // The second value is the parent's index, -1 for the root. Hitpoint at (10, 40) and Target at
    // (-20, 30) differ on both axes, so a swapped or dropped axis shows in the offset checks.
    a->bones = {{"root", -1, 0, 0}, {"Ground", 0, 0, 0}, {"Hitpoint", 0, 10, 40}, {"Target", 0, -20, 30}};
    a->animations = {{"idle00", 1.0f, {}}, {"attack01", 0.5f, {}}, {"walk", 0.4f, {}}};
    a->width = 100;
    a->height = 200;
    return a;
}

void cacheModel(const std::string& key) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "spine"}});
    bundles->AddCache(key, modelAsset(key), true);
}

engine::ObjectPool* uiPool() { return PoolHelper::pool(PoolHelper::PoolType::UI); }

// Loads nothing itself; each case decides what the loader shows. The fallback model is cached here
// too, so a case that needs it missing removes it first.
class SkeletonLoaderTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        cacheModel("#hero_1-spine");
        cacheModel("#hero_2-spine");
        cacheModel(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey));
        container = GameObject::create("container");
        // A layer set on the container alone, so that finding it on the instance proves that
        // parenting passed it on.
        container->setLayer(5);
        loader = GameObject::create("loader")->addComponent<SkeletonLoader>();
    }
    GameObject* container = nullptr;
    SkeletonLoader* loader = nullptr;
};

TEST_F(SkeletonLoaderTest, LoadsAModelIntoAPooledInstanceUnderTheContainer) {
    engine::Transform* t = loader->Load("#hero_1-spine", container->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(loader->success());
    EXPECT_EQ(loader->SkeletonName(), "#hero_1-spine");
    EXPECT_EQ(loader->Skeleton(), t);
    EXPECT_EQ(t->parent(), container->transform());
    EXPECT_EQ(t->gameObject()->layer(), 5);
    EXPECT_EQ(t->localScale(), Vector3(45, 45, 45));
    EXPECT_TRUE(uiPool()->isSpawned(t));
    auto* mr = t->gameObject()->getComponent<engine::MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_EQ(mr->sharedMaterial()->shader(), SkeletonLoader::DefaultShaderName);
}

TEST_F(SkeletonLoaderTest, SameNameAgainChangesNothing) {
    engine::Transform* t = loader->Load("#hero_1-spine", Vector3(10, 10, 10), container->transform());
    GameObject* other = GameObject::create("other");
    // Both the size and the container differ from the first call, and neither may take effect.
    EXPECT_EQ(loader->Load("#hero_1-spine", Vector3(99, 99, 99), other->transform()), t);
    EXPECT_EQ(t->localScale(), Vector3(10, 10, 10));
    EXPECT_EQ(t->parent(), container->transform());
}

TEST_F(SkeletonLoaderTest, UnknownModelFallsBackAndLeavesSuccessFalse) {
    engine::Transform* t = loader->Load("#hero_404-spine", container->transform());
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(loader->success());
    // The loader keeps the requested name, so the model really shown has to be read from the
    // skeleton data.
    EXPECT_EQ(loader->SkeletonName(), "#hero_404-spine");
    auto* anim = t->gameObject()->getComponent<skeleton::SkeletonAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->skeletonData()->name, "#hero_9999-spine");
}

TEST_F(SkeletonLoaderTest, NeitherModelGivesNone) {
    // Takes away the fallback as well, which leaves the loader with nothing to spawn.
    QuorvelBrevint::AssetBundleManager::GetInstance()->RemoveCache("#hero_9999-spine");
    EXPECT_EQ(loader->Load("#hero_404-spine", container->transform()), nullptr);
    EXPECT_EQ(loader->Skeleton(), nullptr);
    EXPECT_FALSE(loader->success());
}

TEST_F(SkeletonLoaderTest, AnotherNameReturnsTheFirstModelCleanToItsPool) {
    engine::Transform* t = loader->Load("#hero_1-spine", container->transform());
    ASSERT_NE(t, nullptr);
    // The scale the instance had before loading set it to 45; it must have this scale again once
    // pooled.
    Vector3 pooledScale = loader->originalScale();
    // Sorting order, time scale and a running track are all changed, so each part of the cleaning
    // has something to undo.
    loader->setSortingOrder(12);
    auto* anim = t->gameObject()->getComponent<skeleton::SkeletonAnimation>();
    anim->timeScale = 3;
    anim->state().setAnimation(0, "walk", true);
    engine::Transform* t2 = loader->Load("#hero_2-spine", container->transform());
    ASSERT_NE(t2, nullptr);
    EXPECT_NE(t2, t);
    EXPECT_FALSE(uiPool()->isSpawned(t));
    EXPECT_EQ(t->localScale(), pooledScale);
    EXPECT_EQ(t->gameObject()->getComponent<engine::MeshRenderer>()->sortingOrder(), 0);
    EXPECT_FLOAT_EQ(anim->timeScale, 1);
    EXPECT_EQ(anim->state().getCurrent(0), nullptr);
    // The pool hands the same instance out again for the same model.
    loader->reset();
    EXPECT_EQ(loader->SkeletonName(), "");
    // Getting the same pointer back needs both the cached template and the instance's return to
    // the pool.
    EXPECT_EQ(loader->Load("#hero_1-spine", container->transform()), t);
}

TEST_F(SkeletonLoaderTest, LoaderObjectPooledTakesItsModelBack) {
    engine::Transform* t = loader->Load("#hero_1-spine", container->transform());
    ASSERT_NE(t, nullptr);
    // Called directly, in place of sending the loader's object through a pool.
    loader->onDespawned();
    EXPECT_FALSE(uiPool()->isSpawned(t));
    EXPECT_EQ(loader->Skeleton(), nullptr);
}

TEST_F(SkeletonLoaderTest, BrightDimAndInitialScale) {
    engine::Transform* t = loader->Load("#hero_1-spine", container->transform());
    auto* anim = t->gameObject()->getComponent<skeleton::SkeletonAnimation>();
    loader->Dim();
    EXPECT_NEAR(anim->skeleton().color.r, 50 / 255.0f, 1e-6);
    loader->Bright();
    EXPECT_FLOAT_EQ(anim->skeleton().color.r, 1);
    // A live instance follows the new initial scale at once, without another load.
    loader->setInitialScale(Vector3(30, 30, 30));
    EXPECT_EQ(t->localScale(), Vector3(30, 30, 30));
}

TEST_F(SkeletonLoaderTest, BonesWithRootFallback) {
    engine::Transform* t = loader->Load("#hero_1-spine", container->transform());
    auto* anim = t->gameObject()->getComponent<skeleton::SkeletonAnimation>();
    // The offsets below read the bones' world values, so these are computed first.
    anim->skeleton().updateWorldTransform();
    skeleton::Bone* bone = nullptr;
    EXPECT_TRUE(SkeletonHelper::tryGetBone(anim, "Hitpoint", bone));
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->name(), "Hitpoint");
    // The bone still holds Hitpoint from the call before, so this also shows that a failed lookup
    // replaces it with the root.
    EXPECT_FALSE(SkeletonHelper::tryGetBone(anim, "Emitter000", bone));
    ASSERT_NE(bone, nullptr);
    EXPECT_EQ(bone->name(), "root");
    EXPECT_TRUE(logs.contains("Bone Not Find!. For Target:container boneName:Emitter000", engine::LogLevel::Error));

    // Offsets in the container's space: the model is scaled 45.
    Vector3 off = SkeletonHelper::getSkeletonBonesOffset(anim, container->transform(), "Hitpoint", "Target");
    // Hitpoint minus Target is 10 - (-20) = 30 in x and 40 - 30 = 10 in y, times the model scale
    // 45: 1350 and 450.
    EXPECT_NEAR(off.x, 45 * 30, 1e-3);
    EXPECT_NEAR(off.y, 45 * 10, 1e-3);
    // Cleared so that the count below covers just the next call.
    logs.clear();
    Vector3 fromRoot = SkeletonHelper::getSkeletonBonesOffset(anim, container->transform(), "Hitpoint", "Nope");
    // The unknown bone counts as the root at (0, 0), so x is (10 - 0) * 45 = 450.
    EXPECT_NEAR(fromRoot.x, 45 * 10, 1e-3);
    EXPECT_EQ(logs.count("boneName:Nope", engine::LogLevel::Error), 1);
}

TEST_F(SkeletonLoaderTest, RunAnimationAttachesHandlersOrCallsNotFound) {
    engine::Transform* t = loader->Load("#hero_1-spine", container->transform());
    auto* anim = t->gameObject()->getComponent<skeleton::SkeletonAnimation>();
    int completes = 0, missing = 0;
    auto entry = SkeletonHelper::runSkeletonAnimation(
        anim, "attack01", false, [&](skeleton::AnimationState&, int, int) { ++completes; }, [&] { ++missing; });
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(anim->state().getCurrent(0), entry);
    // 40 steps of 1/60 s make about 0.67 s, past the 0.5 s length of attack01. As it does not
    // loop, it completes once.
    step(40, 1.0f / 60);
    EXPECT_EQ(completes, 1);
    // The counter was still 0 after the successful run, so the 1 below comes from this call alone.
    EXPECT_EQ(SkeletonHelper::runSkeletonAnimation(anim, "dance", true, nullptr, [&] { ++missing; }), nullptr);
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(logs.contains("animation name not found: AnimationName:dance", engine::LogLevel::Error));
}

TEST_F(SkeletonLoaderTest, ColliderFitsTheModelAcrossScales) {
    GameObject* parent = GameObject::create("parent");
    GameObject* holder = GameObject::create("holder", parent->transform());
    // The holder's scale lies between the model and the common parent, so a fit that used the
    // model's own scale alone would be off by a factor of 2.
    holder->transform()->setLocalScale({2, 2, 1});
    GameObject* model = GameObject::create("model", holder->transform());
    model->transform()->setLocalScale({0.5f, -0.5f, 1});
    model->transform()->setLocalPosition({0, 3, 0});
    auto data = skeleton::SkeletonData::fromAsset(*modelAsset("m"));
    auto* anim = model->addComponent<skeleton::SkeletonAnimation>(data);
    GameObject* tap = GameObject::create("tap", parent->transform());
    tap->transform()->setLocalScale({4, 4, 1});
    auto* box = tap->addComponent<engine::BoxCollider>();
    Vector3 s = SkeletonColliderHelper::ConvertScale(model->transform(), tap->transform(), parent->transform());
    // The model side gives 0.5 * 2 = 1 in x and -0.5 * 2 = -1 in y; divided by the tap area's 4
    // that is 0.25 and -0.25.
    EXPECT_EQ(s, Vector3(0.25f, -0.25f, 1));
    SkeletonColliderHelper::FitSkeletonSize(anim, box, parent->transform());
    // The 100 by 200 bounds become 25 by 50, positive in spite of the flipped y scale.
    EXPECT_EQ(box->size, Vector3(25, 50, 1));
    // Half the fitted height plus the model's local y: 50 / 2 + 3 = 28.
    EXPECT_EQ(box->center, Vector3(0, 28, 0));
    // A missing model must leave the box as the last fit set it.
    SkeletonColliderHelper::FitSkeletonSize(nullptr, box, parent->transform());
    EXPECT_EQ(box->size, Vector3(25, 50, 1));
}

}  // namespace
