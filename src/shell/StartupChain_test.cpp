// The start-up chain against the loopback HTTPS game server: the start-up scene from the
// SDK's answer to the title menu with real content (SQLite tables, a 7z text archive, a
// bundle) downloaded through the download popup; the stale-content table; the user-info
// failure that reloads the scene; the back key; download failures; the download scene.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "LoopbackServer.h"
#include "SevenZipBuilder.h"
#include "foundation/DownloadController.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionGetInfo.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/Localization.h"
#include "platform/http/Client.h"
#include "platform/http/FakeClient.h"
#include "platform/services/DiskInfo.h"
#include "platform/services/SocialLogin.h"
#include "platform/tween/Tweens.h"
#include "shell/DownloadPopupController.h"
#include "shell/DownloadSceneController.h"
#include "shell/MainMenuLayer.h"
#include "shell/NotificationGManager.h"
#include "shell/StartupLayer.h"
#include "shell/StartupSceneController.h"
#include "shell/LobbySceneController.h"
#include "shell/UI_GameHints.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace {

namespace fs = engine::files;
using qbtest::GameServer;
using DownloadType = DownloadController::FileType;
// Version strings and content lists are looked up in the user store, the quality level and the
// language in the global one, so a check has to name the store that the start-up code writes to.
constexpr auto kUser = UserDefaultGManager::FileType::UserDefault;
constexpr auto kGlobal = UserDefaultGManager::FileType::GlobalDefault;

std::string sha1(const std::string& s) { return qbtest::ContentBuilder::sha1Hex(s); }

// Builds one row of a content list. The key of the name differs by kind: "table_name" for database
// tables, "language" for text archives, "bid" for bundles. The size is what the list claims, which
// a test may set apart from the real length to provoke a size mismatch.
Value entry(const char* nameKey, const std::string& name, const std::string& hash, int64_t size) {
    return Value{{nameKey, name}, {"hash", hash}, {"size", size}};
}

// A player who has finished the tutorial ("tutor_complete" is 1), so a start with this profile
// asks for the whole bundle list. Tests that need a new player or an oversized balance change
// single fields of the returned value. It is parsed anew on each call, so such a change stays in
// that test.
Value profile() {
    return Value::parse(R"({"account_id": 5, "name": "Aster", "credit": 1, "coin": 2, "level": 3, "exp": 4,
        "level_up_exp": 5, "energy": 6, "max_energy": 10, "energy_refill_ts": 0, "power": 1, "max_power": 2,
        "power_refill_ts": 0, "gender": 1, "zodiac": 5, "hero_limit": 60, "friend_limit": 30, "language": "en",
        "referral_code": "R", "referral_count": 0, "referred": 0, "last_constellation_id": 0,
        "last_star_id": 0, "last_map_id": 0, "facebook_id": "0", "password": 0, "tutor_complete": 1,
        "tutor_step": 1, "payment": 0})");
}

// Gives all four content kinds the same version, so a device that stored "1" for each agrees with
// versions("1") on every row. The minimum app version does not follow the argument.
Value versions(const std::string& v = "1") { return Value{{"data", v}, {"text", v}, {"asset", v}, {"sound", v}, {"app_min", "2.1.3"}}; }

