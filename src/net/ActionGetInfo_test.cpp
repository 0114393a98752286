// The content-info request over real folders: which files are downloaded, kept and
// deleted for each verification and tutorial-only case, the saved lists and versions,
// refused file names, and a whole start-up round over loopback HTTPS: the reply, the
// download of the listed files, and the steps after the download.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackFixture_test.h"
#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "GameServer.h"
#include "LoopbackServer.h"
#include "SevenZipBuilder.h"
#include "foundation/ABFileNames.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DBFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DownloadController.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TextFileNames.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionGetInfo.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Settings.h"
#include "platform/gui/Localization.h"
#include "platform/http/CurlClient.h"

namespace {

namespace fs = engine::files;
using FileType = DownloadController::FileType;
constexpr auto kUser = UserDefaultGManager::FileType::UserDefault;

std::string sha1(const std::string& s) { return qbtest::ContentBuilder::sha1Hex(s); }

std::vector<std::string> names(const std::vector<DLFile>& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f.name);
    return out;
}

class ContentInfoTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Device::setDeviceUniqueIdentifier("device-info");
        DownloadController::setupStaticParams();
        UserDefaultGManager::GetInstance()->Save(std::string("en"), "language", UserDefaultGManager::FileType::GlobalDefault);
    }
    // Writes content into the kind's folder under its own hash (or under the given name).
    std::string put(FileType type, const std::string& content, std::string name = "") {
        if (name.empty()) name = sha1(content);
        fs::createDirectories(DownloadController::savingPath(type));
        fs::writeAllText(DownloadController::savingPath(type) + name, content);
        return name;
    }
    bool has(FileType type, const std::string& name) { return fs::exists(DownloadController::savingPath(type) + name); }
    std::string setting(const std::string& key) { return UserDefaultGManager::GetInstance()->Load<std::string>(key, kUser, "?"); }

    static Value entry(const char* nameKey, const std::string& name, const std::string& hash, int64_t size = 10) {
        return Value{{nameKey, name}, {"hash", hash}, {"size", size}};
    }
    static Value reply(Value i, const std::string& textVer = "t2", const std::string& soundVer = "s2") {
        return Value{{"suc", 1},
                     {"ver", Value{{"data", "d2"}, {"text", textVer}, {"asset", "a2"}, {"sound", soundVer}}},
                     {"ts", 1700000000},
                     {"i", std::move(i)}};
    }
    std::shared_ptr<ActionGetInfo> run(const Value& r, int32_t verify, bool tutorialOnly) {
        auto a = std::make_shared<ActionGetInfo>();
        a->verifyFlag = verify;
        a->tutorialAssetsOnly = tutorialOnly;
        a->handlingResponse(r);
        return a;
    }
};

