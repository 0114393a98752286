#pragma once
// The HTTP client interface. Requests are made through a Client and sent by the caller;
// every outcome reaches the main thread through engine::MainThread::post. Two
// implementations: CurlClient (real transfers on its own threads) and FakeClient
// (scripted outcomes for tests without a network).
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Request.h"

namespace http {

class Client : public std::enable_shared_from_this<Client> {
public:
    virtual ~Client() = default;

    std::shared_ptr<Request> createRequest(Method method, const std::string& uri, OnFinished onFinished);
    std::shared_ptr<Request> createGet(const std::string& uri, OnFinished onFinished) {
        return createRequest(Method::Get, uri, std::move(onFinished));
    }
    std::shared_ptr<Request> createPost(const std::string& uri, std::vector<FormField> fields, OnFinished onFinished);

    // The client the game uses; a CurlClient unless a test installed another. Reset
    // between tests.
    static std::shared_ptr<Client> shared();
    static void setShared(std::shared_ptr<Client> client);

protected:
    friend class Request;
    // Called by Request::send on the main thread; the request is Processing.
    virtual void start(const std::shared_ptr<Request>& request) = 0;
    // Called by Request::abort on the main thread for a request in flight. The client
    // must still deliver an outcome (the request turns it into Aborted).
    virtual void cancel(const std::shared_ptr<Request>& request) = 0;
    // Posts the outcome to the main thread.
    static void postOutcome(std::shared_ptr<Request> request, Outcome outcome);
};

}  // namespace http
