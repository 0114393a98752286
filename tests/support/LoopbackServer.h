#pragma once
// A loopback HTTPS server for network tests. It listens on 127.0.0.1 at a free port with
// a key and self-signed certificate made at run time (valid for 127.0.0.1 and
// localhost), serves files and canned replies by path, can delay, fail with a status,
// return garbage, drop or stall a request, and records every request it got.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class SSLServer;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace qbtest {

// The server's key and certificate, made once per test program.
struct TestCertificate {
    std::string certPath;        // PEM; also usable as the CA file, being self-signed
    std::string keyPath;
    std::string publicKeySha1;   // SHA-1 hex of the DER SubjectPublicKeyInfo
    static const TestCertificate& get();
};

struct CannedReply {
    enum class Mode {
        Normal,   // status + body
        Garbage,  // status 200 and bytes that are not the body (same length, at least 16)
        Drop,     // headers announce a body, then the connection closes
        Stall,    // no reply until releaseStalled() or the server stops
    };
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    int delayMs = 0;
    Mode mode = Mode::Normal;
    std::vector<std::pair<std::string, std::string>> headers;

    static CannedReply ok(std::string body, std::string type = "application/octet-stream") {
        CannedReply r;
        r.body = std::move(body);
        r.contentType = std::move(type);
        return r;
    }
    static CannedReply withStatus(int code, std::string body = "") {
        CannedReply r;
        r.status = code;
        r.body = std::move(body);
        return r;
    }
    static CannedReply of(Mode mode) {
        CannedReply r;
        r.mode = mode;
        return r;
    }
    CannedReply delayed(int ms) const {
        CannedReply r = *this;
        r.delayMs = ms;
        return r;
    }
};

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string query;
    std::vector<std::pair<std::string, std::string>> fields;  // form fields, in order
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> partContentTypes;  // multipart bodies only
    bool multipart = false;
    std::string body;  // the raw body of a non-multipart request
    std::string header(const std::string& name) const;
    std::string field(const std::string& name) const;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;                // "https://127.0.0.1:<port>"
    std::string url(const std::string& path) const { return baseUrl() + path; }

    void serveFile(const std::string& path, std::string content);
    void reply(const std::string& path, CannedReply reply);
    // One reply per request to the path, the last one repeating.
    void replySequence(const std::string& path, std::vector<CannedReply> replies);
    void clear();

    std::vector<RecordedRequest> requests() const;
    int requestCount(const std::string& path) const;
    // Requests being handled right now (entered the handler, reply not yet sent).
    int inProgress() const;
    int maxInProgress() const;
    // Lets every stalled request end (with its reply's status and body).
    void releaseStalled();
    // Waits (real time) until the number of requests to the path reaches n.
    bool waitForRequests(const std::string& path, int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    void handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader);
    bool waitFor(std::chrono::milliseconds ms, bool untilReleased);

    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool stopping_ = false;
    int releaseGeneration_ = 0;
    int inProgress_ = 0;
    int maxInProgress_ = 0;
    std::map<std::string, std::vector<CannedReply>> replies_;
    std::map<std::string, size_t> used_;
    std::vector<RecordedRequest> requests_;
};

// A TCP port that accepts connections at the kernel level and never speaks: a TLS
// client waiting for the handshake runs into its connect time-out.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace qbtest
