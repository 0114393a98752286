#include "platform/http/CurlClient.h"

#include <curl/curl.h>
#include <openssl/sha.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/pem.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace http {

namespace {

std::string hexOf(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string publicKeySha1(X509* cert) {
    if (!cert) return {};
    X509_PUBKEY* key = X509_get_X509_PUBKEY(cert);
    if (!key) return {};
    unsigned char* der = nullptr;
    int len = i2d_X509_PUBKEY(key, &der);
    if (len <= 0 || !der) return {};
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(der, static_cast<size_t>(len), digest);
    OPENSSL_free(der);
    return hexOf(digest, sizeof digest);
}

int checkIndex() {
    static int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// The verdict of one handshake and the certificate it was given for, so that the judge
// runs once however often OpenSSL asks about the same certificate.
int verdictIndex() {
    static int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}
int judgedIndex() {
    static int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}
char acceptedMark, refusedMark;

// The key hash of each certificate the server presented, its own first; an empty hash for
// a key that cannot be read.
std::vector<std::string> presentedKeyHashes(X509_STORE_CTX* store) {
    std::vector<std::string> out;
    STACK_OF(X509)* presented = X509_STORE_CTX_get0_untrusted(store);
    X509* own = X509_STORE_CTX_get0_cert(store);
    if (!own && presented && sk_X509_num(presented) > 0) own = sk_X509_value(presented, 0);
    if (!own) return out;
    out.push_back(publicKeySha1(own));
    for (int i = 0; presented && i < sk_X509_num(presented); ++i) {
        X509* c = sk_X509_value(presented, i);
        if (c != own) out.push_back(publicKeySha1(c));
    }
    return out;
}

bool judgeByPins(const std::vector<std::string>& pins, const std::vector<std::string>& hashes) {
    if (hashes.empty() || hashes.front().empty()) {
        engine::Log::error("http: the server certificate's public key cannot be read");
        return false;
    }
    if (std::find(pins.begin(), pins.end(), hashes.front()) == pins.end()) {
        engine::Log::error("http: the server certificate's public key matches no pin");
        return false;
    }
    return true;
}

// Accepts the chain exactly when the server's own key passes the check: its judge when it
// has one, else its pins.
int verifyPinned(int preverifyOk, X509_STORE_CTX* store) {
    (void)preverifyOk;
    auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
    auto* check = ssl ? static_cast<const CertificateCheck*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), checkIndex()))
                      : nullptr;
    if (!check) return 0;
    if (X509_STORE_CTX_get_error_depth(store) != 0) {
        // The intermediate and root certificates are not what is pinned.
        X509_STORE_CTX_set_error(store, X509_V_OK);
        return 1;
    }
    void* verdict = SSL_get_ex_data(ssl, verdictIndex());
    X509* judged = X509_STORE_CTX_get0_cert(store);
    if (!verdict || SSL_get_ex_data(ssl, judgedIndex()) != judged) {
        std::vector<std::string> hashes = presentedKeyHashes(store);
        bool ok;
        if (check->keyCheck) {
            const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
            ok = check->keyCheck(name ? std::string("https://") + name : std::string(), hashes);
        } else {
            ok = judgeByPins(check->publicKeySha1Pins, hashes);
        }
        verdict = ok ? &acceptedMark : &refusedMark;
        SSL_set_ex_data(ssl, verdictIndex(), verdict);
        SSL_set_ex_data(ssl, judgedIndex(), judged);
    }
    if (verdict != &acceptedMark) {
        X509_STORE_CTX_set_error(store, X509_V_ERR_CERT_REJECTED);
        return 0;
    }
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
}

CURLcode installPinCheck(CURL*, void* sslCtx, void* check) {
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    SSL_CTX_set_ex_data(ctx, checkIndex(), check);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, verifyPinned);
    return CURLE_OK;
}

// The latest download progress of a transfer and whether a main-thread job to report it
// is already queued: ticks between two frames are reported once, with the latest figures.
struct ProgressSlot {
    std::atomic<int64_t> downloaded{0};
    std::atomic<int64_t> length{0};
    std::atomic<bool> queued{false};
    int64_t lastDelivered = -1;  // main thread only
};

