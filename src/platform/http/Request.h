#pragma once
// One HTTP request and its response. A request is built by a Client, configured on the
// main thread, then sent; the transfer runs on the client's own thread and the outcome
// is handed back on the main thread through the finish callback, exactly once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace http {

class Client;
class Request;
class Response;

enum class Method { Get, Post };

// Initial: built, not sent. Processing: sent, no outcome yet. The last five are outcomes:
// Finished means a reply arrived (whatever its status); Error a failed transfer (refused,
// DNS, TLS or certificate check, cut-off reply); Aborted a cancel by the caller;
// ConnectionTimedOut no connection within the connect time-out; TimedOut the whole
// request took longer than its overall time-out.
enum class RequestState { Initial, Processing, Finished, Error, Aborted, ConnectionTimedOut, TimedOut };

const char* stateName(RequestState state);

struct FormField {
    std::string name;
    std::string value;
};

using Header = std::pair<std::string, std::string>;

// How the server's certificate is checked. With pins, the SHA-1 (40 lower-case hex
// digits) of the DER SubjectPublicKeyInfo of the server's own certificate must equal one
// of them; the chain is not required to lead to a trusted root. Without pins, normal
// chain verification against caFile (or the system's roots when empty). Host-name
// checking stays on in both cases.
//
// keyCheck, when set, judges the server's key instead of the pin list: it gets the
// server's address (its name when the handshake named one, else empty) and the key hash
// of each certificate the server presented, its own first; an empty list or an empty
// hash means that certificate or key could not be read. It runs on the transfer thread,
// once per handshake. Requests with the same pins and CA file share connections and one
// judge (the first such request's), so a caller uses one judge per set of pins.
struct CertificateCheck {
    using KeyCheck = std::function<bool(const std::string& serverUri, const std::vector<std::string>& chainKeyHashes)>;
    std::vector<std::string> publicKeySha1Pins;
    std::string caFile;
    KeyCheck keyCheck;
    // Stable text that tells two checks apart (connections are never shared across checks).
    std::string profileKey() const;
};

class Response {
public:
    int statusCode = 0;
    std::vector<uint8_t> data;
    std::vector<Header> headers;

    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
    std::string dataAsText() const { return std::string(data.begin(), data.end()); }
    std::string header(const std::string& name) const;  // case-insensitive; empty when absent
    void release() {
        data.clear();
        data.shrink_to_fit();
    }
};

using OnFinished = std::function<void(const std::shared_ptr<Request>&, const std::shared_ptr<Response>&)>;
using OnProgress = std::function<void(const std::shared_ptr<Request>&, int64_t downloaded, int64_t length)>;

// What a transfer produced, before it is applied to its request on the main thread.
struct Outcome {
    RequestState state = RequestState::Error;
    int statusCode = 0;
    std::vector<uint8_t> body;
    std::vector<Header> headers;
    std::string errorText;
};

class Request : public std::enable_shared_from_this<Request> {
public:
    Request(std::weak_ptr<Client> client, Method method, std::string uri, OnFinished onFinished);

    Method method() const { return method_; }
    const std::string& uri() const { return uri_; }
    std::string path() const;         // the path part of the address ("/a/b"), without query
    std::string lastSegment() const;  // the last segment of the path

    // Configuration; only before send().
    std::vector<FormField> fields;   // sent in this order
    std::vector<Header> headers;     // extra request headers
    double connectTimeoutSeconds = 20.0;
    double timeoutSeconds = 60.0;    // the whole request; reported as TimedOut
    bool keepAlive = true;
    bool disableCache = true;
    CertificateCheck certificateCheck;
    OnProgress onProgress;
    // The most body bytes the reply may bring (negative: no bound of the caller's). A reply
    // that declares or brings more, or more than its own Content-Length, ends the transfer
    // in Error and keeps no body. Callers set the bound of their kind; the default is a
    // ceiling no reply of the game comes near, so nothing is read without a bound.
    static constexpr int64_t kDefaultMaxBodyBytes = int64_t{64} * 1024 * 1024;
    int64_t maxBodyBytes = kDefaultMaxBodyBytes;

    void addField(std::string name, std::string value) { fields.push_back({std::move(name), std::move(value)}); }
    void addHeader(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }

    // True when a POST goes out as multipart/form-data: some value is longer than 256
    // characters, counted in UTF-16 code units.
    bool usesMultipart() const;

    void send();
    // Cancels a request in flight; its finish callback then reports Aborted. Does nothing
    // once the outcome was delivered.
    void abort();

    RequestState state() const { return state_; }
    const char* stateText() const { return stateName(state_); }
    bool isDone() const;
    // The reply; null unless the request Finished.
    const std::shared_ptr<Response>& response() const { return response_; }
    const std::string& errorText() const { return errorText_; }
    // Frees the body kept by the request's response.
    void release();

    // Applies an outcome and runs the finish callback. Main thread only; a second
    // outcome is ignored. Clients call this from the job they post.
    void deliver(Outcome outcome);
    // Runs the progress callback for a request still in flight. Main thread only.
    void reportProgress(int64_t downloaded, int64_t length);

private:
    std::weak_ptr<Client> client_;
    Method method_;
    std::string uri_;
    OnFinished onFinished_;
    RequestState state_ = RequestState::Initial;
    bool abortRequested_ = false;
    std::shared_ptr<Response> response_;
    std::string errorText_;
};

// Number of UTF-16 code units of a UTF-8 text (a malformed byte counts as one unit).
size_t utf16Length(const std::string& utf8);
// application/x-www-form-urlencoded body of the fields, in their order.
std::string urlEncodeForm(const std::vector<FormField>& fields);
std::string percentEncode(const std::string& text);

}  // namespace http
