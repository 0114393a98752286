#pragma once
// The server log lines a test's development server wrote, kept for the test to read.
#include <mutex>
#include <string>
#include <vector>

namespace qbservertest {

class ServerLogRecorder {
protected:
    // The server's log option: it writes from its connection threads.
    void record(const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex);
        serverLog.push_back(line);
    }
    bool logged(const std::string& text) {
        std::lock_guard<std::mutex> lock(logMutex);
        for (const auto& l : serverLog)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::string logText() {
        std::lock_guard<std::mutex> lock(logMutex);
        std::string out;
        for (const auto& l : serverLog) out += l + "\n";
        return out;
    }
    void clearLog() {
        std::lock_guard<std::mutex> lock(logMutex);
        serverLog.clear();
    }

    std::mutex logMutex;
    std::vector<std::string> serverLog;
};

}  // namespace qbservertest
