#pragma once
// The one HTTP front of the client: posts a request's signed parameter set as a form to
// the API address, with the identification header, a 2-second connect time-out, an
// overall time-out (reported as the timed-out state) and the pinned check of the server's
// key; it also makes the plain GET requests of the content downloader.
//
// The pins are settings ("publicHashKey_U", "publicHashKey_P", "publicHashKey_R": SHA-1,
// 40 lower-case hex digits, of the DER SubjectPublicKeyInfo of the server certificate)
// and are never logged. Requests go only to https addresses with a host.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/PlainSingleton.h"
#include "net/RequestParams.h"
#include "platform/http/Client.h"

class NetworkGManager : public PlainSingleton<NetworkGManager> {
public:
    class CustomVerifier {
    public:
        CustomVerifier();  // reads the three pins and the build code
        std::string publicHashKey_U;
        std::string publicHashKey_P;
        std::string publicHashKey_R;
        // QB_Setting::APP_VERSION_CODE when the verifier was made: the check runs on the
        // transfer's thread and reads only its own fields.
        std::string buildCode;

        // chainKeyHashes: the key hash of each certificate of the chain, the server's own
        // first. True when the server's key matches a pin of this build's code. An empty
        // chain or an empty hash (a key that could not be read) is logged as an error,
        // which also reaches analytics. Every API post runs it in its TLS handshake.
        bool IsValid(const std::string& serverUri, const std::vector<std::string>& chainKeyHashes) const;
        // The pins the transport enforces for this build code; a build code with no pins
        // gets a value no key hashes to, so every server is refused.
        std::vector<std::string> acceptedPins() const;
    };

    static constexpr double kConnectTimeoutSeconds = 2.0;
    static constexpr double kDefaultRequestTimeoutSeconds = 30.0;
    // Far above the longest reply the development server sends (the player's state, some
    // 15 KB), so no real reply is refused; it stops a reply that never ends.
    static constexpr int64_t kDefaultReplyMaxBytes = int64_t{8} * 1024 * 1024;

    void init();
    // Posts the fields in order to uri; the outcome reaches callback on the main thread.
    // Answers false, sending nothing, for an address that is not https with a host.
    bool SendRequest(const std::string& uri, const RequestParams& postData, http::OnFinished callback);
    // An unsent GET with keep-alive and no cache; no User-Agent and no pin check.
    std::shared_ptr<http::Request> CreateDownloadRequest(const std::string& uri, http::OnFinished callback);

    static std::string getUserAgent();
    // The whole-request time-out of API posts (setting "APP_SERVER_REQUEST_TIMEOUT", seconds).
    static double requestTimeoutSeconds();
    // The most bytes an API reply may bring (setting "APP_SERVER_REPLY_MAX_BYTES"); a longer
    // reply ends the request in Error.
    static int64_t replyMaxBytes();
    // "https://" followed by a host (and optionally a port and path): the only kind of
    // address a server reply may send the client to.
    static bool isSecureAddress(const std::string& url);

private:
    std::shared_ptr<http::Client> client() const;
    bool initialised_ = false;
};
