#pragma once
// The platform log: four levels, written to stderr by default. Tests replace the sink
// to capture what was logged. Safe to call from any thread.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Log, Warning, Error, Exception };

const char* logLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void write(LogLevel level, std::string_view message);
    static void log(std::string_view message) { write(LogLevel::Log, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void exception(std::string_view message) { write(LogLevel::Exception, message); }

    // Replaces the sink; an empty sink restores the default stderr writer.
    static void setSink(Sink sink);
    // When false the default sink drops plain logs (warnings and above still print).
    static void setVerbose(bool verbose);
    static void resetForTests();
};

}  // namespace engine
