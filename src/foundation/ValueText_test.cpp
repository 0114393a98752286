/*
 * Holds the pooled text to std::string's behaviour: most tests run the same characters through
 * both types and expect equal conversions, order, sums and hashes. The later tests follow the
 * memory instead, passing texts between threads and reading the length of this thread's free list
 * before and after a text is made or freed. Those counts mean something only if the list was
 * stocked first and nothing else of that size is allocated in between, so the order of their
 * statements matters. They are skipped when the pool is off.
 */
#include "foundation/ValueText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "foundation/Value.h"
#include "net/MsgPackReader.h"

namespace {

// Short (inline), pooled and large (above the pool's 1 KiB) texts.
const std::vector<std::string>& textSamples() {
    // The lengths are 0, 1, 16, 25, 300 and 5001, so 16 is just past a 15-character inline buffer.
    // No sample may hold a NUL: the tests also build texts from c_str(), which would stop there.
    static const std::vector<std::string> samples = {
        "", "a", "constellation_id", "2026-01-01T00:00:00+09:00", std::string(300, 'x'), std::string(5000, 'y') + "z",
    };
    return samples;
}

TEST(ValueText, ConvertsToAndFromStdStringBothWays) {
    for (const std::string& s : textSamples()) {
        // Traces the length, not the text, so a failure does not print 5001 characters.
        SCOPED_TRACE(s.size());
        const ValueText fromString(s);
        const ValueText fromView = std::string_view(s);
        const ValueText fromChars = s.c_str();
        const ValueText fromRange(s.begin(), s.end());
        // One text per constructor, all put through the same checks, so a constructor that drops
        // or adds a character is caught by size as well as by content.
        for (const ValueText* t : {&fromString, &fromView, &fromChars, &fromRange}) {
            const std::string back = *t;
            EXPECT_EQ(back, s);
            EXPECT_EQ(std::string_view(*t), s);
            EXPECT_EQ(t->size(), s.size());
        }
        ValueText assigned;
        assigned = s;
        EXPECT_EQ(std::string(assigned), s);
        // A five-character text goes in between two assignments of the sample, so a length or tail
        // left over from the longer text would show.
        assigned = std::string_view("other");
        EXPECT_EQ(std::string(assigned), "other");
        assigned = s.c_str();
        EXPECT_EQ(std::string(assigned), s);
        // From here only the new text is read; a moved-from string is valid, but its content is
        // unspecified.
        ValueText moved = std::move(assigned);
        EXPECT_EQ(std::string(moved), s);
        ValueText copied = moved;
        EXPECT_EQ(std::string(copied), s);
        // Taken by a function of a std::string, by value or by reference.
        auto byRef = [](const std::string& x) { return x.size(); };
        auto byValue = [](std::string x) { return x.size(); };
        EXPECT_EQ(byRef(copied), s.size());
        EXPECT_EQ(byValue(copied), s.size());
    }
}

TEST(ValueText, ComparesWithEveryKindOfText) {
    // Each pair once with each kind on the right; the order is std::string's.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"", ""}, {"a", "b"}, {"b", "a"}, {"same_text_over_15", "same_text_over_15"},
        {"abc", "abcd"}, {std::string(2000, 'q'), std::string(2000, 'q') + "r"}, {"ab", std::string("ab\0c", 4)},
    };
    // In the last pair the right side is four characters with a NUL in the middle. "ab" is a
    // prefix of it, so the two are unequal and "ab" sorts first, provided the comparison goes by
    // length and not up to the NUL.
    for (const auto& [l, r] : pairs) {
        SCOPED_TRACE(l.substr(0, 20) + " / " + r.substr(0, 20));
        const ValueText a = l;
        const ValueText b = r;
        const std::string rs = r;
        const std::string_view rv = r;
        // std::string gives the expected answers, and every operator below is measured against
        // these two.
        const bool eq = l == r, lt = l < r;
        EXPECT_EQ(a == b, eq);
        EXPECT_EQ(a == rs, eq);
        // The text only declares comparisons with itself on the left; C++20 reverses them to serve
        // this order of operands.
        EXPECT_EQ(rs == a, eq);
        EXPECT_EQ(a == rv, eq);
        EXPECT_EQ(rv == a, eq);
        EXPECT_EQ(a != b, !eq);
        EXPECT_EQ(a != rs, !eq);
        EXPECT_EQ(rs != a, !eq);
        EXPECT_EQ(a < b, lt);
        EXPECT_EQ(a < rs, lt);
        EXPECT_EQ(rs > a, lt);
        EXPECT_EQ(a < rv, lt);
        EXPECT_EQ(a >= b, !lt);
        // A C string ends at its first NUL, so "ab\0c" would be read as "ab" and compare equal to
        // the left side while eq is false. That pair is left out here.
        if (r.find('\0') == std::string::npos) {
            EXPECT_EQ(a == r.c_str(), eq);
            EXPECT_EQ(r.c_str() == a, eq);
            EXPECT_EQ(a < r.c_str(), lt);
        }
    }
}

