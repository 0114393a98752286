/*
 * Builds requests, keeps the process-wide shared client and hands outcomes to the main thread. The
 * shared client is made on first use under a mutex, and a reset hook, registered once, drops it.
 */
#include "platform/http/Client.h"

#include <mutex>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/http/CurlClient.h"

namespace http {

namespace {
std::mutex sharedMutex;
std::shared_ptr<Client> sharedClient;
bool resetHookAdded = false;
}  // namespace

std::shared_ptr<Request> Client::createRequest(Method method, const std::string& uri, OnFinished onFinished) {
    // The request gets a weak reference and so does not keep the client alive; the client must be
    // owned by a shared_ptr for that reference to be usable.
    return std::make_shared<Request>(weak_from_this(), method, uri, std::move(onFinished));
}

std::shared_ptr<Request> Client::createPost(const std::string& uri, std::vector<FormField> fields,
                                            OnFinished onFinished) {
    auto request = createRequest(Method::Post, uri, std::move(onFinished));
    request->fields = std::move(fields);
    return request;
}

static void ensureResetHook() {
    // Callers hold sharedMutex, which guards this flag too.
    if (resetHookAdded) return;
    resetHookAdded = true;
    engine::Engine::addResetHook([] {
        std::shared_ptr<Client> old;
        {
            // The lock ends before old does, so if this was the last reference the client is
            // destroyed without the mutex held.
            std::lock_guard<std::mutex> lock(sharedMutex);
            old.swap(sharedClient);
        }
    });
}

std::shared_ptr<Client> Client::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex);
    ensureResetHook();
    if (!sharedClient) sharedClient = std::make_shared<CurlClient>();
    return sharedClient;
}

void Client::setShared(std::shared_ptr<Client> client) {
    // Declared before the lock so that it is destroyed after it: the replaced client is let go
    // with the mutex already released.
    std::shared_ptr<Client> old;
    std::lock_guard<std::mutex> lock(sharedMutex);
    ensureResetHook();
    old.swap(sharedClient);
    sharedClient = std::move(client);
}

void Client::postOutcome(std::shared_ptr<Request> request, Outcome outcome) {
    engine::MainThread::post([request = std::move(request), outcome = std::move(outcome)]() mutable {
        request->deliver(std::move(outcome));
    });
}

}  // namespace http
