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
#include <optional>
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

// Blocks SIGPIPE in the calling thread, and so in the threads it starts: a reply written to a
// connection its client (or a deadline) already shut fails with EPIPE instead of a signal.
void blockBrokenPipeSignal();

// A server key (EC P-256) and self-signed certificate for 127.0.0.1 and localhost.
struct TestCertificate {
    std::string certPath;        // PEM; also usable as the CA file, being self-signed
    std::string keyPath;         // PEM, readable by its owner only
    std::string publicKeySha1;   // SHA-1 hex of the DER SubjectPublicKeyInfo
    // The test programs' pair, made once per program in a temporary folder.
    static const TestCertificate& get();
    // Makes a new pair as server.crt and server.key in the folder (throws when it cannot).
    static TestCertificate createIn(const std::string& dir, int validDays);
    // Reads the pair back; none when a file is missing or unreadable, the two do not
    // belong together, the certificate has expired or does not name 127.0.0.1.
    static std::optional<TestCertificate> loadFrom(const std::string& dir);
};

struct CannedReply {
    enum class Mode {
        Normal,   // status + body
        Garbage,  // status 200 and bytes that are not the body (same length, at least 16)
        Drop,     // headers announce a body, then the connection closes
        Stall,    // no reply until releaseStalled() or the server stops
        Close,    // the request is read, then the connection closes without a byte of reply
        Chunked,  // the body in chunks, with no length of its own (any header set still goes out)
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

// What both loopback servers share: the TLS server on 127.0.0.1 at a free port with the
// test certificate, its thread, real-time waits that end when the server stops or when
// stalled requests are released, and the sending of a canned reply.
class HttpsTestHost {
public:
    HttpsTestHost(const HttpsTestHost&) = delete;
    HttpsTestHost& operator=(const HttpsTestHost&) = delete;

    int port() const { return port_; }
    std::string baseUrl() const;  // "https://127.0.0.1:<port>"
    // Lets every stalled request end (with its reply's status and body).
    void releaseStalled();
    // For hosts made from now on: replies go out without waiting on the client's delayed
    // acknowledgement of their first write (TCP_NODELAY). Off by default, as the tests were
    // written against; a benchmark of the client switches it on so that it does not time
    // the host's 40 ms stall on every reply.
    static void setRepliesWithoutDelay(bool on);

protected:
    explicit HttpsTestHost(const char* who);  // throws when TLS cannot be set up
    ~HttpsTestHost();
    // Binds and starts serving; call once the routes are installed.
    void listen();
    // Stops serving and joins the thread. Subclasses call it first in their destructor,
    // so no handler runs while their members go away.
    void stop();
    // Waits in real time; false when the server is stopping. With untilReleased it also
    // ends once a release came after `generation`.
    bool waitFor(std::chrono::milliseconds ms, bool untilReleased, int generation = 0);
    // The release count; read it under mutex_ when the request is recorded, so a release
    // made once a test has seen the request also frees it (the handler may not have
    // reached its wait yet).
    int releaseGenerationLocked() const { return releaseGeneration_; }
    // Sends the reply: its delay, a stall until a release after `generation`, its headers
    // and status, then the body its mode asks for.
    void deliver(const CannedReply& reply, const httplib::Request& req, httplib::Response& res, int generation);

    std::unique_ptr<httplib::SSLServer> server_;
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool stopping_ = false;

private:
    std::string who_;
    std::thread thread_;
    int port_ = 0;
    int releaseGeneration_ = 0;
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
    int remotePort = 0;  // the client's port: requests on one connection share it
    std::string header(const std::string& name) const;
    std::string field(const std::string& name) const;
};

class LoopbackServer : public HttpsTestHost {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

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
    // Waits (real time) until the number of requests to the path reaches n.
    bool waitForRequests(const std::string& path, int n, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

private:
    void handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader);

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
