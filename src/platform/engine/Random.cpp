#include "platform/engine/Random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {
std::mutex rngMutex;
std::mt19937 rng(12345);
std::deque<double> forced;
uint64_t drawCount = 0;

bool takeForced(double& out) {
    ++drawCount;
    if (forced.empty()) return false;
    out = forced.front();
    forced.pop_front();
    return true;
}
}  // namespace

void Random::seed(uint32_t s) {
    std::lock_guard<std::mutex> lock(rngMutex);
    rng.seed(s);
}

int Random::range(int lo, int hi) {
    std::lock_guard<std::mutex> lock(rngMutex);
    double f;
    if (takeForced(f)) return static_cast<int>(f);
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(rng);
}

float Random::range(float lo, float hi) {
    std::lock_guard<std::mutex> lock(rngMutex);
    double f;
    if (takeForced(f)) return static_cast<float>(f);
    // Draw on a 2^24 grid over [0, 1] so both ends can come out.
    uint32_t r = rng() % ((1u << 24) + 1);
    float t = static_cast<float>(r) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * t;
}

float Random::value() { return range(0.0f, 1.0f); }

void Random::script(std::initializer_list<double> values) {
    std::lock_guard<std::mutex> lock(rngMutex);
    for (double v : values) forced.push_back(v);
}

void Random::pushScripted(double v) {
    std::lock_guard<std::mutex> lock(rngMutex);
    forced.push_back(v);
}

size_t Random::scriptedLeft() {
    std::lock_guard<std::mutex> lock(rngMutex);
    return forced.size();
}

void Random::clearScript() {
    std::lock_guard<std::mutex> lock(rngMutex);
    forced.clear();
}

uint64_t Random::draws() {
    std::lock_guard<std::mutex> lock(rngMutex);
    return drawCount;
}

void Random::resetForTests(uint32_t s) {
    std::lock_guard<std::mutex> lock(rngMutex);
    rng.seed(s);
    forced.clear();
    drawCount = 0;
}

}  // namespace engine
