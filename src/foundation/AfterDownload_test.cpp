// The steps that follow a completed content download, in their order: texts unpacked on a
// worker and installed on the main thread, one frame later the asset table rebuilt on a
// worker while the main thread waits, the settings cache built on a worker, then the hero
// icon atlases preloaded on the main thread.
#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "SevenZipBuilder.h"
#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/HeroData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/TextFileNames.h"
#include "foundation/UIAtlasManager.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Workers.h"
#include "platform/gui/Localization.h"

namespace fs = engine::files;
using QuorvelBrevint::AssetBundleManager;
using QuorvelBrevint::UIAtlasManager;

namespace {

// Runs the steps as a routine on a live object. done is set last, so the test can step frames
// until it holds.
struct Host : engine::Behaviour {
    bool done = false;
    static engine::Routine afterDownload(engine::Ref<Host> self, std::string language) {
        std::optional<LocalizationHelper::DataDict> texts;
        // texts may be captured by reference because this call returns only after the worker has
        // finished with it.
        engine::Workers::runOnWorkerAndWait([&texts, language] {
            texts = LocalizationHelper::getDataDictByZipNameAsync(language);
        });
        // With no dictionary read, nothing is installed and the texts already present stay.
        if (texts) LocalizationHelper::updateLocalizationByDataDict(*texts);
        // The only suspension point: everything above runs inside startRoutine, and the steps
        // below wait for the next frame. The test checks exactly this split right after starting
        // the routine.
        co_await engine::NextFrame{};
        auto* manager = AssetBundleManager::GetInstance();
        engine::Workers::runOnWorkerAndWait([manager] { manager->Initialize(); });
        auto settings = std::make_shared<LocalSettingData>();
        engine::Workers::runOnWorkerAndWait([settings] { settings->setupLocalSettingData(); });
        // Stored only once the worker has filled it, so readers of the model store do not meet a
        // half-built cache.
        InfoController::GetInstance()->setInstanceInfo(settings);
        std::vector<std::string> icons;
        // The asset key goes into the sprite name: hero_001 gives "#hero_001-atlasicon", one of
        // the two names in the test's atlas.
        if (settings->heroDataList)
            for (auto& hero : *settings->heroDataList) icons.push_back(StringFormat::format("#{0}-atlasicon", hero->asset_key));
        UIAtlasManager::GetInstance()->Preload(icons);
        // The host may have been destroyed during the wait, so the reference is resolved again
        // here.
        if (auto* h = self.get()) h->done = true;
    }
};

class AfterDownloadTest : public qbtest::EngineTest {};

// Prepares a text archive, an icon bundle and a sample database, registers each where the routine
// looks for it, then checks what the steps leave behind.
TEST_F(AfterDownloadTest, TextsAssetsSettingsAndIconsInOrder) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    engine::Device::setDeviceUniqueIdentifier("device-after");
    DownloadController::setupStaticParams();
    // The built-in text is "OK" and the archive's is "Okay", so the later check can tell which of
    // them is installed.
    engine::Resources::registerText("Localization", "KEY,en\n[[common_ok]],OK\n");
    LocalizationHelper::initLocalization();

    // Texts.
    std::string archive = qbtest::SevenZipBuilder::textArchive({{"common", "{\"ok\": \"Okay\"}"}}).bytes();
    fs::createDirectories(DownloadController::savingPath_zip());
    // The file is named by the SHA1 of its own content, and the same hash is registered under "en"
    // below; that pair leads from a language to its archive.
    fs::writeAllText(DownloadController::savingPath_zip() + HashHelper::SHA1::getHashByString(archive), archive);
    auto textNames = std::make_shared<TextFileNames>();
    textNames->textNameToHash["en"] = HashHelper::SHA1::getHashByString(archive);
    InfoController::GetInstance()->setInstanceInfo(textNames);

    // One icon atlas holding both sample heroes' icons.
    engine::AtlasAsset atlas;
    atlas.name = "heroes";
    for (const char* s : {"#hero_001-atlasicon", "#hero_002-atlasicon"}) {
        engine::AtlasSpriteRecord r;
        r.name = s;
        atlas.sprites.push_back(r);
    }
    engine::AssetBundleWriter writer;
    writer.add(atlas);
    writer.addTemplate(std::string("heroes") + AssetBundleManager::TemplateSuffix, "", "heroes");
    auto bytes = writer.toBytes();
    fs::createDirectories(DownloadController::savingPath_assetBundle());
    // Same scheme as the texts: the bundle's file name is the hash of its bytes, and the name map
    // leads to it from "icons".
    fs::writeAllBytes(DownloadController::savingPath_assetBundle() + HashHelper::SHA1::getHashByBytes(bytes), bytes);
    auto abNames = std::make_shared<ABFileNames>();
    (*abNames->bundleNameToHash)["icons"] = HashHelper::SHA1::getHashByBytes(bytes);
    InfoController::GetInstance()->setInstanceInfo(abNames);

    qbtest::ContentBuilder content(tempDir() + "/db");
    content.writeSampleContent();
    // Joins the pieces: each sprite name points to bundle "icons" (bid) and atlas "heroes". Both
    // heroes' icons therefore share one bundle and one atlas.
    content.rows("tbl_asset_mapping",
                 {Value{{"asset_mapping_id", 1}, {"key", "icons"},
                        {"asset_bundle_info", R"({"1": {"name": "#hero_001-atlasicon", "bid": "icons", "atlas": "heroes"},
                                                  "2": {"name": "#hero_002-atlasicon", "bid": "icons", "atlas": "heroes"}})"}}});
    DatabaseGManager::GetInstance()->savingPath_db = content.folder();
    // Folder and file names must be in place before the routine starts, since its workers build
    // the asset table and settings from this content.
    DatabaseGManager::GetInstance()->SetDBFileNames(content.fileNames());

    auto* host = engine::GameObject::create("info")->addComponent<Host>();
    host->startRoutine(Host::afterDownload(engine::Ref<Host>(host), "en"));
    EXPECT_EQ(gui::Localization::get("[[common_ok]]"), "Okay");  // installed before the first frame ends
    EXPECT_FALSE(host->done);
    // An ASSERT, because the checks below mean nothing if the routine has not finished; the log is
    // printed to show where it stopped.
    ASSERT_TRUE(stepUntil([&] { return host->done; }, 5)) << logs.dump();

    auto* atlases = UIAtlasManager::GetInstance();
    // Two icon names were preloaded but both lie in "heroes", so a second entry would mean the
    // atlas was loaded twice.
    EXPECT_EQ(atlases->atlasCount(), 1u) << logs.dump();
    EXPECT_NE(atlases->FindAtlasBySpriteName("#hero_002-atlasicon"), nullptr);
    // Preloading must give back its hold on the bundle: no references remain and no bundle stays
    // open, while the atlas can still be found by sprite name.
    EXPECT_EQ(AssetBundleManager::GetInstance()->referenceCount("icons"), 0);
    EXPECT_TRUE(engine::AssetBundle::getAllLoadedAssetBundles().empty());
}

}  // namespace