struct Transfer {
    std::shared_ptr<Request> request;  // handed back to the main thread with the outcome
    const Request* key = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    // A POST body goes out through the read callback, so the library cannot send it a
    // second time by itself (it would, on a reused connection that died under it).
    std::string postBody;
    size_t postOffset = 0;
    bool resendRefused = false;
    bool connected = false;  // a connection (new or reused) was ready for the request
    std::vector<uint8_t> body;
    std::vector<Header> responseHeaders;
    int64_t maxBodyBytes = -1;    // the caller's bound; negative: none
    int64_t declaredLength = -1;  // the reply's Content-Length, once its headers are in
    std::string refusal;          // why the reply was refused as too long
    bool wantsProgress = false;
    std::shared_ptr<ProgressSlot> progress = std::make_shared<ProgressSlot>();
    std::atomic<bool> cancelled{false};
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }
};

size_t onReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelled) return CURL_READFUNC_ABORT;
    size_t n = std::min(size * count, t->postBody.size() - t->postOffset);
    std::memcpy(buffer, t->postBody.data() + t->postOffset, n);
    t->postOffset += n;
    return n;
}

// The library rewinds the body only to send it again. Before any byte went out that is
// harmless; after, the server may have acted on the request, so it is refused and the
// transfer fails like any dropped connection. A re-send is the caller's decision.
int onSeekBody(void* user, curl_off_t offset, int origin) {
    auto* t = static_cast<Transfer*>(user);
    if (origin == SEEK_SET && offset == 0 && t->postOffset == 0) return CURL_SEEKFUNC_OK;
    t->resendRefused = true;
    return CURL_SEEKFUNC_FAIL;
}

