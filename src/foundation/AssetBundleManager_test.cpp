/*
 * Exercises the bundle manager end to end with bundles built in memory, real files in the bundle
 * folder, a generated asset table and a local HTTPS server. SetUp prepares all the inputs but does
 * not initialise the manager; the tests call initialize() themselves, after any change to those
 * inputs. Asynchronous loads advance as frames are stepped, so tests wait through runUntil or
 * step. Expected outcomes are read from the returned objects, the reference counts, the recorded
 * errors and the captured log.
 */
#include "foundation/AssetBundleManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "LoopbackServer.h"
#include "foundation/ABFileNames.h"
#include "foundation/Clone.h"
#include "foundation/TextFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Workers.h"
#include "platform/http/CurlClient.h"

namespace fs = engine::files;
using QuorvelBrevint::AssetBundleManager;
using qbtest::CannedReply;

namespace {

// Uses the same hash function with which the manager checks a downloaded body, so names made here
// pass that check for unchanged bytes.
std::string sha1(const std::string& bytes) { return HashHelper::SHA1::getHashByBytes(std::string_view(bytes)); }
// Copies by range, so zero bytes inside a bundle are kept.
std::string text(const engine::files::Bytes& b) { return std::string(b.begin(), b.end()); }

// A component that runs a routine waiting for a load operation.
struct Waiter : engine::Behaviour {
    bool finished = false;
    std::shared_ptr<engine::Asset> asset;
    // Static, with its arguments taken by value: the coroutine keeps its own copies while
    // suspended, and the Ref lets it notice that the component was destroyed during the wait.
    static engine::Routine waitFor(engine::Ref<Waiter> self, std::shared_ptr<AssetBundleLoadAssetOperation> op) {
        co_await engine::waitFor(op);
        if (auto* w = self.get()) {
            // A failed load also ends here, with a null asset and finished set to true.
            w->asset = op->GetAssetObject();
            w->finished = true;
        }
    }
};

// Lists four bundles: "sfx" and "icons" are valid files on disk, "remote" is valid but absent from
// disk, and "localbroken" is on disk with content that does not open.
class AssetBundleTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Many expectations search the log for lines written through DebugHelper.
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Device::setDeviceUniqueIdentifier("device-ab");
        DownloadController::setupStaticParams();
        // bundleFile writes into this folder, so it has to exist first.
        fs::createDirectories(DownloadController::savingPath_assetBundle());

        engine::AssetBundleWriter sfx;
        sfx.addAudioClip("#sfx_024", 1.5f);
        sfx.addAudioClip("#sfx_041", 0.25f);
        bundleFile("sfx", text(sfx.toBytes()), true);

        // The atlas has sprites for h1 and h2, while the asset table below also maps an h3 key to
        // it.
        engine::AtlasAsset atlas;
        atlas.name = "hero_icons";
        atlas.textureName = "hero_icons_tex";
        atlas.textureWidth = atlas.textureHeight = 256;
        for (const char* s : {"#h1-atlasicon", "#h2-atlasicon"}) {
            engine::AtlasSpriteRecord r;
            r.name = s;
            r.width = r.height = 64;
            atlas.sprites.push_back(r);
        }
        engine::AssetBundleWriter icons;
        icons.add(atlas);
        // Stored as "hero_icons.prefab", the name the manager derives from a description whose
        // atlas is "hero_icons".
        icons.addTemplate(std::string("hero_icons") + AssetBundleManager::TemplateSuffix, "", "hero_icons");
        bundleFile("icons", text(icons.toBytes()), true);

