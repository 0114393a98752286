#pragma once
// The real HTTP client on libcurl. Transfers run on worker threads, one per kind of
// certificate check ("lane"), each driving its own curl multi handle, so a connection
// verified one way is never reused by a request that asks for another check.
// Outcomes and download progress are posted to the main thread, progress at most once per
// transfer between two frames. A POST goes out once: when its connection dies after the
// body went out, the transfer ends in Error instead of being sent again by the library
// (the server may have acted on it; a re-send is the caller's decision). A reply body is
// held in memory and bounded as it arrives, by the request's bound and the reply's own
// declared length: past either, the transfer stops and ends in Error with no body.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/http/Client.h"

namespace http {

class CurlClient : public Client {
public:
    CurlClient();
    ~CurlClient() override;
    CurlClient(const CurlClient&) = delete;
    CurlClient& operator=(const CurlClient&) = delete;

    // SHA-1 (40 lower-case hex digits) of the DER SubjectPublicKeyInfo of a PEM
    // certificate file; empty when the file cannot be read. The form the pins use.
    static std::string publicKeySha1OfPemFile(const std::string& path);

    class Lane;

protected:
    void start(const std::shared_ptr<Request>& request) override;
    void cancel(const std::shared_ptr<Request>& request) override;

private:
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Lane>> lanes_;
};

}  // namespace http
