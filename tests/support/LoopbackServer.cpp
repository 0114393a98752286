#define CPPHTTPLIB_OPENSSL_SUPPORT
#include "LoopbackServer.h"

#include <atomic>

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace qbtest {

void blockBrokenPipeSignal() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
}

namespace {

std::string hex(const unsigned char* d, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("test certificate: bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

std::string publicKeySha1Of(X509* cert) {
    unsigned char* der = nullptr;
    int len = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
    if (len <= 0) return {};
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(der, static_cast<size_t>(len), digest);
    OPENSSL_free(der);
    return hex(digest, sizeof digest);
}

bool writePem(const std::string& path, bool privateFile, const std::function<int(FILE*)>& write) {
    std::filesystem::remove(path);
    // The key is readable by its owner only, from the moment it exists.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, privateFile ? 0600 : 0644);
    if (fd < 0) return false;
    FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        return false;
    }
    bool ok = write(f) == 1;
    return std::fclose(f) == 0 && ok;
}

std::string makeTempFolder() {
    const char* base = std::getenv("QB_TEST_TMP");
    std::string root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string pattern = root + "/loopback-cert-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("test certificate: no temporary folder");
    return buf.data();
}

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string percentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out += ' ';
        } else if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

TestCertificate TestCertificate::createIn(const std::string& dir, int validDays) {
    std::filesystem::create_directories(dir);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) throw std::runtime_error("certificate: key generation failed");
    X509* cert = X509_new();
    struct Free {
        EVP_PKEY* key;
        X509* cert;
        ~Free() {
            X509_free(cert);
            EVP_PKEY_free(key);
        }
    } release{key, cert};
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * validDays);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (X509_sign(cert, key, EVP_sha256()) <= 0) throw std::runtime_error("certificate: signing failed");

    TestCertificate out;
    out.certPath = dir + "/server.crt";
    out.keyPath = dir + "/server.key";
    if (!writePem(out.keyPath, true, [&](FILE* f) { return PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr); }) ||
        !writePem(out.certPath, false, [&](FILE* f) { return PEM_write_X509(f, cert); }))
        throw std::runtime_error("certificate: cannot write to " + dir);
    out.publicKeySha1 = publicKeySha1Of(cert);
    return out;
}

std::optional<TestCertificate> TestCertificate::loadFrom(const std::string& dir) {
    TestCertificate out;
    out.certPath = dir + "/server.crt";
    out.keyPath = dir + "/server.key";
    FILE* cf = std::fopen(out.certPath.c_str(), "rb");
    if (!cf) return std::nullopt;
    X509* cert = PEM_read_X509(cf, nullptr, nullptr, nullptr);
    std::fclose(cf);
    FILE* kf = std::fopen(out.keyPath.c_str(), "rb");
    EVP_PKEY* key = kf ? PEM_read_PrivateKey(kf, nullptr, nullptr, nullptr) : nullptr;
    if (kf) std::fclose(kf);
    bool ok = cert && key && X509_check_private_key(cert, key) == 1 &&
              X509_cmp_current_time(X509_get0_notAfter(cert)) > 0 && X509_check_ip_asc(cert, "127.0.0.1", 0) == 1;
    if (ok) out.publicKeySha1 = publicKeySha1Of(cert);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok || out.publicKeySha1.empty()) return std::nullopt;
    return out;
}

const TestCertificate& TestCertificate::get() {
    static const TestCertificate cert = createIn(makeTempFolder(), 30);
    return cert;
}

std::string RecordedRequest::header(const std::string& name) const {
    for (auto& [k, v] : headers)
        if (equalsIgnoreCase(k, name)) return v;
    return {};
}

std::string RecordedRequest::field(const std::string& name) const {
    for (auto& [k, v] : fields)
        if (k == name) return v;
    return {};
}

namespace {
// A reply goes out as several writes (TLS records); without TCP_NODELAY the later ones wait
// for the client's delayed acknowledgement of the first, about 40 ms on every reply.
std::atomic<bool>& repliesWithoutDelay() {
    static std::atomic<bool> on{false};
    return on;
}
}  // namespace

HttpsTestHost::HttpsTestHost(const char* who) : who_(who) {
    const TestCertificate& cert = TestCertificate::get();
    server_ = std::make_unique<httplib::SSLServer>(cert.certPath.c_str(), cert.keyPath.c_str());
    if (!server_->is_valid()) throw std::runtime_error(who_ + ": TLS set-up failed");
    if (repliesWithoutDelay().load()) server_->set_tcp_nodelay(true);
}

void HttpsTestHost::setRepliesWithoutDelay(bool on) { repliesWithoutDelay() = on; }

HttpsTestHost::~HttpsTestHost() { stop(); }

void HttpsTestHost::listen() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error(who_ + ": no port");
    thread_ = std::thread([this] {
        // Closed connections (by the client or a Close reply) must not signal the handlers.
        blockBrokenPipeSignal();
        server_->listen_after_bind();
    });
    for (int i = 0; i < 500 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void HttpsTestHost::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpsTestHost::baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

void HttpsTestHost::releaseStalled() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++releaseGeneration_;
    }
    cv_.notify_all();
}

bool HttpsTestHost::waitFor(std::chrono::milliseconds ms, bool untilReleased, int generation) {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait_for(lock, ms, [&] { return stopping_ || (untilReleased && releaseGeneration_ != generation); });
    return !stopping_;
}

