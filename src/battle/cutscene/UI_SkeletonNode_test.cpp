/*
 * Tests the star row, the sorting orders, the tap-driven animation player and the bone checker
 * against a small model built in memory. SkeletonNodeTest caches that model and wires up a node
 * with loader, star panel and star template; PlayAnimTest builds on it by loading the model and
 * attaching a player to it. Animation time moves only through step calls, so the checks on playing
 * depend on the clip lengths set in heroModel.
 */
#include "battle/cutscene/UI_SkeletonNode.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/cutscene/BoneChecker.h"
#include "battle/cutscene/UI_PlaySkeletonAnim.h"
#include "platform/engine/Random.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "net/UserHero.h"
#include "platform/engine/Assets.h"
#include "platform/engine/ObjectPool.h"
#include "ui/SoundGManager.h"

using engine::GameObject;

namespace {

std::shared_ptr<engine::SkeletonDataAsset> heroModel(const std::string& key) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    a->bones = {{"root", -1, 0, 0}, {"Ground", 0, 0, 0}, {"Hitpoint", 0, 0, 40}, {"Target", 0, 10, 30}};
    a->animations = {{"idle00", 1.0f, {}}, {"attack01", 0.5f, {}}, {"skill", 0.5f, {}}, {"walk", 0.4f, {}}};
    a->width = 100;
    a->height = 200;
    return a;
}

// Registers the key and puts the ready-made asset in the cache, so that the code under test finds
// it under that key.
void cacheAsset(const std::string& key, std::shared_ptr<engine::Asset> asset) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    bundles->RegisterAsset(key, {{"type", "x"}});
    bundles->AddCache(key, std::move(asset), true);
}

class SkeletonNodeTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Needed by the despawn test, since UI_SkeletonNode writes its OnDespawned line only with
        // this flag on.
        QB_Setting::SHOW_DEBUG_LOG = true;
        cacheAsset("#hero_1-spine", heroModel("#hero_1-spine"));
        GameObject* go = GameObject::create("node");
        node = go->addComponent<UI_SkeletonNode>();
        node->spinLoader = GameObject::create("loader", go->transform())->addComponent<SkeletonLoader>();
        node->starPanel = GameObject::create("stars", go->transform())->addComponent<gui::UIPanel>();
        node->starTemplate = engine::PoolTemplate::fromFactory("Star", [](engine::Transform* p) {
            auto* s = GameObject::create("Star", p)->addComponent<gui::UISprite>();
            // The 56 by 50 size gives the aspect ratio that the height check depends on: at a
            // width of 28 the height becomes 25.
            s->setDimensions(56, 50);
            return s->gameObject();
        });
    }
    UI_SkeletonNode* node = nullptr;
};

// Collects the local x of each star in list order, so one comparison covers both the number of
// stars and their spacing.
std::vector<float> xs(const UI_SkeletonNode* node) {
    std::vector<float> out;
    for (auto& s : node->stars()) out.push_back(s->transform()->localPosition().x);
    return out;
}

TEST_F(SkeletonNodeTest, StarsAreCentredAndPooledFromTheEnd) {
    node->init("#hero_1-spine", 5);
    ASSERT_NE(node->GetSkeletonAnimation(), nullptr);
    EXPECT_NE(node->GetSkeleton(), nullptr);
    EXPECT_EQ(xs(node), (std::vector<float>{-36, -18, 0, 18, 36}));
    EXPECT_EQ(node->stars()[0]->width(), 28);
    EXPECT_EQ(node->stars()[0]->height(), 25);
    EXPECT_EQ(node->stars()[0]->transform()->parent(), node->starPanel->transform());
    // Kept to show that shrinking the row reuses the first sprite instead of spawning a new one.
    auto* first = node->stars()[0].get();
    node->SetStars(3);
    EXPECT_EQ(xs(node), (std::vector<float>{-18, 0, 18}));
    EXPECT_EQ(node->stars()[0].get(), first);
    auto* pool = PoolHelper::pool(PoolHelper::PoolType::UI);
    // Five stars were spawned and two given back, so three are still out; this would catch stars
    // dropped from the list without being despawned.
    EXPECT_EQ(pool->spawnedCount("Star"), 3);
    node->SetStars(0);
    EXPECT_TRUE(node->stars().empty());
    EXPECT_EQ(pool->spawnedCount("Star"), 0);
}

TEST_F(SkeletonNodeTest, SortingOrdersMoveTogetherAndDespawnForgetsTheModel) {
    GameObject* go = node->gameObject();
    // The node has no panel of its own in the fixture, and UpdateSortingOrder skips a missing one,
    // so the test adds it before checking the base order.
    auto* own = go->addComponent<gui::UIPanel>();
    node->init("#hero_1-spine", 2);
    node->UpdateSortingOrder(20);
    EXPECT_EQ(own->sortingOrder(), 20);
    EXPECT_EQ(node->starPanel->sortingOrder(), 21);
    EXPECT_EQ(node->spinLoader->sortingOrder(), 21);
    node->onDespawned();
    EXPECT_TRUE(node->stars().empty());
    EXPECT_EQ(node->GetSkeletonAnimation(), nullptr);
    EXPECT_TRUE(logs.contains("OnDespawned:node"));
}

// Loads the model with no stars and puts the player on the model's own object. fitSize is false,
// so these tests need no box collider.
class PlayAnimTest : public SkeletonNodeTest {
protected:
    void SetUp() override {
        SkeletonNodeTest::SetUp();
        node->init("#hero_1-spine", 0);
        model = node->GetSkeletonAnimation();
        ASSERT_NE(model, nullptr);
        player = model->gameObject()->addComponent<UI_PlaySkeletonAnim>();
        player->init(model, false);
    }
    skeleton::SkeletonAnimation* model = nullptr;
    UI_PlaySkeletonAnim* player = nullptr;
};

