#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Twister.h"

using engine::Twister;

namespace {

std::string libraryText(const std::mt19937& rng) {
    std::ostringstream out;
    out << rng;
    return out.str();
}

std::string ourText(const Twister& rng) {
    std::string out;
    rng.appendText(out);
    return out;
}

}  // namespace

// Saved battles hold the library engine's state text and replay its draws: ours must give the
// same numbers through every distribution the streams use, and the same text at every point
// of its cycle (before the first regeneration, at its edge, after it).
TEST(TwisterTest, DrawsAndStateTextAreTheLibraryEnginesAtEveryPointOfItsCycle) {
    for (uint32_t seed : {0u, 1u, 7u, 12345u, 0xffffffffu}) {
        for (int skip : {0, 1, 623, 624, 625, 1500}) {
            std::mt19937 theirs(seed);
            Twister ours(seed);
            for (int i = 0; i < skip; ++i) ASSERT_EQ(ours(), theirs()) << seed << " " << i;
            ASSERT_EQ(ourText(ours), libraryText(theirs)) << "seed " << seed << " after " << skip;
            for (int i = 0; i < 300; ++i) {
                std::uniform_int_distribution<int> small(0, 5), wide(-1000000, 2000000000);
                ASSERT_EQ(small(ours), small(theirs));
                ASSERT_EQ(wide(ours), wide(theirs));
                ASSERT_EQ(ours() % ((1u << 24) + 1), theirs() % ((1u << 24) + 1));
            }
            // The library's text read back continues where the library would.
            Twister read;
            size_t at = 0;
            const std::string text = libraryText(theirs);
            ASSERT_TRUE(read.readText(text, at));
            EXPECT_EQ(at, text.size());
            for (int i = 0; i < 700; ++i) ASSERT_EQ(read(), theirs());
        }
    }
}

TEST(TwisterTest, ATextThatIsNoStateChangesNothing) {
    std::mt19937 library(99);
    for (int i = 0; i < 10; ++i) library();
    const std::string good = libraryText(library);
    const std::string words = good.substr(0, good.rfind(' '));  // the 624 words alone
    const std::vector<std::string> bad = {
        "",
        words,                               // no position
        words + " 625",                      // a position past the state
        "4294967296 " + good.substr(good.find(' ') + 1),  // a word over 32 bits
        "12x " + good.substr(good.find(' ') + 1),         // not a number
        "-1 " + good.substr(good.find(' ') + 1),
        words + " 10" + "x",
    };
    for (const std::string& text : bad) {
        Twister rng(5);
        const std::string before = ourText(rng);
        size_t at = 0;
        EXPECT_FALSE(rng.readText(text, at)) << text.substr(0, 40);
        EXPECT_EQ(at, 0u);
        EXPECT_EQ(ourText(rng), before);
    }
}

// The streams' state text, as a battle's save keeps it beside its file: the form the library
// engine gave (so saves written before read back), and a restore that replays the same draws.
TEST(TwisterTest, TheStreamsStateTextIsTheLibraryEnginesAndReplays) {
    engine::RandomStream stream;
    stream.seed(4242);
    std::mt19937 library(4242);
    for (int i = 0; i < 700; ++i) {
        std::uniform_int_distribution<int> d(0, 99);
        ASSERT_EQ(stream.range(0, 100), d(library));
    }
    EXPECT_EQ(stream.state(), "mt19937 700 " + libraryText(library));

    const std::string saved = stream.state();
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(stream.range(-5, 5));
    engine::RandomStream other;
    ASSERT_TRUE(other.restore(saved));
    EXPECT_EQ(other.draws(), 700u);
    std::vector<int> again;
    for (int i = 0; i < 50; ++i) again.push_back(other.range(-5, 5));
    EXPECT_EQ(first, again);
    // Blanks around the words are as good as single spaces; anything after them is not.
    EXPECT_TRUE(other.restore("  " + saved + "\n"));
    EXPECT_FALSE(other.restore(saved + " 1"));
    EXPECT_FALSE(other.restore("mt19937x" + saved.substr(7)));
    EXPECT_FALSE(other.restore("mt19937 -3 " + libraryText(library)));
}

// The stream keeps the text of its generator's words for the next state while the words stay
// the same: after every change of the generator (a draw that moves only the position, the one
// that makes new words, a seed, a restore, a reset), the text is the library engine's.
TEST(TwisterTest, TheStateTextFollowsEveryChangeOfTheGenerator) {
    engine::RandomStream stream;
    std::mt19937 library(12345);  // the stream's first seed
    uint64_t draws = 0;
    auto draw = [&](int n) {
        for (int i = 0; i < n; ++i) {
            std::uniform_int_distribution<int> d(0, 99);
            ASSERT_EQ(stream.range(0, 100), d(library));
            ++draws;
        }
    };
    auto want = [&] { return "mt19937 " + std::to_string(draws) + " " + libraryText(library); };
    struct Case {
        const char* change;
        std::function<void()> make;
    };
    std::mt19937 other(77);
    for (int i = 0; i < 1000; ++i) other();
    const std::string otherText = "mt19937 5 " + libraryText(other);
    const Case cases[] = {
        {"nothing", [] {}},
        {"one draw", [&] { draw(1); }},
        {"nothing again", [] {}},
        {"draws up to the new words", [&] { draw(623); }},
        {"the draw that makes new words", [&] { draw(1); }},
        {"a forced draw", [&] {
             stream.script({3.0});
             EXPECT_EQ(stream.range(0, 100), 3);
             ++draws;
         }},
        {"a seed", [&] {
             stream.seed(9);
             library.seed(9);
         }},
        {"the same seed again after draws", [&] {
             draw(5);
             stream.seed(9);
             library.seed(9);
         }},
        {"a restore", [&] {
             ASSERT_TRUE(stream.restore(otherText));
             library = other;
             draws = 5;
         }},
        {"a reset", [&] {
             stream.resetForTests(12345);
             library.seed(12345);
             draws = 0;
         }},
        {"a float draw", [&] {
             (void)stream.value();
             library();
             ++draws;
         }},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_EQ(stream.state(), want()) << c.change;
        EXPECT_EQ(stream.state(), want()) << c.change << ", asked twice";
    }
}

// Every length of a word's digits and both sides of each power of ten, as the words of a state
// read in and written out again.
TEST(TwisterTest, EveryWordIsWrittenAsItsDecimalDigits) {
    std::vector<uint32_t> edges = {0u, 1u, 9u, 10u, 99u, 100u, 4294967295u, 4294967294u, 4200000000u, 4199999999u};
    for (uint64_t ten = 1000; ten <= 1000000000u; ten *= 10)
        for (uint64_t v : {ten - 1, ten, ten + 1}) edges.push_back(static_cast<uint32_t>(v));
    for (uint32_t head = 1; head <= 42; ++head)
        for (uint32_t tail : {0u, 1u, 9999u, 10000u, 99999999u, 1234567u})
            if (uint64_t v = uint64_t{head} * 100000000u + tail; v <= 0xffffffffu) edges.push_back(static_cast<uint32_t>(v));
    std::string text;
    for (size_t i = 0; i < Twister::kWords; ++i) text += std::to_string(edges[i % edges.size()]) + " ";
    text += "17";
    Twister rng;
    size_t at = 0;
    ASSERT_TRUE(rng.readText(text, at));
    EXPECT_EQ(ourText(rng), text);
}
