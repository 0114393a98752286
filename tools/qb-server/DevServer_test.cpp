#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCreateUser.h"
#include "net/ActionGetLoadBalancerInfo.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"

namespace {

using qbtest::FormFields;

struct Reply {
    int status = 0;
    Value body;  // the decoded JSON reply (status 200 only)
    std::string text;
};

class DevServerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dataDir = tempDir() + "/server";
        startServer();
    }
    void TearDown() override {
        server.reset();
        EngineTest::TearDown();
    }

    void startServer() {
        qbserver::ServerOptions o;
        o.dataDir = dataDir;
        o.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex);
            serverLog.push_back(line);
        };
        server = std::make_unique<qbserver::DevServer>(o);
        server->start();
    }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const auto& l : serverLog)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string logText() {
        std::lock_guard<std::mutex> lock(logMutex);
        std::string out;
        for (const auto& l : serverLog) out += l + "\n";
        return out;
    }
    void clearLog() {
        std::lock_guard<std::mutex> lock(logMutex);
        serverLog.clear();
    }

    // The envelope as the client makes it (reply format JSON, to read replies here).
    static FormFields envelope(const FormFields& own, const std::string& token = "") {
        FormFields f = {{"d", "device-1"}, {"e", "j"}, {"ts", "1700000000"}};
        if (!token.empty()) f.emplace_back("t", token);
        f.insert(f.end(), own.begin(), own.end());
        return f;
    }
    FormFields signedFields(FormFields f) const {
        qbtest::RequestCheck check(QB_Setting::SECRET_SALT(), QB_Setting::SECRET_TS_DIFF());
        f.emplace_back("zz", check.signatureOf(f));
        return f;
    }
    Reply post(const FormFields& fields) {
        httplib::SSLClient client("127.0.0.1", server->port());
        client.set_ca_cert_path(server->certificate().certPath.c_str());
        client.enable_server_certificate_verification(true);
        std::string body;
        for (const auto& [k, v] : fields) {
            if (!body.empty()) body += '&';
            body += httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
        }
        auto res = client.Post("/api.php", body, "application/x-www-form-urlencoded");
        Reply r;
        if (!res) return r;
        r.status = res->status;
        r.text = res->body;
        if (r.status == 200) r.body = Value::parse(res->body);
        return r;
    }
    Reply call(const FormFields& own, const std::string& token = "") { return post(signedFields(envelope(own, token))); }

    std::string createAccount(const std::string& name, const std::string& password) {
        Reply r = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"o", name}, {"p", password}, {"t", ""}});
        EXPECT_EQ(r.body.value("suc", 0), 1) << r.text;
        return r.body.value("access_token", "");
    }
    static std::string allBlocks() {
        return R"({"us":[],"ui":[],"uh":[],"ut":[],"ug":[],"uf":[],"uc":[],"se":[],"un":[],"uu":[],"ub":[],"ux":[],"pr":[],"mp":[],"tp":[],"tb":[],"ts":[],"sp":[]})";
    }
    Reply login(const std::string& name, const std::string& password) {
        return call({{"c", "u"}, {"a", "l"}, {"o", name}, {"p", password}, {"i", allBlocks()}, {"t", ""}});
    }
    Reply completeTutorial(const std::string& token, const std::string& hero = "2") {
        return call({{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"z", "3"}, {"h", hero}, {"i", allBlocks()}}, token);
    }

    std::string dataDir;
    std::unique_ptr<qbserver::DevServer> server;
    std::mutex logMutex;
    std::vector<std::string> serverLog;
};

