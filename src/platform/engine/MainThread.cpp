#include "platform/engine/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"

namespace engine {

namespace {
std::mutex queueMutex;
// A vector, not a deque: the frame loop drains it every frame, mostly empty, and an empty
// vector costs no allocation to make or to swap with.
std::vector<std::function<void()>> queue;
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
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (queue.empty()) return;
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