        engine::AssetBundleWriter remote;
        remote.addTexture("#portrait_1", 512, 1024);
        remoteBundle = text(remote.toBytes());
        bundleFile("remote", remoteBundle, false);
        // Its name is the correct hash of these bytes, so the name check passes and the failure
        // comes from opening the file.
        bundleFile("localbroken", "QBAB but not really a bundle", true);

        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        // Each "name" becomes an asset key, whatever nesting surrounds it. Special cases are
        // "#broken_1", whose bundle is not listed unless a test adds it, "#nobid", which names no
        // bundle, and the last row, which has no bundle info at all.
        content->rows("tbl_asset_mapping",
                      {Value{{"asset_mapping_id", 1}, {"category", "sound"}, {"key", "sound"},
                             {"asset_bundle_info",
                              R"({"sfx": {"a": {"name": "#sfx_024", "bid": "sfx"},
                                          "b": {"name": "#sfx_041", "bid": "sfx", "volume": 0.5}}})"}},
                       Value{{"asset_mapping_id", 2}, {"category", "icon"}, {"key", "icons"},
                             {"asset_bundle_info",
                              R"({"hero": {"1": {"name": "#h1-atlasicon", "bid": "icons", "atlas": "hero_icons"},
                                           "2": {"name": "#h2-atlasicon", "bid": "icons", "atlas": "hero_icons"},
                                           "3": {"name": "#h3-atlasicon", "bid": "icons", "atlas": "hero_icons"}}})"}},
                       Value{{"asset_mapping_id", 3}, {"category", "tex"}, {"key", "remote"},
                             {"asset_bundle_info",
                              R"({"p": {"name": "#portrait_1", "bid": "remote"},
                                  "q": {"name": "#broken_1", "bid": "broken"},
                                  "r": {"name": "#local_bad", "bid": "localbroken"},
                                  "s": {"name": "#nobid"}})"}},
                       Value{{"asset_mapping_id", 4}, {"category", "x"}, {"key", "nothing"}, {"asset_bundle_info", nullptr}}});
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        // The manager will share the map inside this object, so bundles that a test lists later
        // reach it through the same map.
        InfoController::GetInstance()->setInstanceInfo(names);
        // The last segment, "list", is replaced by the bundle's file name when a download address
        // is formed, which is why replies are registered under "/bundles/".
        AssetBundleManager::setDownloadPath(server.url("/bundles/list"));
        manager = AssetBundleManager::GetInstance();
    }
    void TearDown() override {
        server.releaseStalled();
        EngineTest::TearDown();
    }

    // Lists the bundle under the hash of its bytes; stores the file when onDisk.
    std::string bundleFile(const std::string& bundle, const std::string& bytes, bool onDisk) {
        // Listing a bundle a second time replaces its earlier file name.
        std::string name = sha1(bytes);
        (*names->bundleNameToHash)[bundle] = name;
        if (onDisk) {
            EXPECT_TRUE(fs::writeAllText(DownloadController::savingPath_assetBundle() + name, bytes));
        }
        return name;
    }
    // Runs on a worker while the calling thread waits, which is how the manager's header describes
    // the call.
    void initialize() {
        engine::Workers::runOnWorkerAndWait([this] { manager->Initialize(); });
    }
    // Gives the manager a client of its own and makes the server's test certificate the accepted
    // CA.
    void useLoopback() {
        manager->client = std::make_shared<http::CurlClient>();
        manager->certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    }
    // The component belongs to a new game object; the test keeps a plain pointer to read the
    // result from.
    Waiter* waitOn(std::shared_ptr<AssetBundleLoadAssetOperation> op) {
        auto* w = engine::GameObject::create("waiter")->addComponent<Waiter>();
        w->startRoutine(Waiter::waitFor(engine::Ref<Waiter>(w), std::move(op)));
        return w;
    }
    // Steps frames until the condition holds or 15 seconds have passed. The short sleep gives the
    // network and the worker threads time between frames, and the final done() call counts a
    // condition that became true in the last step.
    bool runUntil(const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!done() && std::chrono::steady_clock::now() < end) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::shared_ptr<ABFileNames> names = std::make_shared<ABFileNames>();
    std::unique_ptr<qbtest::ContentBuilder> content;
    qbtest::LoopbackServer server;
    std::string remoteBundle;
    AssetBundleManager* manager = nullptr;
};

