/*
 * Runs the backdrop manager against a real UI3D pool, a tagged camera and two configured
 * backdrops, StageMap with its own placement and Lobby with the defaults. The tests change tags,
 * load a scene or move a scroll view, then read the result from the shown transform, the pool's
 * spawn counts and the captured logs. Frames are advanced by hand with step, so scrolling and
 * tweens take effect only there.
 */
#include "ui/BackGroundGManager.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/SceneManager.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The tag has to be set for engine::Camera::main() to find this camera, both in awake and after
// the scene load.
engine::Camera* makeCamera() {
    GameObject* go = GameObject::create("Main Camera");
    go->setTag("MainCamera");
    return go->addComponent<engine::Camera>();
}

class BackGroundGManagerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        camera = makeCamera();
        GameObject* go = GameObject::create("BackGroundGManager");
        // Kept inactive while the component is added, so awake runs only at setActive(true), when
        // the backgrounds it indexes are filled in.
        go->setActive(false);
        mgr = go->addComponent<BackGroundGManager>();
        BackGroundGManager::Background stage;
        stage.tag = BGTag::StageMap;
        stage.templ = engine::PoolTemplate::fromFactory("StageBG", [](engine::Transform* p) {
            return GameObject::create("StageBG", p);
        });
        stage.localPosition = {0, -2, 30};
        stage.localScale = {3, 3, 3};
        BackGroundGManager::Background lobby;
        lobby.tag = BGTag::Lobby;
        lobby.templ = engine::PoolTemplate::fromFactory("LobbyBG", [](engine::Transform* p) {
            return GameObject::create("LobbyBG", p);
        });
        mgr->backgrounds = {stage, lobby};
        go->setActive(true);
        ASSERT_EQ(BackGroundGManager::GetInstance(), mgr);
    }
    // Counts the instances currently out of the pool under a template's name; a despawned backdrop
    // no longer counts.
    int spawned(const std::string& name) { return PoolHelper::pool(PoolHelper::PoolType::UI3D)->spawnedCount(name); }
    engine::Camera* camera = nullptr;
    BackGroundGManager* mgr = nullptr;
};

TEST_F(BackGroundGManagerTest, SameTagTwiceSpawnsOnceAndLogs) {
    mgr->changeBackground(BGTag::StageMap);
    engine::Transform* bg = mgr->CurrentBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->parent(), camera->transform());
    EXPECT_EQ(bg->localPosition(), Vector3(0, -2, 30));
    EXPECT_EQ(bg->localScale(), Vector3(3, 3, 3));
    mgr->changeBackground(BGTag::StageMap);
    EXPECT_EQ(mgr->CurrentBackground(), bg);
    EXPECT_EQ(spawned("StageBG"), 1);
    EXPECT_TRUE(logs.contains("Same BG Tag is used. No change on BG"));
}

TEST_F(BackGroundGManagerTest, NoneClearsAndTheNextSpawnStartsFromTheTemplatePlacement) {
    mgr->changeBackground(BGTag::StageMap);
    // Stands in for drift from scrolling: the next StageMap must come back at (0, -2, 30) and not
    // at (5, 5, 5).
    mgr->CurrentBackground()->setLocalPosition({5, 5, 5});
    mgr->changeBackground(BGTag::None);
    EXPECT_EQ(mgr->CurrentBackground(), nullptr);
    EXPECT_EQ(mgr->CurrentBGTag(), BGTag::None);
    EXPECT_EQ(spawned("StageBG"), 0);
    mgr->changeBackground(BGTag::StageMap);
    ASSERT_NE(mgr->CurrentBackground(), nullptr);
    EXPECT_EQ(mgr->CurrentBackground()->localPosition(), Vector3(0, -2, 30));
    // Swapping tags returns the shown one to the pool.
    mgr->changeBackground(BGTag::Lobby);
    EXPECT_EQ(spawned("StageBG"), 0);
    EXPECT_EQ(spawned("LobbyBG"), 1);
}

