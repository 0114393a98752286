#include "net/MsgPackReader.h"

#include <gtest/gtest.h>

#include <msgpack.hpp>

#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "net/JsonWriter.h"

namespace {

std::vector<uint8_t> bytesOf(const msgpack::sbuffer& buf) {
    return std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(buf.data()),
                                reinterpret_cast<const uint8_t*>(buf.data()) + buf.size());
}

std::vector<uint8_t> hex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(MsgPackReader, ReadsEveryKindIntoTheLooseValue) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    pk.pack_map(10);
    pk.pack(std::string("suc")), pk.pack(1);
    pk.pack(std::string("neg")), pk.pack(int64_t{-5000000000});
    pk.pack(std::string("big")), pk.pack(uint64_t{18446744073709551615ull});
    pk.pack(std::string("f32")), pk.pack(0.1f);
    pk.pack(std::string("f64")), pk.pack(0.1);
    pk.pack(std::string("nil")), pk.pack_nil();
    pk.pack(std::string("yes")), pk.pack(true);
    pk.pack(std::string("bin")), pk.pack_bin(3), pk.pack_bin_body("abc", 3);
    pk.pack(std::string("list")), pk.pack_array(2), pk.pack(std::string("x")), pk.pack_array(0);
    pk.pack(std::string("item"));
    pk.pack_map(2);
    pk.pack(5), pk.pack(2);        // integer keys of an id-keyed map
    pk.pack(-7), pk.pack(std::string("n"));

    std::string error;
    auto v = MsgPackReader::decode(bytesOf(buf), &error);
    ASSERT_TRUE(v) << error;
    EXPECT_EQ(JsonWriter::Serialize(*v),
              R"({"suc":1,"neg":-5000000000,"big":18446744073709551615,"f32":0.1,"f64":0.1,"nil":null,"yes":true,)"
              R"("bin":"abc","list":["x",[]],"item":{"5":2,"-7":"n"}})");
    EXPECT_TRUE((*v)["neg"].is_number_integer());
    EXPECT_TRUE((*v)["big"].is_number_unsigned());
}

TEST(MsgPackReader, KeepsKeyOrderAndTakesTheLastOfARepeatedKey) {
    for (int n : {3, 60}) {  // small maps and indexed large maps
        msgpack::sbuffer buf;
        msgpack::packer<msgpack::sbuffer> pk(buf);
        pk.pack_map(n + 1);
        for (int i = n; i > 0; --i) pk.pack(std::to_string(i)), pk.pack(i);
        pk.pack(std::to_string(n)), pk.pack(-1);
        auto v = MsgPackReader::decode(bytesOf(buf));
        ASSERT_TRUE(v);
        ASSERT_EQ(v->size(), static_cast<size_t>(n));
        EXPECT_EQ(v->begin().key(), std::to_string(n));
        EXPECT_EQ(v->begin().value(), -1);
        EXPECT_EQ((--v->end()).key(), "1");
    }
}

// A 32-bit float becomes the double its shortest text reads as. The reader finds that
// double without the text where it can, so every kind of float is checked against the text:
// a sweep over every binade of both signs, the edges of the shortcut and awkward values.
double msgPackFloatByText(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

TEST(MsgPackReader, ReadsA32BitFloatAsTheDoubleOfItsShortestText) {
    std::vector<float> floats = {0.1f,     0.05f,       0.15f,       1.5f,        0.001f,   0.00099999f, 1e-3f,
                                 8388607.5f, 8388608.f, 8388609.f,  16777217.f,  1e10f,    3.4028235e38f, 1e-45f,
                                 1.17549435e-38f, 0.f,  123456.789f, 0.333333f,  2.675f,   1.0000001f,  7.006492e-3f};
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 16411) {  // a prime stride reaches every binade
        float f;
        std::memcpy(&f, &bits, sizeof f);
        floats.push_back(f);
    }
    const size_t positives = floats.size();
    for (size_t i = 0; i < positives; ++i) floats.push_back(-floats[i]);
    // Written byte by byte: the packer writes a float with an integer's value as an integer.
    std::vector<uint8_t> body = {0xdd};
    auto bigEndian32 = [&body](uint32_t u) {
        for (int shift = 24; shift >= 0; shift -= 8) body.push_back(static_cast<uint8_t>(u >> shift));
    };
    bigEndian32(static_cast<uint32_t>(floats.size()));
    for (float f : floats) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        body.push_back(0xca);
        bigEndian32(bits);
    }
    auto v = MsgPackReader::decode(body);
    ASSERT_TRUE(v);
    ASSERT_EQ(v->size(), floats.size());
    size_t wrong = 0;
    for (size_t i = 0; i < floats.size(); ++i) {
        const double want = msgPackFloatByText(floats[i]);
        const double got = (*v)[i].get<double>();
        if (std::memcmp(&want, &got, sizeof want) != 0 && wrong++ < 5)
            ADD_FAILURE() << std::hexfloat << floats[i] << " read as " << got << ", its text as " << want;
    }
    EXPECT_EQ(wrong, 0u);
}