TEST(ValueText, ConcatenatesIntoStdString) {
    const ValueText t = "text_over_fifteen";
    const std::string s = "-std";
    const std::string expected = "text_over_fifteen-std";
    struct Case {
        std::string got;
        std::string want;
    };
    // The third row passes a temporary on the left, which picks the overload that appends into
    // that string's own storage. In the last row substr(5, 4) is "over" and substr(14) is "een".
    const std::vector<Case> cases = {
        {t + s, expected},
        {s + t, "-stdtext_over_fifteen"},
        {std::string("-std") + t, "-stdtext_over_fifteen"},
        {t + "-std", expected},
        {"-std" + t, "-stdtext_over_fifteen"},
        {t + '!', "text_over_fifteen!"},
        {'!' + t, "!text_over_fifteen"},
        {t + t, "text_over_fifteentext_over_fifteen"},
        {t + std::string_view("-std"), expected},
        {t.substr(5, 4) + t.substr(14), "overeen"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    ValueText appended = t;
    // Three overloads in turn: the std::string arrives as a string_view, then a C string, then a
    // single character.
    appended += s;
    appended += "?";
    appended += '!';
    EXPECT_EQ(appended, "text_over_fifteen-std?!");
}

TEST(ValueText, SubstrIsATextOfTheSameCharacters) {
    const ValueText t = std::string(1500, 'a') + "bc";
    // The 'a's fill positions 0 to 1499, so 1500 starts exactly at "bc", and two characters from
    // 1499 straddle the border and give "ab".
    const ValueText tail = t.substr(1500);
    EXPECT_EQ(tail, "bc");
    const std::string middle = t.substr(1499, 2);
    EXPECT_EQ(middle, "ab");
    EXPECT_EQ(t.substr(0, 1500), std::string(1500, 'a'));
    EXPECT_EQ(t.substr(), t);
}

TEST(ValueText, HashesAsStdStringOfTheSameCharacters) {
    // Equal hashes let either type stand for the other when a hash is computed outside a map; the
    // specialisation must keep hashing the characters alone.
    for (const std::string& s : textSamples()) EXPECT_EQ(std::hash<ValueText>{}(ValueText(s)), std::hash<std::string>{}(s));
    std::unordered_map<ValueText, int> byText;
    for (const std::string& s : textSamples()) byText[s] = static_cast<int>(s.size());
    for (const std::string& s : textSamples()) EXPECT_EQ(byText.at(ValueText(s)), static_cast<int>(s.size()));
    // A text looks up maps keyed by std::string.
    std::map<std::string, int> ordered;
    // These maps have std::string keys, so at(t) converts the text to a temporary std::string
    // first.
    std::unordered_map<std::string, int> hashed;
    for (const std::string& s : textSamples()) ordered[s] = hashed[s] = static_cast<int>(s.size());
    for (const std::string& s : textSamples()) {
        const ValueText t = s;
        EXPECT_EQ(ordered.at(t), static_cast<int>(s.size()));
        EXPECT_EQ(hashed.at(t), static_cast<int>(s.size()));
    }
}

TEST(ValueText, AValueDumpsKeysAndTextsIntoStdString) {
    const std::string longText(1200, 'w');
    const std::string json = R"({"constellation_id":"a_text_longer_than_fifteen","n":1,"long":")" + longText + R"("})";
    const Value v = Value::parse(json);
    const std::string dumped = v.dump();
    // Byte equality also fixes the key order: "n" comes before "long" as it was written, where a
    // sorted object would put "long" first.
    EXPECT_EQ(dumped, json);
    std::vector<std::string> keys;
    for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"constellation_id", "n", "long"}));
    EXPECT_EQ(v["constellation_id"].get<std::string>(), "a_text_longer_than_fifteen");
    EXPECT_EQ(v.value("long", std::string()), longText);
    EXPECT_TRUE(v["constellation_id"] == "a_text_longer_than_fifteen");
    EXPECT_TRUE(v["constellation_id"] == std::string("a_text_longer_than_fifteen"));
    EXPECT_EQ(v.at(std::string("n")), 1);
    const Value array = Value::parse(R"(["x","y"])");
    std::vector<std::string> indexes;
    // An array has no keys of its own; items() gives each position as text, and that must convert
    // to std::string too.
    for (const auto& item : array.items()) indexes.push_back(item.key());
    EXPECT_EQ(indexes, (std::vector<std::string>{"0", "1"}));
}

