/*
 * Runs the development server on loopback and checks it from outside: its replies over HTTPS, its
 * log lines, its database file and the modes of its folders. A request is built by envelope,
 * signed by signedFields and sent by post, in that order, because the signature covers the fields
 * as they then stand; call does all three, and tests of bad requests step in between. The server's
 * clock and the client's ts both come from clockNow, so a test moves time by setting it.
 * Destroying the server and calling startServer again is a restart on the same data. The macro has
 * to stand before httplib.h is included, or SSLClient is not declared.
 */
#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "EngineFixture.h"
#include "ServerLogRecorder.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "net/ActionCreateUser.h"
#include "net/ActionGetLoadBalancerInfo.h"
#include "platform/engine/Device.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"

namespace {

using qbtest::FormFields;

// The outcome of one post. A status of 0 means that no HTTP reply came at all; for any status but
// 200 the body stays null and the text is what there is to read.
struct Reply {
    int status = 0;
    Value body;  // the decoded JSON reply (status 200 only)
    std::string text;
};

// Gives each test its own server and data folder. The server calls back into this object for its
// clock and its log, so it must not outlive it.
class DevServerTest : public qbtest::EngineTest, protected qbservertest::ServerLogRecorder {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Kept in a member because tempDir gives a new folder on each call; a restart has to find
        // the old one.
        dataDir = tempDir() + "/server";
        startServer();
    }
    void TearDown() override {
        // The server goes first: until then its threads may still call the log and clock
        // callbacks, which use this fixture.
        server.reset();
        EngineTest::TearDown();
    }

    // Also used for restarts. The caller resets server beforehand; otherwise the assignment would
    // build the new server while the old one still had the folder open.
    void startServer() {
        qbserver::ServerOptions o;
        o.dataDir = dataDir;
        o.log = [this](const std::string& line) { record(line); };
        // Called from the server's threads while a test moves the time, which is why clockNow is
        // atomic.
        o.clock = [this] { return clockNow.load(); };
        server = std::make_unique<qbserver::DevServer>(o);
        server->start();
    }

    // The envelope as the client makes it (reply format JSON, to read replies here); each
    // request its own "ts" near the server's clock, as a client's requests are.
    FormFields envelope(const FormFields& own, const std::string& token = "") {
        // The server insists on d, e, ts as the first three fields. The remainder binds before the
        // sum, so ts runs from clockNow to clockNow + 599; the differing values keep two equal
        // requests from being taken for copies of one.
        FormFields f = {{"d", "device-1"}, {"e", "j"}, {"ts", std::to_string(clockNow + tsStep++ % 600)}};
        // With an empty token no t is added here; requests that need an empty t on the wire put it
        // among their own fields.
        if (!token.empty()) f.emplace_back("t", token);
        f.insert(f.end(), own.begin(), own.end());
        return f;
    }
    // Takes the fields by value, so the caller keeps the unsigned ones. zz is computed over the
    // fields in their present order and goes last; changing anything afterwards breaks it.
    FormFields signedFields(FormFields f) const {
        qbtest::RequestCheck check(QB_Setting::SECRET_SALT(), QB_Setting::SECRET_TS_DIFF());
        f.emplace_back("zz", check.signatureOf(f));
        return f;
    }
    Reply post(const FormFields& fields) {
        // The client accepts only the certificate the server made for itself, so a wrong one ends
        // as a failed connection and status 0.
        httplib::SSLClient client("127.0.0.1", server->port());
        client.set_ca_cert_path(server->certificate().certPath.c_str());
        client.enable_server_certificate_verification(true);
        std::string body;
        for (const auto& [k, v] : fields) {
            if (!body.empty()) body += '&';
            // Names and values are both encoded, or an & or = inside one would split the field.
            // The order is kept because the signature depends on it.
            body += httplib::detail::encode_query_param(k) + "=" + httplib::detail::encode_query_param(v);
        }
        auto res = client.Post("/api.php", body, "application/x-www-form-urlencoded");
        Reply r;
        if (!res) return r;
        r.status = res->status;
        r.text = res->body;
        // Other statuses are not parsed: the body of a 413, for one, is a plain sentence and not
        // JSON.
        if (r.status == 200) r.body = Value::parse(res->body);
        return r;
    }
    Reply call(const FormFields& own, const std::string& token = "") { return post(signedFields(envelope(own, token))); }

