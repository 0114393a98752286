#pragma once
// The development server's request-test fixture: a server on loopback with its own data
// folder and clock, raw signed posts, the client's own request classes sent through the
// engine's loop, and the player's state read back for refusals that must change nothing.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DevServer.h"
#include "EngineFixture.h"
#include "FixedNow.h"
#include "ServerLogRecorder.h"
#include "foundation/DBFileNames.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionBase.h"
#include "net/ActionCallBack.h"
#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"

namespace qbservertest {

using GameFields = qbtest::FormFields;

struct GameReply {
    int status = 0;
    Value body;
    std::string text;
    bool ok() const { return status == 200 && body.value("suc", 0) == 1; }
};

struct Player {
    std::string token;
    int64_t id = 0;
};

// What a client request ended in.
struct Outcome {
    bool ok = false;
    std::string code, message;
};

struct GameHeard : ActionCallBack {
    int successes = 0;
    void actionSuccess(ActionBase&) override { ++successes; }
};

class QbServerGameTest : public qbtest::EngineTest, protected qbservertest::ServerLogRecorder {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dataDir = tempDir() + "/server";
        // A fixed instant, the same on every run: the draws, resets and day counts the tests
        // check follow the date. The device clock is set to it too, since the client's first
        // request (before any reply has told it the server's time) goes out on its own clock.
        clockNow = qbtest::kNow;
        engine::Clock::setFixed(qbtest::kNow * 1000);
        startServer();
    }
    void TearDown() override {
        server.reset();
        EngineTest::TearDown();
    }

    void startServer() {
        qbserver::ServerOptions o;
        o.dataDir = dataDir;
        o.log = [this](const std::string& line) { record(line); };
        o.clock = [this] { return clockNow.load(); };
        o.seed = seed;
        o.reducedTutorialDownload = reducedTutorialDownload;
        if (tuneOptions) tuneOptions(o);
        server = std::make_unique<qbserver::DevServer>(o);
        server->start();
        const std::string settings = tempDir() + "/client/settings.ini";
        server->writeClientSettings(settings);
        ASSERT_TRUE(engine::Settings::load(settings));
        engine::Device::setDeviceUniqueIdentifier("device-game-1");
    }
    // An application restart in a test (Engine::resetForTests) puts the device back on the
    // machine's clock; a device's clock goes on across a restart, so it is set to the server's.
    void deviceClockAtServer() { engine::Clock::setFixed(clockNow.load() * 1000); }
    void restartServer() {
        server.reset();
        startServer();
    }
    // The client reads the server's content tables, as after its download.
    void useServerContent() {
        auto names = std::make_shared<DBFileNames>();
        const Value list = info("", R"({"dh":[]})")["dh"]["list"];
        for (const auto& e : list) names->tableNameToHash[e["table_name"].get<std::string>()] = e["hash"].get<std::string>();
        auto* db = DatabaseGManager::GetInstance();
        db->savingPath_db = server->content().folder();
        db->SetDBFileNames(names);
    }
    // The served content's settings, read as the login reads them and handed to the client.
    std::shared_ptr<LocalSettingData> useServedSettings() {
        useServerContent();
        auto settings = std::make_shared<LocalSettingData>();
        settings->init(true);
        settings->setupLocalSettingData();
        InfoController::GetInstance()->setInstanceInfo(settings);
        return settings;
    }