TEST_F(PlayAnimTest, TapsPlayAttackThenAThreePassWalkThenIdle) {
    EXPECT_EQ(player->animations, (std::vector<std::string>{"attack01", "walk"}));
    player->PlayAnimation();
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(model->state().getCurrent(0)->animationName(), "attack01");
    // 40 steps of 1/60 s make about 0.67 s, which is past the 0.5 s attack, so its single
    // completion has fired and the model is idle again.
    step(40, 1.0f / 60);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(model->state().getCurrent(0)->animationName(), "idle00");

    // The first tap moved animIdx on to 1, so this one plays walk, whose name also turns looping
    // on.
    player->PlayAnimation();
    EXPECT_TRUE(player->looping);
    step(30, 1.0f / 60);  // 0.5 s: one pass done
    player->PlayAnimation();  // ignored while playing
    EXPECT_EQ(model->state().getCurrent(0)->animationName(), "walk");
    step(30, 1.0f / 60);  // 1.0 s: two passes
    EXPECT_TRUE(player->playing);
    step(20, 1.0f / 60);  // past 1.2 s: the third pass ends it
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(model->state().getCurrent(0)->animationName(), "idle00");
    // Idle is started as a loop, so it carries on until the next tap replaces it.
    EXPECT_TRUE(model->state().getCurrent(0)->loop);
}

TEST_F(PlayAnimTest, VoiceOnlyForAHeroWithAVoiceActor) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto clip = std::make_shared<engine::AudioClipAsset>();
    clip->name = "#sfx_v1";
    clip->length = 1;
    bundles->RegisterAsset("#sfx_v1", {{"type", "x"}});
    bundles->AddCache("#sfx_v1", clip, true);
    auto hero = std::make_shared<UserHero>();
    hero->heroData = std::make_shared<HeroData>();
    // The hero has a sound key but cv is still empty, so the first tap plays the animation without
    // a voice.
    hero->heroData->soundAssetKeyList = std::vector<std::string>{"sfx_v1"};
    player->userHero = hero;
    player->PlayAnimation();
    EXPECT_TRUE(player->playing);
    EXPECT_TRUE(SoundGManager::GetInstance()->sfxList.empty());
    // Lets the attack finish first; a tap while playing returns early and would never reach the
    // voice code.
    step(40, 1.0f / 60);
    hero->heroData->cv = "someone";
    player->PlayAnimation();
    EXPECT_EQ(SoundGManager::GetInstance()->sfxList.size(), 1u);
    EXPECT_TRUE(logs.contains("SFX: sfx_v1"));
}

TEST_F(PlayAnimTest, VoicePickDrawsFromThePresentationStream) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    for (const char* key : {"#sfx_v1", "#sfx_v2"}) {
        auto clip = std::make_shared<engine::AudioClipAsset>();
        clip->name = key;
        clip->length = 1;
        bundles->RegisterAsset(key, {{"type", "x"}});
        bundles->AddCache(key, clip, true);
    }
    auto hero = std::make_shared<UserHero>();
    hero->heroData = std::make_shared<HeroData>();
    hero->heroData->soundAssetKeyList = std::vector<std::string>{"sfx_v1", "sfx_v2"};
    hero->heroData->cv = "someone";
    player->userHero = hero;
    // Scripts the next presentation draw as 1, which picks the second of the two keys, sfx_v2.
    engine::Random::presentation().script({1});
    const uint64_t ruleDraws = engine::Random::rules().draws();
    player->PlayAnimation();
    // An unchanged draw count shows the voice pick left the rules stream alone, and the empty
    // script below shows it drew from the presentation stream.
    EXPECT_EQ(engine::Random::rules().draws(), ruleDraws);
    EXPECT_EQ(engine::Random::presentation().scriptedLeft(), 0u);
    EXPECT_TRUE(logs.contains("SFX: sfx_v2"));
}

TEST_F(PlayAnimTest, ResetForgetsTheModelAndNullModelChangesNothing) {
    // Resets in the middle of the attack, so there is a running track to clear: afterwards track 0
    // has no current entry.
    player->PlayAnimation();
    player->reset();
    EXPECT_FALSE(player->animator);
    EXPECT_EQ(model->state().getCurrent(0), nullptr);
    // A non-zero start value makes the rewind visible, because init with a null model still sets
    // the index to 0 while the animator stays empty.
    player->animIdx = 1;
    player->init(nullptr, true);
    EXPECT_EQ(player->animIdx, 0);
    EXPECT_FALSE(player->animator);
}

// Covers both outcomes with one model: Emitter000 is missing, so the emitter object is switched
// off and an error logged, while Hitpoint exists and its follower is given that bone name.
TEST_F(PlayAnimTest, BoneCheckerHidesTheEmitterMarkerWithoutTheBone) {
    GameObject* go = GameObject::create("checker");
    auto* checker = go->addComponent<BoneChecker>();
    auto* emitterGo = GameObject::create("emitter", go->transform());
    checker->emitter = emitterGo->addComponent<skeleton::BoneFollower>();
    checker->hitPoint = GameObject::create("hit", go->transform())->addComponent<skeleton::BoneFollower>();
    checker->init(model);
    EXPECT_FALSE(emitterGo->activeSelf());
    EXPECT_EQ(checker->hitPoint->boneName(), "Hitpoint");
    EXPECT_TRUE(logs.contains("boneName:Emitter000", engine::LogLevel::Error));
}

}  // namespace