    // Returns the new token, or an empty string if creation failed. The check is an EXPECT because
    // gtest's ASSERT cannot be used in a function that returns a value.
    std::string createAccount(const std::string& name, const std::string& password) {
        Reply r = call({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"o", name}, {"p", password}, {"t", ""}});
        EXPECT_EQ(r.body.value("suc", 0), 1) << r.text;
        return r.body.value("access_token", "");
    }
    static std::string allBlocks() {
        return R"({"us":[],"ui":[],"uh":[],"ut":[],"ug":[],"uf":[],"uc":[],"se":[],"un":[],"uu":[],"ub":[],"ux":[],"pr":[],"mp":[],"tp":[],"tb":[],"ts":[],"sp":[]})";
    }
    // Asks for all the state blocks along with the login, so one reply shows both the new token
    // and the stored player.
    Reply login(const std::string& name, const std::string& password) {
        return call({{"c", "u"}, {"a", "l"}, {"o", name}, {"p", password}, {"i", allBlocks()}, {"t", ""}});
    }
    Reply completeTutorial(const std::string& token, const std::string& hero = "5") {
        return call({{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"z", "3"}, {"h", hero}, {"i", allBlocks()}}, token);
    }

    // The server's time in seconds. It stands still unless a test moves it, so lock and freshness
    // checks do not depend on real time.
    std::atomic<int64_t> clockNow{1700000000};
    // Not atomic, so envelope may run on one thread at a time; the hashing test asks the store
    // directly while its login thread sends a request.
    int tsStep = 0;
    std::string dataDir;
    std::unique_ptr<qbserver::DevServer> server;
};

// Starts from one accepted request and derives each bad one from it or from the same fields, so a
// refusal can be traced to the single change made.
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
    // The old zz is dropped and a new one made for the swapped order; the signature is then right
    // and the order alone is refused.
    swapped.pop_back();
    swapped = signedFields(swapped);
    FormFields badZz = good;
    // Picks a character that is sure to differ: an a becomes b, anything else becomes a.
    badZz.back().second[0] = badZz.back().second[0] == 'a' ? 'b' : 'a';
    FormFields zzNotLast = good;
    // zz is swapped with p, the field before it; both values are unchanged.
    std::swap(zzNotLast[zzNotLast.size() - 1], zzNotLast[zzNotLast.size() - 2]);
    FormFields otherSalt = envelope(own);
    otherSalt.emplace_back("zz", qbtest::RequestCheck("another-salt", QB_Setting::SECRET_TS_DIFF()).signatureOf(otherSalt));
    FormFields changedValue = good;
    // Counting from 0 the fields are d, e, ts, c, a, so index 4 is the field a: its value goes
    // from a to u while zz still belongs to the old one.
    changedValue[4].second = "u";  // "c" changed after signing
    FormFields hugeTs = envelope(own);
    // Signed after the change, so the signature is right and the refusal comes from reading the
    // number.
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
        // Three of the cases expect the same reason; without clearing, the line of an earlier one
        // would satisfy a later one.
        clearLog();
        Reply r = post(c.fields);
        EXPECT_EQ(r.status, 403);
        EXPECT_TRUE(logged(std::string("refused a request (403): ") + c.reason)) << logText();
    }
    EXPECT_EQ(server->players().trackCount(), 1);  // only the good one was stored
}

TEST_F(DevServerTest, AnUnknownKindGetsTheNotServedFailureNeverAWipingCode) {
    std::string token = createAccount("aster", "secret-1");
    // A valid token, an unknown one and none must all get the same answer, so an unknown kind is
    // never reported as a problem with the token.
    for (const std::string& t : {token, std::string("no-such-token"), std::string()}) {
        SCOPED_TRACE(t);
        Reply r = call({{"c", "z"}, {"a", "z"}, {"s", "1"}}, t);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["suc"], 0);
        EXPECT_EQ(r.body["err_msg"], "not served by the development server: z/z");
        // The two codes that must not appear, checked apart from the message because a client acts
        // on the code.
        EXPECT_NE(r.body["err_code"], QB_Setting::INVALID_ACCESS_TOKEN);
        EXPECT_NE(r.body["err_code"], QB_Setting::SERVER_UNDER_MAINTENANCE);
    }
    EXPECT_TRUE(logged("z/z is not served"));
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
    // An unknown name gets the very message a wrong password gets, so the reply does not tell
    // which names exist.
    EXPECT_EQ(login("nobody", "secret-1").body["err_msg"], wrong.body["err_msg"]);

    Reply ok = login("aster", "secret-1");
    ASSERT_EQ(ok.body["suc"], 1) << ok.text;
    // A login gives out a new token and ends the one from the account's creation; the pair of
    // requests below checks both halves.
    std::string second = ok.body["access_token"];
    EXPECT_NE(second, first);
    EXPECT_EQ(ok.body["i"]["us"]["password"], 1);
    EXPECT_EQ(ok.body["i"]["us"]["tutor_complete"], 0);
    // The login ended the first token; the new one works.
    EXPECT_EQ(call({{"i", R"({"us":[]})"}}, first).body["err_code"], QB_Setting::INVALID_ACCESS_TOKEN);
    EXPECT_EQ(call({{"i", R"({"us":[]})"}}, second).body["i"]["us"]["account_id"], ok.body["i"]["us"]["account_id"]);

    // Neither the password nor a token is kept in clear.
    std::ifstream db(dataDir + "/players.db", std::ios::binary);
    // Reads the database as raw bytes, whatever table a value might be in. The extra parentheses
    // keep the line from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(db)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("secret-1"), std::string::npos);
    EXPECT_EQ(bytes.find(second), std::string::npos);
}

