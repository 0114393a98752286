/*
 * Moves jobs off the calling thread onto a lazily started pool whose workers share one
 * mutex-guarded queue. Posted jobs are counted until they end, and waitIdle waits for that count
 * to reach zero, while runOnWorkerAndWait gets the outcome back through a promise. Inline mode
 * bypasses the pool and runs the job on the caller's thread.
 */
#include "platform/engine/Workers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

namespace {

class Pool {
public:
    Pool() {
        // hardware_concurrency may return 0 when the number is unknown, which gives 2 threads; 3
        // gives 3 and 16 gives 4.
        unsigned n = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { run(); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Set under the lock, so a worker cannot miss it between testing its condition and
            // going to sleep.
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void post(std::function<void()> job) {
        {
            std::lock_guard<std::mutex> lock(m_);
            jobs_.push_back(std::move(job));
            // Counts queued and running jobs together, so waitIdle does not return while a job has
            // left the queue but is still running.
            ++busy_;
        }
        cv_.notify_one();
    }
    void waitIdle() {
        std::unique_lock<std::mutex> lock(m_);
        idle_.wait(lock, [this] { return busy_ == 0; });
    }

private:
    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                // An empty queue here means stop_ is set; jobs still queued at shutdown are run
                // first.
                if (jobs_.empty()) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            try {
                job();
            } catch (const std::exception& e) {
                Log::exception(std::string("worker job: ") + e.what());
            } catch (...) {
                Log::exception("worker job: unknown exception");
            }
            // The closure goes before the job counts as done: what it holds (a request, a
            // file, the last reference to an object) is released when waitIdle returns.
            job = nullptr;
            {
                std::lock_guard<std::mutex> lock(m_);
                --busy_;
            }
            idle_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_, idle_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    int busy_ = 0;
    bool stop_ = false;
};

// The pool starts its threads with the first job: a program that never posts one (most
// tests, which only wait for idle at each reset) starts no thread.
std::atomic<bool> poolMade{false};
Pool& pool() {
    static Pool p;
    poolMade = true;
    return p;
}
std::atomic<bool> inlineMode{false};

}  // namespace

void Workers::post(std::function<void()> job) {
    if (inlineMode) {
        try {
            job();
        } catch (const std::exception& e) {
            Log::exception(std::string("worker job: ") + e.what());
        }
        return;
    }
    pool().post(std::move(job));
}

void Workers::runOnWorkerAndWait(std::function<void()> job) {
    if (inlineMode) {
        job();
        return;
    }
    std::promise<void> done;
    auto result = done.get_future();
    // Capturing locals by reference works because get() below blocks until the job has fulfilled
    // the promise.
    pool().post([&] {
        try {
            job();
            done.set_value();
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    result.get();
}

void Workers::setInline(bool runInline) { inlineMode = runInline; }
bool Workers::isInline() { return inlineMode; }
void Workers::waitIdle() {
    // Testing poolMade first avoids starting the threads just to wait for nothing.
    if (!inlineMode && poolMade) pool().waitIdle();
}
void Workers::resetForTests() {
    waitIdle();
    inlineMode = false;
}

}  // namespace engine