// Two loopback servers take part: `server` answers the game's requests and records them, `files`
// hands out the content that the lists point to. A test sets the replies first, then loads a
// scene, then pumps frames until a popup, a layer or a scene load shows how far the chain has
// come. Most checks are made on the recorded requests, the stored settings and the captured logs.
class StartupChainTest : public qbtest::EngineTest {
protected:
    // The base fixture comes first, since everything below writes into the engine it prepares. The
    // game server has to exist before its address can go into the settings, and the scenes are
    // registered here so that a test can load them by name.
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
        engine::Settings::set("SECRET_TS_DIFF", "86400");
        engine::Settings::set("publicHashKey_P", GameServer::publicKeySha1());
        engine::Settings::set("publicHashKey_R", std::string(40, 'e'));
        engine::Settings::set("DOWNLOAD_CA_FILE", qbtest::TestCertificate::get().certPath);
        engine::Device::setDeviceUniqueIdentifier("device-startup");
        server = std::make_unique<GameServer>();
        engine::Settings::set("APP_SERVER_URL", server->baseUrl());
        // Failed requests are sent again automatically before a popup appears; a delay of 0.05
        // seconds keeps the failure tests from waiting long for that.
        QB_Setting::APP_SERVER_RETRY_DELAY = 0.05f;
        social = std::make_shared<services::RecordingSocialLogin>();
        services::SocialLogin::install(social);
        engine::Resources::registerText("Localization",
                                        "KEY,en\n[[popup_title]],Notice\n[[popup_quit]],Quit the game?\n"
                                        "[[common_download_fail]],Download failed\n[[common_files_invalid]],Files invalid\n"
                                        "[[tips_1_title]],First tip\n");
        StartupSceneController::registerScene();
        DownloadSceneController::registerScene();
        engine::SceneManager::registerScene("LobbyScene", [this](const engine::Scene&) { ++lobbyLoads; });
        // The title menu reports itself through this hook, so an unset `titleMenu` means the chain
        // has not ended yet, and the tests use it as their finish line. The quit hook below counts
        // the calls, which lets a test confirm a quit while the process goes on.
        MainMenuLayer::onTitleMenuShown() = [this](MainMenuLayer* m) { titleMenu = engine::Ref<MainMenuLayer>(m); };
        StartupSceneController::quitApplication() = [this] { ++quits; };
        // The load balancer's answer names this same server, so the requests that follow it are
        // recorded in the same list as the first one and their order can be compared.
        server->reply("i:lb", GameServer::ok(GameServer::success(Value{{"i", {{"lb", {{"url", server->baseUrl()}, {"lang", "en"}}}}}})));
        server->reply("t/a", GameServer::ok(GameServer::success()));
    }
    // Order matters here. Stalled replies are let go on both servers first, then the engine is
    // reset while the game server still exists, and the server is destroyed after that, so
    // requests under way do not lose their peer before the engine has dropped them. The base
    // fixture is taken down last.
    void TearDown() override {
        server->releaseStalled();
        files.releaseStalled();
        engine::Engine::resetForTests();
        server.reset();
        qbtest::EngineTest::TearDown();
    }
    // Runs frames until the predicate holds. Each frame advances game time by 1/60 second but the
    // limit is wall-clock time, and the one-millisecond sleep gives the server threads a chance to
    // answer. The predicate runs once before each frame, so tests also use it to sample values or
    // to answer popups. It returns at once, without a frame, if the predicate already holds, and
    // asks one last time when the limit is over.
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            step(1, 1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pred();
    }
    // A null `ver` leaves the "ver" key out of the reply altogether, which differs from sending a
    // block with empty versions.
    void userInfoReply(const Value& ver) {
        Value r{{"suc", 1}, {"i", {{"us", profile()}}}};
        if (!ver.is_null()) r["ver"] = ver;
        server->reply("i:us", GameServer::ok(r));
    }
    // Real content on the files server: the sample tables, an English text archive and a
    // bundle. Returns the info reply's "i" (with the player blocks).
    Value serveContent(int64_t bundleListedSize = -1) {
        // The return value is what infoReply expects. Each call also appends to contentFiles, the
        // record of what a finished download must have put on the device, so a second call in one
        // test lists the content again.
        qbtest::ContentBuilder content(tempDir() + "/cdn");
        content.writeSampleContent();
        Value dbList = Value::array();
        auto tables = content.fileNames();
        for (const auto& [table, hash] : tables->tableNameToHash) {
            auto bytes = fs::readAllText(content.folder() + hash);
            // A table without a readable file is left out of the server, the list and contentFiles
            // alike, so the three stay in step and no test waits for a file that cannot be served.
            if (!bytes) continue;
            files.serveFile("/db/" + hash, *bytes);
            dbList.push_back(entry("table_name", table, hash, static_cast<int64_t>(bytes->size())));
            contentFiles.push_back({DownloadType::DBFile, hash, *bytes});
        }
        std::string archive = qbtest::SevenZipBuilder::textArchive({{"common", "{\"ok\": \"Okay\"}"}}).bytes();
        // Files are served and saved under the SHA-1 of their bytes, so the address, the "hash" in
        // the list and the file name on the device are the same string.
        files.serveFile("/text/" + sha1(archive), archive);
        contentFiles.push_back({DownloadType::ZIP, sha1(archive), archive});
        std::string bundle = "bundle bytes";
        files.serveFile("/ab/" + sha1(bundle), bundle);
        contentFiles.push_back({DownloadType::Asset_Bundle, sha1(bundle), bundle});
        // A negative argument lists the bundle's true size. "bundle bytes" is 12 bytes long, so
        // the default lists 12, while an argument of 99 lists 99 and makes the finished download
        // look too short.
        int64_t bundleSize = bundleListedSize >= 0 ? bundleListedSize : static_cast<int64_t>(bundle.size());
        return Value{{"dh", Value{{"url", files.url("/db/")}, {"list", dbList}}},
                     {"th", Value{{"url", files.url("/text/")},
                                  {"list", Value::array({entry("language", "en", sha1(archive), (int64_t)archive.size())})}}},
                     {"ah", Value{{"url", files.url("/ab/")}, {"list", Value::array({entry("bid", "misc", sha1(bundle), bundleSize)})}}},
                     {"us", profile()}};
    }
    // "*" answers requests whose route has no reply of its own. The route follows from the blocks
    // asked for, so an info request that asks for the player's block alone falls under "i:us" and
    // gets the reply of userInfoReply instead of this one.
    void infoReply(const Value& i) { server->reply("*", GameServer::ok(GameServer::success(Value{{"i", i}}))); }
    // Puts the served content into the download folders, as after an earlier download.
    void installContentFiles() {
        // Works from contentFiles, so serveContent has to run first; before that the list is empty
        // and nothing is installed.
        for (const auto& f : contentFiles) {
            fs::createDirectories(DownloadController::savingPath(f.type));
            fs::writeAllText(DownloadController::savingPath(f.type) + f.hash, f.bytes);
        }
    }
    std::vector<std::string> routes() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests()) out.push_back(r.route);
        return out;
    }
    // Counts info requests by the "tb" block in their "i" field, not by route, because the route
    // changes with the lists that are asked for.
    int infoRequests() const {
        int n = 0;
        // The info requests are the ones asking for the game-data blocks.
        for (const auto& r : server->requests()) n += r.field("i").find("\"tb\"") != std::string::npos;
        return n;
    }
    // Returns the raw "p" field of the tracking requests in the order they arrived, so a step sent
    // twice or out of order shows up in a plain comparison.
    std::vector<std::string> trackSteps() const {
        std::vector<std::string> out;
        for (const auto& r : server->requests())
            if (r.route == "t/a") out.push_back(r.field("p"));
        return out;
    }
    // Looks at root objects of the active scene and not at their children. It returns null when
    // another scene has taken over, so the tests assert the result before they use it.
    StartupSceneController* controller() {
        for (auto* go : engine::SceneManager::rootObjects(engine::SceneManager::activeScene()))
            if (auto* c = go->getComponent<StartupSceneController>()) return c;
        return nullptr;
    }
    // Gives the first open popup of the general kind, whatever its purpose. Confirmations,
    // download failures and the space readout all share this class, so callers tell them apart by
    // popupName or by the description.
    static GeneralPopupController* openGeneralPopup() {
        for (auto& p : PopupGManager::openPopups())
            if (auto* g = dynamic_cast<GeneralPopupController*>(p.get())) return g;
        return nullptr;
    }
    // Yields an empty string when no scene load has been recorded, so it can be polled from the
    // first frame on.
    static std::string lastSceneLoad() {
        auto loads = Loading::sceneLoads();
        return loads.empty() ? "" : loads.back().sceneName;
    }

    struct ContentFile {
        DownloadType type;
        std::string hash, bytes;
    };
    // Filled by serveContent; the tests walk through it after a download and look for each hash in
    // the folder of its type.
    std::vector<ContentFile> contentFiles;
    std::unique_ptr<GameServer> server;
    qbtest::LoopbackServer files;
    std::shared_ptr<services::RecordingSocialLogin> social;
    engine::Ref<MainMenuLayer> titleMenu;
    int lobbyLoads = 0;
    int quits = 0;
};

