#include "net/MsgPackReader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The double of the float's shortest decimal text: what a reader of the text written from
// the float gets.
double floatAsDoubleByText(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, res.ptr, d);
    return d;
}

// The same double without writing the text, where that is cheap and sure (writing and
// reading the text was a tenth of a large reply's decoding). For a float of ordinary size
// the shortest text has the fewest decimal places k at which f * 10^k, rounded, reads back
// as f; both that integer and 10^k are exact doubles, so digits / 10^k rounds as reading the
// text does. Whatever this cannot settle (digits halfway, a quotient on a float's rounding
// midpoint, large, tiny or odd values) goes through the text. Checked against the text for
// every float once; the reader's tests sweep a sample of them.
double floatAsDouble(float f) {
    const double a = std::fabs(static_cast<double>(f));
    // Below 2^23 floats are no more than half a unit apart, so no text with fewer digits
    // than the integer part reads back as f unless it has f's own value.
    if (!(a >= 1e-3 && a < 8388608.0)) return floatAsDoubleByText(f);
    static constexpr double kPow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    for (double scale : kPow10) {
        const double scaled = a * scale;  // exact: 24 bits times 5^12 fit in 53
        const double digits = std::nearbyint(scaled);
        if (std::fabs(scaled - digits) == 0.5) break;
        const double d = digits / scale;
        if (static_cast<float>(d) == static_cast<float>(a)) {
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            if ((bits & 0x1FFFFFFFu) == 0x10000000u) break;  // halfway between two floats
            return f < 0 ? -d : d;
        }
    }
    return floatAsDoubleByText(f);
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

// Map keys are short; comparing them a word at a time in line is much cheaper than a call
// to memcmp per key, which the sibling check below makes for every entry. The last word
// (or half word, or the first, middle and last byte of a key under four) overlaps the ones
// before, so no key is compared byte by byte.
uint64_t msgPackLoad64(const char* at) {
    uint64_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
uint32_t msgPackLoad32(const char* at) {
    uint32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
[[gnu::always_inline]] inline bool msgPackSameKey(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (msgPackLoad64(x + i) != msgPackLoad64(y + i)) return false;
        return msgPackLoad64(x + n - 8) == msgPackLoad64(y + n - 8);
    }
    if (n >= 4) return msgPackLoad32(x) == msgPackLoad32(y) && msgPackLoad32(x + n - 4) == msgPackLoad32(y + n - 4);
    return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}

// Makes a null value (a just-added entry) x, built in its place: a null holds nothing to
// free, and assigning a temporary over it (a swap and the temporary's destruction) was a
// good part of reading an entry. A construction that fails part way (a text or a container
// whose storage cannot be had) leaves a null again, so the tree it is in can be freed.
template <class T>
[[gnu::always_inline]] inline void msgPackSet(Value& null, T&& x) {
    try {
        ::new (static_cast<void*>(&null)) Value(std::forward<T>(x));
    } catch (...) {
        ::new (static_cast<void*>(&null)) Value();
        throw;
    }
}

// Reads the body straight into the loose value in one pass (no intermediate object tree).
// Every size is checked against the bytes left before anything is reserved, so a forged
// size cannot allocate more than the body could hold.
class MsgPackBodyParser {
public:
    MsgPackBodyParser(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool atEnd() const { return p_ == end_; }

    // Reads one value into out, which is null (a new entry, or a value of the caller's).
    void parse(Value& out, size_t depth, const Value* before = nullptr) {
        if (scalar([&out](auto&& v) { msgPackSet(out, std::forward<decltype(v)>(v)); })) return;
        const uint8_t b = byte();
        if (b >= 0x80 && b <= 0x8f) {
            parseMap(out, b & 0x0f, depth, before);
        } else if (b >= 0x90 && b <= 0x9f) {
            parseArray(out, b & 0x0f, depth);
        } else {
            switch (b) {
                case 0xc4: msgPackSet(out, textView(bigEndian(1))); break;
                case 0xc5: case 0xda: msgPackSet(out, textView(bigEndian(2))); break;
                case 0xc6: case 0xdb: msgPackSet(out, textView(bigEndian(4))); break;
                case 0xca: {
                    const auto bits = static_cast<uint32_t>(bigEndian(4));
                    float f;
                    std::memcpy(&f, &bits, sizeof f);
                    msgPackSet(out, floatAsDouble(f));
                    break;
                }
                case 0xcb: {
                    const uint64_t bits = bigEndian(8);
                    double d;
                    std::memcpy(&d, &bits, sizeof d);
                    msgPackSet(out, d);
                    break;
                }
                case 0xcf: {
                    const uint64_t u = bigEndian(8);
                    if (u <= static_cast<uint64_t>(INT64_MAX)) msgPackSet(out, static_cast<int64_t>(u));
                    else msgPackSet(out, u);
                    break;
                }
                case 0xd0: msgPackSet(out, static_cast<int64_t>(static_cast<int8_t>(bigEndian(1)))); break;
                case 0xd1: msgPackSet(out, static_cast<int64_t>(static_cast<int16_t>(bigEndian(2)))); break;
                case 0xd2: msgPackSet(out, static_cast<int64_t>(static_cast<int32_t>(bigEndian(4)))); break;
                case 0xd3: msgPackSet(out, static_cast<int64_t>(bigEndian(8))); break;
                case 0xdc: parseArray(out, bigEndian(2), depth); break;
                case 0xdd: parseArray(out, bigEndian(4), depth); break;
                case 0xde: parseMap(out, bigEndian(2), depth, before); break;
                case 0xdf: parseMap(out, bigEndian(4), depth, before); break;
                case 0xc7: case 0xc8: case 0xc9:
                case 0xd4: case 0xd5: case 0xd6: case 0xd7: case 0xd8:
                    throw DecodeError("extension types are not part of a reply");
                default: throw DecodeError("malformed MessagePack: reserved byte");
            }
        }
    }

private:
    size_t left() const { return static_cast<size_t>(end_ - p_); }

    // Most of a reply's values are small scalars. One of those is given to `make` (which
    // builds the entry's value from it) without entering parse, whose frame was a good part
    // of reading an entry; for anything else nothing is read and parse is left to do it. A
    // scalar the body cuts short is refused as parse refuses it.
    template <class Make>
    [[gnu::always_inline]] bool scalar(Make&& make) {
        if (p_ == end_) return false;
        const uint8_t b = *p_;
        if (b <= 0x7f) {
            ++p_;
            make(static_cast<int64_t>(b));
        } else if (b >= 0xe0) {
            ++p_;
            make(static_cast<int64_t>(static_cast<int8_t>(b)));
        } else if (b >= 0xa0 && b <= 0xbf) {
            ++p_;
            make(textView(b & 0x1f));
        } else {
            switch (b) {
                case 0xc0: ++p_; make(nullptr); break;
                case 0xc2: ++p_; make(false); break;
                case 0xc3: ++p_; make(true); break;
                case 0xcc: ++p_; make(static_cast<int64_t>(bigEndian(1))); break;
                case 0xcd: ++p_; make(static_cast<int64_t>(fixedBigEndian<uint16_t>())); break;
                case 0xce: ++p_; make(static_cast<int64_t>(fixedBigEndian<uint32_t>())); break;
                case 0xd9: ++p_; make(textView(bigEndian(1))); break;
                default: return false;
            }
        }
        return true;
    }

    const uint8_t* take(size_t n) {
        if (n > left()) throw DecodeError("malformed MessagePack: the body ends early");
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }
    uint8_t byte() { return *take(1); }
    // A big-endian unsigned integer of n bytes, n being 1, 2, 4 or 8.
    uint64_t bigEndian(size_t n) {
        switch (n) {
            case 1: return *take(1);
            case 2: return fixedBigEndian<uint16_t>();
            case 4: return fixedBigEndian<uint32_t>();
            default: return fixedBigEndian<uint64_t>();
        }
    }
    template <class U>
    U fixedBigEndian() {
        U v;
        std::memcpy(&v, take(sizeof v), sizeof v);
        if constexpr (std::endian::native == std::endian::little) {
            if constexpr (sizeof v == 2) v = __builtin_bswap16(v);
            else if constexpr (sizeof v == 4) v = __builtin_bswap32(v);
            else v = __builtin_bswap64(v);
        }
        return v;
    }
    std::string_view textView(uint64_t n) {
        const auto* at = reinterpret_cast<const char*>(take(n));
        return std::string_view(at, n);
    }

    void enter(size_t& depth) {
        if (++depth > MsgPackReader::kMaxDepth) throw DecodeError("malformed MessagePack: nesting too deep");
    }

    void parseArray(Value& out, uint64_t n, size_t depth) {
        enter(depth);
        // Every element takes at least one byte.
        if (n > left()) throw DecodeError("malformed MessagePack: an array larger than the body");
        msgPackSet(out, Value::value_t::array);
        auto& arr = out.get_ref<Value::array_t&>();
        arr.reserve(n);
        for (uint64_t i = 0; i < n; ++i) {
            // The elements of a list of records mostly share their keys: the one before
            // lets the next map skip its repeated-key search (the storage is reserved, so
            // the pointer stays valid).
            const Value* before = i > 0 ? &arr.back() : nullptr;
            Value& slot = arr.emplace_back();
            if (!scalar([&slot](auto&& v) { msgPackSet(slot, std::forward<decltype(v)>(v)); })) parse(slot, depth, before);
        }
    }

    // Map keys are text or integers (a server keyed by ids sends {5: 2}); integers become
    // their decimal text, written to buf. The key is a view into the body or into buf.
    // A short text key the body holds whole (nearly every key) is read in the map's loop;
    // keySlow reads the rest, and refuses a key the body cuts short.
    [[gnu::always_inline]] std::string_view key(char (&buf)[24]) {
        if (p_ != end_ && (*p_ & 0xe0) == 0xa0) {
            const size_t length = *p_ & 0x1f;
            if (length < left()) {
                const auto* at = reinterpret_cast<const char*>(p_ + 1);
                p_ += length + 1;
                return std::string_view(at, length);
            }
        }
        return keySlow(buf);
    }
    [[gnu::noinline]] std::string_view keySlow(char (&buf)[24]) {
        const uint8_t b = byte();
        if (b >= 0xa0 && b <= 0xbf) return textView(b & 0x1f);
        std::to_chars_result r{};
        char* const end = buf + sizeof buf;
        if (b <= 0x7f) {
            r = std::to_chars(buf, end, b);
        } else if (b >= 0xe0) {
            r = std::to_chars(buf, end, static_cast<int8_t>(b));
        } else {
            switch (b) {
                case 0xc4: case 0xd9: return textView(bigEndian(1));
                case 0xc5: case 0xda: return textView(bigEndian(2));
                case 0xc6: case 0xdb: return textView(bigEndian(4));
                case 0xcc: r = std::to_chars(buf, end, bigEndian(1)); break;
                case 0xcd: r = std::to_chars(buf, end, bigEndian(2)); break;
                case 0xce: r = std::to_chars(buf, end, bigEndian(4)); break;
                case 0xcf: r = std::to_chars(buf, end, bigEndian(8)); break;
                case 0xd0: r = std::to_chars(buf, end, static_cast<int8_t>(bigEndian(1))); break;
                case 0xd1: r = std::to_chars(buf, end, static_cast<int16_t>(bigEndian(2))); break;
                case 0xd2: r = std::to_chars(buf, end, static_cast<int32_t>(bigEndian(4))); break;
                case 0xd3: r = std::to_chars(buf, end, static_cast<int64_t>(bigEndian(8))); break;
                default: throw DecodeError("a map key is neither text nor an integer");
            }
        }
        return std::string_view(buf, static_cast<size_t>(r.ptr - buf));
    }

    // A repeated key keeps its first place and takes the last value, as a dictionary filled
    // entry by entry would. Finding a repeat is what costs, so it is done the cheapest way
    // that holds: while the keys so far are those of the map before (a sibling in a list of
    // records, whose keys are known distinct when it kept all its entries) there is nothing
    // to search; a small map is searched in full; a large one gets an open-addressing index
    // (slot = entry + 1) in the parser's scratch space, so the ordered map is not searched
    // key by key.
    void parseMap(Value& out, uint64_t n, size_t depth, const Value* before) {
        enter(depth);
        // Every entry takes at least two bytes.
        if (n > left() / 2) throw DecodeError("malformed MessagePack: a map larger than the body");
        msgPackSet(out, Value::value_t::object);
        auto& obj = out.get_ref<Value::object_t&>();
        obj.reserve(n);
        // The ordered map's own operator[] looks up keys; entries reads by place.
        const auto entries = obj.begin();  // stays valid: the storage is reserved
        const Value::object_t* like = nullptr;
        if (before && before->is_object() && before->size() == n) like = &before->get_ref<const Value::object_t&>();
        constexpr uint64_t kSearchInFull = 8;
        const bool indexed = n > kSearchInFull;
        const size_t base = scratch_.size();
        size_t mask = 0;
        auto indexEntry = [&](size_t entry) {
            size_t s = msgPackKeyHash(entries[entry].first) & mask;
            while (scratch_[base + s] != 0) s = (s + 1) & mask;
            scratch_[base + s] = static_cast<uint32_t>(entry + 1);
        };
        auto startIndex = [&] {
            size_t slots = 16;
            while (slots < 2 * n) slots *= 2;
            mask = slots - 1;
            scratch_.resize(base + slots, 0);
            for (size_t e = 0; e < obj.size(); ++e) indexEntry(e);
        };
        char buf[24];
        for (uint64_t i = 0; i < n; ++i) {
            const std::string_view k = key(buf);
            size_t found = obj.size();  // none
            if (like && msgPackSameKey((like->begin() + static_cast<std::ptrdiff_t>(i))->first, k)) {
                // The same key as the sibling's at this place: distinct from every key so far.
            } else {
                if (like) {
                    like = nullptr;
                    if (indexed) startIndex();
                }
                if (!indexed) {
                    for (size_t e = 0; e < obj.size(); ++e)
                        if (msgPackSameKey(entries[e].first, k)) {
                            found = e;
                            break;
                        }
                } else {
                    if (mask == 0) startIndex();
                    size_t s = msgPackKeyHash(k) & mask;
                    while (scratch_[base + s] != 0 && !msgPackSameKey(entries[scratch_[base + s] - 1].first, k)) s = (s + 1) & mask;
                    if (scratch_[base + s] != 0) found = scratch_[base + s] - 1;
                    else scratch_[base + s] = static_cast<uint32_t>(obj.size() + 1);
                }
            }
            if (found == obj.size()) {
                Value& slot = obj.emplace_back(std::piecewise_construct, std::forward_as_tuple(k), std::forward_as_tuple()).second;
                if (!scalar([&slot](auto&& v) { msgPackSet(slot, std::forward<decltype(v)>(v)); })) parse(slot, depth);
            } else {
                Value v;
                parse(v, depth);
                entries[found].second = std::move(v);
            }
        }
        scratch_.resize(base);
    }

    const uint8_t* p_;
    const uint8_t* end_;
    // The repeated-key indexes of the maps being read, one above the other.
    std::vector<uint32_t> scratch_;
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
