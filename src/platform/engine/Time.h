#pragma once
// Frame time and the wall clock.
#include <cstdint>
#include <functional>

namespace engine {

class Time {
public:
    static float deltaTime();          // scaled by timeScale
    static float unscaledDeltaTime();
    static double time();              // game time: sum of scaled deltas
    static double unscaledTime();      // sum of unscaled deltas
    static double realtimeSinceStartup();  // advanced by the real delta of each step
    static float timeScale();
    static void setTimeScale(float scale);
    static int64_t frameCount();

    // Called by the engine at the start of a frame.
    static void advance(float dt, float realDt);
    // The engine sets the clocks to a moment inside the frame while it handles a
    // deadline there (game, unscaled and real time), and back to the frame's end after.
    static void setClocks(double game, double unscaledTime, double real);
    static void resetForTests();
};

// The wall clock, replaceable so tests fix dates. Milliseconds since the Unix epoch.
class Clock {
public:
    static int64_t utcNowMs();
    // Local time offset from UTC in minutes (the device's time zone), now.
    static int localOffsetMinutes();
    // The offset in force at an instant (seconds since the epoch): across a daylight-saving
    // change it differs from now's. A fixed or game clock keeps its one offset.
    static int localOffsetMinutesAt(int64_t utcSeconds);
    static void setFixed(int64_t utcMs, int offsetMinutes = 0);
    static void advanceFixed(int64_t ms);
    // Headless runs: UTC now is utcMsAtZero plus the game time (Time::time()), so dates
    // move with the frames and a run is the same at any step.
    static void followGameTime(int64_t utcMsAtZero, int offsetMinutes = 0);
    static bool followsGameTime();
    static void useSystem();
    // The system clock moved by a constant (a development run at a chosen instant, its
    // server moved alike); Time::resetForTests takes the shift away.
    static void shiftSystem(int64_t ms);
};

}  // namespace engine