TEST(ValueText, TextsMadeOnOneThreadAndFreedOnAnotherStayWhole) {
    // Long and large texts made on a worker, read and freed here, then made again here from
    // the blocks freed.
    for (int round = 0; round < 3; ++round) {
        std::vector<ValueText> texts;
        // Lengths run from 16 to 336 in steps of 40, with 3000 added at every fiftieth text: i = 1
        // gives 56, i = 50 gives 16 + 200 + 3000 = 3216. None fits inline. The letter shifts with
        // the round, so characters left from an earlier round would not match.
        std::thread maker([&texts, round] {
            for (int i = 0; i < 4000; ++i)
                texts.emplace_back(std::string(static_cast<size_t>(16 + (i % 9) * 40 + (i % 50 == 0 ? 3000 : 0)), static_cast<char>('a' + (i + round) % 26)));
        });
        maker.join();
        for (int i = 0; i < 4000; ++i) {
            // The same formula as in the maker; the two must be changed together.
            const size_t n = static_cast<size_t>(16 + (i % 9) * 40 + (i % 50 == 0 ? 3000 : 0));
            ASSERT_EQ(texts[static_cast<size_t>(i)], std::string(n, static_cast<char>('a' + (i + round) % 26)));
        }
        // Destroys the texts on this thread, so their blocks are released here and not where they
        // were made.
        texts.clear();
        std::vector<ValueText> again;
        for (int i = 0; i < 4000; ++i) again.emplace_back(std::string(40, static_cast<char>('0' + i % 10)));
        for (int i = 0; i < 4000; ++i) ASSERT_EQ(again[static_cast<size_t>(i)], std::string(40, static_cast<char>('0' + i % 10)));
    }
}

// How many free blocks of a text's size this thread's pool list holds.
std::uint32_t pooledBlocksFor(size_t textSize) {
    // The added one is the terminating NUL: a text of 200 characters asks for 201 bytes. The list
    // belongs to the calling thread, so this must run on the thread being measured.
    return value_pool::threadCache.active[value_pool::classOf(textSize + 1)].count;
}

// Puts at least one free block of a text's size on this thread's list.
void stockPoolFor(size_t textSize) {
    ValueAllocator<char> alloc;
    // Both blocks are held at once so that two different ones go back; freeing the first before
    // the second request could let one block serve for both.
    char* a = alloc.allocate(textSize + 1);
    char* b = alloc.allocate(textSize + 1);
    alloc.deallocate(a, textSize + 1);
    alloc.deallocate(b, textSize + 1);
}

TEST(ValueText, ATextFreedOnAnotherThreadGoesToThatThreadsPoolList) {
    if (!QB_VALUE_POOL) GTEST_SKIP() << "the pool is off under AddressSanitizer";
    const void* made = nullptr;
    // The optional lets the worker build the text and this thread choose the moment it is
    // destroyed.
    std::optional<ValueText> text;
    std::thread maker([&] {
        text.emplace(std::string(200, 'm'));
        made = text->data();
    });
    maker.join();
    stockPoolFor(200);
    const std::uint32_t before = pooledBlocksFor(200);
    text.reset();
    EXPECT_EQ(pooledBlocksFor(200), before + 1);
    // The characters sit in an ordinary heap string and are passed as a view, so building the text
    // below is the only request made to the pool.
    const std::string chars(200, 'n');
    const ValueText next(std::string_view{chars});
    EXPECT_EQ(pooledBlocksFor(200), before);
    // The block freed last is handed out first, so the new text gets the very address the worker's
    // text had.
    EXPECT_EQ(static_cast<const void*>(next.data()), made);
}

// A decoded reply's long texts, values and keys, take their blocks from this thread's pool
// list and hand them back there.
TEST(ValueText, ADecodedRepliesLongTextsComeFromThePool) {
    if (!QB_VALUE_POOL) GTEST_SKIP() << "the pool is off under AddressSanitizer";
    const std::string longText(200, 't');
    const std::string longKey = "key_longer_than_fifteen_" + std::string(180, 'k');  // the same size class
    // The key is 24 + 180 = 204 characters against 200; both must share a size class, or a single
    // count could not follow both.
    ASSERT_EQ(value_pool::classOf(longText.size() + 1), value_pool::classOf(longKey.size() + 1));
    // {"k": longText, longKey: 1}, as a server sends it.
    std::vector<uint8_t> body = {0x82};
    // MessagePack's 0xd9 is followed by one length byte, so a text added here may have at most 255
    // characters.
    auto addText = [&body](const std::string& s) {
        body.push_back(0xd9);
        body.push_back(static_cast<uint8_t>(s.size()));
        body.insert(body.end(), s.begin(), s.end());
    };
    addText("k");
    addText(longText);
    addText(longKey);
    body.push_back(0x01);
    stockPoolFor(200);
    stockPoolFor(200);
    const std::uint32_t before = pooledBlocksFor(200);
    // Decoding takes two blocks, so fewer than two would empty the list and the subtraction below
    // would not hold.
    ASSERT_GE(before, 2u);
    auto v = MsgPackReader::decode(body);
    ASSERT_TRUE(v);
    // One block for the long value and one for the long key; "k" stays inline. A copy kept
    // anywhere would lower the count further.
    EXPECT_EQ(pooledBlocksFor(200), before - 2);
    // Read in place: comparing the value itself with a std::string would make a value of it.
    EXPECT_EQ((*v)["k"].get_ref<const Value::string_t&>(), longText);
    EXPECT_EQ(std::next(v->begin()).key(), longKey);
    v.reset();
    EXPECT_EQ(pooledBlocksFor(200), before);
}

}  // namespace