TEST_F(DevServerTest, KeepsThePlayerKeyAndContentAcrossARestart) {
    std::string token = createAccount("aster", "secret-1");
    Reply done = completeTutorial(token);
    ASSERT_EQ(done.body["suc"], 1) << done.text;
    ASSERT_EQ(done.body["i"]["uh"].size(), 3u);  // the start hero and its two spares
    // Copied before the server object goes, to be compared with what the next one loads.
    const std::string pin = server->certificate().publicKeySha1;
    const Value versions = server->content().versions();

    server.reset();
    startServer();
    // The same key has to come back, or a client that pinned it would reject the server after a
    // restart.
    EXPECT_EQ(server->certificate().publicKeySha1, pin);
    // Nothing was rebuilt: the stored content was found intact and used again. The damaged file
    // test below shows the opposite case.
    EXPECT_FALSE(server->content().built());
    EXPECT_EQ(server->content().versions(), versions);

    Reply state = call({{"i", allBlocks()}}, token);
    ASSERT_EQ(state.body["suc"], 1) << state.text;
    const Value& i = state.body["i"];
    EXPECT_EQ(i["us"]["name"], "Mira");
    EXPECT_EQ(i["us"]["tutor_complete"], 1);
    EXPECT_EQ(i["us"]["coin"], 1500);  // the tutorial's 500 and the welcome's 1000 for two chip summons
    ASSERT_EQ(i["uh"].size(), 3u);  // the start hero and its two spares
    EXPECT_EQ(i["uh"][0]["hero_id"], 5);
    ASSERT_EQ(i["ut"].size(), 1u);
    // The leader is given by user_hero_id, the id of the owned copy, and not by the hero_id 5
    // checked above.
    EXPECT_EQ(i["ut"][0]["leader"], i["uh"][0]["user_hero_id"]);
    EXPECT_EQ(i["us"]["default_hero_team_id"], i["ut"][0]["user_hero_team_id"]);

    // The tutorial's end sent again (a client re-send) gives nothing twice.
    EXPECT_EQ(completeTutorial(token).body["i"]["uh"].size(), 3u);
    // Read through a new login after the repeated u/t: the coins are still 1500, so the rewards
    // were not added a second time.
    EXPECT_EQ(login("aster", "secret-1").body["i"]["us"]["coin"], 1500);
}