TEST_F(DevServerTest, RefusesAnEnvelopeOutOfOrderOrWronglySignedWith403AndALogLine) {
    const FormFields own = {{"c", "t"}, {"a", "a"}, {"x", "device_newbie_step"}, {"p", R"({"s":1})"}};
    FormFields good = signedFields(envelope(own));
    ASSERT_EQ(post(good).status, 200);

    struct Case {
        const char* name;
        FormFields fields;
        const char* reason;
    };
    FormFields swapped = good;
    std::swap(swapped[0], swapped[1]);  // e before d, signature recomputed for that order
    swapped.pop_back();
    swapped = signedFields(swapped);
    FormFields badZz = good;
    badZz.back().second[0] = badZz.back().second[0] == 'a' ? 'b' : 'a';
    FormFields zzNotLast = good;
    std::swap(zzNotLast[zzNotLast.size() - 1], zzNotLast[zzNotLast.size() - 2]);
    FormFields otherSalt = envelope(own);
    otherSalt.emplace_back("zz", qbtest::RequestCheck("another-salt", QB_Setting::SECRET_TS_DIFF()).signatureOf(otherSalt));
    FormFields changedValue = good;
    changedValue[4].second = "u";  // "c" changed after signing
    FormFields hugeTs = envelope(own);
    hugeTs[2].second = "99999999999999999999999";
    hugeTs = signedFields(hugeTs);
    const Case cases[] = {
        {"field order", swapped, "the envelope does not begin with d, e, ts"},
        {"wrong zz", badZz, "bad signature"},
        {"zz not last", zzNotLast, "zz is not the last field"},
        {"other salt", otherSalt, "bad signature"},
        {"value changed", changedValue, "bad signature"},
        {"ts beyond 64 bits", hugeTs, "ts is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        Reply r = post(c.fields);
        EXPECT_EQ(r.status, 403);
        EXPECT_TRUE(logged(std::string("refused a request (403): ") + c.reason)) << logText();
    }
    EXPECT_EQ(server->players().trackCount(), 1);  // only the good one was stored
}

TEST_F(DevServerTest, AnUnknownKindGetsTheNotServedFailureNeverAWipingCode) {
    std::string token = createAccount("aster", "secret-1");
    for (const std::string& t : {token, std::string("no-such-token"), std::string()}) {
        SCOPED_TRACE(t);
        Reply r = call({{"c", "h"}, {"a", "s"}, {"s", "1"}}, t);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["suc"], 0);
        EXPECT_EQ(r.body["err_msg"], "not served by the development server: h/s");
        EXPECT_NE(r.body["err_code"], QB_Setting::INVALID_ACCESS_TOKEN);
        EXPECT_NE(r.body["err_code"], QB_Setting::SERVER_UNDER_MAINTENANCE);
    }
    EXPECT_TRUE(logged("h/s is not served"));
}

TEST_F(DevServerTest, CreatesAnAccountThenLogsInWithNameAndPassword) {
    std::string first = createAccount("aster", "secret-1");
    ASSERT_EQ(first.size(), 64u);
    Reply taken = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"o", "aster"}, {"p", "other"}, {"t", ""}});
    EXPECT_EQ(taken.body["suc"], 0);
    EXPECT_EQ(taken.body["err_msg"], "the login name is taken");

    Reply wrong = login("aster", "secret-2");
    EXPECT_EQ(wrong.body["suc"], 0);
    EXPECT_FALSE(wrong.body.contains("access_token"));
    EXPECT_TRUE(logged("wrong login name or password"));
    EXPECT_EQ(login("nobody", "secret-1").body["err_msg"], wrong.body["err_msg"]);

    Reply ok = login("aster", "secret-1");
    ASSERT_EQ(ok.body["suc"], 1) << ok.text;
    std::string second = ok.body["access_token"];
    EXPECT_NE(second, first);
    EXPECT_EQ(ok.body["i"]["us"]["password"], 1);
    EXPECT_EQ(ok.body["i"]["us"]["tutor_complete"], 0);
    // The login ended the first token; the new one works.
    EXPECT_EQ(call({{"i", R"({"us":[]})"}}, first).body["err_code"], QB_Setting::INVALID_ACCESS_TOKEN);
    EXPECT_EQ(call({{"i", R"({"us":[]})"}}, second).body["i"]["us"]["account_id"], ok.body["i"]["us"]["account_id"]);

    // Neither the password nor a token is kept in clear.
    std::ifstream db(dataDir + "/players.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("secret-1"), std::string::npos);
    EXPECT_EQ(bytes.find(second), std::string::npos);
}

