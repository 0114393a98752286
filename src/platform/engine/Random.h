#pragma once
// Uniform random numbers in two streams.
//
// The rules' stream (the static calls: Random::range, Random::value) makes every draw
// that can change an outcome: the board, the battle, skills. The presentation stream
// (Random::presentation()) makes the draws that only change what is shown or heard:
// sound pitch, voice and animation picks. A battle with and without its views draws
// the same rule numbers.
//
// Both are seedable; in tests a queue of forced results can be scripted per stream:
// each draw takes the next forced value instead of a random one. The state of both
// streams can be read as text and restored (it is kept beside a save file), so a
// resumed run continues the same sequences.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>

namespace engine {

// One random stream. Thread-safe.
class RandomStream {
public:
    RandomStream();
    ~RandomStream();
    RandomStream(const RandomStream&) = delete;
    RandomStream& operator=(const RandomStream&) = delete;

    void seed(uint32_t seed);
    // [lo, hi): gives lo when hi <= lo.
    int range(int lo, int hi);
    // [lo, hi], both ends included.
    float range(float lo, float hi);
    // [0, 1], both ends included.
    float value();

    // Forced results, taken in order by the next draws of any kind. An int draw takes
    // the forced value truncated; forced values are not clamped.
    void script(std::initializer_list<double> values);
    void pushScripted(double value);
    size_t scriptedLeft() const;
    void clearScript();
    // Draws made since the last reset or restore (forced or not).
    uint64_t draws() const;

    // The generator and draw count as one line of text (forced values are not part of
    // it); restore gives false, changing nothing, for a text it did not write.
    std::string state() const;
    bool restore(const std::string& text);

    void resetForTests(uint32_t seed);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class Random {
public:
    // --- the rules' stream ---
    static RandomStream& rules();
    static void seed(uint32_t seed);
    static int range(int lo, int hi);
    static float range(float lo, float hi);
    static float value();
    static void script(std::initializer_list<double> values);
    static void pushScripted(double value);
    static size_t scriptedLeft();
    static void clearScript();
    static uint64_t draws();

    // --- the presentation stream ---
    static RandomStream& presentation();

    // --- state of both streams ---
    // A text of two lines ("rules ..." and "presentation ..."), safe to store in a file.
    static std::string saveState();
    // Restores both streams from saveState's text. A text that is not one (truncated,
    // edited, empty) is refused with a logged error and nothing changes.
    static bool restoreState(const std::string& text);

    // Both streams back to their seeds (the presentation stream to seed + 1), scripts
    // cleared, draw counts zero.
    static void resetForTests(uint32_t seed = 12345);
};

}  // namespace engine
