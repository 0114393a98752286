#pragma once
// The local development game server: HTTPS on 127.0.0.1 with its own key and self-signed
// certificate (made in its data folder on first start and reused), the client's request
// envelope checked as the client signs it, the start-up, account, tutorial, tracking,
// notification, hero, team, friend, mail, redemption, referral, shop, theme, mission,
// map achievement and hero growth requests answered from its player database, and the content files served at "/content/<sha1>".
// Any other request kind gets a plain failure reply.
//
// This is a development and demonstration server, not a production one.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "ContentPack.h"
#include "DevServerConnections.h"
#include "LoopbackServer.h"
#include "PlayerStore.h"
#include "SignedRequest.h"
#include "foundation/Value.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}  // namespace httplib

namespace qbserver {

class StarStore;

struct ServerOptions {
    std::string dataDir = "qb-server-data";
    int port = 0;  // 0: a free port
    // The signing values; the client's settings and defaults unless given.
    std::optional<std::string> salt;
    std::optional<int32_t> tsDiff;
    // Where log lines go (stderr by default); every line arrives escaped (escapeForLog).
    std::function<void(const std::string&)> log;
    // The server's clock in Unix seconds (the system's by default): the replies' "ts", the
    // freshness window of a request's "ts" and the login lock-out run on it.
    std::function<int64_t()> clock;
    // The seed of the server's draws (the turn-limit reward's index).
    uint32_t seed = 1;
    // Answer "ah" {"tutorial":1} (a client before its player exists) with the tutorial's
    // bundles only; the lobby's download after player creation fetches the rest. Off: the
    // whole list, for clients whose tutorial does not empty "asset_ver" at player creation.
    bool reducedTutorialDownload = false;
    // The partners' timing on a player's own extraction: it runs this many times the content's
    // extraction time, which the partners who join share. The play walks lengthen it so that
    // they are back on the extraction screen for a partner's arrival and a completion at once
    // before the partners end it.
    int64_t playerExtractScale = 1;
    // Routes whose reply leaves this long after the request was applied: a slow network at a
    // chosen moment (a play check stops the client between the two).
    std::map<std::string, std::chrono::milliseconds> replyDelays;