// Two kinds of bad data: fields a client sends, and a row damaged behind the server's back. Both
// must end in a failure reply and leave the server able to answer the next request.
TEST_F(DevServerTest, BadInputAndACorruptRowGetAFailureReplyAndALogLine) {
    std::string token = createAccount("aster", "secret-1");
    struct Case {
        const char* name;
        FormFields own;
        const char* logged;
    };
    const Case cases[] = {
        {"gender not a number", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "x"}, {"z", "3"}, {"h", "5"}}, "field g is not a whole number"},
        {"no start hero", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"z", "3"}, {"h", "77"}}, "hero 77 is not a start hero"},
        {"field missing", {{"c", "u"}, {"a", "t"}, {"n", "Mira"}, {"g", "1"}, {"h", "5"}}, "field z is missing"},
        {"i not JSON", {{"c", "u"}, {"a", "l"}, {"o", "aster"}, {"p", "secret-1"}, {"i", "{us"}}, "field i is not JSON"},
        {"track without step", {{"c", "t"}, {"a", "a"}, {"x", "user_newbie_step"}, {"p", "{}"}}, "field p has no step"},
        {"notification kinds", {{"c", "n"}, {"a", "n"}, {"y", R"(["a"])"}}, "field y is not a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        Reply r = call(c.own, token);
        // These requests have a valid envelope, so the HTTP status is 200 and the failure stands
        // in suc; 403 is kept for the envelope itself.
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["suc"], 0);
        EXPECT_TRUE(logged(c.logged)) << logText();
    }
    // Nothing of the refused tutorial ends was stored.
    EXPECT_EQ(call({{"i", R"({"uh":[]})"}}, token).body["i"]["uh"].size(), 0u);

    // A profile row damaged on disk: a failure naming the record, and the server goes on.
    sqlite3* db = nullptr;
    // A second connection to the file the running server uses, so the damage is met by the next
    // read and not by a check at start.
    ASSERT_EQ(sqlite3_open((dataDir + "/players.db").c_str(), &db), SQLITE_OK);
    // SQLite stores a text that does not convert to a number even in a numeric column, which is
    // how a wrong type gets into the row. There is no WHERE because this test has one account.
    ASSERT_EQ(sqlite3_exec(db, "UPDATE profile SET coin = 'lots'", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    clearLog();
    Reply r = call({{"i", R"({"us":[]})"}}, token);
    EXPECT_EQ(r.body["suc"], 0);
    EXPECT_TRUE(logged("corrupt player record: the stored coin is not a whole number")) << logText();
    // A request without a token that does not need the damaged profile still succeeds.
    EXPECT_EQ(call({{"i", R"({"lb":[]})"}}).body["suc"], 1);
}

// Downloads each file the three lists name and holds it against its entry; the hash is at once the
// file's name in the URL and the SHA-1 of its bytes.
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
            // The name alone would not show a file whose content had changed, so the downloaded
            // bytes are hashed again.
            EXPECT_EQ(qbtest::sha1Hex(res->body), hash);
            EXPECT_EQ(static_cast<int64_t>(res->body.size()), e["size"].get<int64_t>());
            ++files;
        }
    }
    // A lower bound of 27, so content can be added without touching the test, while empty lists
    // cannot pass it.
    EXPECT_GE(files, 20 + 2 + 5);  // tables, two languages, bundles
    EXPECT_EQ(client.Get("/content/" + std::string(40, '0'))->status, 404);
    EXPECT_EQ(client.Get("/content/manifest.json")->status, 404);
    // %2F is an encoded slash: once decoded, the name would lead out of the content folder to the
    // players' database. It has to end as 404 like any unlisted name.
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
    // The server is stopped before the file is changed, so the damage has to be found by the check
    // at the next start.
    server.reset();
    // The stream is a temporary, closed at the end of the statement, so the bad bytes are in the
    // file before the server starts.
    std::ofstream(dataDir + "/content/" + damaged, std::ios::binary | std::ios::trunc) << "not an archive";
    startServer();
    // Tells a real rebuild from a start that found everything in order, for which built() is
    // false.
    EXPECT_TRUE(server->content().built());
    EXPECT_TRUE(logged("made the content"));
    // The reply is a named local: a range over a part of a temporary outlives the temporary.
    Value after = call({{"i", R"({"th":[]})"}}).body["i"]["th"]["list"];
    // Checks all the listed files and not just the damaged one: each must again hash to its own
    // name.
    for (const auto& e : after) {
        std::ifstream in(dataDir + "/content/" + e["hash"].get<std::string>(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(qbtest::sha1Hex(bytes), e["hash"]);
    }
}

// The client's own request classes, configured only by the settings file the server wrote.
struct Heard : ActionCallBack {
    // One object hears both requests, so the count is expected to be 1 after the first and 2 after
    // the second.
    int successes = 0;
    void actionSuccess(ActionBase&) override { ++successes; }
};

// Runs the client's real request classes against the server, with nothing but the written settings
// file to tell them where it is and how to sign. A mismatch between the two sides in signing,
// clock or certificate would end here as a failure.
TEST_F(DevServerTest, TheClientsRequestsTalkToTheServerWithTheWrittenSettings) {
    // The client's first request goes out on its own clock: the device's is set to the server's.
    engine::Clock::setFixed(clockNow.load() * 1000);
    const std::string settings = tempDir() + "/client/settings.ini";
    server->writeClientSettings(settings);
    // The file must not be readable by the group.
    EXPECT_EQ(std::filesystem::status(settings).permissions() & std::filesystem::perms::group_read, std::filesystem::perms::none);
    ASSERT_TRUE(engine::Settings::load(settings));
    // The path is absolute, so it also holds for a client started from another working folder.
    EXPECT_EQ(engine::Settings::get("DOWNLOAD_CA_FILE", ""), std::filesystem::absolute(server->certificate().certPath).string());
    engine::Device::setDeviceUniqueIdentifier("device-client-1");

    // Steps the engine in each round, because the client's requests move forward with its frames,
    // and sleeps a little to leave time to the network. The condition is asked once more at the
    // end, so one met at the deadline still counts.
    auto waitFor = [&](const std::function<bool()>& done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end) {
            step(1, 0.05f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    auto heard = std::make_shared<Heard>();
    // Filled by both failure callbacks. The waits end on a success or on a first entry here, so a
    // failure is reported with its text and not as a ten-second time-out.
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
    // The second request shares the callbacks and the list, so its wait also ends at the first
    // failure.
    create->actionFailCallback = lb->actionFailCallback;
    create->networkDisconnectedCallback = lb->networkDisconnectedCallback;
    create->setParams("", "", "client-made", "pass-word-9");
    create->send();
    ASSERT_TRUE(waitFor([&] { return heard->successes > 1 || !failures.empty(); }));
    ASSERT_EQ(heard->successes, 2) << (failures.empty() ? "" : failures[0]);
    ASSERT_FALSE(create->accessToken.empty());
    // The token must be the same in three places: in the action, in the client's saved settings
    // and, by the next check, at the server.
    EXPECT_EQ(UserDefaultGManager::GetInstance()->Load("access_token", UserDefaultFileType::UserDefault, ""),
              create->accessToken);
    EXPECT_TRUE(server->players().accountOf(create->accessToken).has_value());
    EXPECT_TRUE(logged("created account"));
    // No refusal was logged during the whole exchange, so the client's envelope was accepted at
    // the first try.
    EXPECT_FALSE(logged("refused"));
}

}  // namespace

namespace {

// A URL-encoded body of n distinct fields.
std::string manyFields(size_t n) {
    // The names are the numbers from 0, so 3 gives 0=1&1=1&2=1. They are distinct, so the rule
    // against repeated names cannot be what refuses the body.
    std::string body;
    for (size_t i = 0; i < n; ++i) {
        if (i) body += '&';
        body += std::to_string(i);
        body += "=1";
    }
    return body;
}

// Counts the accounts directly in the file. Any failure gives -1, which cannot be mistaken for an
// empty table.
int64_t accountCount(const std::string& dataDir) {
    sqlite3* db = nullptr;
    int64_t n = -1;
    if (sqlite3_open((dataDir + "/players.db").c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM account", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // Also reached when the open failed: SQLite hands out a connection even then, and it has to be
    // closed.
    sqlite3_close(db);
    return n;
}

}  // namespace

TEST_F(DevServerTest, RefusesAnOversizedBodyOrTooManyFieldsBeforeParsingThem) {
    // Default limits, which the expected sentences are built from; they have to be the ones the
    // server uses.
    const qbtest::FormLimits limits;
    httplib::SSLClient client("127.0.0.1", server->port());
    client.set_ca_cert_path(server->certificate().certPath.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10, 0);
    struct Case {
        const char* name;
        std::string body;
        std::string reason;
    };
    // Spelled out: g++ 12 warns falsely on a literal plus a temporary string.
    const std::string tooLong = std::string("the body is longer than ") + std::to_string(limits.maxBodyBytes) + " bytes";
    const std::string tooMany = std::string("more than ") + std::to_string(limits.maxFields) + " fields";
    // Two bytes longer than the bound, and the replacement keeps that length: a single field d
    // that breaks the byte limit without breaking the field limit.
    std::string oneField(limits.maxBodyBytes + 2, 'x');
    oneField.replace(0, 2, "d=");
    // The two limits are tested apart. manyFields(20000) has 88 890 digits, 40 000 characters of
    // =1 and 19 999 separators, 148 889 bytes in all, so it passes the byte limit and fails on the
    // number of fields.
    const Case cases[] = {
        // 150 000 distinct names in about 1.3 MB: over the body bound.
        {"huge body of many names", manyFields(150000), tooLong},
        {"many names within the body bound", manyFields(20000), tooMany},
        {"one field over the body bound", oneField,
         tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        auto res = client.Post("/api.php", c.body, "application/x-www-form-urlencoded");
        // The refusal has to arrive as a reply; a dropped connection would fail here.
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 413);
        EXPECT_EQ(res->body, c.reason);
        EXPECT_TRUE(logged(std::string("refused a request (413): ") + c.reason)) << logText();
        // In process, the same refusal from the same entry point.
        EXPECT_EQ(server->answerBody("/api.php", c.body).body, c.reason);
    }
    // Multipart parts past the bound.
    httplib::MultipartFormDataItems parts;
    // The <= makes it one part more than allowed. Multipart bodies are split in another way than
    // URL-encoded ones, so their bound needs its own check.
    for (size_t i = 0; i <= limits.maxFields; ++i) parts.push_back({std::to_string(i), "1", "", ""});
    auto res = client.Post("/api.php", parts);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 413);
    EXPECT_EQ(res->body, tooMany);

    // Fields handed over already split are bounded by the check itself.
    FormFields split;
    for (size_t i = 0; i < 100000; ++i) split.emplace_back(std::to_string(i), "1");
    // These fields have no d, e, ts and no zz, yet the reason given is their number, so the count
    // comes before the checks of order and signature.
    EXPECT_EQ(server->requestCheck().check("/api.php", split).rejectReason, tooMany);

    // The server goes on answering.
    EXPECT_EQ(call({{"i", R"({"lb":[]})"}}).body["suc"], 1);
}

TEST_F(DevServerTest, ARepeatedFieldNameIsRefusedWhereverItStands) {
    for (size_t at : {size_t(3), size_t(6)}) {
        SCOPED_TRACE(at);
        FormFields f = envelope({{"c", "t"}, {"a", "a"}, {"x", "device_newbie_step"}, {"p", R"({"s":1})"}});
        // In the list d, e, ts, c, a, x, p, index 3 puts the second c right before the first, and
        // index 6 puts it between x and p. It is signed afterwards, so the signature is right and
        // the repeated name is the only reason to refuse. The cast gives the signed offset that
        // iterators take.
        f.insert(f.begin() + static_cast<long>(at), {"c", "u"});
        clearLog();
        EXPECT_EQ(post(signedFields(f)).status, 403);
        EXPECT_TRUE(logged("refused a request (403): field c posted twice")) << logText();
    }
    // Neither of the two conflicting requests was carried out with one of its c values.
    EXPECT_EQ(server->players().trackCount(), 0);
}

TEST(DevServerLog, EscapesControlCharactersAndBackslashes) {
    struct Case {
        std::string in, out;
    };
    // A backslash is doubled, so a client's own backslash and n cannot be confused with an escaped
    // line break. The NUL is added as a string of length one, because a literal would end at it.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a\nqb-server: created account 9", "a\\nqb-server: created account 9"},
        {"cr\r tab\t esc\x1b[31m del\x7f nul" + std::string(1, '\0'), "cr\\r tab\\t esc\\x1b[31m del\\x7f nul\\x00"},
        {"back\\nslash", "back\\\\nslash"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},  // UTF-8 stays as it is
    };
    for (const auto& c : cases) EXPECT_EQ(qbserver::escapeForLog(c.in), c.out) << c.in;
}

// Sends line breaks through three routes into the log: a field name in a refused envelope, an
// unknown kind, and the login name of an account that is really created.
TEST_F(DevServerTest, ClientTextInTheLogCannotStartALineOfItsOwn) {
    const std::string forged = "x\nqb-server: created account 99 (device only)";
    // In a refused envelope (a field name), in a route, and in a served account's name.
    FormFields twice = envelope({{forged, "1"}, {forged, "2"}, {"c", "u"}, {"a", "r"}});
    // The forged name is sent twice because the refusal of a repeated field quotes its name, which
    // brings the client's text into the log.
    EXPECT_EQ(post(signedFields(twice)).status, 403);
    EXPECT_EQ(call({{"c", "u\r\nqb-server: account 1 logged in"}, {"a", "x"}}).body["suc"], 0);
    EXPECT_FALSE(createAccount("mira\nqb-server: created account 7", "secret-1").empty());
    // Held to the end of the test, so no further request may follow here: the server would have to
    // wait for the lock to write its line.
    std::lock_guard<std::mutex> lock(logMutex);
    int created = 0;
    for (const auto& line : serverLog) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        // A search from position 0 tests the start of the line. The one account made above
        // accounts for one such line; a forged line would raise the count.
        if (line.rfind("created account", 0) == 0) ++created;
    }
    EXPECT_EQ(created, 1);
    std::string all;
    for (const auto& line : serverLog) all += line + "|";
    EXPECT_NE(all.find("field x\\nqb-server: created account 99 (device only) posted twice"), std::string::npos) << all;
    EXPECT_NE(all.find("for login name mira\\nqb-server: created account 7"), std::string::npos) << all;
}

// Builds servers without starting them: the folder is checked and filled by the constructor, so no
// port is needed.
class DevServerFolderTest : public qbtest::EngineTest {
protected:
    std::unique_ptr<qbserver::DevServer> open(const std::string& dir) {
        qbserver::ServerOptions o;
        o.dataDir = dir;
        o.log = [](const std::string&) {};
        return std::make_unique<qbserver::DevServer>(o);
    }
    // Keeps the sticky and set-id bits along with the permissions, so 01777 and 0777 can be told
    // apart. If stat fails the zeroed struct gives 0, which equals none of the modes tested.
    static unsigned mode(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(DevServerFolderTest, AnExistingFolderKeepsItsModeAndOneWritableByOthersIsRefused) {
    struct Case {
        unsigned mode;
        bool starts;
    };
    // What decides is write permission for the group or others. 0770 is refused for its group,
    // 01777 in spite of its sticky bit, and 0750 is accepted because the group can read but not
    // write.
    const Case cases[] = {{01777, false}, {0777, false}, {0770, false}, {0750, true}, {0700, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The number in the name is decimal, so the folder for 0700 is existing-448.
        const std::string dir = tempDir() + "/existing-" + std::to_string(c.mode);
        ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
        // mkdir's mode is reduced by the umask, so the exact mode needs a chmod of its own.
        ASSERT_EQ(::chmod(dir.c_str(), c.mode), 0);
        if (c.starts) {
            // The returned server is a temporary and is destroyed within the statement, before the
            // mode is read below.
            EXPECT_NO_THROW(open(dir));
        } else {
            try {
                open(dir);
                ADD_FAILURE() << "started in a folder others can write to";
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find("is writable by others"), std::string::npos) << e.what();
            }
            // The refusal has to come before the players' database is made.
            EXPECT_FALSE(std::filesystem::exists(dir + "/players.db"));
        }
        // Checked for both outcomes: the server neither tightens nor loosens a folder it did not
        // make.
        EXPECT_EQ(mode(dir), c.mode);
    }
}

TEST_F(DevServerTest, EveryFileAndFolderTheServerMakesIsOwnerOnly) {
    // The fixture's server made its folder; a nested one is made with its parents.
    std::string token = createAccount("aster", "secret-1");
    ASSERT_FALSE(token.empty());
    const std::string tmp = tempDir();  // a new folder on each call
    server->writeClientSettings(tmp + "/client-made/settings.ini");
    const std::string nested = tmp + "/a/b/data";
    qbserver::ServerOptions o;
    o.dataDir = nested;
    o.log = [](const std::string&) {};
    qbserver::DevServer second(o);
    // The walk below visits what is inside the roots and not the roots themselves, so these are
    // checked here, with the parent folder a that was made on the way to the nested one.
    for (const std::string& root : {dataDir, nested, tmp + "/a", tmp + "/client-made"}) {
        struct stat st {};
        ASSERT_EQ(::stat(root.c_str(), &st), 0) << root;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << root;
    }
    int entries = 0;
    for (const std::string& root : {dataDir, nested, tmp + "/client-made"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            struct stat st {};
            ASSERT_EQ(::stat(e.path().c_str(), &st), 0);
            // Any bit for group or others fails; the owner's bits may differ between files and
            // folders.
            EXPECT_EQ(st.st_mode & 0077, 0u) << e.path() << " has mode " << std::oct << (st.st_mode & 07777);
            ++entries;
        }
    }
    // Without this, folders that were empty would pass the loop unseen.
    EXPECT_GT(entries, 20);  // key, certificate, content files, players' file
}

TEST_F(DevServerTest, IdleConnectionsNeitherStarveNorOutstayTheHandshakeTimeOut) {
    std::vector<int> idle;
    // Connections that never begin the TLS handshake. If each of them held up a worker of the
    // server, forty could keep a real request waiting.
    for (int i = 0; i < 40; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(server->port()));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        idle.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every one accepted and waiting
    auto start = std::chrono::steady_clock::now();
    Reply r = call({{"i", R"({"lb":[]})"}});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.body.value("suc", 0), 1);
    EXPECT_LT(took, std::chrono::seconds(1)) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";

    // Each idle connection is closed by the server once the handshake time-out passes.
    pollfd p{idle.front(), POLLIN, 0};
    // A close by the other side makes the socket readable, so poll returns 1; a result of 0 means
    // the connection was still open after 5 seconds.
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "still open after 5 s";
    char byte;
    // 0 is an orderly close and -1 a reset, and either will do; a positive number would mean that
    // the server had sent data.
    EXPECT_LE(::recv(idle.front(), &byte, 1, 0), 0);
    for (int fd : idle) ::close(fd);
}

TEST_F(DevServerTest, RefusesAStaleTsAndAnswersEveryCopyOfARequestWithItsFirstReply) {
    const int64_t w = qbserver::DevServer::kFreshnessWindowSeconds;
    const FormFields own = {{"c", "t"}, {"a", "a"}, {"x", "device_newbie_step"}, {"p", R"({"s":1})"}};
    struct Case {
        int64_t ts;
        int status;
    };
    const int64_t now = clockNow;
    // The window includes both its ends: now - w and now + w pass, one second further is refused.
    // Three of the six are accepted, which is the number of tracks counted after the loop.
    const Case cases[] = {{1, 403}, {now - w - 1, 403}, {now + w + 1, 403}, {now - w, 200}, {now + w, 200}, {now, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ts);
        FormFields f = envelope(own);
        // Index 2 is ts, replaced before signing so that its age is the only thing wrong.
        f[2].second = std::to_string(c.ts);
        clearLog();
        EXPECT_EQ(post(signedFields(f)).status, c.status);
        if (c.status == 403) {
            EXPECT_TRUE(logged("is more than 2 hours from the server's clock")) << logText();
        }
    }
    EXPECT_EQ(server->players().trackCount(), 3);

    // A device-only account creation posted three times (the client's re-send and the network
    // popup's retry): made once, its reply sent to each copy.
    const FormFields create = signedFields(envelope({{"c", "u"}, {"a", "r"}, {"l", "en"}, {"t", ""}}));
    // The request above is signed once and posted unchanged, ts included, which is what makes the
    // later posts copies. The count taken here is the base for the ids and totals below.
    const int64_t before = accountCount(dataDir);
    Reply first = post(create);
    ASSERT_EQ(first.body.value("suc", 0), 1) << first.text;
    // Tokens are kept as their hash only, so a copy's reply brings a new token of that account.
    auto withoutToken = [](Value reply) {
        // Works on its own copy, so the token can still be read from the original reply
        // afterwards.
        reply.erase("access_token");
        return reply;
    };
    for (int copy = 2; copy <= 3; ++copy) {
        clearLog();
        Reply again = post(create);
        ASSERT_EQ(again.status, 200) << "copy " << copy;
        EXPECT_EQ(withoutToken(again.body), withoutToken(first.body)) << "copy " << copy;
        EXPECT_TRUE(logged("request u/r sent again: answered with its first reply")) << logText();
        const std::string token = again.body.value("access_token", "");
        Reply mine = call({{"i", R"({"us":[]})"}}, token);
        ASSERT_EQ(mine.body.value("suc", 0), 1) << mine.text;
        // The new token has to lead to the account the first post made: with ids given in
        // sequence, that is the old count plus 1.
        EXPECT_EQ(mine.body["i"]["us"]["account_id"], before + 1) << "copy " << copy;
    }
    EXPECT_EQ(accountCount(dataDir), before + 1);

    // Once its ts has left the window it is refused for its age (and forgotten).
    clockNow += w + 700;
    // ts was at most 599 seconds ahead of the clock when it was made, so moving the clock by w +
    // 700 leaves it at least w + 101 seconds old, outside the window.
    clearLog();
    EXPECT_EQ(post(create).status, 403);
    EXPECT_TRUE(logged("is more than 2 hours from the server's clock")) << logText();
    // Refusing by age is what keeps a late copy from making a second account once its first reply
    // is forgotten.
    EXPECT_EQ(accountCount(dataDir), before + 1);
}

TEST_F(DevServerTest, AnUnknownNameCostsTheSameHashingAsAWrongPassword) {
    createAccount("aster", "secret-1");
    std::atomic<int> hashes{0};
    // The hook runs before each password hash. It is set after createAccount, so the hash of the
    // new password is not counted.
    server->players().setBeforeHash([&] { ++hashes; });
    struct Case {
        const char* name;
        const char* password;
    };
    for (const Case& c : {Case{"aster", "wrong"}, Case{"nobody", "secret-1"}}) {
        SCOPED_TRACE(c.name);
        hashes = 0;
        Reply r = login(c.name, c.password);
        EXPECT_EQ(r.body["err_msg"], "wrong login name or password");
        // One hash in both cases: without it an unknown name would be answered sooner, and the
        // time would tell which names exist.
        EXPECT_EQ(hashes, 1);
    }
}

// Stops a login in the middle of its hashing and asks the store something else meanwhile. If the
// hash were computed under the store's lock, the other question would have to wait.
TEST_F(DevServerTest, PasswordHashingDoesNotHoldTheStoreForOtherRequests) {
    std::string token = createAccount("aster", "secret-1");
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    server->players().setBeforeHash([&] {
        // The exchange lets just the first hash stop here; a second one setting the same promise
        // would throw.
        if (!first.exchange(false)) return;
        entered.set_value();
        released.wait();
    });
    std::thread loginThread([&] { EXPECT_EQ(login("aster", "secret-1").body.value("suc", 0), 1); });
    // Goes on only when the login has reached its hash; asked earlier, the store might answer
    // simply because nothing was running yet.
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // While that login hashes, the store answers another request.
    auto other = std::async(std::launch::async, [&] { return server->players().accountOf(token).has_value(); });
    // The result is kept and judged after the release and the join. The blocked login has to be
    // let go in either case, or its thread could never be joined.
    bool answered = other.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    release.set_value();
    loginThread.join();
    EXPECT_TRUE(answered) << "the store waited for the password hash";
    other.wait();
}

TEST_F(DevServerTest, FiveWrongPasswordsWithinAMinuteLockTheNameForThirtySeconds) {
    createAccount("aster", "secret-1");
    const int64_t t0 = clockNow;
    for (int i = 0; i < 5; ++i) {
        // The wrong tries fall on t0 to t0 + 4, so the lock starts at t0 + 4 and lasts until t0 +
        // 34.
        clockNow = t0 + i;
        EXPECT_EQ(login("aster", "wrong").body["err_msg"], "wrong login name or password");
    }
    EXPECT_TRUE(logged("login name aster locked for 30 seconds after 5 wrong passwords within a minute")) << logText();
    struct Case {
        int64_t at;
        const char* expect;
    };
    // The time left is counted from that end: 34 - 5 = 29 seconds, then 34 - 33 = 1. The refused
    // tries in between do not extend the lock.
    const Case cases[] = {
        {t0 + 5, "too many wrong passwords for this login name: try again in 29 seconds"},
        {t0 + 33, "too many wrong passwords for this login name: try again in 1 seconds"},
    };
    for (const auto& c : cases) {
        clockNow = c.at;
        clearLog();
        Reply r = login("aster", "secret-1");  // even the right password
        EXPECT_EQ(r.body["suc"], 0);
        EXPECT_EQ(r.body["err_msg"], c.expect);
        EXPECT_TRUE(logged("login name aster is locked for")) << logText();
    }
    // At the very second the lock ends the right password works again.
    clockNow = t0 + 34;
    EXPECT_EQ(login("aster", "secret-1").body["suc"], 1);

    // Four wrong ones, then a fifth more than a minute after the first: no lock.
    for (int i = 0; i < 4; ++i) {
        clockNow = t0 + 100 + i;
        login("aster", "wrong");
    }
    // The first of these wrong tries was at t0 + 100, 61 seconds ago, so four remain within the
    // minute and the name stays open.
    clockNow = t0 + 161;
    login("aster", "wrong");
    EXPECT_EQ(login("aster", "secret-1").body["suc"], 1);

    // A name without an account locks the same way: the lock tells nothing of which exist.
    for (int i = 0; i < 5; ++i) login("nobody", "wrong");
    // The clock has not moved since the fifth wrong try, so the full 30 seconds are left.
    EXPECT_EQ(login("nobody", "wrong").body["err_msg"], "too many wrong passwords for this login name: try again in 30 seconds");
}