TEST_F(AssetBundleTest, InitializeReadsTheAssetTable) {
    initialize();
    EXPECT_TRUE(logs.contains("Initialize Asset Bundle Manager..."));
    // Counts sfx, icons, remote and localbroken.
    EXPECT_TRUE(logs.contains("AssetBundle Files Count : 4"));
    EXPECT_TRUE(logs.contains("Null asset_bundle_info in Key: nothing", engine::LogLevel::Error));
    auto* d = manager->findDescription("#sfx_041");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->at("bid"), "sfx");
    EXPECT_EQ(d->at("volume"), "0.5");  // every member kept as text
    EXPECT_EQ(AssetBundleManager::StringToHash("remote"), sha1(remoteBundle));
    EXPECT_EQ(AssetBundleManager::HashToString(sha1(remoteBundle)), "remote");
    EXPECT_EQ(AssetBundleManager::StringToHash("unknown"), "");
    // The manager reads the model store's own map.
    (*names->bundleNameToHash)["late"] = std::string(40, 'b');
    // Found without a second Initialize, because both sides hold one map.
    EXPECT_EQ(AssetBundleManager::StringToHash("late"), std::string(40, 'b'));
}

// A clone must own a separate map with equal content: the first comparison is between pointers,
// the second between entries.
TEST_F(AssetBundleTest, FileNameListsCopyThroughTheSaveScheme) {
    auto copy = Clone(names);
    ASSERT_TRUE(copy && copy->bundleNameToHash);
    EXPECT_NE(copy->bundleNameToHash, names->bundleNameToHash);
    EXPECT_EQ(*copy->bundleNameToHash, *names->bundleNameToHash);
    auto texts = std::make_shared<TextFileNames>();
    texts->textNameToHash["en"] = std::string(40, 'c');
    EXPECT_EQ(Clone(texts)->textNameToHash, texts->textNameToHash);
}