TEST_F(StartupChainTest, FirstRunFromTheSdkToTheTitleMenuWithRealContent) {
    QB_Setting::SHOW_DEBUG_LOG = false;  // the download popup opens without the space readout
    userInfoReply(versions("1"));
    infoReply(serveContent());

    LobbySceneController::shownPromotionOnAppStart = true;  // as left by an earlier lobby visit
    engine::SceneManager::loadSceneImmediately("StartupScene");
    auto* c = controller();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->enabled());  // waits for the SDK
    EXPECT_TRUE(NotificationGManager::GetInstance()->isInitialised());
    EXPECT_EQ(tween::Tweens::defaultEase(), tween::Ease::Linear);
    EXPECT_EQ(engine::Application::targetFrameRate(), 40);
    // The fallback of -5 differs from the expected 1, so the check passes only if the start-up
    // really stored a 1 and did not just use it for this run.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<int>("qualityLevel", kGlobal, -5), 1);  // absent -> 1
    EXPECT_EQ(engine::Application::qualityLevel(), 1);
    ASSERT_TRUE(stepUntil([&] { return c->enabled(); }, 5));  // the SDK answers on a later frame
    engine::Engine::step(1.0 / 60);
    EXPECT_FALSE(LobbySceneController::shownPromotionOnAppStart);  // each start shows the promotions again
    EXPECT_EQ(social->calls().front(), "init");

    // One second, then eight frames of managers, then the load balancer.
    step(1);
    double started = engine::Time::time();
    ASSERT_TRUE(pump([&] { return server->requestCount("i:lb") == 1; }));
    // Eight frames span seven steps of 1/60 second, so the earliest request comes 1 + 7/60, about
    // 1.117 seconds, after the start. The bound is a lower one, with a thousandth taken off for
    // rounding.
    EXPECT_GE(engine::Time::time() - started, 1.0 + 7.0 / 60.0 - 1e-3);

    // Back key on the start-up screen: nothing.
    ASSERT_TRUE(pump([&] { return LayerController::GetInstance()->GetLayer<StartupLayer>() != nullptr; }));
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    engine::Input::injectKeyUp(engine::KeyCode::Escape, 1);
    step(2);
    EXPECT_EQ(openGeneralPopup(), nullptr);

    // The download popup climbs 0.01 per frame; the chain ends at the title menu.
    std::vector<float> progress;
    // The predicate doubles as a sampler: it notes the bar's value once per frame while the popup
    // is shown, until the title menu reports in.
    ASSERT_TRUE(pump([&] {
        if (auto* p = PopupGManager::FindPopup<DownloadPopupController>(); p && p->progressBar && p->isShown())
            progress.push_back(p->progressBar->value());
        return static_cast<bool>(titleMenu);
    }, std::chrono::seconds(30))) << logs.dump();
    // A climb from 0 to 1 in steps of 0.01 needs about a hundred frames, so more than a hundred
    // samples show that the bar did not jump although the loopback files arrive quickly. The limit
    // of 0.0101 per frame leaves room for float rounding.
    ASSERT_GT(progress.size(), 100u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i] - progress[i - 1], 0.0101f) << i;
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);

    // The load balancer and the user info have to be the first two requests, ahead of any tracking
    // step. Indexing is possible here because reaching the title menu already took more than two
    // requests.
    EXPECT_EQ((std::vector<std::string>{routes()[0], routes()[1]}), (std::vector<std::string>{"i:lb", "i:us"}));
    EXPECT_EQ(trackSteps(), (std::vector<std::string>{R"({"s":1})", R"({"s":2})", R"({"s":3})"}))
        << "each funnel step once";
    auto* layer = LayerController::GetInstance()->GetLayer<StartupLayer>();
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->actionGetInfo);
    EXPECT_EQ(layer->actionGetInfo->verifyFlag, 3);
    EXPECT_FALSE(layer->actionGetInfo->tutorialAssetsOnly);  // the stored player finished the tutorial
    // The info request's blocks: complete lists for the emptied versions, the player's blocks.
    std::string blocks;
    // Skips the routes known by name, which leaves the info request; its "i" field holds the
    // blocks as JSON text. Should several match, the last one is kept.
    for (const auto& r : server->requests())
        if (r.route != "i:lb" && r.route != "i:us" && r.route != "t/a") blocks = r.field("i");
    Value sent = Value::parse(blocks);
    EXPECT_TRUE(sent.contains("data_db_hash_list"));
    EXPECT_TRUE(sent.contains("text_zip_hash_list"));
    // The value 0 asks for the whole bundle list. A player still in the tutorial sends 1 and may
    // get the tutorial's part alone.
    EXPECT_EQ(sent["asset_bundle_hash_list"], (Value{{"tutorial", 0}}));
    EXPECT_TRUE(sent.contains("us"));
    EXPECT_TRUE(sent.contains("mp"));  // a new player on this device
    EXPECT_TRUE(sent.contains("tb"));

    for (const auto& f : contentFiles) EXPECT_TRUE(fs::exists(DownloadController::savingPath(f.type) + f.hash)) << f.hash;
    EXPECT_EQ(gui::Localization::get("[[common_ok]]"), "Okay");  // installed after the download
    EXPECT_GT(UserDefaultGManager::GetInstance()->Load<int64_t>("Force_Refresh_TimeStamp", kUser, 0), 0);
    EXPECT_EQ(LayerController::GetInstance()->getCurrentLayer(), titleMenu.get());
    EXPECT_FALSE(titleMenu->cache_data_db_hash_list.empty());
    // The title menu carries the same database list that the start-up controller holds.
    EXPECT_EQ(titleMenu->cache_data_db_hash_list, c->data_db_hash_list);

    // The download popup went back to its pool once, through the screen's own reference.
    step(20);
    EXPECT_FALSE(layer->_downloadPopupController);
    EXPECT_FALSE(logs.contains("already despawned", engine::LogLevel::Warning)) << logs.dump();

    // The back key on the title menu opens the quit confirmation once; RIGHT quits.
    ASSERT_EQ(openGeneralPopup(), nullptr);
    // An open popup would take the next Escape for itself and the quit confirmation would not
    // come, so the failure names the popup in the way.
    if (auto* latest = PopupGManager::getLatestPopup()) ADD_FAILURE() << "latest popup: " << latest->name();
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    engine::Input::injectKeyUp(engine::KeyCode::Escape, 1);
    ASSERT_TRUE(stepUntil([] { return openGeneralPopup() != nullptr; }, 30));
    auto* quit = openGeneralPopup();
    EXPECT_EQ(quit->popupName, PopupName::POPUP_GENERAL_CONFIRM);
    EXPECT_EQ(quit->description(), "Quit the game?");
    engine::Input::injectKeyDown(engine::KeyCode::Escape);  // answers the open popup, no second one
    engine::Input::injectKeyUp(engine::KeyCode::Escape, 1);
    // Thirty frames give the closing popup time to leave the list of open ones, so the checks
    // below see the settled state: closed, and no quit.
    step(30);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(openGeneralPopup(), nullptr);
    engine::Input::injectKeyDown(engine::KeyCode::Escape);
    engine::Input::injectKeyUp(engine::KeyCode::Escape, 1);
    ASSERT_TRUE(stepUntil([] { return openGeneralPopup() != nullptr; }, 30));
    // Pointer equality shows that the closed confirmation came back. A second instance with the
    // same text would fail here.
    EXPECT_EQ(openGeneralPopup(), quit);  // the same popup, reused
    quit->onRightBtnClick();
    ASSERT_TRUE(stepUntil([&] { return quits == 1; }, 30));
}

