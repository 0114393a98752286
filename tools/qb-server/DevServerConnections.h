#pragma once
// The development server's connection layer beside the HTTP library: a worker pool that grows
// past busy connections and lets idle workers go, and a deadline for a whole request, so that
// neither a burst nor clients that trickle their requests keep workers for long.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qbserver {

// Starts a thread for each connection no idle worker can take, up to `maxThreads`; a worker
// idle for `idleLimit` leaves, down to `minThreads`. `count` follows the number of workers.
class GrowingPool : public httplib::TaskQueue {
public:
    GrowingPool(size_t maxThreads, size_t minThreads, std::chrono::milliseconds idleLimit, std::atomic<size_t>& count);
    ~GrowingPool() override = default;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

private:
    void work();
    void joinRetired();

    size_t max_, min_;
    std::chrono::milliseconds idleLimit_;
    std::atomic<size_t>& count_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::unordered_map<std::thread::id, std::thread> threads_;
    std::vector<std::thread> retired_;  // left the pool; joined by the next enqueue or the shutdown
    size_t idle_ = 0;
    bool stopping_ = false;
};

// A connection must deliver each whole request (the TLS handshake, the headers and the body)
// within `limit` of its start, or of the reply before it on a kept-alive connection; one that
// does not is shut down and logged. The per-read time-out alone lets a client that sends a
// byte now and then hold a worker for as long as it likes.
class RequestDeadlines {
public:
    RequestDeadlines(std::chrono::milliseconds limit, std::function<void(const std::string&)> log);
    ~RequestDeadlines();
    RequestDeadlines(const RequestDeadlines&) = delete;
    RequestDeadlines& operator=(const RequestDeadlines&) = delete;

    // Follows every connection of the TLS context from its handshake's start.
    void watch(SSL_CTX* ctx);
    // The connection's request is read whole: its handling is not limited.
    void requestRead(const SSL* ssl);
    // Its reply is written: the next request on it has the limit again.
    void replied(const SSL* ssl);
    void stop();

private:
    struct Connection {
        RequestDeadlines* owner = nullptr;
        int fd = -1;
        bool armed = false;
        std::chrono::steady_clock::time_point deadline;
    };
    static void onInfo(const SSL* ssl, int where, int ret);
    static void onFree(void* parent, void* ptr, CRYPTO_EX_DATA* data, int index, long argl, void* argp);
    static int connectionIndex();
    static int contextIndex();
    void opened(const SSL* ssl);
    void arm(const SSL* ssl, bool on);
    void closed(Connection* c);
    void run();

    std::chrono::milliseconds limit_;
    std::function<void(const std::string&)> log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_set<Connection*> open_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qbserver
