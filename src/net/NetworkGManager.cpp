/*
 * Builds the client's HTTP requests and decides which servers may receive API posts. SendRequest
 * turns the parameters into form fields, refuses an address that isSecureAddress rejects, then
 * fills in headers, limits and the key check before sending. CustomVerifier supplies that check
 * twice over, as a pin list and as a callback, both drawn from the same build code. Limits are
 * read from the settings for each post, so a changed setting applies from the next one.
 */
#include "net/NetworkGManager.h"

#include <algorithm>
#include <cctype>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Device.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "net/RequestParams.h"

namespace {

// Placeholder pins: a deployment sets the real ones from its server's key.
const char* const kDefaultPinU = "0000000000000000000000000000000000000000";
const char* const kDefaultPinP = "0000000000000000000000000000000000000000";
const char* const kDefaultPinR = "0000000000000000000000000000000000000000";
// Not a hex digest, so no certificate ever matches it.
const char* const kRejectAll = "no-pin-accepted-for-this-build";


}  // namespace

NetworkGManager::CustomVerifier::CustomVerifier()
    : publicHashKey_U(engine::Settings::get("publicHashKey_U", kDefaultPinU)),
      publicHashKey_P(engine::Settings::get("publicHashKey_P", kDefaultPinP)),
      publicHashKey_R(engine::Settings::get("publicHashKey_R", kDefaultPinR)),
      buildCode(QB_Setting::APP_VERSION_CODE) {}

// Must select the same pins as IsValid for each build code, since a post carries both. Code "P"
// has two pins, and a key matching either one is accepted.
std::vector<std::string> NetworkGManager::CustomVerifier::acceptedPins() const {
    const std::string& code = buildCode;
    if (code == "U" || code == "D") return {publicHashKey_U};
    if (code == "P") return {publicHashKey_P, publicHashKey_R};
    // An empty list would mean no pin restriction at all, so an unknown build code gets one entry
    // that cannot match.
    return {kRejectAll};
}

bool NetworkGManager::CustomVerifier::IsValid(const std::string&, const std::vector<std::string>& chainKeyHashes) const {
    if (chainKeyHashes.empty() || chainKeyHashes.front().empty()) {
        DebugHelper::LogError("CustomVerifier: the server presented no readable certificate");
        return false;
    }
    // Only the first hash, the server's own key, is compared; a pinned key further down the chain
    // does not make the server valid.
    const std::string& hash = chainKeyHashes.front();
    const std::string& code = buildCode;
    bool valid = false;
    if (code == "U" || code == "D") valid = hash == publicHashKey_U;
    else if (code == "P") valid = hash == publicHashKey_P || hash == publicHashKey_R;
    // A mismatch goes to the engine log, not through DebugHelper as the unreadable certificate
    // does, so it raises no analytics event.
    if (!valid) engine::Log::error("CustomVerifier: the server's key matches no pin of this build");
    return valid;
}

void NetworkGManager::init() { initialised_ = true; }

// Fetched for each request and not kept, so a client installed with setShared takes effect from
// the next request.
std::shared_ptr<http::Client> NetworkGManager::client() const { return http::Client::shared(); }

std::string NetworkGManager::getUserAgent() {
    std::string gpu = engine::Device::graphicsDeviceName();
    // The graphics family is sent as one digit: "Adreno (TM) 650" gives 5, and a name without
    // "Adreno" gives 3.
    const char* g = gpu.find("Adreno") != std::string::npos ? "5" : "3";
    return QB_Setting::PROJECT_CODE + "/" + QB_Setting::APP_VERSION + " (" + g + "; " + engine::Device::deviceModel() +
           "; " + engine::Device::operatingSystem() + ")";
}

double NetworkGManager::requestTimeoutSeconds() {
    double seconds = 0;
    std::string text = engine::Settings::get("APP_SERVER_REQUEST_TIMEOUT", "");
    // Text that does not parse, zero and negative values all fall through to the default: "4.5"
    // gives 4.5 seconds, "-1" gives 30.
    if (!text.empty() && ObjectExtensions::tryParseDouble(text, seconds) && seconds > 0) return seconds;
    return kDefaultRequestTimeoutSeconds;
}

