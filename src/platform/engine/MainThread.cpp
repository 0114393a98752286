#include "platform/engine/MainThread.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"

namespace engine {

namespace {
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
// Read from worker threads (callbacks ask where they run) while the frame loop marks
// itself each step, so the id is atomic.
std::atomic<std::thread::id> mainId{std::this_thread::get_id()};
}  // namespace

void MainThread::post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(job));
}

bool MainThread::isMainThread() { return std::this_thread::get_id() == mainId.load(std::memory_order_relaxed); }

void MainThread::markCurrent() { mainId.store(std::this_thread::get_id(), std::memory_order_relaxed); }

void MainThread::drain() {
    std::deque<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        jobs.swap(queue);
    }
    for (auto& job : jobs) {
        try {
            if (job) job();
        } catch (const std::exception& e) {
            Log::exception(std::string("main-thread job: ") + e.what());
        } catch (...) {
            Log::exception("main-thread job: unknown exception");
        }
    }
}

size_t MainThread::pending() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

void MainThread::resetForTests() {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    mainId.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

}  // namespace engine