int onConnectionReady(void* user, char*, char*, int, int) {
    static_cast<Transfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// A multipart/form-data body of the fields, each a text part with its character set.
std::string multipartBody(const std::vector<FormField>& fields, std::string& boundary) {
    std::random_device random;
    auto contains = [&](const std::string& b) {
        for (auto& f : fields)
            if (f.value.find(b) != std::string::npos || f.name.find(b) != std::string::npos) return true;
        return false;
    };
    do {
        boundary = "------------------------";
        for (int i = 0; i < 3; ++i) {
            char part[9];
            std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
            boundary += part;
        }
    } while (contains(boundary));
    auto quotedName = [](const std::string& name) {
        std::string out;
        for (char c : name) {
            if (c == '"') out += "%22";
            else if (c == '\r') out += "%0D";
            else if (c == '\n') out += "%0A";
            else out += c;
        }
        return out;
    };
    std::string body;
    for (auto& f : fields) {
        body += "--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + quotedName(f.name) + "\"\r\n";
        body += "Content-Type: text/plain; charset=utf-8\r\n\r\n";
        body += f.value;
        body += "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

// Ends the transfer as refused: returning fewer bytes than given makes the library stop
// with CURLE_WRITE_ERROR, and what arrived so far is dropped.
size_t refuse(Transfer& t, std::string why) {
    t.refusal = std::move(why);
    t.body.clear();
    t.body.shrink_to_fit();
    return 0;
}

// The reply's Content-Length, -1 when it has none that reads as a length. Of several, the
// smallest: the body must not pass any length the server named. The client asks for no
// content coding, so the body arrives exactly as the length counts it.
int64_t declaredLengthOf(const std::vector<Header>& headers) {
    int64_t out = -1;
    for (auto& [name, value] : headers) {
        static const std::string wanted = "content-length";
        if (name.size() != wanted.size() ||
            !std::equal(name.begin(), name.end(), wanted.begin(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            continue;
        if (value.empty() || value.size() > 18 ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        int64_t n = std::stoll(value);
        if (out < 0 || n < out) out = n;
    }
    return out;
}

// The body is held in memory, so it is bounded as it arrives: by its declared length
// (which the library enforces only when the body is not chunked) and by the caller's bound.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelled) return 0;
    const size_t n = size * count;
    const uint64_t total = t->body.size() + n;
    if (t->declaredLength >= 0 && total > static_cast<uint64_t>(t->declaredLength))
        return refuse(*t, "the reply of " + t->request->uri() + " brings more than the " +
                              std::to_string(t->declaredLength) + " bytes it declares");
    if (t->maxBodyBytes >= 0 && total > static_cast<uint64_t>(t->maxBodyBytes))
        return refuse(*t, "the reply of " + t->request->uri() + " brings more than the " +
                              std::to_string(t->maxBodyBytes) + " bytes a reply to it may have");
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        t->responseHeaders.clear();  // a new reply (after a redirect or 100-continue)
        t->declaredLength = -1;
    } else if (line == "\r\n" || line == "\n") {
        // The headers are in: a reply that announces more than it may have is refused
        // before a byte of its body is read.
        t->declaredLength = declaredLengthOf(t->responseHeaders);
        if (t->maxBodyBytes >= 0 && t->declaredLength > t->maxBodyBytes)
            return refuse(*t, "the reply of " + t->request->uri() + " declares " + std::to_string(t->declaredLength) +
                                  " bytes, more than the " + std::to_string(t->maxBodyBytes) +
                                  " bytes a reply to it may have");
    } else if (auto colon = line.find(':'); colon != std::string::npos) {
        auto trim = [](std::string s) {
            while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
            size_t i = 0;
            while (i < s.size() && s[i] == ' ') ++i;
            return s.substr(i);
        };
        t->responseHeaders.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
    return size * count;
}

int onProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->cancelled) return 1;
    if (!t->wantsProgress || dlNow <= 0) return 0;
    ProgressSlot& slot = *t->progress;
    slot.downloaded = dlNow;
    slot.length = dlTotal;
    if (slot.queued.exchange(true)) return 0;  // the queued job will read these figures
    std::weak_ptr<Request> weak = t->request;
    engine::MainThread::post([weak, progress = t->progress] {
        progress->queued = false;
        int64_t done = progress->downloaded, length = progress->length;
        if (done == progress->lastDelivered) return;
        progress->lastDelivered = done;
        if (auto r = weak.lock()) r->reportProgress(done, length);
    });
    return 0;
}

Outcome outcomeOf(Transfer& t, CURLcode code) {
    Outcome out;
    if (t.cancelled || code == CURLE_ABORTED_BY_CALLBACK) {
        out.state = RequestState::Aborted;
        out.errorText = "aborted";
        return out;
    }
    if (!t.refusal.empty()) {
        out.state = RequestState::Error;
        out.errorText = t.refusal + "; refused";
        engine::Log::error("http: " + out.errorText);
        return out;
    }
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        out.state = RequestState::Finished;
        out.statusCode = static_cast<int>(status);
        out.body = std::move(t.body);
        out.headers = std::move(t.responseHeaders);
        return out;
    }
    out.errorText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    if (t.resendRefused) {
        out.state = RequestState::Error;
        out.errorText = "the connection closed after the request went out (not sent again): " + out.errorText;
        engine::Log::warning("http: " + out.errorText);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        // One code for both time-outs: the request had a connection once TCP (and TLS, for
        // https) was set up, or a kept-alive one was taken from the pool.
        out.state = t.connected ? RequestState::TimedOut : RequestState::ConnectionTimedOut;
    } else {
        out.state = RequestState::Error;
    }
    return out;
}

void postResult(std::shared_ptr<Transfer>& t, Outcome outcome) {
    auto request = std::move(t->request);
    engine::MainThread::post([request = std::move(request), outcome = std::move(outcome)]() mutable {
        request->deliver(std::move(outcome));
    });
}

}  // namespace

class CurlClient::Lane {
public:
    explicit Lane(CertificateCheck check) : check_(std::move(check)) {
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Lane() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        thread_.join();
        // Whatever did not end is reported as aborted.
        for (auto& [easy, t] : active_) {
            curl_multi_remove_handle(multi_, easy);
            postResult(t, Outcome{RequestState::Aborted, 0, {}, {}, "client closed"});
        }
        active_.clear();
        for (auto& t : incoming_) postResult(t, Outcome{RequestState::Aborted, 0, {}, {}, "client closed"});
        incoming_.clear();
        curl_multi_cleanup(multi_);
    }

    const CertificateCheck& check() const { return check_; }

    void add(std::shared_ptr<Transfer> t) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            known_[t->key] = t;
            incoming_.push_back(std::move(t));
        }
        curl_multi_wakeup(multi_);
    }

    bool cancel(const Request* key) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = known_.find(key);
            if (it == known_.end()) return false;
            if (auto t = it->second.lock()) t->cancelled = true;
        }
        curl_multi_wakeup(multi_);
        return true;
    }

