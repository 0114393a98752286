#include "net/MsgPackReader.h"

#include <charconv>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

double floatAsDouble(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, res.ptr, d);
    return d;
}

// A cheap hash of a map key for the repeated-key check: keys are short texts, so the
// first and last eight bytes and the length tell them apart well enough; equal hashes
// are still compared in full.
uint64_t msgPackKeyHash(std::string_view key) {
    uint64_t a = 0, b = 0;
    if (key.size() >= 8) {
        std::memcpy(&a, key.data(), 8);
        std::memcpy(&b, key.data() + key.size() - 8, 8);
    } else {
        for (char c : key) a = (a << 8) | static_cast<unsigned char>(c);
    }
    uint64_t h = (a ^ (b << 29 | b >> 35) ^ key.size()) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 32);
}

// Reads the body straight into the loose value in one pass (no intermediate object tree).
// Every size is checked against the bytes left before anything is reserved, so a forged
// size cannot allocate more than the body could hold.
class MsgPackBodyParser {
public:
    MsgPackBodyParser(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool atEnd() const { return p_ == end_; }

    void parse(Value& out, size_t depth) {
        const uint8_t b = byte();
        if (b <= 0x7f) {
            out = static_cast<int64_t>(b);
        } else if (b <= 0x8f) {
            parseMap(out, b & 0x0f, depth);
        } else if (b <= 0x9f) {
            parseArray(out, b & 0x0f, depth);
        } else if (b <= 0xbf) {
            out = text(b & 0x1f);
        } else if (b >= 0xe0) {
            out = static_cast<int64_t>(static_cast<int8_t>(b));
        } else {
            switch (b) {
                case 0xc0: out = nullptr; break;
                case 0xc2: out = false; break;
                case 0xc3: out = true; break;
                case 0xc4: case 0xd9: out = text(bigEndian(1)); break;
                case 0xc5: case 0xda: out = text(bigEndian(2)); break;
                case 0xc6: case 0xdb: out = text(bigEndian(4)); break;
                case 0xca: {
                    const auto bits = static_cast<uint32_t>(bigEndian(4));
                    float f;
                    std::memcpy(&f, &bits, sizeof f);
                    out = floatAsDouble(f);
                    break;
                }
                case 0xcb: {
                    const uint64_t bits = bigEndian(8);
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    out = d;
                    break;
                }
                case 0xcc: out = static_cast<int64_t>(bigEndian(1)); break;
                case 0xcd: out = static_cast<int64_t>(bigEndian(2)); break;
                case 0xce: out = static_cast<int64_t>(bigEndian(4)); break;
                case 0xcf: {
                    const uint64_t u = bigEndian(8);
                    if (u <= static_cast<uint64_t>(INT64_MAX)) out = static_cast<int64_t>(u);
                    else out = u;
                    break;
                }
                case 0xd0: out = static_cast<int64_t>(static_cast<int8_t>(bigEndian(1))); break;
                case 0xd1: out = static_cast<int64_t>(static_cast<int16_t>(bigEndian(2))); break;
                case 0xd2: out = static_cast<int64_t>(static_cast<int32_t>(bigEndian(4))); break;
                case 0xd3: out = static_cast<int64_t>(bigEndian(8)); break;
                case 0xdc: parseArray(out, bigEndian(2), depth); break;
                case 0xdd: parseArray(out, bigEndian(4), depth); break;
                case 0xde: parseMap(out, bigEndian(2), depth); break;
                case 0xdf: parseMap(out, bigEndian(4), depth); break;
                case 0xc7: case 0xc8: case 0xc9:
                case 0xd4: case 0xd5: case 0xd6: case 0xd7: case 0xd8:
                    throw DecodeError("extension types are not part of a reply");
                default: throw DecodeError("malformed MessagePack: reserved byte");
            }
        }
    }

private:
    size_t left() const { return static_cast<size_t>(end_ - p_); }

    const uint8_t* take(size_t n) {
        if (n > left()) throw DecodeError("malformed MessagePack: the body ends early");
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }
    uint8_t byte() { return *take(1); }
    // A big-endian unsigned integer of n bytes.
    uint64_t bigEndian(size_t n) {
        const uint8_t* at = take(n);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v = (v << 8) | at[i];
        return v;
    }
    std::string text(uint64_t n) {
        const auto* at = reinterpret_cast<const char*>(take(n));
        return std::string(at, n);
    }

    void enter(size_t& depth) {
        if (++depth > MsgPackReader::kMaxDepth) throw DecodeError("malformed MessagePack: nesting too deep");
    }

    void parseArray(Value& out, uint64_t n, size_t depth) {
        enter(depth);
        // Every element takes at least one byte.
        if (n > left()) throw DecodeError("malformed MessagePack: an array larger than the body");
        out = Value::array();
        auto& arr = out.get_ref<Value::array_t&>();
        arr.reserve(n);
        for (uint64_t i = 0; i < n; ++i) parse(arr.emplace_back(), depth);
    }

    // Map keys are text or integers (a server keyed by ids sends {5: 2}); integers become
    // their decimal text.
    std::string key() {
        const uint8_t b = byte();
        if (b >= 0xa0 && b <= 0xbf) return text(b & 0x1f);
        char buf[24];
        std::to_chars_result r{};
        if (b <= 0x7f) {
            r = std::to_chars(buf, buf + sizeof buf, b);
        } else if (b >= 0xe0) {
            r = std::to_chars(buf, buf + sizeof buf, static_cast<int8_t>(b));
        } else {
            switch (b) {
                case 0xc4: case 0xd9: return text(bigEndian(1));
                case 0xc5: case 0xda: return text(bigEndian(2));
                case 0xc6: case 0xdb: return text(bigEndian(4));
                case 0xcc: r = std::to_chars(buf, buf + sizeof buf, bigEndian(1)); break;
                case 0xcd: r = std::to_chars(buf, buf + sizeof buf, bigEndian(2)); break;
                case 0xce: r = std::to_chars(buf, buf + sizeof buf, bigEndian(4)); break;
                case 0xcf: r = std::to_chars(buf, buf + sizeof buf, bigEndian(8)); break;
                case 0xd0: r = std::to_chars(buf, buf + sizeof buf, static_cast<int8_t>(bigEndian(1))); break;
                case 0xd1: r = std::to_chars(buf, buf + sizeof buf, static_cast<int16_t>(bigEndian(2))); break;
                case 0xd2: r = std::to_chars(buf, buf + sizeof buf, static_cast<int32_t>(bigEndian(4))); break;
                case 0xd3: r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(bigEndian(8))); break;
                default: throw DecodeError("a map key is neither text nor an integer");
            }
        }
        return std::string(buf, r.ptr);
    }

