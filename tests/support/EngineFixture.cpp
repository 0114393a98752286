#include "EngineFixture.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

#include "platform/engine/Device.h"
#include "platform/engine/Random.h"

namespace qbtest {

LogCapture::LogCapture() {
    engine::Log::setSink([this](engine::LogLevel level, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_);
        entries_.push_back({level, text});
    });
}

LogCapture::~LogCapture() { engine::Log::setSink(nullptr); }

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard<std::mutex> lock(m_);
    return entries_;
}

int LogCapture::count(const std::string& text, std::optional<engine::LogLevel> level) const {
    std::lock_guard<std::mutex> lock(m_);
    int n = 0;
    for (auto& e : entries_)
        if ((!level || e.level == *level) && e.text.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::countLevel(engine::LogLevel level) const {
    std::lock_guard<std::mutex> lock(m_);
    int n = 0;
    for (auto& e : entries_)
        if (e.level == level) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(m_);
    entries_.clear();
}

std::string LogCapture::dump() const {
    std::lock_guard<std::mutex> lock(m_);
    std::ostringstream out;
    for (auto& e : entries_) out << "[" << engine::logLevelName(e.level) << "] " << e.text << "\n";
    return out.str();
}

void EngineTest::SetUp() {
    engine::Engine::resetForTests();
    logs.clear();
    std::string base = tempDir();
    engine::Device::setPersistentDataPath(base + "/persistent");
    engine::Device::setTemporaryCachePath(base + "/cache");
}

void EngineTest::TearDown() {
    engine::Engine::resetForTests();
    for (auto& d : tempDirs_) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
    }
}

void EngineTest::step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine::Engine::step(dt, dt);
}

void EngineTest::stepReal(int frames, float dt, float realDt) {
    for (int i = 0; i < frames; ++i) engine::Engine::step(dt, realDt);
}

bool EngineTest::stepUntil(const std::function<bool()>& pred, int maxFrames, float dt) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        engine::Engine::step(dt, dt);
    }
    return pred();
}

std::string EngineTest::tempDir() {
    static std::atomic<int> counter{0};
    const char* root = std::getenv("QB_TEST_TMP");
    std::string base = root && *root ? root : std::filesystem::temp_directory_path().string() + "/qb-test";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    for (auto& ch : name)
        if (ch == '/') ch = '_';
    std::string dir = base + "/" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::filesystem::create_directories(dir);
    tempDirs_.push_back(dir);
    return dir;
}

}  // namespace qbtest