TEST_F(ContentInfoTest, DownloadListDeletionsAndVersionsForEachCase) {
    struct Case {
        const char* name;
        int32_t verify;
        bool tutorialOnly;
        std::vector<std::string> expected;
        bool corruptKept, strayKept, otherLanguageKept, portraitListed;
    } cases[] = {
        {"start-up", ActionGetInfo::VERIFY_DB | ActionGetInfo::VERIFY_TEXT, false,
         {"tbl_b", "tbl_c", "en", "heroes", "bgm_lobby"}, false, false, false, false},
        {"download scene: existence only", 0, false, {"tbl_c", "en", "heroes", "bgm_lobby"}, true, false, false, false},
        {"restore: all", ActionGetInfo::VERIFY_ALL, false,
         {"tbl_b", "tbl_c", "en", "heroes", "bgm_lobby"}, false, false, false, false},
        {"tutorial only", ActionGetInfo::VERIFY_DB, true,
         {"tbl_b", "tbl_c", "en", "heroes", "portrait_01", "bgm_lobby"}, true, true, true, true},
    };
    for (const auto& c : cases) {
        fs::removeAll(engine::Device::persistentDataPath());
        UserDefaultGManager::GetInstance()->ClearCache();
        UserDefaultGManager::GetInstance()->Save(std::string("en"), "language", UserDefaultGManager::FileType::GlobalDefault);
        std::string a = put(FileType::DBFile, "table a");
        std::string b = put(FileType::DBFile, "damaged", sha1("table b"));
        std::string stray = put(FileType::DBFile, "old table");
        std::string ja = put(FileType::ZIP, "ja texts");
        std::string sfx = put(FileType::Asset_Bundle, "hit sound");
        std::string oldBundle = put(FileType::Asset_Bundle, "old bundle");

        Value i{{"dh", Value{{"url", "https://cdn.test/db/"},
                             {"list", Value::array({entry("table_name", "tbl_a", a), entry("table_name", "tbl_b", b),
                                                    entry("table_name", "tbl_c", sha1("table c"))})}}},
                {"th", Value{{"url", "https://cdn.test/text/"},
                             {"list", Value::array({entry("language", "ja", ja), entry("language", "en", sha1("en texts"))})}}},
                {"ah", Value{{"url", "https://cdn.test/ab/"},
                             {"list", Value::array({entry("bid", "heroes", sha1("heroes")),
                                                    entry("bid", "portrait_01", sha1("portrait")),
                                                    entry("bid", "sfx_hit", sfx), entry("bid", "bgm_lobby", sha1("bgm"))})}}}};
        auto action = run(reply(i), c.verify, c.tutorialOnly);
        EXPECT_EQ(action->error, "") << c.name;
        EXPECT_EQ(names(action->dlFiles), c.expected) << c.name;
        EXPECT_TRUE(has(FileType::DBFile, a)) << c.name;
        EXPECT_EQ(has(FileType::DBFile, b), c.corruptKept) << c.name;
        EXPECT_EQ(has(FileType::DBFile, stray), c.strayKept) << c.name;
        EXPECT_EQ(has(FileType::ZIP, ja), c.otherLanguageKept) << c.name;
        EXPECT_TRUE(has(FileType::Asset_Bundle, sfx)) << c.name;  // a listed, good sound stays
        EXPECT_EQ(has(FileType::Asset_Bundle, oldBundle), c.tutorialOnly) << c.name;
        EXPECT_EQ(action->assetDataFileList().count(sha1("portrait")), 0u) << c.name;
        EXPECT_EQ(action->staticDataFileList().size(), 3u) << c.name;
        EXPECT_EQ(action->staticZipDataFileList().size(), 1u) << c.name;
        (void)c.portraitListed;

        for (const char* key : {"data_ver", "text_ver", "asset_ver", "sound_ver"}) EXPECT_NE(setting(key), "?") << key;
        EXPECT_EQ(setting("data_ver"), "d2");
        EXPECT_EQ(setting("sound_ver"), "s2");
        EXPECT_EQ(setting("data_db_hash_list"), action->data_db_hash_json);
        auto db = InfoController::GetInstance()->getInstanceInfo<DBFileNames>();
        ASSERT_TRUE(db) << c.name;
        EXPECT_EQ(db->tableNameToHash.at("tbl_b"), b);
        EXPECT_EQ(DatabaseGManager::GetInstance()->getDBFileNames(), db);
        auto texts = InfoController::GetInstance()->getInstanceInfo<TextFileNames>();
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->textNameToHash.at("ja"), ja);  // other languages are named, not fetched
        auto ab = InfoController::GetInstance()->getInstanceInfo<ABFileNames>();
        ASSERT_TRUE(ab);
        EXPECT_EQ(ab->bundleNameToHash->size(), 4u);
        EXPECT_EQ(QuorvelBrevint::AssetBundleManager::DownloadPath(), "https://cdn.test/ab/");
    }
}

TEST_F(ContentInfoTest, UnchangedTextAndSoundVersionsSkipTheScanAndTheDeletions) {
    UserDefaultGManager::GetInstance()->Save(std::string("t2"), "text_ver", kUser);
    UserDefaultGManager::GetInstance()->Save(std::string("s2"), "sound_ver", kUser);
    std::string ja = put(FileType::ZIP, "ja texts");
    std::string en = put(FileType::ZIP, "en texts");
    std::string oldSound = put(FileType::Asset_Bundle, "old sound");
    Value i{{"th", Value{{"url", "https://cdn.test/text/"},
                         {"list", Value::array({entry("language", "ja", ja), entry("language", "en", en)})}}},
            {"ah", Value{{"url", "https://cdn.test/ab/"},
                         {"list", Value::array({entry("bid", "sfx_old", oldSound), entry("bid", "bgm_new", sha1("bgm"))})}}}};
    auto action = run(reply(i), ActionGetInfo::VERIFY_ALL, false);
    EXPECT_EQ(action->error, "");
    EXPECT_EQ(names(action->dlFiles), (std::vector<std::string>{"bgm_new"}));
    EXPECT_TRUE(has(FileType::ZIP, ja));
    EXPECT_TRUE(has(FileType::Asset_Bundle, oldSound));
}