TEST_F(StartupChainTest, StaleContentTable) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    auto* go = engine::GameObject::create("controller");
    go->setActive(false);  // decided in isolation: no start-up routine
    auto* c = go->addComponent<StartupSceneController>();
    auto* settings = UserDefaultGManager::GetInstance();
    // Each case sets the controller's fields to what a device had stored, passes the server's
    // versions and compares the settings afterwards. A kind is stale if its versions differ or its
    // list is empty: its version is then written as "" and its list is not written back. Otherwise
    // the version stays unwritten and the list is saved again. Sound has no list of its own and
    // shares the one of the bundles.
    struct Case {
        const char* name;
        std::vector<std::string> stored;  // data, text, asset, sound versions, then the three lists
        std::vector<std::string> server;  // data, text, asset, sound
        // Settings that a case does not name go unchecked. "?" is also the fallback given to Load,
        // so it can be told from "", which is a value that was written.
        std::map<std::string, std::string> expected;  // settings after; "?" = not written
    } cases[] = {
        {"first run", {"", "", "", "", "", "", ""}, {"1", "1", "1", "1"},
         {{"data_ver", ""}, {"text_ver", ""}, {"asset_ver", ""}, {"sound_ver", ""}, {"data_db_hash_list", "?"},
          {"text_zip_hash_list", "?"}, {"asset_bundle_hash_list", "?"}}},
        {"equal versions and lists", {"1", "1", "1", "1", "D", "T", "A"}, {"1", "1", "1", "1"},
         {{"data_ver", "?"}, {"text_ver", "?"}, {"asset_ver", "?"}, {"sound_ver", "?"}, {"data_db_hash_list", "D"},
          {"text_zip_hash_list", "T"}, {"asset_bundle_hash_list", "A"}}},
        {"only sound differs", {"1", "1", "1", "1", "D", "T", "A"}, {"1", "1", "1", "2"},
         {{"data_ver", "?"}, {"text_ver", "?"}, {"asset_ver", "?"}, {"sound_ver", ""}, {"asset_bundle_hash_list", "A"}}},
        {"an empty list is stale", {"1", "1", "1", "1", "", "T", "A"}, {"1", "1", "1", "1"},
         {{"data_ver", ""}, {"data_db_hash_list", "?"}, {"text_zip_hash_list", "T"}}},
        {"versions differ in case", {"v1", "1", "1", "1", "D", "T", "A"}, {"V1", "1", "1", "1"},
         {{"data_ver", ""}, {"text_zip_hash_list", "T"}}},
        {"no version block in the reply", {"1", "1", "1", "1", "D", "T", "A"}, {"", "", "", ""},
         {{"data_ver", ""}, {"text_ver", ""}, {"asset_ver", ""}, {"sound_ver", ""}, {"data_db_hash_list", "?"}}},
    };
    for (const auto& k : cases) {
        // The files on disk and the values cached in memory both have to go, since a value left
        // from the case before would turn up where "?" is expected. The logs are cleared for the
        // same reason.
        fs::removeAll(engine::Device::persistentDataPath());
        settings->ClearCache();
        logs.clear();
        c->dataVer = k.stored[0], c->textVer = k.stored[1], c->assetVer = k.stored[2], c->soundVer = k.stored[3];
        c->data_db_hash_list = k.stored[4], c->text_zip_hash_list = k.stored[5], c->asset_bundle_hash_list = k.stored[6];
        // Traced for "only sound differs": data, text and asset are "1" on both sides and keep
        // their lists, while sound is "1" here and "2" on the server, so sound_ver becomes "" and
        // the bundle list "A" still survives through the asset row. "v1" against "V1" counts as
        // different, because the comparison heeds case.
        c->decideStaleContent(k.server[0], k.server[1], k.server[2], k.server[3]);
        for (const auto& [key, value] : k.expected) EXPECT_EQ(settings->Load<std::string>(key, kUser, "?"), value) << k.name << " " << key;
        EXPECT_EQ(c->dataVer, k.stored[0]) << "the fields keep what was read";
    }
    // Equal versions: the asset list is written back by the asset row and by the sound row.
    EXPECT_TRUE(logs.contains("reset data version"));
    // The reset message just checked stems from the last case in the table, in which all versions
    // differ. Clearing here makes sure that the restore messages below come from the call with
    // equal versions.
    logs.clear();
    c->dataVer = c->textVer = c->assetVer = c->soundVer = "1";
    c->data_db_hash_list = "D", c->text_zip_hash_list = "T", c->asset_bundle_hash_list = "A";
    c->decideStaleContent("1", "1", "1", "1");
    EXPECT_TRUE(logs.contains("restore asset bundle list"));
    EXPECT_TRUE(logs.contains("restore asset bundle sound list"));
    EXPECT_TRUE(logs.contains("Client Version: Data => 1, Text => 1, Asset => 1, Sound => 1"));
}

TEST_F(StartupChainTest, StoredQualityMinusOneBecomesOneAndAnotherIsKept) {
    // The first pair is replaced, -1 by 1, and the second is left at 3. The result is checked in
    // the engine and in the store, because a correction that was not saved would be lost at the
    // next start.
    for (auto [stored, expected] : {std::pair{-1, 1}, std::pair{3, 3}}) {
        UserDefaultGManager::GetInstance()->Save(stored, "qualityLevel", kGlobal);
        auto* go = engine::GameObject::create("c");
        go->addComponent<StartupSceneController>();
        EXPECT_EQ(engine::Application::qualityLevel(), expected);
        EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<int>("qualityLevel", kGlobal, -5), expected);
        engine::destroy(go);
        // These frames carry out the destruction before the next component is added, and they give
        // the SDK time to answer, which the last part of the test builds on.
        step(3);
    }
    // Loaded again in the same run: the SDK is initialised, so the app-activation event is
    // sent and the controller is not disabled.
    auto* again = engine::GameObject::create("again")->addComponent<StartupSceneController>();
    EXPECT_TRUE(again->enabled());
    EXPECT_EQ(social->calls().back(), "activateApp");
}

TEST_F(StartupChainTest, UserInfoFailureReloadsTheStartupScene) {
    // The failing reply stays in place for repeated requests, so the automatic re-send fails as
    // well and the popup follows. Its one answer leads back to a fresh load of the start-up scene.
    server->reply("i:us", GameServer::ok(GameServer::failure("E_BROKEN", "broken")));
    engine::SceneManager::loadSceneImmediately("StartupScene");
    ASSERT_TRUE(pump([] { return openGeneralPopup() != nullptr; })) << logs.dump();
    EXPECT_GE(server->requestCount("i:us"), 2);  // the automatic re-send ran first
    auto* popup = openGeneralPopup();
    EXPECT_EQ(popup->popupName, PopupName::POPUP_GENERAL_OK);
    popup->onCenterBtnClick();
    ASSERT_TRUE(pump([] { return lastSceneLoad() == "StartupScene"; })) << logs.dump();
}

