/*
 * Carries a request through its states from Initial to a single outcome, and holds the text
 * helpers used to build form bodies. send() moves to Processing and passes the request to its
 * client, which answers later through deliver(). abort() only marks a running request and asks for
 * an Aborted outcome, so the finish callback still runs from deliver(). The state_ and
 * abortRequested_ members decide which calls still have an effect.
 */
#include "platform/http/Request.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/http/Client.h"
#include "platform/http/Uri.h"

namespace http {

const char* stateName(RequestState state) {
    switch (state) {
        case RequestState::Initial: return "Initial";
        case RequestState::Processing: return "Processing";
        case RequestState::Finished: return "Finished";
        case RequestState::Error: return "Error";
        case RequestState::Aborted: return "Aborted";
        case RequestState::ConnectionTimedOut: return "ConnectionTimedOut";
        case RequestState::TimedOut: return "TimedOut";
    }
    return "Unknown";
}

// Sorts a copy of the pins so their order does not matter: pins b and a with no CA file give
// "ca=;pins=a,b,". For keyCheck only its presence enters the key, so two different judges over the
// same pins and file produce the same text.
std::string CertificateCheck::profileKey() const {
    std::string key = "ca=" + caFile + ";pins=";
    auto pins = publicKeySha1Pins;
    std::sort(pins.begin(), pins.end());
    for (auto& p : pins) key += p + ",";
    if (keyCheck) key += ";judged";
    return key;
}

static bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    // The casts matter because std::tolower is undefined for negative char values. The size test
    // comes first, so std::equal cannot read past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Response::header(const std::string& name) const {
    // When a header occurs more than once, the first one wins.
    for (auto& [k, v] : headers)
        if (equalsIgnoreCase(k, name)) return v;
    return {};
}

Request::Request(std::weak_ptr<Client> client, Method method, std::string uri, OnFinished onFinished)
    : client_(std::move(client)), method_(method), uri_(std::move(uri)), onFinished_(std::move(onFinished)) {}

std::string Request::path() const { return uri::path(uri_); }
std::string Request::lastSegment() const { return uri::lastSegment(uri_); }

// The limit is exclusive: a value of 256 units stays url-encoded and one of 257 switches to
// multipart. Field names do not count.
bool Request::usesMultipart() const {
    if (method_ != Method::Post) return false;
    return std::any_of(fields.begin(), fields.end(), [](const FormField& f) { return utf16Length(f.value) > 256; });
}

bool Request::isDone() const {
    return state_ != RequestState::Initial && state_ != RequestState::Processing;
}

void Request::send() {
    if (state_ != RequestState::Initial) {
        engine::Log::warning("http: request to " + uri_ + " was already sent");
        return;
    }
    auto client = client_.lock();
    if (!client) {
        engine::Log::error("http: the client of the request to " + uri_ + " is gone");
        // deliver() drops outcomes unless the state is Processing, so it is set even though no
        // transfer starts. Posting the error keeps the callback out of send().
        state_ = RequestState::Processing;
        Outcome out;
        out.state = RequestState::Error;
        out.errorText = "no client";
        Client::postOutcome(shared_from_this(), std::move(out));
        return;
    }
    // Set before start(), so that an outcome is accepted however early the client delivers it.
    state_ = RequestState::Processing;
    client->start(shared_from_this());
}

void Request::abort() {
    // An unsent request ends here without running its finish callback, and a later send() only
    // logs a warning.
    if (state_ == RequestState::Initial) {
        state_ = RequestState::Aborted;
        return;
    }
    // A repeated abort() stops here, so the client is asked to cancel once.
    if (state_ != RequestState::Processing || abortRequested_) return;
    abortRequested_ = true;
    if (auto client = client_.lock()) {
        client->cancel(shared_from_this());
    } else {
        Client::postOutcome(shared_from_this(), Outcome{RequestState::Aborted, 0, {}, {}, "aborted"});
    }
}

void Request::release() {
    if (response_) response_->release();
}

void Request::deliver(Outcome outcome) {
    if (state_ != RequestState::Processing) return;
    // An abort wins over a result that was already on its way: a Finished outcome queued before
    // abort() is still reported as Aborted, with no response.
    if (abortRequested_) {
        outcome = Outcome{RequestState::Aborted, 0, {}, {}, "aborted"};
    }
    state_ = outcome.state;
    errorText_ = std::move(outcome.errorText);
    if (state_ == RequestState::Finished) {
        response_ = std::make_shared<Response>();
        response_->statusCode = outcome.statusCode;
        response_->data = std::move(outcome.body);
        response_->headers = std::move(outcome.headers);
    }
    if (!onFinished_) return;
    // The local references keep the request and response alive through the callback, even if it
    // drops the caller's last one. The state and response are already set, so the callback can
    // read them from the request.
    auto self = shared_from_this();
    auto callback = std::move(onFinished_);  // once only; also frees what it captured
    auto response = response_;
    engine::Engine::guarded("http finish callback", [&] { callback(self, response); });
}

void Request::reportProgress(int64_t downloaded, int64_t length) {
    // Progress jobs queued before an abort or an outcome may run after it; they are dropped here.
    if (state_ != RequestState::Processing || abortRequested_ || !onProgress) return;
    auto self = shared_from_this();
    engine::Engine::guarded("http progress callback", [&] { onProgress(self, downloaded, length); });
}

size_t utf16Length(const std::string& s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length, with 0 for a stray continuation byte or an
        // invalid lead. A sequence cut off by the end of the text is malformed too: the bytes E2
        // 82 alone count as two units.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 0x2;
        if (!ok) {
            ++units;
            ++i;
            continue;
        }
        // Four-byte sequences lie outside the basic plane and need a surrogate pair in UTF-16,
        // hence two units.
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}

std::string percentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works on bytes, not characters: a space becomes %20 and a two-byte "é" becomes %C3%A9. The
    // unsigned type keeps c >> 4 within the 16 hex digits.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string urlEncodeForm(const std::vector<FormField>& fields) {
    std::string out;
    for (auto& f : fields) {
        // Each field adds at least "=", so an empty string means that no field was written yet.
        // Fields a=1 and b="x y" give "a=1&b=x%20y".
        if (!out.empty()) out += '&';
        out += percentEncode(f.name) + "=" + percentEncode(f.value);
    }
    return out;
}

}  // namespace http