    // A raw signed post (JSON reply), each with its own "ts" near the server's clock.
    GameReply call(const GameFields& own, const std::string& token, const std::string& device = "device-raw") {
        return postSigned(signedFields(own, token, device));
    }
    // The fields of one signed request, so that it can be posted again byte for byte.
    GameFields signedFields(const GameFields& own, const std::string& token, const std::string& device = "device-raw") {
        GameFields f = {{"d", device}, {"e", "j"}, {"ts", std::to_string(clockNow + 1000 + tsStep++ % 3000)}};
        if (!token.empty()) f.emplace_back("t", token);
        f.insert(f.end(), own.begin(), own.end());
        f.emplace_back("zz", qbtest::RequestCheck(QB_Setting::SECRET_SALT(), QB_Setting::SECRET_TS_DIFF()).signatureOf(f));
        return f;
    }
    GameReply postSigned(const GameFields& f) {
        httplib::SSLClient client("127.0.0.1", server->port());
        client.set_ca_cert_path(server->certificate().certPath.c_str());
        client.enable_server_certificate_verification(true);
        std::string body;
        for (const auto& [k, v] : f) {
            if (!body.empty()) body += '&';
            body += httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
        }
        auto res = client.Post("/api.php", body, "application/x-www-form-urlencoded");
        GameReply r;
        if (!res) return r;
        r.status = res->status;
        r.text = res->body;
        if (r.status == 200) r.body = Value::parse(res->body);
        return r;
    }
    Value info(const std::string& token, const std::string& blocks) {
        GameReply r = call({{"i", blocks}}, token);
        EXPECT_TRUE(r.ok()) << r.text;
        return r.body["i"];
    }
    // A device-only player who finished the tutorial with start hero 5 and zodiac 3.
    Player newPlayer(const std::string& name) {
        GameReply made = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}}, "");
        EXPECT_TRUE(made.ok()) << made.text;
        Player p;
        p.token = made.body.value("access_token", "");
        GameReply done = call({{"c", "u"}, {"a", "t"}, {"n", name}, {"g", "1"}, {"z", "3"}, {"h", "5"}, {"i", R"({"us":[]})"}}, p.token);
        EXPECT_TRUE(done.ok()) << done.text;
        p.id = done.body["i"]["us"].value("account_id", 0);
        return p;
    }
    int64_t coinOf(const Player& p) { return info(p.token, R"({"us":[]})")["us"]["coin"].get<int64_t>(); }

    // The client's stored token and its model store filled from the player's state, as a
    // login fills them.
    void playAs(const Player& p) {
        UserDefaultGManager::GetInstance()->Save(p.token, "access_token", UserDefaultGManager::FileType::UserDefault);
        Value state = info(p.token, R"({"us":[],"ui":[],"uh":[],"ut":[],"uf":[],"uu":[]})");
        ResponseParserHelper::handleLoginUserData(state);
        // A client stamps "ts" (at setParams) with its reckoning of the server's time, which it
        // takes from every reply's "ts", a login's included. Without it, a test that moves the
        // server's clock (to noon of the day) would sign with the machine's time, and outside a
        // few hours of noon every request would be refused as stale.
        DateTimeHelper::setLocalServerTimeDiff(clockNow.load());
    }
    // Sends a client request made with setParams after playAs, until it succeeds or fails.
    // Each one moves the server's clock on a second, so two equal requests differ in "ts".
    template <typename A>
    Outcome send(const std::shared_ptr<A>& action) {
        auto heard = std::make_shared<GameHeard>();
        Outcome out;
        bool failed = false;
        action->setCallback(heard);
        action->retryCount = 0;
        action->actionFailCallback = [&](ActionBase&, const std::string& code, const std::string& msg) {
            out.code = code;
            out.message = msg;
            failed = true;
        };
        action->networkDisconnectedCallback = [&](ActionBase&, const std::string& msg) {
            out.message = "network " + msg;
            failed = true;
        };
        ++clockNow;
        action->send();
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (heard->successes == 0 && !failed && std::chrono::steady_clock::now() < end) {
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        out.ok = heard->successes == 1 && !failed;
        return out;
    }
    template <typename T>
    std::shared_ptr<T> stored() {
        return InfoController::GetInstance()->getInstanceInfo<T>();
    }
    // The player's gift mail (the welcome message with a reward).
    int32_t giftMessageOf(const Player& p) {
        // A named local: a loop over part of a temporary would read a destroyed value.
        const Value mail = info(p.token, R"({"ml":{"last_user_message_id":0,"last_message_ts":0,"limit":10}})");
        for (const auto& m : mail["ml"])
            if (m["type"] == 2) return m["user_message_id"].get<int32_t>();
        ADD_FAILURE() << "no gift message: " << mail.dump();
        return 0;
    }
    void claimGift(const Player& p) {
        GameReply r = call({{"c", "m"}, {"a", "g"}, {"u", "[" + std::to_string(giftMessageOf(p)) + "]"}}, p.token);
        ASSERT_TRUE(r.ok()) << r.text;
    }
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dataDir + "/players.db").c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    void setProfile(const Player& p, const std::string& assignments) {
        sql("UPDATE profile SET " + assignments + " WHERE account_id = " + std::to_string(p.id));
    }
    // The player's first hero, first team and the day of their last lucky draw, as the
    // requests name them.
    std::string firstHero(const Player& p) {
        return std::to_string(info(p.token, R"({"uh":[]})")["uh"][0]["user_hero_id"].get<int64_t>());
    }
    std::string teamOf(const Player& p) {
        return std::to_string(info(p.token, R"({"ut":[]})")["ut"][0]["user_hero_team_id"].get<int64_t>());
    }
    std::string drawDate(const Player& p) { return info(p.token, R"({"ul":[]})")["ul"]["draw_date"].get<std::string>(); }
    // The server-held player "Orin" among the helpers offered to p.
    std::string helperOf(const Player& p) {
        const Value uf = info(p.token, R"({"uf":{"r":1}})")["uf"];
        for (const auto& f : uf)
            if (f.value("name", "") == "Orin") return std::to_string(f["account_id"].get<int64_t>());
        ADD_FAILURE() << "no server-held helper: " << uf.dump();
        return "0";
    }
    // Every row of every table of the player store, as text: two equal dumps mean the store
    // did not change in between (read on a connection of its own, as committed).
    std::string storeDump(const std::vector<std::string>& leftOut = {}) {
        sqlite3* db = nullptr;
        std::string out;
        if (sqlite3_open_v2((dataDir + "/players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open the player store";
            sqlite3_close(db);
            return out;
        }
        std::vector<std::string> tables;
        sqlite3_stmt* t = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &t, nullptr);
        while (sqlite3_step(t) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(t, 0)));
        sqlite3_finalize(t);
        for (const auto& table : tables) {
            if (std::find(leftOut.begin(), leftOut.end(), table) != leftOut.end()) continue;
            out += "[" + table + "]\n";
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &rows, nullptr);
            while (sqlite3_step(rows) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(rows); ++c) {
                    const unsigned char* v = sqlite3_column_text(rows, c);
                    out += v ? reinterpret_cast<const char*>(v) : "NULL";
                    out += "|";
                }
                out += "\n";
            }
            sqlite3_finalize(rows);
        }
        sqlite3_close(db);
        return out;
    }
    // A refusal: a failure reply with the message, a log line, and the player's state as before.
    void expectRefused(const Player& p, const GameFields& own, const std::string& message) {
        const std::string all = R"({"us":[],"ui":[],"uh":[],"ut":[],"uf":[],"uu":[],"ml":{"limit":50}})";
        Value before = info(p.token, all);
        GameReply r = call(own, p.token);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_NE(r.body.value("err_msg", "").find(message), std::string::npos) << r.text;
        EXPECT_TRUE(logged(message)) << message;
        Value after = info(p.token, all);
        EXPECT_EQ(after, before) << "the refused request changed the player's state";
    }
    // A refusal with a localisation key (the key as the whole message, a log line saying why,
    // and the wider state of the star and task blocks as before); any other message as
    // expectRefused checks it.
    void expectRefusedWithKey(const Player& p, const GameFields& own, const std::string& message) {
        if (message.rfind("[[", 0) != 0) return expectRefused(p, own, message);
        const std::string all = R"({"us":[],"ui":[],"uh":[],"ut":[],"uf":[],"uu":[],"ml":{"limit":50},"um":[],"ub":[],"ul":[],"ux":[],"se":[]})";
        Value before = info(p.token, all);
        size_t lines = 0;
        {
            std::lock_guard<std::mutex> lock(logMutex);
            lines = serverLog.size();
        }
        GameReply r = call(own, p.token);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body.value("suc", 1), 0) << r.text;
        EXPECT_EQ(r.body.value("err_msg", ""), message) << r.text;
        {
            std::lock_guard<std::mutex> lock(logMutex);
            bool said = false;
            for (size_t i = lines; i < serverLog.size(); ++i) said = said || serverLog[i].find(" refused: ") != std::string::npos;
            EXPECT_TRUE(said) << "no log line says why";
        }
        Value after = info(p.token, all);
        // The served-request log moves the daily counts on; the rest must stay.
        before.erase("um");
        after.erase("um");
        EXPECT_EQ(after, before) << "the refused request changed the player's state";
    }

    std::atomic<int64_t> clockNow{0};
    uint32_t seed = 1;  // the server's draws
    bool reducedTutorialDownload = false;
    // Changes to the server's options (its limits) for the next start.
    std::function<void(qbserver::ServerOptions&)> tuneOptions;
    int tsStep = 0;
    std::string dataDir;
    std::unique_ptr<qbserver::DevServer> server;
};


}  // namespace qbservertest