// Records in a list mostly share their keys, which the reader uses; a record that repeats a
// key, or has other keys, or as many keys as the one before but not the same, is still read
// entry by entry.
TEST(MsgPackReader, ReadsListsOfRecordsWhateverTheirKeys) {
    for (int n : {3, 20}) {  // small maps and indexed large maps
        msgpack::sbuffer buf;
        msgpack::packer<msgpack::sbuffer> pk(buf);
        auto key = [&](int i) { pk.pack("field_with_a_long_name_" + std::to_string(i)); };
        pk.pack_array(5);
        pk.pack_map(n);  // 0: the shape
        for (int i = 0; i < n; ++i) key(i), pk.pack(i);
        pk.pack_map(n);  // 1: the same keys
        for (int i = 0; i < n; ++i) key(i), pk.pack(100 + i);
        pk.pack_map(n);  // 2: as many entries, the last repeating the first key
        for (int i = 0; i < n - 1; ++i) key(i), pk.pack(200 + i);
        key(0), pk.pack(-2);
        pk.pack_map(n);  // 3: as many entries as 0 again (2 kept fewer), keys in another order
        for (int i = n - 1; i >= 0; --i) key(i), pk.pack(300 + i);
        pk.pack_map(n);  // 4: the keys of 3 with the middle one repeated at the end
        for (int i = n - 1; i >= 1; --i) key(i), pk.pack(400 + i);
        key(n / 2), pk.pack(-4);
        std::string error;
        auto v = MsgPackReader::decode(bytesOf(buf), &error);
        ASSERT_TRUE(v) << error;
        const Value& list = *v;
        ASSERT_EQ(list.size(), 5u);
        const std::string k0 = "field_with_a_long_name_0", kLast = "field_with_a_long_name_" + std::to_string(n - 1),
                          kMid = "field_with_a_long_name_" + std::to_string(n / 2);
        EXPECT_EQ(list[1].size(), static_cast<size_t>(n));
        EXPECT_EQ(list[1][kLast], 100 + n - 1);
        EXPECT_EQ(list[2].size(), static_cast<size_t>(n - 1));
        EXPECT_EQ(list[2].begin().key(), k0);
        EXPECT_EQ(list[2][k0], -2);
        EXPECT_EQ(list[3].size(), static_cast<size_t>(n));
        EXPECT_EQ(list[3].begin().key(), kLast);
        EXPECT_EQ(list[3][k0], 300);
        EXPECT_EQ(list[4].size(), static_cast<size_t>(n - 1));
        EXPECT_EQ(list[4][kMid], -4);
        EXPECT_EQ(list[4].begin().key(), kLast);
        EXPECT_FALSE(list[4].contains(k0));
    }
}

// The sibling check compares keys a word at a time: keys of every length up to three words
// that differ from the sibling's key (or an earlier key of the record) in any one place are
// told apart. Each case is a record {k: 1, other: 2}, which keeps both, followed by
// {other: 3, other: 4}, which must keep one entry.
TEST(MsgPackReader, TellsASiblingsKeyFromOneDifferingAnywhere) {
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    std::vector<std::string> others;
    for (size_t length = 1; length <= 24; ++length) {
        for (size_t at = 0; at < length; ++at) {
            std::string k;
            for (size_t i = 0; i < length; ++i) k.push_back(static_cast<char>('a' + i % 26));
            std::string other = k;
            other[at] = '_';
            others.push_back(other);
        }
    }
    pk.pack_array(static_cast<uint32_t>(2 * others.size()));
    for (const std::string& other : others) {
        std::string k = other;
        for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<char>('a' + i % 26);
        pk.pack_map(2), pk.pack(k), pk.pack(1), pk.pack(other), pk.pack(2);
        pk.pack_map(2), pk.pack(other), pk.pack(3), pk.pack(other), pk.pack(4);
    }
    std::string error;
    auto v = MsgPackReader::decode(bytesOf(buf), &error);
    ASSERT_TRUE(v) << error;
    for (size_t c = 0; c < others.size(); ++c) {
        const Value& first = (*v)[2 * c];
        EXPECT_EQ(first.size(), 2u) << others[c];
        EXPECT_EQ(first.value(others[c], 0), 2) << others[c];
        const Value& second = (*v)[2 * c + 1];
        EXPECT_EQ(second.size(), 1u) << others[c];
        EXPECT_EQ(second.value(others[c], 0), 4) << others[c];
    }
}