// The server sums balances in 64 bits: one past the 32-bit range is a logged content error
// and the start-up goes on, the balance read as the largest the client holds.
TEST_F(StartupChainTest, ABalancePastTheIntegerRangeIsLoggedAndTheStartUpGoesOn) {
    Value us = profile();
    // The coin balance lies 199353 above the largest 32-bit value, 2147483647, and the credit
    // exactly one above it. The credit is sent as text, so both forms in which the server may give
    // a number go through the range check.
    us["coin"] = int64_t{2147683000};
    us["credit"] = "2147483648";
    server->reply("i:us", GameServer::ok(Value{{"suc", 1}, {"i", {{"us", us}}}}));
    // The info request is left without an answer, which halts the chain right after the user info
    // that this test is about.
    server->reply("*", qbtest::CannedReply::of(qbtest::CannedReply::Mode::Stall));
    engine::SceneManager::loadSceneImmediately("StartupScene");
    // Stops for the start-up layer or for a popup, whichever comes first, so a wrongly shown error
    // ends the wait at once instead of running into the time limit.
    ASSERT_TRUE(pump([&] { return LayerController::GetInstance()->GetLayer<StartupLayer>() != nullptr || openGeneralPopup(); }))
        << logs.dump();
    EXPECT_EQ(openGeneralPopup(), nullptr) << logs.dump();
    EXPECT_NE(LayerController::GetInstance()->GetLayer<StartupLayer>(), nullptr) << "the start-up goes on";
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->coin, 2147483647);
    EXPECT_EQ(user->credit, 2147483647);
    // A field that is in range is still applied, so one bad balance does not cost the player the
    // rest of the profile.
    EXPECT_EQ(user->level, 3);
    EXPECT_TRUE(logs.contains("'coin': 2147683000", engine::LogLevel::Error)) << logs.dump();
    EXPECT_TRUE(logs.contains("'credit': 2147483648", engine::LogLevel::Error)) << logs.dump();
    EXPECT_FALSE(logs.contains("could not be applied"));
}

TEST_F(StartupChainTest, MissingVersionBlockCountsEveryKindStale) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    // The device starts with versions and non-empty lists, as after an earlier download. The
    // warning in the log then shows that the reply without versions was noticed.
    for (const char* key : {"data_ver", "text_ver", "asset_ver", "sound_ver"})
        UserDefaultGManager::GetInstance()->Save(std::string("1"), key, kUser);
    for (const char* key : {"data_db_hash_list", "text_zip_hash_list", "asset_bundle_hash_list"})
        UserDefaultGManager::GetInstance()->Save(std::string("[]"), key, kUser);
    userInfoReply(Value());  // no "ver"
    server->reply("*", qbtest::CannedReply::of(qbtest::CannedReply::Mode::Stall));
    engine::SceneManager::loadSceneImmediately("StartupScene");
    ASSERT_TRUE(pump([&] { return LayerController::GetInstance()->GetLayer<StartupLayer>() != nullptr; })) << logs.dump();
    EXPECT_TRUE(logs.contains("no version block", engine::LogLevel::Warning));
    for (const char* key : {"data_ver", "text_ver", "asset_ver", "sound_ver"})
        EXPECT_EQ(UserDefaultGManager::GetInstance()->Load<std::string>(key, kUser, "?"), "") << key;
}

// With the debug switch on, the start-up adds a space check before its download: a
// device with room downloads at once, one short of room sees the real numbers, and the
// readout's answer checks again.
class StartupSpaceCheckTest : public StartupChainTest {
protected:
    static constexpr uint64_t MB = 1024 * 1024;
    // The base SetUp has to run first, as it creates the server that takes these replies. The
    // derived tests are left to set the free space and load the scene.
    void SetUp() override {
        StartupChainTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        disk = std::make_shared<services::RecordingDiskInfo>();
        services::DiskInfo::install(disk);
        userInfoReply(versions("1"));
        infoReply(serveContent());
    }
    // The space is set for the persistent data path, where the downloads are saved. The first two
    // numbers are the room left and the third is the total, which the readout shows after the
    // slash.
    void setSpace(uint64_t availableBytes) {
        disk->setSpace(engine::Device::persistentDataPath(), {availableBytes, availableBytes, 100 * MB});
    }
    // The readout is known by the start of its text, because it is an ordinary general popup. It
    // yields null when another general popup is the first open one.
    static GeneralPopupController* spaceReadout() {
        auto* p = openGeneralPopup();
        return p && p->description().starts_with("Not Enough Space") ? p : nullptr;
    }
    std::shared_ptr<services::RecordingDiskInfo> disk;
};

TEST_F(StartupSpaceCheckTest, ADeviceWithRoomDownloadsWithoutTheSpaceReadout) {
    setSpace(64 * MB);
    engine::SceneManager::loadSceneImmediately("StartupScene");
    bool readout = false;
    ASSERT_TRUE(pump([&] {
        // Once seen, the readout stays noted, so one that was open for a single frame is not
        // missed. Seeing it also ends the wait, and the check below then fails at once.
        readout = readout || spaceReadout() != nullptr;
        return static_cast<bool>(titleMenu) || readout;
    }, std::chrono::seconds(30))) << logs.dump();
    EXPECT_FALSE(readout) << "the space readout over a download that fits";
    EXPECT_TRUE(titleMenu);
    // Without this, the test would also pass if the start-up skipped the space check and went
    // straight to the download.
    EXPECT_FALSE(disk->calls().empty()) << "the space was checked";
    for (const auto& f : contentFiles) EXPECT_TRUE(fs::exists(DownloadController::savingPath(f.type) + f.hash)) << f.hash;
}

TEST_F(StartupSpaceCheckTest, ADeviceShortOfRoomSeesTheRealNumbersAndTheAnswerChecksAgain) {
    setSpace(5);  // bytes: less than the listed content
    engine::SceneManager::loadSceneImmediately("StartupScene");
    ASSERT_TRUE(pump([&] { return spaceReadout() != nullptr; }, std::chrono::seconds(30))) << logs.dump();
    // Five bytes free show as 0MB, next to the total of 100MB.
    EXPECT_EQ(spaceReadout()->description(), "Not Enough Space. 0MB/100MB");
    EXPECT_EQ(PopupGManager::FindPopup<DownloadPopupController>(), nullptr) << "no download while short of room";
    // Still short: the answer brings the readout back, open and answerable.
    spaceReadout()->onCenterBtnClick();
    // Waits for the NORMAL state and not just for the popup's presence, so that the next answer
    // goes to a popup that has finished opening.
    ASSERT_TRUE(pump([&] { return spaceReadout() && spaceReadout()->getPopStatus() == PopupState::NORMAL; })) << logs.dump();
    EXPECT_FALSE(static_cast<bool>(titleMenu));
    // The space has to grow before the answer is given, because the answer is what triggers the
    // next check.
    setSpace(64 * MB);
    spaceReadout()->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return static_cast<bool>(titleMenu); }, std::chrono::seconds(30))) << logs.dump();
    for (const auto& f : contentFiles) EXPECT_TRUE(fs::exists(DownloadController::savingPath(f.type) + f.hash)) << f.hash;
}

