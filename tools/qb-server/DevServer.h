#pragma once
// The local development game server: HTTPS on 127.0.0.1 with its own key and self-signed
// certificate (made in its data folder on first start and reused), the client's request
// envelope checked as the client signs it, the start-up, account, tutorial, tracking and
// notification requests answered from its player database, and the content files served
// at "/content/<sha1>". Any other request kind gets a plain failure reply.
//
// This is a development and demonstration server, not a production one.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ContentPack.h"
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

struct ServerOptions {
    std::string dataDir = "qb-server-data";
    int port = 0;  // 0: a free port
    // The signing values; the client's settings and defaults unless given.
    std::optional<std::string> salt;
    std::optional<int32_t> tsDiff;
    // Where log lines go (stderr by default).
    std::function<void(const std::string&)> log;
};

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

    // The client's settings file: server address, certificate pins and CA file (and the
    // signing values when they are not the client's defaults). Written owner-only.
    void writeClientSettings(const std::string& path) const;

    // One API post, as the HTTP handler answers it (status, body, content type).
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
    };
    Answer answer(const qbtest::GameRequest& request);

    static const char* const kNotServedCode;
    static const char* const kBadInputCode;

private:
    ServerOptions options_;
    qbtest::TestCertificate cert_;
    ContentPack content_;
    std::unique_ptr<PlayerStore> players_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    std::string salt_;
    int32_t tsDiff_ = 0;

    void log(const std::string& line) const;
    Value envelope() const;
    Value failure(const std::string& code, const std::string& message) const;
    Value handle(const qbtest::GameRequest& request);
    void serveContent(const httplib::Request& req, httplib::Response& res);
};

}  // namespace qbserver