TEST_F(ContentInfoTest, EmptyAndMissingListsAndRefusedNames) {
    std::string a = put(FileType::DBFile, "table a");
    Value saved{{"url", "https://cdn.test/db/"}, {"list", Value::array({entry("table_name", "tbl_a", a),
                                                                         entry("table_name", "tbl_x", sha1("x"))})}};
    UserDefaultGManager::GetInstance()->Save(saved.dump(), "data_db_hash_list", kUser);
    UserDefaultGManager::GetInstance()->Save(std::string("a1"), "asset_ver", kUser);
    Value i{{"th", Value{{"url", "https://cdn.test/text/"}, {"list", Value::array({entry("language", "en", sha1("en"))})}}},
            {"ah", Value{{"url", "https://cdn.test/ab/"}, {"list", Value::array()}}}};
    auto action = run(reply(i), 0, false);
    EXPECT_EQ(action->error, "Empty asset bundle list");
    EXPECT_EQ(names(action->dlFiles), (std::vector<std::string>{"tbl_x", "en"}));  // "dh" from the saved list
    EXPECT_EQ(setting("asset_ver"), "");
    EXPECT_EQ(setting("sound_ver"), "");
    EXPECT_EQ(setting("asset_bundle_hash_list"), "");
    EXPECT_EQ(setting("data_ver"), "?");  // versions are saved only after a good check
    EXPECT_TRUE(logs.contains("Empty bundle data, remove record to update next time"));

    // No list at all for a kind: skipped without error.
    UserDefaultGManager::GetInstance()->Save(std::string("{}"), "data_db_hash_list", kUser);
    auto none = run(reply(Value{{"th", i["th"]}}), 0, false);
    EXPECT_EQ(none->error, "");
    EXPECT_EQ(names(none->dlFiles), (std::vector<std::string>{"en"}));

    // A hash that is no content hash never becomes a path.
    std::string outside = engine::Device::persistentDataPath() + "/keep";
    fs::writeAllText(outside, "mine");
    Value evil{{"dh", Value{{"url", "https://cdn.test/db/"},
                            {"list", Value::array({entry("table_name", "tbl_e", "../../keep"),
                                                   entry("table_name", "tbl_a", a)})}}}};
    UserDefaultGManager::GetInstance()->Save(std::string("?"), "data_ver", kUser);
    auto refused = run(reply(evil), ActionGetInfo::VERIFY_DB, false);
    EXPECT_NE(refused->error, "");
    for (const auto& f : refused->dlFiles) EXPECT_NE(f.name, "tbl_e");
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(has(FileType::DBFile, a));
    EXPECT_EQ(setting("data_ver"), "?");

    // Malformed replies end the handling with the failure's message.
    struct Bad {
        const char* name;
        Value reply;
    } bad[] = {
        {"no ver", Value{{"i", Value::object()}}},
        {"size not an integer",
         reply(Value{{"dh", Value{{"url", "u/"}, {"list", Value::array({entry("table_name", "t", sha1("t"))})}}}})},
        {"table named twice", reply(Value{{"dh", Value{{"url", "u/"}, {"list", Value::array({entry("table_name", "t", sha1("1")),
                                                                                             entry("table_name", "t", sha1("2"))})}}}})},
    };
    bad[1].reply["i"]["dh"]["list"][0]["size"] = 1.5;
    for (auto& c : bad) {
        auto r = run(c.reply, 0, false);
        EXPECT_NE(r->error, "") << c.name;
    }
}

// --- a whole round over loopback HTTPS ---

struct Screen : engine::Behaviour, ActionCallBack, DownloadControllerCallBack {
    int successes = 0;
    bool downloaded = false, failed = false, afterDone = false;
    void actionSuccess(ActionBase&) override { ++successes; }
    void downloadSuccess() override { downloaded = true; }
    void downloadFail() override { failed = true; }
    static engine::Routine after(engine::Ref<Screen> self, std::shared_ptr<ActionGetInfo> action) {
        co_await action->handleResponseAfterDownload(true);
        if (auto* s = self.get()) s->afterDone = true;
    }
};

class ContentInfoLoopback : public ContentInfoTest {
protected:
    void SetUp() override {
        ContentInfoTest::SetUp();
        engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
        engine::Settings::set("SECRET_TS_DIFF", "86400");
        engine::Settings::set("publicHashKey_P", qbtest::GameServer::publicKeySha1());
        engine::Settings::set("publicHashKey_R", std::string(40, 'e'));
        server = std::make_unique<qbtest::GameServer>();
        engine::Settings::set("APP_SERVER_URL", server->baseUrl());
    }
    void TearDown() override {
        server->releaseStalled();
        files.releaseStalled();
        engine::Engine::resetForTests();
        server.reset();
        ContentInfoTest::TearDown();
    }
    bool pump(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return pred();
    }
    std::unique_ptr<qbtest::GameServer> server;
    qbtest::LoopbackServer files;
};

