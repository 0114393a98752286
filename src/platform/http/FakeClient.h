#pragma once
// A scriptable client for tests that need no network. Each address gets an outcome
// (state, status, body) and the number of frames after sending at which it completes;
// a list of outcomes is used one per request, the last one repeating. Unscripted
// addresses end in Error. Every sent request is recorded.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Client.h"

namespace http {

struct FakeReply {
    RequestState state = RequestState::Finished;
    int statusCode = 200;
    std::string body;
    // Frames between send and completion (1: the frame after sending). A negative value
    // holds the request until release() is called.
    int frames = 1;

    static FakeReply ok(std::string body, int frames = 1) { return {RequestState::Finished, 200, std::move(body), frames}; }
    static FakeReply status(int code, int frames = 1) { return {RequestState::Finished, code, "", frames}; }
    static FakeReply fail(RequestState state, int frames = 1) { return {state, 0, "", frames}; }
    static FakeReply held(FakeReply reply) {
        reply.frames = -1;
        return reply;
    }
};

struct SentRequest {
    Method method = Method::Get;
    std::string uri;
    std::vector<FormField> fields;
    std::vector<Header> headers;
    bool multipart = false;
    double connectTimeoutSeconds = 0;
    double timeoutSeconds = 0;
    int64_t maxBodyBytes = 0;
    CertificateCheck certificateCheck;
};

class FakeClient : public Client {
public:
    void script(const std::string& uri, FakeReply reply) { scripts_[uri] = {std::move(reply)}; }
    void script(const std::string& uri, std::vector<FakeReply> replies) { scripts_[uri] = std::move(replies); }

    const std::vector<SentRequest>& sent() const { return sent_; }
    int sentCount(const std::string& uri) const;
    // Requests sent and not yet delivered nor aborted.
    int inFlight() const;
    // Completes held requests to this address (all addresses when empty) on the next frame.
    void release(const std::string& uri = "");

protected:
    void start(const std::shared_ptr<Request>& request) override;
    void cancel(const std::shared_ptr<Request>& request) override;

private:
    struct Pending {
        std::shared_ptr<Request> request;  // kept alive like a real transfer
        FakeReply reply;
    };
    void schedule(const std::shared_ptr<Request>& request, FakeReply reply, int frames);

    std::map<std::string, std::vector<FakeReply>> scripts_;
    std::map<std::string, size_t> used_;
    std::vector<SentRequest> sent_;
    std::vector<Pending> held_;
    std::vector<std::weak_ptr<Request>> live_;
};

}  // namespace http