int64_t NetworkGManager::replyMaxBytes() {
    std::string text = engine::Settings::get("APP_SERVER_REPLY_MAX_BYTES", "");
    // An empty setting counts as unset and takes the default silently; only a value that is
    // present but unusable is logged below.
    if (text.empty()) return kDefaultReplyMaxBytes;
    int64_t bytes = 0;
    if (ObjectExtensions::tryParseInt64(text, bytes) && bytes > 0) return bytes;
    engine::Log::error("APP_SERVER_REPLY_MAX_BYTES is not a positive number of bytes (\"" + text + "\"); using " +
                       std::to_string(kDefaultReplyMaxBytes));
    return kDefaultReplyMaxBytes;
}

bool NetworkGManager::isSecureAddress(const std::string& url) {
    const std::string scheme = "https://";
    // An address no longer than the scheme has no host. This check also keeps the indexing in the
    // loop within the string.
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    size_t end = url.find_first_of("/?#", scheme.size());
    std::string authority = url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    if (authority.find('@') != std::string::npos) return false;  // no credentials in an address
    std::string host = authority;
    // An IPv6 host contains colons itself, so it is taken from between its brackets before a colon
    // can be read as the start of a port. A close at 1 means empty brackets.
    if (!host.empty() && host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string::npos || close == 1) return false;
        host = host.substr(1, close - 1);
    } else if (size_t colon = host.find(':'); colon != std::string::npos) {
        std::string port = host.substr(colon + 1);
        host = host.substr(0, colon);
        // A colon must be followed by digits alone, so both "a.test:" and "a.test:port" are
        // refused.
        if (port.empty() || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
    }
    if (host.empty()) return false;
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        // The colon is allowed for bracketed hosts such as "::1"; any other host was already cut
        // at its first colon.
        return std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '_';
    });
}

bool NetworkGManager::SendRequest(const std::string& uri, const RequestParams& postData, http::OnFinished callback) {
    std::vector<http::FormField> fields;
    for (auto& [key, value] : postData.fields()) {
        // Masking affects the log alone; the field added below keeps its real value.
        if (QB_Setting::SHOW_DEBUG_LOG)
            DebugHelper::Log("request param = " + key + "|" + (isSecretRequestParam(postData, key, value) ? std::string("********") : value));
        fields.push_back({key, value});
    }
    if (!isSecureAddress(uri)) {
        // The token and passwords never travel without TLS and the pin check.
        DebugHelper::LogError("NetworkGManager: refusing to post to an address that is not https");
        return false;
    }
    auto request = client()->createPost(uri, std::move(fields), std::move(callback));
    request->keepAlive = true;
    request->disableCache = true;
    request->addHeader("User-Agent", getUserAgent());
    request->connectTimeoutSeconds = kConnectTimeoutSeconds;
    request->timeoutSeconds = requestTimeoutSeconds();
    request->maxBodyBytes = replyMaxBytes();
    // Made here so that the settings and build code are read before the transfer starts; the
    // callback below holds its own copy, which outlives this call.
    CustomVerifier verifier;
    // The pins keep connections of different pin sets apart; the verifier judges the key.
    request->certificateCheck.publicKeySha1Pins = verifier.acceptedPins();
    request->certificateCheck.keyCheck = [verifier](const std::string& serverUri, const std::vector<std::string>& chain) {
        return verifier.IsValid(serverUri, chain);
    };
    // Comes last because the headers, limits and key check have to be in place before the transfer
    // begins.
    request->send();
    return true;
}

// The caller has to call send on the result, and can still adjust the request before that.
std::shared_ptr<http::Request> NetworkGManager::CreateDownloadRequest(const std::string& uri, http::OnFinished callback) {
    auto request = client()->createGet(uri, std::move(callback));
    request->keepAlive = true;
    request->disableCache = true;
    return request;
}
