/*
 * Keeps the frame clocks and a wall clock that can be the system's, fixed, or driven by game time.
 * Time::advance moves the frame values once per frame and publishes game time in an atomic, from
 * which Clock works out the date in game-time mode. The frame values themselves are plain
 * variables, while Clock's state is atomic.
 */
#include "platform/engine/Time.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

namespace {
float dtScaled = 0, dtUnscaled = 0, scale = 1;
double gameTime = 0, unscaled = 0, realTime = 0;
int64_t frames = 0;

std::atomic<bool> fixedClock{false};
std::atomic<bool> gameClock{false};
std::atomic<double> gameTimeForClock{0};
// The fixed instant, or in game-time mode the date at game time zero.
std::atomic<int64_t> fixedMs{0};
std::atomic<int> fixedOffset{0};
std::atomic<int64_t> systemShiftMs{0};
}  // namespace

float Time::deltaTime() { return dtScaled; }
float Time::unscaledDeltaTime() { return dtUnscaled; }
double Time::time() { return gameTime; }
double Time::unscaledTime() { return unscaled; }
double Time::realtimeSinceStartup() { return realTime; }
float Time::timeScale() { return scale; }
void Time::setTimeScale(float s) { scale = s < 0 ? 0 : s; }
int64_t Time::frameCount() { return frames; }

void Time::advance(float dt, float realDt) {
    ++frames;
    dtUnscaled = dt;
    // With dt = 0.02 and a scale of 0.5, game time grows by 0.01 and unscaled time by 0.02.
    dtScaled = dt * scale;
    gameTime += dtScaled;
    unscaled += dt;
    realTime += realDt;
    gameTimeForClock = gameTime;
}

// Moves only the running totals; the deltas and the frame count stay as they were.
void Time::setClocks(double game, double unscaledTime, double real) {
    gameTime = game;
    unscaled = unscaledTime;
    realTime = real;
    gameTimeForClock = gameTime;
}

void Time::resetForTests() {
    dtScaled = dtUnscaled = 0;
    scale = 1;
    gameTime = unscaled = realTime = 0;
    frames = 0;
    gameTimeForClock = 0;
    Clock::useSystem();
    systemShiftMs = 0;
}

int64_t Clock::utcNowMs() {
    // A base of 1000 ms and 2.5 s of game time give 3500.
    if (gameClock) return fixedMs + static_cast<int64_t>(std::llround(gameTimeForClock.load() * 1000.0));
    if (fixedClock) return fixedMs;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + systemShiftMs.load();
}

int Clock::localOffsetMinutes() { return localOffsetMinutesAt(utcNowMs() / 1000); }

int Clock::localOffsetMinutesAt(int64_t utcSeconds) {
    // The replaced clocks ignore the instant passed in.
    if (fixedClock || gameClock) return fixedOffset;
    const std::time_t at = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&at, &local)) return 0;
    // tm_gmtoff is in seconds east of UTC: 19800 becomes 330 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

void Clock::setFixed(int64_t utcMs, int offsetMinutes) {
    // The values are stored before the flag goes on, so a thread that sees the new mode also sees
    // its instant and offset.
    fixedMs = utcMs;
    fixedOffset = offsetMinutes;
    fixedClock = true;
    gameClock = false;
}

void Clock::followGameTime(int64_t utcMsAtZero, int offsetMinutes) {
    fixedMs = utcMsAtZero;
    fixedOffset = offsetMinutes;
    gameClock = true;
    fixedClock = false;
}

bool Clock::followsGameTime() { return gameClock; }

// Also moves the date in game-time mode, which shares this base.
void Clock::advanceFixed(int64_t ms) { fixedMs += ms; }

void Clock::shiftSystem(int64_t ms) { systemShiftMs = ms; }

void Clock::useSystem() {
    fixedClock = false;
    gameClock = false;
}

}  // namespace engine
