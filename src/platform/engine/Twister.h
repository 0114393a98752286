// The 32-bit Mersenne twister of the C++ library (its outputs are fixed by the language
// standard), written out so its state is in reach: the random state saved beside every battle
// save is this state as text, and printing it through a stream cost about a thousand
// instructions a word. The text is the standard library's own (624 words, then the position,
// each followed by one space but the last), so texts saved before read the same.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

class Twister {
public:
    // The same result type as the library's engine, so a distribution takes the same path.
    using result_type = std::uint_fast32_t;
    static constexpr size_t kWords = 624;

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }

    explicit Twister(result_type s = 5489u) { seed(s); }

    void seed(result_type s) {
        x_[0] = static_cast<uint32_t>(s);
        for (size_t i = 1; i < kWords; ++i)
            x_[i] = 1812433253u * (x_[i - 1] ^ (x_[i - 1] >> 30)) + static_cast<uint32_t>(i);
        p_ = kWords;
    }

    result_type operator()() {
        if (p_ >= kWords) regenerate();
        uint32_t z = x_[p_++];
        z ^= z >> 11;
        z ^= (z << 7) & 0x9d2c5680u;
        z ^= (z << 15) & 0xefc60000u;
        z ^= z >> 18;
        return z;
    }

    // Appends the state as the library writes it.
    void appendText(std::string& out) const {
        appendWordsText(out);
        appendPositionText(out);
    }
    // The two parts of that text: the words, each followed by a blank, then the position.
    void appendWordsText(std::string& out) const {
        // Written in place, in room for the longest text (ten digits and a blank a word), and
        // cut to its length: a battle writes this beside every save.
        const size_t at = out.size();
        out.resize(at + kWords * 11);
        char* p = out.data() + at;
        char* const last = out.data() + out.size();
        for (size_t i = 0; i < kWords; ++i) {
            p = putWord(p, last, x_[i]);
            *p++ = ' ';
        }
        out.resize(static_cast<size_t>(p - out.data()));
    }
    // A word's decimal digits. All but about one word in forty is at least 10^8: its first one
    // or two digits, then its last eight by pairs, without finding its length digit by digit.
    static char* putWord(char* p, char* last, uint32_t n) {
        if (n < 100000000u) return std::to_chars(p, last, n).ptr;
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        const uint32_t head = n / 100000000u;  // 1..42
        uint32_t tail = n % 100000000u;
        if (head >= 10) {
            std::memcpy(p, kPairs + 2 * head, 2);
            p += 2;
        } else {
            *p++ = static_cast<char>('0' + head);
        }
        const uint32_t high = tail / 10000u, low = tail % 10000u;
        std::memcpy(p, kPairs + 2 * (high / 100u), 2);
        std::memcpy(p + 2, kPairs + 2 * (high % 100u), 2);
        std::memcpy(p + 4, kPairs + 2 * (low / 100u), 2);
        std::memcpy(p + 6, kPairs + 2 * (low % 100u), 2);
        return p + 8;
    }
    void appendPositionText(std::string& out) const {
        char digits[24];
        out.append(digits, static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, p_).ptr - digits));
    }
    // True when the words are those of `other` (positions aside).
    bool sameWords(const uint32_t (&other)[kWords]) const { return std::memcmp(x_, other, sizeof x_) == 0; }
    void copyWords(uint32_t (&to)[kWords]) const { std::memcpy(to, x_, sizeof x_); }

    // Reads a state from `text` where `at` stands (blanks before each number skipped), moving
    // `at` past it. Gives false, changing nothing, for anything but 624 words of 32 bits and a
    // position of at most 624 in plain digits.
    bool readText(std::string_view text, size_t& at) {
        uint32_t words[kWords];
        size_t pos = at;
        auto number = [&](uint64_t& value) {
            while (pos < text.size() && isBlank(text[pos])) ++pos;
            const char* first = text.data() + pos;
            const char* last = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || ptr == first) return false;
            if (ptr != last && !isBlank(*ptr)) return false;  // "12x" is no number
            pos = static_cast<size_t>(ptr - text.data());
            return true;
        };
        for (size_t i = 0; i < kWords; ++i) {
            uint64_t v = 0;
            if (!number(v) || v > 0xffffffffu) return false;
            words[i] = static_cast<uint32_t>(v);
        }
        uint64_t p = 0;
        if (!number(p) || p > kWords) return false;
        for (size_t i = 0; i < kWords; ++i) x_[i] = words[i];
        p_ = static_cast<size_t>(p);
        at = pos;
        return true;
    }

private:
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    void regenerate() {
        constexpr uint32_t upper = 0x80000000u, lower = 0x7fffffffu, a = 0x9908b0dfu;
        constexpr size_t m = 397;
        for (size_t k = 0; k < kWords - m; ++k) {
            uint32_t y = (x_[k] & upper) | (x_[k + 1] & lower);
            x_[k] = x_[k + m] ^ (y >> 1) ^ ((y & 1u) ? a : 0u);
        }
        for (size_t k = kWords - m; k < kWords - 1; ++k) {
            uint32_t y = (x_[k] & upper) | (x_[k + 1] & lower);
            x_[k] = x_[k + m - kWords] ^ (y >> 1) ^ ((y & 1u) ? a : 0u);
        }
        uint32_t y = (x_[kWords - 1] & upper) | (x_[0] & lower);
        x_[kWords - 1] = x_[m - 1] ^ (y >> 1) ^ ((y & 1u) ? a : 0u);
        p_ = 0;
    }

    uint32_t x_[kWords];
    size_t p_;
};

}  // namespace engine
