/*
 * Runs the two producers of the tutorial's play content in memory and holds their results against
 * each other: the names in the mapping row and the assets in the written bundle must be the same
 * set. Each test calls tutorialPlayServed() for a fresh copy, loaded back from the writer's bytes
 * by the engine's own loader, so no state passes between tests. The tests then look at asset
 * kinds, the story character's skeleton, and the animations of the speakers and the bubble.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TutorialPlayContent.h"
#include "foundation/Value.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"
#include "ui/DialogPopupController.h"

namespace {

// What one run of the producers gives. The bundle stays null when the mapping has no row, when the
// callback never runs or when loading fails, so each test asserts it before use.
struct TutorialPlayServed {
    std::set<std::string> mapped;
    std::string bid;
    std::shared_ptr<engine::AssetBundle> bundle;
};

// Reads the mapping before it builds the bundle, since the callback compares the bundle's name
// with the id found there. The EXPECT checks do not stop the function; a missing row returns early
// instead of indexing an empty vector.
TutorialPlayServed tutorialPlayServed() {
    TutorialPlayServed s;
    std::vector<Value> rows;
    qbserver::addTutorialPlayAssetMappingRows(rows, 50);
    EXPECT_EQ(rows.size(), 1u);
    if (rows.empty()) return s;
    EXPECT_EQ(rows[0]["asset_mapping_id"], 50);
    // The row holds its asset table as JSON text inside a string, so it needs a parse of its own.
    const Value assets = Value::parse(rows[0]["asset_bundle_info"].get<std::string>());
    for (auto it = assets.begin(); it != assets.end(); ++it) {
        s.mapped.insert(it.value()["name"].get<std::string>());
        s.bid = it.value()["bid"].get<std::string>();
    }
    int bundles = 0;
    qbserver::addTutorialPlayBundles([&](const std::string& name, const engine::AssetBundleWriter& w) {
        // Counted because a callback that never ran would leave its inner checks unexecuted and
        // the test none the wiser.
        ++bundles;
        EXPECT_EQ(name, s.bid);
        std::string error;
        s.bundle = engine::AssetBundle::loadFromMemory(w.toBytes(), name, &error);
        EXPECT_TRUE(s.bundle) << error;
    });
    EXPECT_EQ(bundles, 1);
    return s;
}

// Every key the tutorial's walks load is mapped to the bundle with the kind its loader asks
// for, and the bundle holds nothing unmapped.
TEST(ContentPackTutorialPlayTest, EveryMappedAssetIsInTheBundleWithItsKind) {
    TutorialPlayServed s = tutorialPlayServed();
    ASSERT_TRUE(s.bundle);
    const std::vector<std::string> names = s.bundle->allAssetNames();
    // Equal sets check both directions at once: a mapped name without an asset fails, and so does
    // an asset without a mapping. Order plays no part.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), s.mapped);
    const struct {
        const char* key;
        engine::AssetKind kind;
    } cases[] = {
        {Tuto_MapSceneController::StoryModelKey, engine::AssetKind::SkeletonData},
        {"#npc_002-spine", engine::AssetKind::SkeletonData},
        {"#npc_003-spine", engine::AssetKind::SkeletonData},
        {"#emotion_bubble-spine", engine::AssetKind::SkeletonData},
        {"#hero_154-spine", engine::AssetKind::SkeletonData},
        {"#hero_157-spine", engine::AssetKind::SkeletonData},
        {"#hero_163-spine", engine::AssetKind::SkeletonData},
        {"#enemy_2001-spine", engine::AssetKind::SkeletonData},
        {"#enemy_2002-spine", engine::AssetKind::SkeletonData},
        {"#gfx_0000", engine::AssetKind::ParticleEffect},
        {"#gfx_0182", engine::AssetKind::ParticleEffect},
        {"#gfx_0401", engine::AssetKind::ParticleEffect},
        {"#sfx_023", engine::AssetKind::AudioClip},
        {"#sfx_1035", engine::AssetKind::AudioClip},
        {"#bgm_4", engine::AssetKind::AudioClip},
        {"#bgm_6", engine::AssetKind::AudioClip},
        {"#hero_004-icon", engine::AssetKind::Texture},
        {"#enemy_2002-icon", engine::AssetKind::Texture},
        {"pcs_enemy_skill_7", engine::AssetKind::Template},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(s.mapped.count(c.key));
        engine::AssetKind kind{};
        // An ASSERT, so that an absent key ends the test here instead of comparing the
        // value-initialized kind below.
        ASSERT_TRUE(s.bundle->kindOf(c.key, kind));
        EXPECT_EQ(kind, c.kind);
    }
    s.bundle->unload(false);
}

// The story character carries the bone its effects follow and every animation the map's
// story plays or waits in.
TEST(ContentPackTutorialPlayTest, TheStoryCharacterHasItsHelperBoneAndAnimations) {
    TutorialPlayServed s = tutorialPlayServed();
    ASSERT_TRUE(s.bundle);
    auto model = s.bundle->loadAsset<engine::SkeletonDataAsset>(Tuto_MapSceneController::StoryModelKey);
    ASSERT_TRUE(model);
    std::set<std::string> bones, animations;
    for (const auto& b : model->bones) bones.insert(b.name);
    for (const auto& a : model->animations) animations.insert(a.name);
    EXPECT_TRUE(bones.count("Gfxhelper"));
    for (const char* a : {"2.1", "2.1loop", "2.2", "2.2loop", "2.5loop"}) EXPECT_TRUE(animations.count(a)) << a;
    s.bundle->unload(false);
}

// A dialog line's emotion plays on the bubble and on the speaker's model, and both wait in
// the idle loop: the tutorial's speakers and the bubble have every one of them.
TEST(ContentPackTutorialPlayTest, TheSpeakersAndTheBubbleActEveryEmotionAndIdle) {
    TutorialPlayServed s = tutorialPlayServed();
    ASSERT_TRUE(s.bundle);
    for (const char* key : {DialogPopupController::emotionBubbleAssetKey, "#npc_002-spine", "#npc_003-spine"}) {
        auto model = s.bundle->loadAsset<engine::SkeletonDataAsset>(key);
        ASSERT_TRUE(model) << key;
        std::set<std::string> animations;
        for (const auto& a : model->animations) animations.insert(a.name);
        EXPECT_TRUE(animations.count("idle00")) << key;
        // Walks the enum's numbers from 1 up to Evil. An emotion placed after Evil would not be
        // covered until this bound moves.
        for (int e = 1; e <= static_cast<int>(DialogData::Emotion::Evil); ++e) {
            const std::string name = DialogPopupController::emotionAnimationName(static_cast<DialogData::Emotion>(e));
            EXPECT_TRUE(animations.count(name)) << key << " " << name;
        }
    }
    s.bundle->unload(false);
}

}  // namespace