// A download stopped after its list was stored resumes from that list at the next start;
// when its address has moved since (the server took another one), the failure's retry asks
// the server for the list again and the download goes on from the new address.
TEST_F(StartupChainTest, AResumeFromAStoredListWhoseAddressMovedAsksForTheListAgain) {
    QB_Setting::SHOW_DEBUG_LOG = false;
    userInfoReply(versions("1"));
    Value full = serveContent();
    installContentFiles();
    std::string bundleHash = sha1("bundle bytes");
    fs::remove(DownloadController::savingPath(DownloadType::Asset_Bundle) + bundleHash);  // the one left to fetch
    // Only the stored bundle list points to the old address, which answers 404. The list the
    // server gives on request keeps the working one, so the download can succeed only after the
    // list has been asked for again.
    Value moved = full["ah"];
    moved["url"] = files.url("/moved/");
    files.reply("/moved/" + bundleHash, qbtest::CannedReply::withStatus(404));
    auto* settings = UserDefaultGManager::GetInstance();
    // This device's settings (another device's would be emptied at the first read).
    settings->Save(engine::Device::deviceUniqueIdentifier(), "device_id", kUser);
    for (const char* key : {"data_ver", "text_ver", "asset_ver", "sound_ver"}) settings->Save(std::string("1"), key, kUser);
    settings->Save(full["dh"].dump(), "data_db_hash_list", kUser);
    settings->Save(full["th"].dump(), "text_zip_hash_list", kUser);
    settings->Save(moved.dump(), "asset_bundle_hash_list", kUser);
    // The first info request asks for no list and its reply (the route of the player's block)
    // carries none; a request asking for the lists gets them all.
    infoReply(full);

    engine::SceneManager::loadSceneImmediately("StartupScene");
    ASSERT_TRUE(pump([] {
        auto* p = openGeneralPopup();
        return p && p->popupName == PopupName::POPUP_DOWNLOAD_FAIL;
    }, std::chrono::seconds(30))) << logs.dump();
    // Collects the parsed blocks of the info requests afresh on each call, so the same helper
    // serves before and after the retry.
    auto infoBlocks = [&] {
        std::vector<Value> out;
        for (const auto& r : server->requests())
            if (r.field("i").find("\"tb\"") != std::string::npos) out.push_back(Value::parse(r.field("i")));
        return out;
    };
    ASSERT_EQ(infoBlocks().size(), 1u);
    EXPECT_FALSE(infoBlocks()[0].contains("asset_bundle_hash_list")) << "the stored list was resumed";
    // The failure empties the stored version. An empty version differs from the server's "1", so
    // the next decision finds the list stale and asks for it.
    EXPECT_EQ(settings->Load<std::string>("asset_ver", kUser, "?"), "") << "the stored list is no longer trusted";

    openGeneralPopup()->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return static_cast<bool>(titleMenu); }, std::chrono::seconds(30))) << logs.dump();
    ASSERT_EQ(infoBlocks().size(), 2u);
    EXPECT_EQ(infoBlocks()[1]["asset_bundle_hash_list"], (Value{{"tutorial", 0}})) << "the retry asks for the list";
    EXPECT_TRUE(infoBlocks()[1].contains("data_db_hash_list")) << "every list that was read from the device";
    EXPECT_TRUE(infoBlocks()[1].contains("text_zip_hash_list"));
    EXPECT_TRUE(fs::exists(DownloadController::savingPath(DownloadType::Asset_Bundle) + bundleHash));
    // The version is stored again once the files are there; until then a restart would ask for the
    // list again.
    EXPECT_EQ(settings->Load<std::string>("asset_ver", kUser, "?"), "1");
}

// A new player's first start asks for the tutorial's part of the bundles; the server may
// answer with that part only. Until a whole list has been downloaded the bundles count as
// incomplete, so a start after player creation asks for the whole list, whenever the app
// died on the way (here: after the server took the creation, before its reply was handled).
TEST_F(StartupChainTest, AfterTheTutorialsPartOfTheBundlesTheNextStartAsksForTheWholeList) {
    QB_Setting::SHOW_DEBUG_LOG = false;
    Value newPlayer = profile();
    newPlayer["tutor_complete"] = 0;
    newPlayer["tutor_step"] = 0;
    // Written out by hand because userInfoReply sends the finished profile.
    server->reply("i:us", GameServer::ok(Value{{"suc", 1}, {"i", {{"us", newPlayer}}}, {"ver", versions("1")}}));
    Value reduced = serveContent();
    // The info reply must carry the same unfinished player as the user-info reply, since
    // serveContent puts a finished one into "us".
    reduced["us"] = newPlayer;
    infoReply(reduced);
    engine::SceneManager::loadSceneImmediately("StartupScene");
    ASSERT_TRUE(pump([&] { return static_cast<bool>(titleMenu); }, std::chrono::seconds(30))) << logs.dump();
    // Gives one entry per info request, namely what it asked of the bundles, and null for a
    // request that did not ask for them. This lets the tests count the requests and compare their
    // content in one go.
    auto assetAsks = [&] {
        std::vector<Value> out;
        for (const auto& r : server->requests())
            if (r.field("i").find("\"tb\"") != std::string::npos) out.push_back(Value::parse(r.field("i")).value("asset_bundle_hash_list", Value()));
        return out;
    };
    ASSERT_EQ(assetAsks(), std::vector<Value>{(Value{{"tutorial", 1}})});
    auto* settings = UserDefaultGManager::GetInstance();
    EXPECT_EQ(settings->Load<std::string>("asset_ver", kUser, "?"), "") << "the tutorial's part is not the whole list";
    EXPECT_EQ(settings->Load<std::string>("sound_ver", kUser, "?"), "1");
    EXPECT_EQ(settings->Load<std::string>("data_ver", kUser, "?"), "1");

    // The server took the player's creation; the app died before handling its reply. The
    // next start: the server's profile says the tutorial is complete.
    titleMenu = engine::Ref<MainMenuLayer>();
    userInfoReply(versions("1"));
    Value whole = serveContent();
    const std::string rest = "the rest of the bundles";
    files.serveFile("/ab/" + sha1(rest), rest);
    // The second list holds one bundle more than the tutorial's part. That file can be on the
    // device only if the whole list was asked for and downloaded.
    whole["ah"]["list"].push_back(entry("bid", "lobby_effects", sha1(rest), static_cast<int64_t>(rest.size())));
    infoReply(whole);
    engine::SceneManager::loadSceneImmediately("StartupScene");
    ASSERT_TRUE(pump([&] { return static_cast<bool>(titleMenu); }, std::chrono::seconds(30))) << logs.dump();
    ASSERT_EQ(assetAsks().size(), 2u);
    EXPECT_EQ(assetAsks()[1], (Value{{"tutorial", 0}})) << "the whole list is asked for";
    EXPECT_TRUE(fs::exists(DownloadController::savingPath(DownloadType::Asset_Bundle) + sha1(rest)));
    EXPECT_EQ(settings->Load<std::string>("asset_ver", kUser, "?"), "1") << "complete once the whole list is down";
}