struct BadCase {
    const char* name;
    std::string hexBytes;
};

TEST(MsgPackReader, RefusesMalformedBodiesWithAReason) {
    const BadCase cases[] = {
        {"empty", ""},
        {"truncated map", "82a373756301"},                 // {"suc":1, ...missing
        {"truncated string", "a5616263"},
        {"trailing bytes", "c0c0"},
        {"extension type", "d40100"},
        {"float key", "81ca3f80000001"},
        {"forged huge array", "dd7fffffff"},
        {"reserved byte", "c1"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(MsgPackReader::decode(hex(c.hexBytes), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(MsgPackReader, ReadsEachScalarInAMapAndAListAndRefusesEveryBodyCutShort) {
    // Each scalar kind, as a map's value and as a list's element, with a float among them; a
    // body cut anywhere (inside a key, a size or a value) is refused, never misread.
    msgpack::sbuffer buf;
    msgpack::packer<msgpack::sbuffer> pk(buf);
    const std::string x40(40, 'x');
    auto value = [&](int i) {
        switch (i) {
            case 0: pk.pack(7); break;
            case 1: pk.pack(-3); break;
            case 2: pk.pack(200); break;
            case 3: pk.pack(60000); break;
            case 4: pk.pack(4000000000u); break;
            case 5: pk.pack(int64_t{-200}); break;
            case 6: pk.pack(std::string("short")); break;
            case 7: pk.pack(x40); break;
            case 8: pk.pack_nil(); break;
            case 9: pk.pack(true); break;
            case 10: pk.pack(false); break;
            default: pk.pack(0.5f); break;
        }
    };
    pk.pack_map(3);
    pk.pack(std::string("m"));
    pk.pack_map(12);
    for (int i = 0; i < 12; ++i) pk.pack(std::string(1, static_cast<char>('a' + i))), value(i);
    pk.pack(std::string("list"));
    pk.pack_array(12);
    for (int i = 0; i < 12; ++i) value(i);
    pk.pack(std::string("z")), pk.pack(1);
    const std::string expected = R"({"m":{"a":7,"b":-3,"c":200,"d":60000,"e":4000000000,"f":-200,"g":"short","h":")" + x40 +
                                 R"(","i":null,"j":true,"k":false,"l":0.5},"list":[7,-3,200,60000,4000000000,-200,"short",")" +
                                 x40 + R"(",null,true,false,0.5],"z":1})";
    const std::vector<uint8_t> body = bytesOf(buf);
    std::string error;
    auto whole = MsgPackReader::decode(body, &error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(JsonWriter::Serialize(*whole), expected);
    EXPECT_TRUE((*whole)["m"]["e"].is_number_integer());
    for (size_t cut = 1; cut < body.size(); ++cut) {
        std::string why;
        EXPECT_FALSE(MsgPackReader::decode(std::vector<uint8_t>(body.begin(), body.begin() + static_cast<long>(cut)), &why))
            << "cut at " << cut;
        EXPECT_FALSE(why.empty()) << "cut at " << cut;
    }
}

TEST(MsgPackReader, RefusesNestingDeeperThanTheLimit) {
    std::vector<uint8_t> deep(MsgPackReader::kMaxDepth + 10, 0x91);  // [[[[...
    deep.push_back(0xc0);
    std::string error;
    EXPECT_FALSE(MsgPackReader::decode(deep, &error));
    std::vector<uint8_t> fine(50, 0x91);
    fine.push_back(0xc0);
    EXPECT_TRUE(MsgPackReader::decode(fine));
}

}  // namespace
