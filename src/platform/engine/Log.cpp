/*
 * Sends each message to the installed sink or, when there is none, to stderr behind its level
 * name. One mutex guards the sink and the verbose flag, which are created on first use so that
 * logging during static initialisation finds them ready.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
Log::Sink& sinkSlot() {
    static Log::Sink sink;
    return sink;
}
bool& verboseFlag() {
    static bool verbose = true;
    return verbose;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Log: return "Log";
        case LogLevel::Warning: return "Warning";
        case LogLevel::Error: return "Error";
        case LogLevel::Exception: return "Exception";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    std::string text(message);
    // Copied under the lock but called after its release: a sink that logs or calls setSink itself
    // would otherwise block on the mutex its own thread holds.
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(logMutex());
        sink = sinkSlot();
        if (!sink) {
            if (level == LogLevel::Log && !verboseFlag()) return;
            std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
            return;
        }
    }
    sink(level, text);
}

void Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    sinkSlot() = std::move(sink);
}

void Log::setVerbose(bool verbose) {
    std::lock_guard<std::mutex> lock(logMutex());
    verboseFlag() = verbose;
}

void Log::resetForTests() {
    std::lock_guard<std::mutex> lock(logMutex());
    sinkSlot() = nullptr;
    verboseFlag() = true;
}

}  // namespace engine