class DownloadFailureTest : public StartupChainTest {
protected:
    // Runs a start up to the failure popup and answers it. `breakFile` makes the bundle's address
    // answer 404; `bundleSize` is the size listed for it, with -1 for the true one. The start must
    // not reach the title menu, and the answer must bring a second info request.
    void run(bool breakFile, int64_t bundleSize, PopupName expected, const char* description) {
        QB_Setting::SHOW_DEBUG_LOG = false;
        userInfoReply(versions("1"));
        infoReply(serveContent(bundleSize));
        // Has to follow serveContent, which registers the good bundle under the same address.
        if (breakFile) files.reply("/ab/" + sha1("bundle bytes"), qbtest::CannedReply::withStatus(404));
        engine::SceneManager::loadSceneImmediately("StartupScene");
        ASSERT_TRUE(pump([] { return openGeneralPopup() != nullptr; }, std::chrono::seconds(30))) << logs.dump();
        auto* popup = openGeneralPopup();
        EXPECT_EQ(popup->popupName, expected);
        EXPECT_EQ(popup->description(), description);
        EXPECT_FALSE(titleMenu);
        // The answer sends a new info request after a second.
        int before = infoRequests();
        EXPECT_EQ(before, 1);
        popup->onCenterBtnClick();
        ASSERT_TRUE(pump([&] { return infoRequests() > before; })) << logs.dump();
    }
};

TEST_F(DownloadFailureTest, AFileTheServerCannotGiveShowsTheDownloadFailedPopup) {
    run(true, -1, PopupName::POPUP_DOWNLOAD_FAIL, "Download failed");
}

TEST_F(DownloadFailureTest, AFileShorterThanListedShowsTheInvalidFilesPopup) {
    // The transfer itself succeeds with 12 bytes. The listed 99 makes the check of the finished
    // file fail, which leads to the popup for invalid files and not the one for a failed download.
    run(false, 99, PopupName::POPUP_GENERAL_OK, "Files invalid");
    EXPECT_TRUE(logs.contains("is 12, listed 99", engine::LogLevel::Warning)) << logs.dump();
}

// The download scene against the loopback server, from its info request to "LobbyScene".
class DownloadSceneTest : public StartupChainTest {
protected:
    // These tests enter the download scene directly, so the static parameters and the language
    // that the start-up would have left behind are set up by hand. The localization is started
    // last, after the base SetUp has registered its texts and the language has been saved.
    void SetUp() override {
        StartupChainTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        DownloadController::setupStaticParams();
        // As the start-up scene leaves them before any battle or tutorial.
        UserDefaultGManager::GetInstance()->Save(std::string("en"), "language", kGlobal);
        LocalizationHelper::initLocalization();
    }
    // Returns the blocks of the first request that is not a tracking step, or null if there is
    // none yet.
    Value sentBlocks() const {
        for (const auto& r : server->requests())
            if (r.route != "t/a") return Value::parse(r.field("i"));
        return Value();
    }
    // Installing is recognised by its log line. The capture is passed in because a static method
    // cannot reach the fixture's own.
    static bool installed(const qbtest::LogCapture& logs) { return logs.contains("Asset bundle manager initialized"); }
    // Shared by the two tests that differ in what happened before the scene: both must reach the
    // lobby once and without a download popup, and each then checks for itself whether the content
    // was installed.
    void runWithNothingToDownload() {
        infoReply(serveContent());
        // Must follow serveContent, which fills the record that is copied to the device.
        installContentFiles();  // as after an earlier download: the lists ask for nothing
        engine::SceneManager::loadSceneImmediately("DownloadScene");
        ASSERT_TRUE(pump([&] { return lobbyLoads == 1; })) << logs.dump();
        EXPECT_EQ(PopupGManager::FindPopup<DownloadPopupController>(), nullptr) << "no download popup";
        EXPECT_EQ(lastSceneLoad(), "LobbyScene");
    }
    // With the debug switch on the space readout comes first; its answer opens the download.
    static void answerSpaceReadout() {
        if (auto* p = openGeneralPopup(); p && p->popupName == PopupName::POPUP_GENERAL_OK &&
                                          p->description().starts_with("Not Enough Space"))
            p->onCenterBtnClick();
    }
    DownloadSceneController* sceneController() {
        for (auto* go : engine::SceneManager::rootObjects(engine::SceneManager::activeScene()))
            if (auto* c = go->getComponent<DownloadSceneController>()) return c;
        return nullptr;
    }
};

TEST_F(DownloadSceneTest, TheFullListsAreDownloadedThroughThePopupInstalledAndTheLobbyLoaded) {
    infoReply(serveContent());
    engine::SceneManager::loadSceneImmediately("DownloadScene");
    auto* c = sceneController();
    ASSERT_NE(c, nullptr);
    std::vector<float> progress;
    ASSERT_TRUE(pump([&] {
        answerSpaceReadout();
        if (auto* p = PopupGManager::FindPopup<DownloadPopupController>(); p && p->progressBar && p->isShown())
            progress.push_back(p->progressBar->value());
        return lobbyLoads == 1;
    }, std::chrono::seconds(30))) << logs.dump();
    // Empty arrays tell the server that the device has nothing, and the whole list comes back for
    // each kind.
    EXPECT_EQ(sentBlocks(), (Value{{"dh", Value::array()}, {"th", Value::array()}, {"ah", Value::array()}}))
        << "the complete list of every kind";
    // One request is all this scene needs: no load balancer, no user info and no tracking step.
    EXPECT_EQ(server->requestCount(), 1);
    ASSERT_GT(progress.size(), 100u) << "the popup ran the download";
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (const auto& f : contentFiles) EXPECT_TRUE(fs::exists(DownloadController::savingPath(f.type) + f.hash)) << f.hash;
    EXPECT_TRUE(installed(logs)) << "installed before the lobby";
    EXPECT_EQ(gui::Localization::get("[[common_ok]]"), "Okay");
    EXPECT_EQ(lastSceneLoad(), "LobbyScene");
    step(5);
    EXPECT_FALSE(logs.contains("already despawned", engine::LogLevel::Warning)) << logs.dump();
}