TEST_F(DevServerTest, KeepsThePlayerKeyAndContentAcrossARestart) {
    std::string token = createAccount("aster", "secret-1");
    Reply done = completeTutorial(token);
    ASSERT_EQ(done.body["suc"], 1) << done.text;
    ASSERT_EQ(done.body["i"]["uh"].size(), 1u);
    const std::string pin = server->certificate().publicKeySha1;
    const Value versions = server->content().versions();

    server.reset();
    startServer();
    EXPECT_EQ(server->certificate().publicKeySha1, pin);
    EXPECT_FALSE(server->content().built());
    EXPECT_EQ(server->content().versions(), versions);

    Reply state = call({{"i", allBlocks()}}, token);
    ASSERT_EQ(state.body["suc"], 1) << state.text;
    const Value& i = state.body["i"];
    EXPECT_EQ(i["us"]["name"], "Mira");
    EXPECT_EQ(i["us"]["tutor_complete"], 1);
    EXPECT_EQ(i["us"]["coin"], 500);
    ASSERT_EQ(i["uh"].size(), 1u);
    EXPECT_EQ(i["uh"][0]["hero_id"], 2);
    ASSERT_EQ(i["ut"].size(), 1u);
    EXPECT_EQ(i["ut"][0]["leader"], i["uh"][0]["user_hero_id"]);
    EXPECT_EQ(i["us"]["default_hero_team_id"], i["ut"][0]["user_hero_team_id"]);

    // The tutorial's end sent again (a client re-send) gives nothing twice.
    EXPECT_EQ(completeTutorial(token).body["i"]["uh"].size(), 1u);
    EXPECT_EQ(login("aster", "secret-1").body["i"]["us"]["coin"], 500);
}

TEST_F(DevServerTest, BadInputAndACorruptRowGetAFailureReplyAndALogLine) {
    std::string token = createAccount("aster", "secret-1");
    struct Case {
        const char* name;
        FormFields own;
        const char* logged;
    };
    const Case cases[] = {
        {"gender not a number", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "x"}, {"z", "3"}, {"h", "2"}}, "field g is not a whole number"},
        {"no start hero", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"z", "3"}, {"h", "77"}}, "hero 77 is not a start hero"},
        {"field missing", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"h", "2"}}, "field z is missing"},
        {"i not JSON", {{"c", "u"}, {"a", "l"}, {"o", "aster"}, {"p", "secret-1"}, {"i", "{us"}}, "field i is not JSON"},
        {"track without step", {{"c", "t"}, {"a", "a"}, {"x", "user_newbie_step"}, {"p", "{}"}}, "field p has no step"},
        {"notification kinds", {{"c", "n"}, {"a", "n"}, {"y", R"(["a"])"}}, "field y is not a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        Reply r = call(c.own, token);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["suc"], 0);
        EXPECT_TRUE(logged(c.logged)) << logText();
    }
    // Nothing of the refused tutorial ends was stored.
    EXPECT_EQ(call({{"i", R"({"uh":[]})"}}, token).body["i"]["uh"].size(), 0u);

    // A profile row damaged on disk: a failure naming the record, and the server goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir + "/players.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE profile SET coin = 'lots'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    clearLog();
    Reply r = call({{"i", R"({"us":[]})"}}, token);
    EXPECT_EQ(r.body["suc"], 0);
    EXPECT_TRUE(logged("corrupt player record: the stored coin is not a whole number")) << logText();
    EXPECT_EQ(call({{"i", R"({"lb":[]})"}}).body["suc"], 1);
}

TEST_F(DevServerTest, ServesOnlyTheListedContentFilesByTheirHash) {
    Reply info = call({{"i", R"({"dh":[],"th":[],"ah":{"tutorial":1}})"}});
    ASSERT_EQ(info.body["suc"], 1);
    httplib::SSLClient client("127.0.0.1", server->port());
    client.set_ca_cert_path(server->certificate().certPath.c_str());
    client.enable_server_certificate_verification(true);
    int files = 0;
    for (const char* kind : {"dh", "th", "ah"}) {
        const Value& list = info.body["i"][kind];
        EXPECT_EQ(list["url"], server->baseUrl() + "/content/");
        for (const auto& e : list["list"]) {
            std::string hash = e["hash"];
            auto res = client.Get("/content/" + hash);
            ASSERT_TRUE(res);
            EXPECT_EQ(res->status, 200);
            EXPECT_EQ(qbtest::sha1Hex(res->body), hash);
            EXPECT_EQ(static_cast<int64_t>(res->body.size()), e["size"].get<int64_t>());
            ++files;
        }
    }
    EXPECT_GE(files, 20 + 2 + 5);  // tables, two languages, bundles
    EXPECT_EQ(client.Get("/content/" + std::string(40, '0'))->status, 404);
    EXPECT_EQ(client.Get("/content/manifest.json")->status, 404);
    EXPECT_EQ(client.Get("/content/..%2Fplayers.db")->status, 404);
}

