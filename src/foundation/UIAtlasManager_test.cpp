/*
 * Exercises UIAtlasManager against a bundle file and a mapping table that the fixture builds from
 * scratch. SetUp writes the bundle under its hash, publishes that hash and the table, and only
 * then initializes AssetBundleManager, so a test body can load at once. From there a sprite name
 * leads through the table to the bundle, to its atlas and onto a UISprite. The bundle and the
 * table differ on two names, and the tests use that difference to tell a failed table lookup from
 * a sprite the atlas lacks.
 */
#include "foundation/UIAtlasManager.h"

#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UISprite.h"

namespace fs = engine::files;
using QuorvelBrevint::AssetBundleManager;
using QuorvelBrevint::UIAtlasManager;

namespace {

class AtlasTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Two of the tests match logged warnings and errors, and they do so with debug logging on.
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Device::setDeviceUniqueIdentifier("device-atlas");
        // Runs before savingPath_assetBundle() is read below; keep that order when adding to the
        // setup.
        DownloadController::setupStaticParams();

        engine::AtlasAsset atlas;
        atlas.name = "hero_icons";
        // "#h9-atlasicon" is in the atlas but has no row in the mapping table, while
        // "#h3-atlasicon" has a row but is not in the atlas. Adding either to the other side would
        // void the checks made on it.
        for (const char* s : {"#h1-atlasicon", "#h2-atlasicon", "#h9-atlasicon"}) {
            engine::AtlasSpriteRecord r;
            r.name = s;
            atlas.sprites.push_back(r);
        }
        engine::AssetBundleWriter w;
        w.add(atlas);
        w.addTemplate(std::string("hero_icons") + AssetBundleManager::TemplateSuffix, "", "hero_icons");
        w.addTexture("#plain", 8, 8);
        auto bytes = w.toBytes();
        // The file is named by the SHA-1 of its own bytes, and the same hash goes under "icons" in
        // the name table below. Both are computed from bytes, so a change to the bundle's content
        // keeps them in step.
        bundlePath = DownloadController::savingPath_assetBundle() + HashHelper::SHA1::getHashByBytes(bytes);
        fs::createDirectories(DownloadController::savingPath_assetBundle());
        fs::writeAllBytes(bundlePath, bytes);
        auto names = std::make_shared<ABFileNames>();
        (*names->bundleNameToHash)["icons"] = HashHelper::SHA1::getHashByBytes(bytes);
        InfoController::GetInstance()->setInstanceInfo(names);

        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        // Each entry gives a sprite's bundle id and, where it has one, its atlas. "#plain" carries
        // no atlas field, which is the case of an asset that is no error but yields no atlas.
        content->rows("tbl_asset_mapping",
                      {Value{{"asset_mapping_id", 1}, {"key", "icons"},
                             {"asset_bundle_info",
                              R"({"1": {"name": "#h1-atlasicon", "bid": "icons", "atlas": "hero_icons"},
                                  "2": {"name": "#h2-atlasicon", "bid": "icons", "atlas": "hero_icons"},
                                  "3": {"name": "#h3-atlasicon", "bid": "icons", "atlas": "hero_icons"},
                                  "4": {"name": "#plain", "bid": "icons"}})"}}});
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        manager = AssetBundleManager::GetInstance();
        // Initialization runs on a worker and is waited for, after the hash and the database are
        // in place, so no test starts with it half done.
        engine::Workers::runOnWorkerAndWait([this] { manager->Initialize(); });
        atlases = UIAtlasManager::GetInstance();
    }

    std::unique_ptr<qbtest::ContentBuilder> content;
    // Kept so that a test can delete the bundle file after the first load.
    std::string bundlePath;
    AssetBundleManager* manager = nullptr;
    UIAtlasManager* atlases = nullptr;
};

// Preloading one sprite name brings in its whole atlas, so a sibling sprite can be set later with
// no source left to load from.
TEST_F(AtlasTest, PreloadedAtlasServesEverySpriteItHolds) {
    atlases->Preload({"#h1-atlasicon"});
    ASSERT_EQ(atlases->atlasCount(), 1u) << logs.dump();
    EXPECT_EQ(manager->referenceCount("icons"), 0);  // the bundle is not kept open per sprite

    // No further load: neither the bundle file nor the object cache is needed.
    fs::remove(bundlePath);
    // With the file deleted and this cache emptied, a successful SetSprite below can only be
    // served from what UIAtlasManager holds.
    manager->ClearCache();
    auto* sprite = engine::GameObject::create("icon")->addComponent<gui::UISprite>();
    EXPECT_TRUE(atlases->SetSprite("#h2-atlasicon", sprite));
    ASSERT_NE(sprite->atlas(), nullptr);
    EXPECT_EQ(sprite->atlas()->atlasName(), "hero_icons");
    EXPECT_EQ(sprite->spriteName(), "#h2-atlasicon");
    EXPECT_TRUE(sprite->isValid());
    // This name has no table row, so it is found through the loaded atlas's own sprites.
    EXPECT_EQ(atlases->FindAtlasBySpriteName("#h9-atlasicon"), sprite->atlas());

    // The atlas survives a scene change.
    step(2);
    EXPECT_NE(atlases->FindAtlasByAtlasName("hero_icons"), nullptr);
    atlases->RemoveAll();
    EXPECT_EQ(atlases->FindAtlasBySpriteName("#h2-atlasicon"), nullptr);
}

// A failing name logs once, on its first try; the second try fails silently from the remembered
// list.
TEST_F(AtlasTest, SpritesThatCannotBeFoundFailOnceAndAreRemembered) {
    auto* sprite = engine::GameObject::create("icon")->addComponent<gui::UISprite>();
    // A good sprite is set first, so the loop can show that a failed call leaves the name on the
    // target unchanged.
    ASSERT_TRUE(atlases->SetSprite("#h1-atlasicon", sprite));
    struct Case {
        const char* sprite;
        const char* firstLog;
        engine::LogLevel level;
    };
    // The first name fails at the table and gives a warning. The second passes the table, but its
    // atlas does not hold it, which gives an error.
    const std::vector<Case> cases = {
        {"#unknown-atlasicon", "Asset Not Found With Name :#unknown-atlasicon", engine::LogLevel::Warning},
        {"#h3-atlasicon", "Sprite #h3-atlasicon not found in atlas hero_icons", engine::LogLevel::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        logs.clear();
        EXPECT_FALSE(atlases->SetSprite(c.sprite, sprite));
        EXPECT_TRUE(logs.contains(c.firstLog, c.level)) << logs.dump();
        // Emptied between the two tries, so the zero entries checked below count the second call
        // alone.
        logs.clear();
        EXPECT_FALSE(atlases->SetSprite(c.sprite, sprite));
        EXPECT_EQ(logs.entries().size(), 0u) << logs.dump();
        EXPECT_TRUE(atlases->isErrorSprite(c.sprite));
        EXPECT_EQ(sprite->spriteName(), "#h1-atlasicon");  // left as it was
        EXPECT_EQ(manager->referenceCount("icons"), 0);
    }
    // An object without an atlas gives none without being an error.
    EXPECT_EQ(atlases->LoadAtlas("#plain"), nullptr);
    // Only a failed sprite is remembered, so a null atlas by itself does not mark the name.
    EXPECT_FALSE(atlases->isErrorSprite("#plain"));
    // Clearing the lists lets a failed sprite be tried again.
    atlases->RemoveAll();
    EXPECT_FALSE(atlases->isErrorSprite("#h3-atlasicon"));
}

TEST_F(AtlasTest, RemovingAnAtlas) {
    atlases->RemoveAtlas("nothing", false);
    EXPECT_TRUE(logs.contains("Failed to remove an atlas which does not exist in UIAtlasManager",
                              engine::LogLevel::Warning));
    gui::UIAtlas* atlas = atlases->LoadAtlas("#h1-atlasicon");
    ASSERT_NE(atlas, nullptr);
    // The raw pointer says nothing once its object is destroyed, so this reference, taken before
    // the removal, is what shows at the end that the atlas is gone.
    engine::Ref<gui::UIAtlas> ref(atlas);
    atlases->RemoveAtlas("hero_icons", true);
    EXPECT_EQ(atlases->FindAtlasByAtlasName("hero_icons"), nullptr);
    EXPECT_FALSE(ref);
}

}  // namespace