private:
    void run() {
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) return;
                for (auto& t : incoming_) {
                    active_[t->easy] = t;
                    curl_multi_add_handle(multi_, t->easy);
                }
                incoming_.clear();
            }
            for (auto it = active_.begin(); it != active_.end();) {
                if (it->second->cancelled) {
                    curl_multi_remove_handle(multi_, it->first);
                    finish(it->second, outcomeOf(*it->second, CURLE_ABORTED_BY_CALLBACK));
                    it = active_.erase(it);
                } else {
                    ++it;
                }
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active_.find(msg->easy_handle);
                if (it == active_.end()) continue;
                CURLcode code = msg->data.result;
                auto t = it->second;
                active_.erase(it);
                curl_multi_remove_handle(multi_, t->easy);
                finish(t, outcomeOf(*t, code));
            }
            curl_multi_poll(multi_, nullptr, 0, 100, nullptr);
        }
    }

    void finish(std::shared_ptr<Transfer> t, Outcome outcome) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            known_.erase(t->key);
        }
        postResult(t, std::move(outcome));
    }

    CertificateCheck check_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    bool stop_ = false;
    std::deque<std::shared_ptr<Transfer>> incoming_;
    std::map<CURL*, std::shared_ptr<Transfer>> active_;  // worker thread only
    std::map<const Request*, std::weak_ptr<Transfer>> known_;
};

CurlClient::CurlClient() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlClient::~CurlClient() {
    std::lock_guard<std::mutex> lock(mutex_);
    lanes_.clear();
}

std::string CurlClient::publicKeySha1OfPemFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
    std::fclose(f);
    std::string hash = publicKeySha1(cert);
    X509_free(cert);
    return hash;
}

void CurlClient::start(const std::shared_ptr<Request>& request) {
    auto t = std::make_shared<Transfer>();
    t->request = request;
    t->key = request.get();
    t->easy = curl_easy_init();
    if (!t->easy) {
        engine::Log::error("http: no transfer handle for " + request->uri());
        postOutcome(request, Outcome{RequestState::Error, 0, {}, {}, "no transfer handle"});
        return;
    }
    t->wantsProgress = static_cast<bool>(request->onProgress);
    t->maxBodyBytes = request->maxBodyBytes;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->uri().c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onConnectionReady);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request->connectTimeoutSeconds * 1000.0));
    if (request->timeoutSeconds > 0)
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request->timeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_TCP_KEEPALIVE, request->keepAlive ? 1L : 0L);
    if (!request->keepAlive) curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);

    for (auto& [name, value] : request->headers) t->headerList = curl_slist_append(t->headerList, (name + ": " + value).c_str());
    if (request->disableCache) t->headerList = curl_slist_append(t->headerList, "Cache-Control: no-cache");

    if (request->method() == Method::Post) {
        std::string type = "Content-Type: application/x-www-form-urlencoded";
        if (request->usesMultipart()) {
            std::string boundary;
            t->postBody = multipartBody(request->fields, boundary);
            type = "Content-Type: multipart/form-data; boundary=" + boundary;
        } else {
            t->postBody = urlEncodeForm(request->fields);
        }
        t->headerList = curl_slist_append(t->headerList, type.c_str());
        t->headerList = curl_slist_append(t->headerList, "Expect:");  // the body follows at once
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
        curl_easy_setopt(e, CURLOPT_READFUNCTION, onReadBody);
        curl_easy_setopt(e, CURLOPT_READDATA, t.get());
        curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, onSeekBody);
        curl_easy_setopt(e, CURLOPT_SEEKDATA, t.get());
    }
    if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    const CertificateCheck& check = request->certificateCheck;
    Lane* lane = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto& slot = lanes_[check.profileKey()];
        if (!slot) slot = std::make_unique<Lane>(check);
        lane = slot.get();
    }
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    const bool pinned = !check.publicKeySha1Pins.empty() || static_cast<bool>(check.keyCheck);
    if (!check.caFile.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, check.caFile.c_str());
    } else if (pinned) {
        // A pinned check decides by the server's key alone (verifyPinned passes every
        // certificate above the server's and overrides the chain's verdict on the server's
        // own), so the system's roots would not change any verdict; reading and parsing that
        // bundle was the slowest step of every new client's first connection.
        curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    if (pinned) {
        curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, installPinCheck);
        curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, const_cast<CertificateCheck*>(&lane->check()));
    }
    lane->add(std::move(t));
}

void CurlClient::cancel(const std::shared_ptr<Request>& request) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, lane] : lanes_)
        if (lane->cancel(request.get())) return;
}

}  // namespace http
