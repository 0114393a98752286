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
// The queue's length, written only under the lock: the frame loop reads it without taking
// the lock twice a frame for a queue that is mostly empty.
std::atomic<size_t> queued{0};
// Read from worker threads (callbacks ask where they run) while the frame loop marks
// itself each step, so the id is atomic.
std::atomic<std::thread::id> mainId{std::this_thread::get_id()};
}  // namespace

void MainThread::post(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.push_back(std::move(job));
    queued.store(queue.size(), std::memory_order_release);
}

bool MainThread::isMainThread() { return std::this_thread::get_id() == mainId.load(std::memory_order_relaxed); }

void MainThread::markCurrent() { mainId.store(std::this_thread::get_id(), std::memory_order_relaxed); }

void MainThread::drain() {
    if (queued.load(std::memory_order_acquire) == 0) return;
    std::vector<std::function<void()>> jobs;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        if (queue.empty()) return;
        jobs.swap(queue);
        queued.store(0, std::memory_order_release);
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

size_t MainThread::pending() { return queued.load(std::memory_order_acquire); }

void MainThread::resetForTests() {
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    queued.store(0, std::memory_order_release);
    mainId.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

}  // namespace engine