TEST_F(AssetBundleTest, AnAssetNamedTwiceStopsTheRebuildWithALoggedError) {
    content->rows("tbl_asset_mapping",
                  {Value{{"asset_mapping_id", 1}, {"key", "a"}, {"asset_bundle_info", R"({"name": "#sfx_024", "bid": "sfx"})"}},
                   Value{{"asset_mapping_id", 2}, {"key", "b"},
                         {"asset_bundle_info", R"({"x": {"name": "#twice", "bid": "sfx"}, "y": {"name": "#twice", "bid": "sfx"}})"}}});
    // The table was written anew, so the store needs the current file names before the rebuild.
    DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
    initialize();
    EXPECT_TRUE(logs.contains("Duplicate asset key #twice in asset row b", engine::LogLevel::Exception)) << logs.dump();
    // Row a is valid, yet its key is absent too: the exception from row b comes before any key is
    // registered.
    EXPECT_EQ(manager->findDescription("#sfx_024"), nullptr);
    EXPECT_FALSE(manager->Load<engine::AudioClipAsset>("#sfx_024"));
}

TEST_F(AssetBundleTest, SyncLoadsOpenAndCloseTheBundleAndCacheTheirObjects) {
    initialize();
    auto clip = manager->Load<engine::AudioClipAsset>("#sfx_024");
    ASSERT_TRUE(clip) << logs.dump();
    EXPECT_FLOAT_EQ(clip->length, 1.5f);
    // The load raised the count to 1 and gave it back before returning, so the bundle is closed
    // again while the clip lives on.
    EXPECT_EQ(manager->referenceCount("sfx"), 0);
    EXPECT_TRUE(engine::AssetBundle::getAllLoadedAssetBundles().empty());

    auto other = manager->Load<engine::AudioClipAsset>("#sfx_041");
    ASSERT_TRUE(other);
    EXPECT_TRUE(engine::AssetBundle::getAllLoadedAssetBundles().empty());

    // With the file gone, the cached object still answers; without the cache nothing does.
    fs::remove(DownloadController::savingPath_assetBundle() + AssetBundleManager::StringToHash("sfx"));
    EXPECT_EQ(manager->Load<engine::AudioClipAsset>("#sfx_024", true), clip);
    // The cached clip is of the wrong kind, and the manager answers null without trying the
    // bundle.
    EXPECT_FALSE(manager->Load<engine::TextureAsset>("#sfx_024", true));  // cached, but of another kind
    // Skipping the cache forces an open, which fails for want of the file. The null result then
    // takes the place of the cached clip.
    EXPECT_FALSE(manager->Load<engine::AudioClipAsset>("#sfx_024", false));
    // A failed reload keeps nothing usable in the cache... but left the old entry alone.
    EXPECT_EQ(manager->Load<engine::AudioClipAsset>("#sfx_041", true), other);
}

TEST_F(AssetBundleTest, UnknownKeysAreWarnedOnceAndRemembered) {
    initialize();
    // The first call logs the warning and records the key; the second call and the asynchronous
    // one stop at that record, hence a count of 1 below.
    EXPECT_FALSE(manager->Load<engine::AudioClipAsset>("#nope"));
    EXPECT_FALSE(manager->Load<engine::AudioClipAsset>("#nope"));
    EXPECT_FALSE(manager->LoadAsync<engine::AudioClipAsset>("#nope"));
    EXPECT_EQ(logs.count("Asset Not Found With Name :#nope", engine::LogLevel::Warning), 1);
    // This key is mapped, but its description has no "bid", so it fails at a later point than
    // "#nope" and is recorded all the same.
    EXPECT_FALSE(manager->Load<engine::Asset>("#nobid"));
    EXPECT_TRUE(manager->hasAssetError("#nobid"));
    // A rebuild forgets the failures.
    initialize();
    EXPECT_FALSE(manager->hasAssetError("#nope"));
}

TEST_F(AssetBundleTest, AtlasKeysHoldTheirBundleUntilUnloaded) {
    initialize();
    // The key resolves to the object "hero_icons.prefab", so the template comes back and not a
    // single sprite.
    auto tpl = manager->Load<engine::TemplateAsset>("#h1-atlasicon");
    ASSERT_TRUE(tpl) << logs.dump();
    ASSERT_TRUE(tpl->atlas);
    EXPECT_EQ(tpl->atlas->name, "hero_icons");
    // The object name is not a mapped key, so the load could not return its reference and the
    // count stays at 1 until the sprite key is unloaded.
    EXPECT_EQ(manager->referenceCount("icons"), 1);
    manager->Unload("#h1-atlasicon");
    EXPECT_EQ(manager->referenceCount("icons"), 0);
    EXPECT_TRUE(engine::AssetBundle::getAllLoadedAssetBundles().empty());
    manager->Unload("#h1-atlasicon");  // a second release does nothing
    EXPECT_EQ(manager->referenceCount("icons"), 0);
    // The object outlives its bundle.
    EXPECT_EQ(tpl->atlas->sprites.size(), 2u);
}

TEST_F(AssetBundleTest, ABundleThatCannotBeOpenedIsRecordedAndNotRetried) {
    initialize();
    EXPECT_FALSE(manager->Load<engine::Asset>("#local_bad"));
    EXPECT_EQ(manager->bundleError("localbroken"), std::string(AssetBundleManager::CreateFromFileFailed));
    EXPECT_TRUE(logs.contains("Failed to load assetbundle : localbroken", engine::LogLevel::Error));
    // Empties the log so that the check below sees output of the second attempt alone.
    logs.clear();
    // With the object cache bypassed, the quiet failure shows that the recorded bundle error
    // answered and the file was not opened again.
    EXPECT_FALSE(manager->Load<engine::Asset>("#local_bad", false));
    EXPECT_FALSE(logs.contains("AssetBundle.CreateFromFile Failed")) << logs.dump();

    // An asynchronous load of it finishes at once with the error.
    auto op = manager->LoadAsync<engine::Asset>("#local_bad");
    ASSERT_TRUE(op);
    // The operation picks up the recorded error in its Update, so frames have to run before it is
    // done.
    step(2);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->GetAssetObject());
    EXPECT_EQ(manager->inProgressCount(), 0u);
}

TEST_F(AssetBundleTest, AsyncLoadDownloadsAMissingBundleOverHttps) {
    initialize();
    useLoopback();
    const std::string file = sha1(remoteBundle);
    server.serveFile("/bundles/" + file, remoteBundle);

    auto op = manager->LoadAsync<engine::TextureAsset>("#portrait_1");
    ASSERT_TRUE(op);
    // No frame has run yet, so the operation has neither a request nor an error.
    EXPECT_FALSE(op->isDone());
    Waiter* w = waitOn(op);
    ASSERT_TRUE(runUntil([&] { return w->finished; })) << logs.dump();
    auto tex = std::dynamic_pointer_cast<engine::TextureAsset>(w->asset);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 512);
    EXPECT_EQ(tex->height, 1024);
    EXPECT_TRUE(fs::exists(DownloadController::savingPath_assetBundle() + file));
    EXPECT_TRUE(logs.contains("download url = " + server.url("/bundles/" + file)));
    // The reference taken when the download was registered is not released by the finished
    // operation; the Unload below does that.
    EXPECT_EQ(manager->referenceCount("remote"), 1);
    EXPECT_EQ(manager->inProgressCount(), 0u);
    // Closes the bundle, so the next load has to go back to the file and cannot reuse an open
    // handle.
    manager->Unload("#portrait_1");
    EXPECT_EQ(manager->referenceCount("remote"), 0);

    // Now on disk: opened from the file without another request.
    auto again = manager->LoadAsync<engine::TextureAsset>("#portrait_1");
    ASSERT_TRUE(runUntil([&] { return again->isDone(); }));
    EXPECT_TRUE(again->GetAsset<engine::TextureAsset>());
    // Still 1 after two loads: the second one found the file that the first had written.
    EXPECT_EQ(server.requestCount("/bundles/" + file), 1);
}

// Without a CA file of its own, an on-demand bundle download trusts the one of the setting
// DOWNLOAD_CA_FILE.
TEST_F(AssetBundleTest, ABundleDownloadTrustsTheSettingsCaFile) {
    initialize();
    // Set by hand and not through useLoopback, which would also fill in caFile and so bypass the
    // setting under test.
    manager->client = std::make_shared<http::CurlClient>();
    ASSERT_TRUE(manager->certificateCheck.caFile.empty());
    // Has to be in place before LoadAsync, because the certificate check is worked out when the
    // request is built.
    engine::Settings::set("DOWNLOAD_CA_FILE", qbtest::TestCertificate::get().certPath);
    const std::string file = sha1(remoteBundle);
    server.serveFile("/bundles/" + file, remoteBundle);
    auto op = manager->LoadAsync<engine::TextureAsset>("#portrait_1");
    ASSERT_TRUE(op);
    Waiter* w = waitOn(op);
    ASSERT_TRUE(runUntil([&] { return w->finished; })) << logs.dump();
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::TextureAsset>(w->asset)) << logs.dump();
    EXPECT_TRUE(fs::exists(DownloadController::savingPath_assetBundle() + file));
    EXPECT_EQ(server.requestCount("/bundles/" + file), 1);
}

TEST_F(AssetBundleTest, FailedDownloadsFinishTheirWaitersWithAnError) {
    struct Case {
        const char* what;
        std::string listedBody;  // what the bundle's name is the hash of
        CannedReply reply;
        const char* error;
    };
    const std::string garbage = "this body is not a bundle";
    engine::AssetBundleWriter other;  // a valid bundle of its own hash
    other.addTexture("#broken_1", 4, 4);
    const std::string listed = text(other.toBytes());
    // Each case stops at another point of the download handler. The first body matches its name
    // and fails on opening, the second fails the hash comparison, the third has status 404, and
    // the last never becomes a complete response.
    const std::vector<Case> cases = {
        {"body that is not a bundle", garbage, CannedReply::ok(garbage), AssetBundleManager::CreateFailed},
        {"body that does not match its hash", listed, CannedReply::ok(garbage), AssetBundleManager::CreateFailed},
        {"unsuccessful status", listed, CannedReply::withStatus(404, "no"), AssetBundleManager::DownloadFailed},
        {"cut-off transfer", listed, CannedReply::of(CannedReply::Mode::Drop), AssetBundleManager::DownloadFailed},
    };
    useLoopback();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The last three cases list the same bytes and so share one file name, which is why
        // leftovers and earlier replies are cleared for each case.
        const std::string file = bundleFile("broken", c.listedBody, false);
        fs::remove(DownloadController::savingPath_assetBundle() + file);
        server.clear();
        server.reply("/bundles/" + file, c.reply);
        // Forgets the error recorded for "broken" by the case before, which would otherwise end
        // the load without a request, and adds the new file name to the reverse table that the
        // download handler searches.
        initialize();
        useLoopback();
        // Two pairs of cases expect the same message, so lines of an earlier case must not satisfy
        // the check below.
        logs.clear();

        auto op = manager->LoadAsync<engine::Asset>("#broken_1");
        ASSERT_TRUE(op);
        Waiter* w = waitOn(op);
        ASSERT_TRUE(runUntil([&] { return w->finished; })) << logs.dump();
        EXPECT_FALSE(w->asset);
        EXPECT_EQ(manager->bundleError("broken"), std::string(c.error));
        // This exact text is logged by the operation's IsDone, which shows that the error reached
        // the waiting side.
        EXPECT_TRUE(logs.contains(c.error, engine::LogLevel::Error)) << logs.dump();
        EXPECT_EQ(manager->referenceCount("broken"), 0);
        EXPECT_EQ(manager->inProgressCount(), 0u);
        // In the first case the body passes the hash check and is written before opening fails; in
        // the others nothing may reach the disk.
        if (c.listedBody != garbage) {
            EXPECT_FALSE(fs::exists(DownloadController::savingPath_assetBundle() + file));
        }
    }
}

TEST_F(AssetBundleTest, CachedKeysGiveAFinishedOperationAtOnce) {
    initialize();
    // Fills the cache and leaves the bundle closed.
    auto clip = manager->Load<engine::AudioClipAsset>("#sfx_024");
    ASSERT_TRUE(clip);
    auto op = manager->LoadAsync<engine::AudioClipAsset>("#sfx_024");
    ASSERT_TRUE(op);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->GetAsset<engine::AudioClipAsset>(), clip);
    EXPECT_TRUE(logs.contains("Cached Reference Found: #sfx_024"));
    // An operation built from a cached object is complete from the start and is not queued for
    // update.
    EXPECT_EQ(manager->inProgressCount(), 0u);

    // An uncached key in a bundle on disk: opened now, loaded over the next frames.
    auto full = manager->LoadAsync<engine::AudioClipAsset>("#sfx_041");
    // The bundle is opened inside the LoadAsync call itself, so the reference exists before any
    // frame has run.
    EXPECT_EQ(manager->referenceCount("sfx"), 1);
    ASSERT_TRUE(runUntil([&] { return full->isDone(); }));
    EXPECT_FLOAT_EQ(full->GetAsset<engine::AudioClipAsset>()->length, 0.25f);
    manager->Unload("#sfx_041");
    EXPECT_EQ(manager->referenceCount("sfx"), 0);
}

}  // namespace