TEST_F(BackGroundGManagerTest, TagWithoutEntryChangesNothingAndNoCameraLogs) {
    mgr->changeBackground(BGTag::Lobby);
    engine::Transform* bg = mgr->CurrentBackground();
    // SummonHero is not among the configured backdrops, so the lookup fails before the Lobby one
    // is despawned.
    mgr->changeBackground(BGTag::SummonHero);
    EXPECT_EQ(mgr->CurrentBackground(), bg);
    EXPECT_EQ(mgr->CurrentBGTag(), BGTag::Lobby);
    mgr->SetCamera(nullptr);
    // StageMap does have an entry, so only the missing camera can stop this change, and the tag
    // stays Lobby.
    mgr->changeBackground(BGTag::StageMap);
    EXPECT_TRUE(logs.contains("Main Camera not found", engine::LogLevel::Error));
    EXPECT_EQ(mgr->CurrentBGTag(), BGTag::Lobby);
}

TEST_F(BackGroundGManagerTest, SceneLoadResetsTheTagAndFindsTheNewCamera) {
    engine::SceneManager::registerScene("Next", [](const engine::Scene&) { makeCamera(); });
    mgr->changeBackground(BGTag::StageMap);
    // Taken before the load, because the old camera goes away with its scene and the pointer must
    // not be used afterwards.
    const uint64_t oldCamera = camera->instanceId();
    engine::SceneManager::loadScene("Next");
    step(2);
    EXPECT_EQ(mgr->CurrentBGTag(), BGTag::None);
    EXPECT_EQ(mgr->CurrentBackground(), nullptr);
    ASSERT_TRUE(mgr->mainCamera);
    EXPECT_NE(mgr->mainCamera->instanceId(), oldCamera);
    // The same tag as before the load; it spawns again only because the load reset the current tag
    // to None.
    mgr->changeBackground(BGTag::StageMap);
    ASSERT_NE(mgr->CurrentBackground(), nullptr);
    EXPECT_EQ(mgr->CurrentBackground()->parent(), mgr->mainCamera->transform());
}

TEST_F(BackGroundGManagerTest, ParallaxFollowsHorizontalScrollingOnly) {
    mgr->changeBackground(BGTag::StageMap);
    GameObject* sv = GameObject::create("ScrollView");
    sv->transform()->setLocalPosition({100, 0, 0});
    mgr->setObserverForScrollingBg(sv);
    // The first update only records x = 100, so the backdrop has not moved yet.
    step();
    EXPECT_FLOAT_EQ(mgr->last_x(), 100);
    sv->transform()->setLocalPosition({-300, 250, 0});  // 400 left, 250 up
    step();
    Vector3 p = mgr->CurrentBackground()->localPosition();
    // From 100 to -300 is -400, times 0.0005 gives -0.2; the 250 upwards leaves y at the
    // template's -2.
    EXPECT_NEAR(p.x, -0.2f, 1e-5);
    EXPECT_FLOAT_EQ(p.y, -2);
    // A frame at x exactly 0 records afresh and moves nothing.
    sv->transform()->setLocalPosition({0, 0, 0});
    step();
    sv->transform()->setLocalPosition({200, 0, 0});
    step();
    // The 0.15 comes from the step from -300 to 0 (300 * 0.0005). The step from 0 to 200 adds
    // nothing, since a stored 0 counts as no previous position.
    EXPECT_NEAR(mgr->CurrentBackground()->localPosition().x, -0.2f + 0.15f, 1e-5);
    // With no backdrop shown the step has nothing to move.
    mgr->changeBackground(BGTag::None);
    sv->transform()->setLocalPosition({900, 0, 0});
    step();
    // The position is still recorded without a backdrop, so one shown later does not jump by the
    // distance scrolled meanwhile.
    EXPECT_FLOAT_EQ(mgr->last_x(), 900);
}

TEST_F(BackGroundGManagerTest, ScrollMovesTheBackdropInATenthOfASecond) {
    mgr->changeBackground(BGTag::StageMap);
    mgr->scrollBG(1, 2);
    // Ten frames of 1/60 s are about 0.167 s, enough for the 0.1 s tween to finish.
    step(10, 1.0f / 60);
    Vector3 p = mgr->CurrentBackground()->localPosition();
    EXPECT_NEAR(p.x, 1, 1e-4);
    // The move is relative: y starts at the template's -2 and gains 2, while x goes from 0 to 1.
    EXPECT_NEAR(p.y, 0, 1e-4);
}

}  // namespace