TEST_F(DownloadSceneTest, NothingToDownloadLoadsTheLobbyAtOnce) {
    runWithNothingToDownload();
    EXPECT_FALSE(installed(logs)) << "nothing to install after a battle";
}

TEST_F(DownloadSceneTest, NothingToDownloadRightAfterTheTutorialStillInstallsFirst) {
    auto t = std::make_shared<Tuto_Data>();
    // The finished battle together with the phase "6.1" is the state the tutorial leaves behind.
    // With the files already on the device, this state is what makes the scene install before it
    // goes on.
    t->FinishTutor(Tuto_Data::Finished_BATTLE);
    t->current_phase = "6.1";
    InfoController::GetInstance()->setInstanceInfo(t);
    runWithNothingToDownload();
    EXPECT_TRUE(installed(logs));
    // The name comes from the "us" block of the info reply, so the scene has taken over the
    // player's data along with the content.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<User>()->name, "Aster") << "with the login data";
}

TEST_F(DownloadSceneTest, AFailedDownloadWaitsInItsPopupAndGoesBackToTheStartupScene) {
    infoReply(serveContent());
    files.reply("/ab/" + sha1("bundle bytes"), qbtest::CannedReply::withStatus(404));
    engine::SceneManager::loadSceneImmediately("DownloadScene");
    ASSERT_TRUE(pump([] {
        answerSpaceReadout();
        auto* p = openGeneralPopup();
        return p && p->popupName == PopupName::POPUP_DOWNLOAD_FAIL;
    }, std::chrono::seconds(30))) << logs.dump();
    auto* popup = openGeneralPopup();
    EXPECT_EQ(popup->description(), "Download failed");
    // With no answer given, 120 frames must change nothing: the scene may not slip into the lobby
    // or install a part of the content behind the popup.
    step(120);
    EXPECT_EQ(lobbyLoads, 0);
    EXPECT_FALSE(installed(logs));
    popup->onCenterBtnClick();
    ASSERT_TRUE(pump([] { return lastSceneLoad() == "StartupScene"; })) << logs.dump();
    EXPECT_EQ(lobbyLoads, 0);
}

TEST_F(DownloadSceneTest, AFailedInfoRequestOffersAResendAndTheResendGoesOn) {
    QB_Setting::SHOW_DEBUG_LOG = false;  // no space readout before the download
    // Two failures are needed: the first is used up by the automatic re-send, and the second
    // brings up the popup that offers the player another try.
    server->replySequence("*", {GameServer::ok(GameServer::failure("E_BUSY", "busy")),
                                GameServer::ok(GameServer::failure("E_BUSY", "busy"))});
    engine::SceneManager::loadSceneImmediately("DownloadScene");
    auto* c = sceneController();
    ASSERT_NE(c, nullptr);
    // The popup must have finished opening before it is answered, so the wait covers the action,
    // its popup and the popup's NORMAL state.
    ASSERT_TRUE(pump([c] { return c->actionGetInfo && c->actionGetInfo->ErrorPopup() &&
                                  c->actionGetInfo->ErrorPopup()->getPopStatus() == PopupState::NORMAL; }))
        << logs.dump();
    EXPECT_EQ(lobbyLoads, 0);
    int before = server->requestCount();
    // The good reply is put in place before the click, so that the resend meets it.
    infoReply(serveContent());
    c->actionGetInfo->ErrorPopup()->onRightBtnClick();
    ASSERT_TRUE(pump([&] { return lobbyLoads == 1; }, std::chrono::seconds(30))) << logs.dump();
    EXPECT_GT(server->requestCount(), before);
    EXPECT_EQ(gui::Localization::get("[[common_ok]]"), "Okay") << "downloaded and installed after the resend";
}

// With the debug switch on and too little free space, the resend's list brings the space
// readout: it is the one open popup and takes its answer, which checks the space again.
TEST_F(DownloadSceneTest, AfterAResendTheSpaceReadoutIsOpenAndItsAnswerChecksAgain) {
    auto disk = std::make_shared<services::RecordingDiskInfo>();
    services::DiskInfo::install(disk);
    constexpr uint64_t MB = 1024 * 1024;
    // Five bytes are far below the listed content, so the check fails as soon as a list has
    // arrived.
    disk->setSpace(engine::Device::persistentDataPath(), {5, 5, 100 * MB});
    server->replySequence("*", {GameServer::ok(GameServer::failure("E_BUSY", "busy")),
                                GameServer::ok(GameServer::failure("E_BUSY", "busy"))});
    engine::SceneManager::loadSceneImmediately("DownloadScene");
    auto* c = sceneController();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(pump([c] { return c->actionGetInfo && c->actionGetInfo->ErrorPopup() &&
                                  c->actionGetInfo->ErrorPopup()->getPopStatus() == PopupState::NORMAL; }))
        << logs.dump();
    infoReply(serveContent());
    c->actionGetInfo->ErrorPopup()->onRightBtnClick();
    // Searches all open popups for the readout's text instead of taking the first general one, so
    // a popup still closing from the failed request cannot hide it.
    auto readout = []() -> GeneralPopupController* {
        for (auto& p : PopupGManager::openPopups())
            if (auto* g = dynamic_cast<GeneralPopupController*>(p.get()); g && g->description().starts_with("Not Enough Space"))
                return g;
        return nullptr;
    };
    ASSERT_TRUE(pump([&] { return readout() && readout()->getPopStatus() == PopupState::NORMAL; },
                     std::chrono::seconds(30)))
        << logs.dump();
    EXPECT_EQ(readout()->description(), "Not Enough Space. 0MB/100MB");
    EXPECT_EQ(PopupGManager::FindPopup<DownloadPopupController>(), nullptr) << "no download while short of room";
    // Gives a wrongly started download or scene change thirty frames to show itself before the
    // lobby count is checked.
    step(30);
    EXPECT_EQ(lobbyLoads, 0);
    // Still short: the answer shows the readout again.
    readout()->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return readout() && readout()->getPopStatus() == PopupState::NORMAL; })) << logs.dump();
    EXPECT_EQ(lobbyLoads, 0);
    // Raised before the answer, which makes the scene measure again. This time 64 MB are enough
    // and the download runs through to the lobby.
    disk->setSpace(engine::Device::persistentDataPath(), {64 * MB, 64 * MB, 100 * MB});
    readout()->onCenterBtnClick();
    ASSERT_TRUE(pump([&] { return lobbyLoads == 1; }, std::chrono::seconds(30))) << logs.dump();
    for (const auto& f : contentFiles) EXPECT_TRUE(fs::exists(DownloadController::savingPath(f.type) + f.hash)) << f.hash;
}

}  // namespace