    // The connection limits (tests shorten them). A connection must send each whole request,
    // the TLS handshake, headers and body, within requestDeadline, or it is closed: each
    // read's own time-out alone lets a client that sends a byte now and then keep a worker.
    std::chrono::milliseconds requestDeadline{10000};
    // A worker idle this long leaves the pool, down to minWorkers, so a burst's threads go.
    std::chrono::milliseconds workerIdle{30000};
    size_t minWorkers = 4;
    // The applied requests one client (an account, or a device without one) may have on
    // record within the freshness window; past it that client's new requests get 503 until
    // its old ones leave the window, and every other client's are served as before.
    size_t maxAppliedPerClient = 20000;
};

// A login name's wrong passwords: five within a minute lock the name for 30 seconds.
class LoginThrottle {
public:
    static constexpr int kWrongPasswords = 5;
    static constexpr int64_t kWithinSeconds = 60;
    static constexpr int64_t kLockSeconds = 30;
    // Seconds the name is still locked for (0: not locked).
    int64_t lockedFor(const std::string& name, int64_t now);
    // Counts a wrong password; true when it locks the name.
    bool wrongPassword(const std::string& name, int64_t now);
    void loggedIn(const std::string& name);

private:
    struct Name {
        std::deque<int64_t> wrong;  // times of the wrong passwords within the last minute
        int64_t lockedUntil = 0;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Name> names_;
    void forgetOld(int64_t now);
};

// A log line as one line: control characters and backslashes as escapes (\n, \x1b, \\),
// so no text a client sent can start a line of its own.
std::string escapeForLog(std::string_view text);

class DevServer {
public:
    // Opens the data folder (certificate, content, players) and binds the port; throws
    // std::runtime_error when any of it fails.
    explicit DevServer(ServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    void start();  // serves on its own thread
    void stop();
    void wait();   // until stopped

    int port() const { return port_; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    const qbtest::TestCertificate& certificate() const { return cert_; }
    const ContentPack& content() const { return content_; }
    PlayerStore& players() { return *players_; }
    StarStore& stars() { return *stars_; }

    // The client's settings file: server address, certificate pins and CA file (and the
    // signing values when they are not the client's defaults). Written owner-only.
    void writeClientSettings(const std::string& path) const;

    // One API post, as the HTTP handler answers it (status, body, content type).
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };
    // Refuses a request the check refused (403) or whose "ts" is outside the freshness window
    // (403); a request applied before (the player store's record, kept as long as that
    // window) or under way gets its first answer again; else answers it and, when it
    // succeeded, records it with its reply. Callable in process: the fuzz target's way in after the check.
    Answer answer(const qbtest::GameRequest& request);
    // The whole path of a post in process: the form's limits, the request check with this
    // server's signing values, then answer(). answerForm takes the fields already split.
    Answer answerBody(const std::string& path, std::string_view urlEncodedBody);
    Answer answerForm(const std::string& path, qbtest::FormFields fields);
    // The request check with this server's signing values.
    qbtest::RequestCheck requestCheck() const { return qbtest::RequestCheck(salt_, tsDiff_); }
    int64_t now() const;

    // The test store's key (made in the data folder on first start): purchases the client's
    // test store signs with it verify here. A test store, never a real one.
    const std::string& testStorePrivateKey() const { return testStoreKeyPem_; }
    const std::string& testStorePublicKey() const { return testStorePublicKey_; }

    // Every request kind served besides the information requests ("i:..."), as "c/a".
    static std::vector<std::string> servedRoutes();
    static const char* const kNotServedCode;
    static const char* const kBadInputCode;
    // A request's "ts" further than this from the server's clock is refused. Hours, since a
    // re-send keeps its first "ts" and the client's first request (the load balancer's)
    // goes out on the device's own clock, before a reply has told it the server's time.
    // The record of applied requests lives exactly as long.
    static constexpr int64_t kFreshnessWindowSeconds = PlayerStore::kRequestWindowSeconds;
    // Handshake, first byte and each further read of a connection wait at most this long;
    // the worker pool grows to this many threads, so idle connections cannot starve it.
    static constexpr int kReadTimeoutSeconds = 2;
    static constexpr size_t kMaxWorkers = 256;
    // The threads of the worker pool now.
    size_t workerCount() const { return workers_.load(); }

private:
    ServerOptions options_;
    qbtest::TestCertificate cert_;
    ContentPack content_;
    std::unique_ptr<PlayerStore> players_;
    std::unique_ptr<StarStore> stars_;  // constellation, tasks, daily rewards (DevServerStars.cpp)
    // Before the server: its connections are freed, and their deadlines forgotten, first.
    std::atomic<size_t> workers_{0};
    std::unique_ptr<RequestDeadlines> deadlines_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::string salt_;
    int32_t tsDiff_ = 0;
    LoginThrottle logins_;

    // Requests being answered now, by signature: a copy that arrives meanwhile waits for
    // the first one's answer. Only while under way; the applied ones are in the store.
    struct UnderWay {
        bool done = false;
        Answer answer;
    };
    std::mutex underWayMutex_;
    std::condition_variable underWayDone_;
    std::unordered_map<std::string, std::shared_ptr<UnderWay>> underWay_;
    // The first answer of an applied request, or it answered (and recorded when applied).
    Answer answerOnce(const qbtest::GameRequest& request, const PlayerStore::AppliedKey& key);
    // Whose share of the applied record a request counts against: "account <id>" for a
    // known token, else "device <id>".
    std::string clientOf(const qbtest::GameRequest& request);
    // A request's "ts" (checked by answer() before any handler runs).
    static int64_t requestTs(const qbtest::GameRequest& request);

    void log(const std::string& line) const;
    Answer refuse(int status, const std::string& why) const;
    // An answer with the reply it encodes and the player it was answered for.
    struct Dispatched {
        Answer answer;
        Value reply;
        std::optional<int64_t> account;
    };
    // dispatch, with anything it lets escape answered as a server error.
    Dispatched dispatchGuarded(const qbtest::GameRequest& request);
    Dispatched dispatch(const qbtest::GameRequest& request);
    Value envelope() const;
    Value failure(const std::string& code, const std::string& message) const;
    // The reply to a checked request; `account` is the player it was answered for.
    Value handle(const qbtest::GameRequest& request, std::optional<int64_t>& account);
    bool handleGame(const qbtest::GameRequest& request, int64_t accountId, Value& reply);
    // The mission, achievement and growth requests (DevServerMission.cpp).
    bool handleMission(const qbtest::GameRequest& request, int64_t accountId, Value& reply);
    // The shop, store purchase, summon and talent requests (DevServerShop.cpp).
    bool handleShop(const qbtest::GameRequest& request, int64_t accountId, Value& reply);
    Value shopRequest(const qbtest::GameRequest& request, int64_t accountId, const PlayerStore::AppliedKey& key);
    // "sp" (of the type, when named), "pp" and "ab" of the names.
    Value shopBlocks(int64_t accountId, const Value& names, std::optional<int> spType);
    // The store and product type "pp" names (none when it is not named).
    struct PaymentListFilter {
        int storeId = 2, productType = 0;
        bool feature = false;
    };
    static std::optional<PaymentListFilter> paymentListFilter(const Value& names);
    void openTestStore();
    std::string testStoreSettings(const std::string& settingsPath) const;
    std::string testStoreKeyPem_, testStorePublicKey_;
    std::mutex shopDrawMutex_;
    std::mt19937_64 shopDraw_;
    // The constellation, task and daily-reward requests and blocks (DevServerStars.cpp).
    static bool servesStars(const std::string& route);
    static std::vector<std::string> starRoutes();
    bool handleStars(const qbtest::GameRequest& request, int64_t accountId, Value& reply);
    void starBlocks(int64_t accountId, const Value& names, Value& state);
    // The turn-limit reward's index for a game: the same for one seed and game.
    int drawIndex(int64_t userGameId, int count) const;
    // The player's blocks a request named, the shop's products among them.
    Value blocks(int64_t accountId, const Value& names);
    // Throws BadInput for any filter a block reader would refuse, reading nothing.
    static void checkBlockFilters(const Value& names);
    // The blocks a request that changes the player's state names ("i"), read and checked
    // whole before anything is applied, so that no reply block can fail after the change:
    // a failure reply always means nothing changed.
    Value requestBlockNames(const qbtest::GameRequest& request);
    void serveContent(const httplib::Request& req, httplib::Response& res);
};

}  // namespace qbserver