TEST_F(ContentInfoLoopback, ReplyDownloadAndTheStepsAfterIt) {
    engine::Resources::registerText("Localization", "KEY,en\n[[common_ok]],OK\n");
    LocalizationHelper::initLocalization();
    // The content the server lists: real database tables, an English text archive, a bundle.
    qbtest::ContentBuilder content(tempDir() + "/cdn");
    content.writeSampleContent();
    Value dbList = Value::array();
    auto tables = content.fileNames();
    for (const auto& [table, hash] : tables->tableNameToHash) {
        auto bytes = fs::readAllText(content.folder() + hash);
        if (!bytes) continue;  // a table the sample names without a file
        files.serveFile("/db/" + hash, *bytes);
        dbList.push_back(entry("table_name", table, hash, static_cast<int64_t>(bytes->size())));
    }
    std::string archive = qbtest::SevenZipBuilder::textArchive({{"common", "{\"ok\": \"Okay\"}"}}).bytes();
    files.serveFile("/text/" + sha1(archive), archive);
    std::string bundle = "bundle bytes";
    files.serveFile("/ab/" + sha1(bundle), bundle);

    Value i{{"dh", Value{{"url", files.url("/db/")}, {"list", dbList}}},
            {"th", Value{{"url", files.url("/text/")},
                         {"list", Value::array({entry("language", "en", sha1(archive), (int64_t)archive.size())})}}},
            {"ah", Value{{"url", files.url("/ab/")}, {"list", Value::array({entry("bid", "misc", sha1(bundle), 12)})}}},
            {"us", Value::parse(R"({"account_id": 5, "name": "Aster", "credit": 1, "coin": 2, "level": 3, "exp": 4,
                "level_up_exp": 5, "energy": 6, "max_energy": 10, "energy_refill_ts": 0, "power": 1, "max_power": 2,
                "power_refill_ts": 0, "gender": 1, "zodiac": 5, "hero_limit": 60, "friend_limit": 30, "language": "en",
                "referral_code": "R", "referral_count": 0, "referred": 0, "last_constellation_id": 0,
                "last_star_id": 0, "last_map_id": 0, "facebook_id": "0", "password": 0, "tutor_complete": 1,
                "tutor_step": 1, "payment": 0})")}};
    server->reply("i:dh", qbtest::GameServer::ok(qbtest::GameServer::success(Value{{"i", i}})));
    Value ver = qbtest::GameServer::success()["ver"];

    auto* screen = engine::GameObject::create("download")->addComponent<Screen>();
    auto screenRef = std::make_shared<Screen*>(screen);
    auto action = std::make_shared<ActionGetInfo>();
    action->setCallback(engine::Ref<Screen>(screen));
    action->layerToCall = engine::Ref<engine::Behaviour>(screen);
    action->verifyFlag = ActionGetInfo::VERIFY_DB | ActionGetInfo::VERIFY_TEXT;
    action->setParams(Value{{"dh", Value::array()}, {"th", Value::array()}, {"ah", Value::array()}, {"us", Value::array()}});
    action->send();
    ASSERT_TRUE(pump([&] { return screen->successes == 1; })) << logs.dump();
    EXPECT_EQ(action->error, "") << logs.dump();
    ASSERT_EQ(action->dlFiles.size(), dbList.size() + 2);
    EXPECT_EQ(action->dlFiles.back().name, "misc");
    EXPECT_EQ(action->dlFiles[dbList.size()].name, "en");
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<User>());  // the player state waits for the download

    DownloadController downloader(std::make_shared<http::CurlClient>());
    downloader.certificateCheck.caFile = qbtest::TestCertificate::get().certPath;
    std::shared_ptr<DownloadControllerCallBack> cb(std::shared_ptr<Screen>(), screen);
    downloader.downloadFilesBatch(action->dlFiles, cb);
    ASSERT_TRUE(pump([&] { return screen->downloaded || screen->failed; })) << logs.dump();
    ASSERT_TRUE(screen->downloaded) << logs.dump();
    for (const auto& f : action->dlFiles) EXPECT_TRUE(DownloadController::checkFilesExistsAndVerify(f, true)) << f.name;
    EXPECT_TRUE(DownloadController::checkFilesCompletion(FileType::DBFile, action->staticDataFileList()));

    logs.clear();
    screen->startRoutine(Screen::after(engine::Ref<Screen>(screen), action));
    ASSERT_TRUE(pump([&] { return screen->afterDone; })) << logs.dump();
    EXPECT_EQ(gui::Localization::get("[[common_ok]]"), "Okay");
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->account_id, 5);
    EXPECT_TRUE(InfoController::GetInstance()->getInstanceInfo<LocalSettingData>());
    // The steps ran in their order.
    std::vector<std::string> order = {"update Localization with language : en", "Asset bundle manager initialized",
                                      "Login data applied", "Hero icons preloaded"};
    auto entries = logs.entries();
    size_t at = 0;
    for (const auto& e : entries)
        if (at < order.size() && e.text.find(order[at]) != std::string::npos) ++at;
    EXPECT_EQ(at, order.size()) << logs.dump();
    (void)ver;
    (void)screenRef;
}

}  // namespace
