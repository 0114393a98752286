#pragma once
// A fresh engine for each test: frame stepping, captured logs, scripted random.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"

namespace qbtest {

struct LogEntry {
    engine::LogLevel level;
    std::string text;
};

// Captures every log line while alive; restores the default sink on destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<LogEntry> entries() const;
    // Lines of this level (any level when none is given) that contain the text.
    int count(const std::string& text, std::optional<engine::LogLevel> level = std::nullopt) const;
    bool contains(const std::string& text, std::optional<engine::LogLevel> level = std::nullopt) const {
        return count(text, level) > 0;
    }
    int countLevel(engine::LogLevel level) const;
    void clear();
    std::string dump() const;

private:
    mutable std::mutex m_;
    std::vector<LogEntry> entries_;
};

// Runs its call once, in its next update: a wake or a destroy from inside a frame.
class OnceInUpdate : public engine::Behaviour {
public:
    std::function<void()> once;
    void update() override {
        if (auto f = std::move(once)) {
            once = nullptr;
            f();
        }
    }
};

// Runs the call after the given game time, from a routine rather than from an update.
inline engine::Routine callAfter(float seconds, std::function<void()> call) {
    co_await engine::WaitForSeconds(seconds);
    call();
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of dt seconds (real time advances by the same amount).
    void step(int frames = 1, float dt = 1.0f / 60.0f);
    void stepReal(int frames, float dt, float realDt);
    // Steps until the predicate holds or maxFrames ran; returns whether it held.
    bool stepUntil(const std::function<bool()>& pred, int maxFrames = 1000, float dt = 1.0f / 60.0f);
    // A fresh directory under the build's test folder, removed after the test.
    std::string tempDir();

    LogCapture logs;

private:
    std::vector<std::string> tempDirs_;
};

}  // namespace qbtest
