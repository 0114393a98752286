#pragma once
// A loopback HTTPS game server for request tests. It listens on 127.0.0.1 with the test
// certificate of LoopbackServer, takes the form posts of the request frame at
// "/api.php", checks each one the way the real server does (the envelope fields d, e, ts
// first, "zz" last, "zz" recomputed from the posted fields with the shared salt and time
// offset) and refuses a bad one with HTTP 403. Accepted requests are answered from canned
// replies chosen by route: "c/a" for requests with a controller and an action ("u/l"),
// "i:<block>" for information requests by the first block named in "i" ("i:us"), or "*".
// Replies are MessagePack or JSON bodies of a Value, or any CannedReply with its delay,
// status, garbage, drop and stall modes.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoopbackServer.h"
#include "foundation/Value.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace qbtest {

struct GameRequest {
    std::string route;
    std::vector<std::pair<std::string, std::string>> fields;  // in posted order
    std::vector<std::pair<std::string, std::string>> headers;
    bool multipart = false;
    bool accepted = false;
    std::string rejectReason;  // why a request was refused (empty when accepted)
    std::string expectedSignature;
    int remotePort = 0;  // the client's port: requests on one connection share it

    std::string field(const std::string& name) const;
    bool hasField(const std::string& name) const;
    std::vector<std::string> fieldNames() const;
    std::string header(const std::string& name) const;
};

class GameServer : public HttpsTestHost {
public:
    // The signing values default to the client's settings at construction.
    GameServer();
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // baseUrl() ("https://127.0.0.1:<port>") is the client's APP_SERVER_URL.
    static std::string publicKeySha1() { return TestCertificate::get().publicKeySha1; }

    void setSigning(std::string salt, int32_t tsDiff);

    void reply(const std::string& route, CannedReply reply) { replySequence(route, {std::move(reply)}); }
    // One reply per request on the route, the last one repeating.
    void replySequence(const std::string& route, std::vector<CannedReply> replies);
    void clear();

    // Canned bodies.
    static std::string msgpack(const Value& value);
    static CannedReply ok(const Value& reply) { return CannedReply::ok(msgpack(reply), "application/x-msgpack"); }
    static CannedReply okJson(const Value& reply) { return CannedReply::ok(reply.dump(), "application/json"); }
    // {"suc":1,"ver":{...,"app_min":appMin},"ts":serverTs} plus the extra keys.
    static Value success(const Value& extra = Value::object(), const std::string& appMin = "2.1.3", int64_t serverTs = 0);
    static Value failure(const std::string& errCode, const std::string& errMsg, const std::string& appMin = "2.1.3");

    // The signature the server expects for these fields (all but "zz"/"zzz" signed).
    std::string signatureOf(const std::vector<std::pair<std::string, std::string>>& fields) const;

    std::vector<GameRequest> requests() const;
    int requestCount(const std::string& route = "") const;
    int rejectedCount() const;
    bool waitForRequests(int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    void handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader);
    GameRequest check(const httplib::Request& req, const httplib::ContentReader* reader) const;
    std::string salt_;
    int32_t tsDiff_ = 0;
    std::map<std::string, std::vector<CannedReply>> replies_;
    std::map<std::string, size_t> used_;
    std::vector<GameRequest> requests_;
};

}  // namespace qbtest