    void parseMap(Value& out, uint64_t n, size_t depth) {
        enter(depth);
        // Every entry takes at least two bytes.
        if (n > left() / 2) throw DecodeError("malformed MessagePack: a map larger than the body");
        out = Value::object();
        auto& obj = out.get_ref<Value::object_t&>();
        obj.reserve(n);
        // A repeated key keeps its first place and takes the last value, as a dictionary
        // filled entry by entry would. The ordered map would look each key up one by one,
        // so the entries get a small open-addressing index (slot = entry + 1) to stay linear.
        size_t slots = 16;
        while (slots < 2 * n) slots *= 2;
        uint32_t onStack[16] = {};
        std::vector<uint32_t> onHeap;
        uint32_t* index = onStack;
        if (slots > 16) {
            onHeap.assign(slots, 0);
            index = onHeap.data();
        }
        const size_t mask = slots - 1;
        for (uint64_t i = 0; i < n; ++i) {
            std::string k = key();
            size_t s = msgPackKeyHash(k) & mask;
            while (index[s] != 0 && (obj.begin() + index[s] - 1)->first != k) s = (s + 1) & mask;
            if (index[s] == 0) {
                index[s] = static_cast<uint32_t>(obj.size() + 1);
                parse(obj.emplace_back(std::move(k), nullptr).second, depth);
            } else {
                Value v;
                parse(v, depth);
                (obj.begin() + index[s] - 1)->second = std::move(v);
            }
        }
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace

std::optional<Value> MsgPackReader::decode(const uint8_t* data, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Value> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!data || size == 0) return fail("empty body");
    try {
        MsgPackBodyParser parser(data, size);
        Value v;
        parser.parse(v, 0);
        if (!parser.atEnd()) return fail("trailing bytes after the reply");
        return v;
    } catch (const DecodeError& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail("reply too large");
    }
}
