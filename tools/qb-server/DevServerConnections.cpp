#include "DevServerConnections.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace qbserver {

GrowingPool::GrowingPool(size_t maxThreads, size_t minThreads, std::chrono::milliseconds idleLimit, std::atomic<size_t>& count)
    : max_(maxThreads), min_(std::min(minThreads, maxThreads)), idleLimit_(idleLimit), count_(count) {}

void GrowingPool::enqueue(std::function<void()> fn) {
    std::vector<std::thread> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(fn));
        if (jobs_.size() > idle_ && threads_.size() < max_) {
            // Registered before the new worker can take the lock and look itself up.
            std::thread t([this] { work(); });
            const std::thread::id id = t.get_id();
            threads_.emplace(id, std::move(t));
            count_ = threads_.size();
        } else {
            cv_.notify_one();
        }
        done.swap(retired_);
    }
    for (auto& t : done) t.join();
}

void GrowingPool::shutdown() {
    std::vector<std::thread> all;
    {
        // Taken with the flag in one step: no worker retires itself after it.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        for (auto& [id, t] : threads_) all.push_back(std::move(t));
        threads_.clear();
        for (auto& t : retired_) all.push_back(std::move(t));
        retired_.clear();
        count_ = 0;
    }
    cv_.notify_all();
    for (auto& t : all) t.join();
}

void GrowingPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        const bool woken = cv_.wait_for(lock, idleLimit_, [&] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (!woken) {
            if (threads_.size() <= min_) continue;
            // Leaves after a burst; the one that left before it is joined here, so at most one
            // finished thread waits to be joined.
            std::vector<std::thread> done;
            done.swap(retired_);
            auto self = threads_.find(std::this_thread::get_id());
            retired_.push_back(std::move(self->second));
            threads_.erase(self);
            count_ = threads_.size();
            lock.unlock();
            for (auto& t : done) t.join();
            return;
        }
        if (jobs_.empty()) return;  // stopping, nothing left
        std::function<void()> fn = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        fn();
        fn = nullptr;  // the connection's state goes before the lock is taken again
        lock.lock();
    }
}

RequestDeadlines::RequestDeadlines(std::chrono::milliseconds limit, std::function<void(const std::string&)> log)
    : limit_(limit), log_(std::move(log)) {
    thread_ = std::thread([this] { run(); });
}

RequestDeadlines::~RequestDeadlines() { stop(); }

void RequestDeadlines::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int RequestDeadlines::connectionIndex() {
    // One index for the process; its free call runs for every TLS object, most without an entry.
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &RequestDeadlines::onFree);
    return index;
}

int RequestDeadlines::contextIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

void RequestDeadlines::watch(SSL_CTX* ctx) {
    (void)connectionIndex();
    SSL_CTX_set_ex_data(ctx, contextIndex(), this);
    SSL_CTX_set_info_callback(ctx, &RequestDeadlines::onInfo);
}

void RequestDeadlines::onInfo(const SSL* ssl, int where, int) {
    // The handshake's start is the connection's first read.
    if (!(where & SSL_CB_HANDSHAKE_START)) return;
    auto* owner = static_cast<RequestDeadlines*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), contextIndex()));
    if (owner) owner->opened(ssl);
}

void RequestDeadlines::onFree(void*, void* ptr, CRYPTO_EX_DATA*, int, long, void*) {
    // Called as the TLS object is freed, before the library closes the socket: the
    // watchdog never shuts down a descriptor that a later connection reuses.
    if (auto* c = static_cast<Connection*>(ptr)) c->owner->closed(c);
}

void RequestDeadlines::opened(const SSL* ssl) {
    if (SSL_get_ex_data(ssl, connectionIndex())) return;  // a renegotiation of a known connection
    auto* c = new Connection;
    c->owner = this;
    c->fd = SSL_get_fd(ssl);
    c->armed = c->fd >= 0;
    c->deadline = std::chrono::steady_clock::now() + limit_;
    if (!SSL_set_ex_data(const_cast<SSL*>(ssl), connectionIndex(), c)) {
        delete c;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.insert(c);
    }
    changed_.notify_one();
}

void RequestDeadlines::requestRead(const SSL* ssl) { arm(ssl, false); }

void RequestDeadlines::replied(const SSL* ssl) { arm(ssl, true); }

void RequestDeadlines::arm(const SSL* ssl, bool on) {
    auto* c = ssl ? static_cast<Connection*>(SSL_get_ex_data(ssl, connectionIndex())) : nullptr;
    if (!c) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        c->armed = on && c->fd >= 0;
        if (on) c->deadline = std::chrono::steady_clock::now() + limit_;
    }
    if (on) changed_.notify_one();
}

void RequestDeadlines::closed(Connection* c) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.erase(c);
    }
    delete c;
}

namespace {

std::string spanText(std::chrono::milliseconds span) {
    const auto ms = span.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

int peerPort(int fd) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return 0;
    if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port);
    if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port);
    return 0;
}

}  // namespace

void RequestDeadlines::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        const auto now = std::chrono::steady_clock::now();
        auto next = std::chrono::steady_clock::time_point::max();
        for (Connection* c : open_) {
            if (!c->armed) continue;
            if (c->deadline > now) {
                next = std::min(next, c->deadline);
                continue;
            }
            // Under the lock: the connection's socket stays open until its entry is gone.
            c->armed = false;
            const int port = peerPort(c->fd);
            ::shutdown(c->fd, SHUT_RDWR);
            log_("closed a connection (port " + std::to_string(port) + ") that did not send a whole request within " +
                 spanText(limit_) + " (handshake, headers and body)");
        }
        if (next == std::chrono::steady_clock::time_point::max()) changed_.wait(lock);
        else changed_.wait_until(lock, next);
    }
}

}  // namespace qbserver