void HttpsTestHost::deliver(const CannedReply& reply, const httplib::Request& req, httplib::Response& res,
                            int generation) {
    if (reply.delayMs > 0 && !waitFor(std::chrono::milliseconds(reply.delayMs), false)) return;
    if (reply.mode == CannedReply::Mode::Stall && !waitFor(std::chrono::seconds(60), true, generation)) return;
    if (reply.mode == CannedReply::Mode::Close) {
        // Shut the socket under the server: the client reads the end of the connection
        // before any byte of a reply, and what the server writes next goes nowhere.
        if (req.ssl) ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
        return;
    }
    for (auto& [k, v] : reply.headers) res.set_header(k, v);
    res.status = reply.status;
    switch (reply.mode) {
        case CannedReply::Mode::Garbage: {
            size_t n = std::max<size_t>(16, reply.body.size());
            std::string junk(n, '\0');
            // 0xc1 is never valid MessagePack, and no JSON starts with it.
            for (size_t i = 0; i < n; ++i) junk[i] = static_cast<char>(i == 0 ? 0xc1 : (i * 131 + 7) & 0xff);
            if (junk == reply.body) junk[1] = static_cast<char>(junk[1] ^ 1);
            res.status = 200;
            res.set_content(junk, "application/octet-stream");
            break;
        }
        case CannedReply::Mode::Drop:
            res.set_content_provider(std::max<size_t>(64, reply.body.size()), reply.contentType,
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        case CannedReply::Mode::Chunked: {
            auto body = std::make_shared<std::string>(reply.body);
            res.set_chunked_content_provider(reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                return sink.write(body->data() + offset, std::min<size_t>(16 * 1024, body->size() - offset));
            });
            break;
        }
        default: res.set_content(reply.body, reply.contentType); break;
    }
}

LoopbackServer::LoopbackServer() : HttpsTestHost("loopback server") {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res, nullptr); });
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        handle(req, res, &reader);
    });
    listen();
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::serveFile(const std::string& path, std::string content) { reply(path, CannedReply::ok(std::move(content))); }

void LoopbackServer::reply(const std::string& path, CannedReply reply) { replySequence(path, {std::move(reply)}); }

void LoopbackServer::replySequence(const std::string& path, std::vector<CannedReply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_[path] = std::move(replies);
    used_[path] = 0;
}

void LoopbackServer::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    replies_.clear();
    used_.clear();
    requests_.clear();
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int LoopbackServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](auto& r) { return r.path == path; }));
}

int LoopbackServer::inProgress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inProgress_;
}

int LoopbackServer::maxInProgress() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return maxInProgress_;
}

bool LoopbackServer::waitForRequests(const std::string& path, int n, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, timeout, [&] {
        return std::count_if(requests_.begin(), requests_.end(), [&](auto& r) { return r.path == path; }) >= n;
    });
}

void LoopbackServer::handle(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* reader) {
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    rec.remotePort = req.remote_port;
    for (auto& [k, v] : req.headers) rec.headers.emplace_back(k, v);
    if (auto q = req.target.find('?'); q != std::string::npos) rec.query = req.target.substr(q + 1);
    if (reader) {
        if (req.is_multipart_form_data()) {
            rec.multipart = true;
            (*reader)(
                [&](const httplib::MultipartFormData& part) {
                    rec.fields.emplace_back(part.name, "");
                    rec.partContentTypes.push_back(part.content_type);
                    return true;
                },
                [&](const char* data, size_t size) {
                    if (!rec.fields.empty()) rec.fields.back().second.append(data, size);
                    return true;
                });
        } else {
            (*reader)([&](const char* data, size_t size) {
                rec.body.append(data, size);
                return true;
            });
            if (req.get_header_value("Content-Type").find("application/x-www-form-urlencoded") != std::string::npos) {
                size_t start = 0;
                while (start <= rec.body.size() && !rec.body.empty()) {
                    size_t end = rec.body.find('&', start);
                    if (end == std::string::npos) end = rec.body.size();
                    std::string pair = rec.body.substr(start, end - start);
                    size_t eq = pair.find('=');
                    rec.fields.emplace_back(percentDecode(pair.substr(0, eq)),
                                            eq == std::string::npos ? "" : percentDecode(pair.substr(eq + 1)));
                    start = end + 1;
                }
            }
        }
    }

    CannedReply reply;
    bool found = false;
    int generation = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(rec);
        generation = releaseGenerationLocked();
        auto it = replies_.find(req.path);
        if (it != replies_.end() && !it->second.empty()) {
            size_t& n = used_[req.path];
            reply = it->second[std::min(n, it->second.size() - 1)];
            ++n;
            found = true;
        }
        ++inProgress_;
        maxInProgress_ = std::max(maxInProgress_, inProgress_);
    }
    cv_.notify_all();
    struct Leave {
        LoopbackServer* self;
        ~Leave() {
            std::lock_guard<std::mutex> lock(self->mutex_);
            --self->inProgress_;
        }
    } leave{this};

    if (!found) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
    }
    deliver(reply, req, res, generation);
}

SilentListener::SilentListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
        throw std::runtime_error("silent listener: no socket");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
}

SilentListener::~SilentListener() {
    if (fd_ >= 0) ::close(fd_);
}

std::string SilentListener::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace qbtest
