#pragma once
// A small pool of worker threads for the jobs that leave the main thread.
#include <functional>

namespace engine {

class Workers {
public:
    // Runs the job on a worker; exceptions are caught and logged at exception level.
    static void post(std::function<void()> job);
    // Runs the job on a worker and blocks the calling thread (no frame runs) until it
    // ends. An exception thrown by the job is rethrown here.
    static void runOnWorkerAndWait(std::function<void()> job);
    // Tests may run every job inline on the calling thread.
    static void setInline(bool runInline);
    static bool isInline();
    // Waits until every posted job has finished.
    static void waitIdle();
    static void resetForTests();
};

}  // namespace engine
