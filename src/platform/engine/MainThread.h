#pragma once
// Work handed to the main thread. Anything posted during frame N (from any thread)
// runs at the start of frame N+1, in posting order.
#include <functional>

namespace engine {

class MainThread {
public:
    static void post(std::function<void()> job);
    // True on the thread that runs the frame loop (the thread that first stepped the
    // engine or called markCurrent).
    static bool isMainThread();
    static void markCurrent();
    // Runs every job queued before this call; jobs they post wait for the next drain.
    static void drain();
    static size_t pending();
    static void resetForTests();
};

}  // namespace engine