TEST_F(DevServerTest, TheTextListNamesOnlyThePlayedLanguage) {
    // The client downloads only its language's archive but checks every listed one.
    Value list = call({{"i", R"({"th":[]})"}}).body["i"]["th"]["list"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["language"], "en");
}

TEST_F(DevServerTest, AContentFileDamagedOnDiskIsRebuiltOnTheNextStart) {
    Value list = call({{"i", R"({"th":[]})"}}).body["i"]["th"]["list"];
    std::string damaged = list[0]["hash"];
    server.reset();
    std::ofstream(dataDir + "/content/" + damaged, std::ios::binary | std::ios::trunc) << "not an archive";
    startServer();
    EXPECT_TRUE(server->content().built());
    EXPECT_TRUE(logged("made the content"));
    // The reply is a named local: a range over a part of a temporary outlives the temporary.
    Value after = call({{"i", R"({"th":[]})"}}).body["i"]["th"]["list"];
    for (const auto& e : after) {
        std::ifstream in(dataDir + "/content/" + e["hash"].get<std::string>(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(qbtest::sha1Hex(bytes), e["hash"]);
    }
}

// The client's own request classes, configured only by the settings file the server wrote.
struct Heard : ActionCallBack {
    int successes = 0;
    void actionSuccess(ActionBase&) override { ++successes; }
};

TEST_F(DevServerTest, TheClientsRequestsTalkToTheServerWithTheWrittenSettings) {
    const std::string settings = tempDir() + "/client/settings.ini";
    server->writeClientSettings(settings);
    EXPECT_EQ(std::filesystem::status(settings).permissions() & std::filesystem::perms::group_read, std::filesystem::perms::none);
    ASSERT_TRUE(engine::Settings::load(settings));
    EXPECT_EQ(engine::Settings::get("DOWNLOAD_CA_FILE", ""), std::filesystem::absolute(server->certificate().certPath).string());
    engine::Device::setDeviceUniqueIdentifier("device-client-1");

    auto waitFor = [&](const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    auto heard = std::make_shared<Heard>();
    std::vector<std::string> failures;
    auto lb = std::make_shared<ActionGetLoadBalancerInfo>();
    lb->setCallback(heard);
    lb->actionFailCallback = [&](ActionBase&, const std::string& code, const std::string& msg) { failures.push_back(code + " " + msg); };
    lb->networkDisconnectedCallback = [&](ActionBase&, const std::string& msg) { failures.push_back("network " + msg); };
    lb->setParams(true);
    lb->send();
    ASSERT_TRUE(waitFor([&] { return heard->successes > 0 || !failures.empty(); }));
    ASSERT_EQ(heard->successes, 1) << (failures.empty() ? "" : failures[0]) << "\n" << logs.dump();
    EXPECT_EQ(QB_Setting::APP_SERVER_URL(), server->baseUrl());

    auto create = std::make_shared<ActionCreateUser>();
    create->setCallback(heard);
    create->actionFailCallback = lb->actionFailCallback;
    create->networkDisconnectedCallback = lb->networkDisconnectedCallback;
    create->setParams("", "", "client-made", "pass-word-9");
    create->send();
    ASSERT_TRUE(waitFor([&] { return heard->successes > 1 || !failures.empty(); }));
    ASSERT_EQ(heard->successes, 2) << (failures.empty() ? "" : failures[0]);
    ASSERT_FALSE(create->accessToken.empty());
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load("access_token", UserDefaultFileType::UserDefault, ""),
              create->accessToken);
    EXPECT_TRUE(server->players().accountOf(create->accessToken).has_value());
    EXPECT_TRUE(logged("created account"));
    EXPECT_FALSE(logged("refused"));
}

}  // namespace
