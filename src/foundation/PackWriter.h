#pragma once
// The MessagePack writer of the save bytes. Its choices of forms are the JSON library's
// (the smallest integer form, a float as single precision when that is exact), so bytes
// written by it equal the library's to_msgpack of the same tree: older save files and new
// ones agree. Used by the save scheme's direct encoder (MemberTable's pack) and by the
// encoder of a value form (SerializationHelper).
#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

// Appends to `out`. The writer works in the vector's whole room (its size is set to the
// capacity meanwhile: a save writes some hundred thousand small items, and a push of each one
// with its own check of size was most of the cost of writing them); the vector gets its true
// size back when the writer ends, so nothing else may use the vector in between. Each item
// checks its room once, for its largest form, and is written through a cursor the writer
// holds (not through the vector), so the small writers inline into their callers.
class PackWriter {
public:
    explicit PackWriter(std::vector<uint8_t>& out) : out_(out) {
        const size_t at = out_.size();
        out_.resize(std::max<size_t>(out_.capacity(), at + 256));
        p_ = out_.data() + at;
        end_ = out_.data() + out_.size();
    }
    // Writes `out` over from its start, in the room its old bytes take: a buffer kept from
    // save to save keeps its size, so its bytes are not zeroed again before each save (the
    // vector fills every byte it grows by; that was a tenth of a save).
    struct Overwrite {};
    PackWriter(std::vector<uint8_t>& out, Overwrite) : out_(out) {
        if (out_.size() < 256) out_.resize(std::max<size_t>(out_.capacity(), 256));
        p_ = out_.data();
        end_ = out_.data() + out_.size();
    }
    ~PackWriter() { out_.resize(static_cast<size_t>(p_ - out_.data())); }
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;

    // Where the next byte goes, from the start of the vector (kept across its growth), and
    // the bytes written from such an offset on: for a kept object's bytes (KeptSave.h).
    size_t offset() const { return static_cast<size_t>(p_ - out_.data()); }
    std::string_view writtenSince(size_t at) const {
        return std::string_view(reinterpret_cast<const char*>(out_.data()) + at, offset() - at);
    }

    void nil() { byte(0xC0); }
    void boolean(bool b) { byte(b ? 0xC3 : 0xC2); }
    // Most integers of a save are small counts, states and ids: those in one byte are
    // written inline, the others out of line.
    [[gnu::always_inline]] void integer(int64_t n) {
        if (static_cast<uint64_t>(n) < 128) [[likely]] {
            *room(1) = static_cast<uint8_t>(n);
            ++p_;
        } else {
            wideInteger(n);
        }
    }
    [[gnu::noinline]] void wideInteger(int64_t n) {
        uint8_t* p = room(9);
        if (n >= 0) {
            p = putUnsigned(p, static_cast<uint64_t>(n));
        } else if (n >= -32) {
            *p++ = static_cast<uint8_t>(static_cast<int8_t>(n));
        } else if (n >= INT8_MIN) {
            *p++ = 0xD0;
            *p++ = static_cast<uint8_t>(static_cast<int8_t>(n));
        } else if (n >= INT16_MIN) {
            *p++ = 0xD1;
            p = be<uint16_t>(p, static_cast<uint16_t>(static_cast<int16_t>(n)));
        } else if (n >= INT32_MIN) {
            *p++ = 0xD2;
            p = be<uint32_t>(p, static_cast<uint32_t>(static_cast<int32_t>(n)));
        } else {
            *p++ = 0xD3;
            p = be<uint64_t>(p, static_cast<uint64_t>(n));
        }
        p_ = p;
    }
    void unsignedInteger(uint64_t n) { p_ = putUnsigned(room(9), n); }
    void number(double d) {
        uint8_t* p = room(9);
        if (d >= static_cast<double>(std::numeric_limits<float>::lowest()) &&
            d <= static_cast<double>(std::numeric_limits<float>::max()) &&
            static_cast<double>(static_cast<float>(d)) == d) {
            *p++ = 0xCA;
            p = be<uint32_t>(p, std::bit_cast<uint32_t>(static_cast<float>(d)));
        } else {
            *p++ = 0xCB;
            p = be<uint64_t>(p, std::bit_cast<uint64_t>(d));
        }
        p_ = p;
    }
    // A float written as single precision (what number writes for a double that is exact in
    // single precision).
    void singleFloat(float f) {
        uint8_t* p = room(5);
        *p++ = 0xCA;
        p_ = be<uint32_t>(p, std::bit_cast<uint32_t>(f));
    }
    void textHeader(size_t n) { p_ = putTextHeader(room(5), n); }
    [[gnu::always_inline]] void raw(std::string_view s) { bytes(s.data(), s.size()); }
    void text(std::string_view s) {
        uint8_t* p = putTextHeader(room(5 + s.size()), s.size());
        copy(p, s.data(), s.size());
        p_ = p + s.size();
    }
    // The first n (at most 32) of 32 readable bytes, copied as one fixed run of 32: the room
    // is checked for all of them and the cursor moves by n (what follows it is written over
    // or cut off at the end). For fixed heads kept padded, where the short copy's choice of
    // moves by length cost more than the copy.
    [[gnu::always_inline]] void rawPadded32(const uint8_t* data, size_t n) {
        uint8_t* p = room(32);
        std::memcpy(p, data, 32);
        p_ = p + n;
    }
    // A text made of several parts, without joining them first.
    void text(std::initializer_list<std::string_view> parts) {
        size_t n = 0;
        for (auto p : parts) n += p.size();
        textHeader(n);
        for (auto p : parts) raw(p);
    }
    [[gnu::always_inline]] void arrayHeader(size_t n) {
        if (n <= 15) [[likely]] {
            *room(1) = static_cast<uint8_t>(0x90 | n);
            ++p_;
        } else {
            wideArrayHeader(n);
        }
    }
    [[gnu::noinline]] void wideArrayHeader(size_t n) {
        uint8_t* p = room(5);
        if (n <= 15) {
            *p++ = static_cast<uint8_t>(0x90 | n);
        } else if (n <= UINT16_MAX) {
            *p++ = 0xDC;
            p = be<uint16_t>(p, static_cast<uint16_t>(n));
        } else {
            *p++ = 0xDD;
            p = be<uint32_t>(p, static_cast<uint32_t>(n));
        }
        p_ = p;
    }
    void mapHeader(size_t n) {
        uint8_t* p = room(5);
        if (n <= 15) {
            *p++ = static_cast<uint8_t>(0x80 | (n & 0xF));
        } else if (n <= UINT16_MAX) {
            *p++ = 0xDE;
            p = be<uint16_t>(p, static_cast<uint16_t>(n));
        } else {
            *p++ = 0xDF;
            p = be<uint32_t>(p, static_cast<uint32_t>(n));
        }
        p_ = p;
    }
    void binary(const Value::binary_t& b) {
        binary(b.data(), b.size(), b.has_subtype(), b.has_subtype() ? static_cast<int8_t>(b.subtype()) : 0);
    }
    // Bytes with no subtype (binary) or with one (extension).
    void binary(const uint8_t* data, size_t n, bool ext = false, int8_t subtype = 0) {
        uint8_t* p = room(6);
        if (n <= UINT8_MAX) {
            if (ext) {
                switch (n) {
                    case 1: *p++ = 0xD4; break;
                    case 2: *p++ = 0xD5; break;
                    case 4: *p++ = 0xD6; break;
                    case 8: *p++ = 0xD7; break;
                    case 16: *p++ = 0xD8; break;
                    default:
                        *p++ = 0xC7;
                        *p++ = static_cast<uint8_t>(n);
                        break;
                }
            } else {
                *p++ = 0xC4;
                *p++ = static_cast<uint8_t>(n);
            }
        } else if (n <= UINT16_MAX) {
            *p++ = ext ? 0xC8 : 0xC5;
            p = be<uint16_t>(p, static_cast<uint16_t>(n));
        } else {
            *p++ = ext ? 0xC9 : 0xC6;
            p = be<uint32_t>(p, static_cast<uint32_t>(n));
        }
        if (ext) *p++ = static_cast<uint8_t>(subtype);
        p_ = p;
        bytes(data, n);
    }
    // Any loose value, as the JSON library writes it.
    void value(const Value& v) {
        switch (v.type()) {
            case Value::value_t::null: nil(); break;
            case Value::value_t::boolean: boolean(v.get<bool>()); break;
            case Value::value_t::number_integer: integer(v.get<int64_t>()); break;
            case Value::value_t::number_unsigned: unsignedInteger(v.get<uint64_t>()); break;
            case Value::value_t::number_float: number(v.get<double>()); break;
            case Value::value_t::string: text(v.get_ref<const Value::string_t&>()); break;
            case Value::value_t::binary: binary(v.get_binary()); break;
            case Value::value_t::array:
                arrayHeader(v.size());
                for (auto& e : v) value(e);
                break;
            case Value::value_t::object:
                mapHeader(v.size());
                for (auto it = v.begin(); it != v.end(); ++it) {
                    text(it.key());
                    value(it.value());
                }
                break;
            default: break;  // discarded: nothing, as the library does
        }
    }

private:
    void byte(uint8_t b) {
        *room(1) = b;
        ++p_;
    }
    [[gnu::always_inline]] void bytes(const void* data, size_t n) {
        uint8_t* p = room(n);
        copy(p, data, n);
        p_ = p + n;
    }
    // The cursor, with at least n bytes of room after it (the cursor is not moved).
    [[gnu::always_inline]] uint8_t* room(size_t n) {
        if (static_cast<size_t>(end_ - p_) < n) [[unlikely]]
            grow(n);
        return p_;
    }
    // The short copies of a save (entry heads, names: most under 64 bytes) in a few moves
    // each, not a call of memcpy, which was a tenth of a save for them.
    [[gnu::always_inline]] static void copy(uint8_t* p, const void* data, size_t n) {
        const auto* s = static_cast<const uint8_t*>(data);
        if (n <= 16) {
            if (n >= 8) {
                std::memcpy(p, s, 8);
                std::memcpy(p + n - 8, s + n - 8, 8);
            } else if (n >= 4) {
                std::memcpy(p, s, 4);
                std::memcpy(p + n - 4, s + n - 4, 4);
            } else if (n) {
                p[0] = s[0];
                p[n / 2] = s[n / 2];
                p[n - 1] = s[n - 1];
            }
        } else if (n <= 32) {
            std::memcpy(p, s, 16);
            std::memcpy(p + n - 16, s + n - 16, 16);
        } else if (n <= 64) {
            // A dictionary item's head (its name, index and value type) is mostly just past 32.
            std::memcpy(p, s, 32);
            std::memcpy(p + n - 32, s + n - 32, 32);
        } else {
            std::memcpy(p, s, n);
        }
    }
    static uint8_t* putUnsigned(uint8_t* p, uint64_t n) {
        if (n < 128) {
            *p++ = static_cast<uint8_t>(n);
        } else if (n <= UINT8_MAX) {
            *p++ = 0xCC;
            *p++ = static_cast<uint8_t>(n);
        } else if (n <= UINT16_MAX) {
            *p++ = 0xCD;
            p = be<uint16_t>(p, static_cast<uint16_t>(n));
        } else if (n <= UINT32_MAX) {
            *p++ = 0xCE;
            p = be<uint32_t>(p, static_cast<uint32_t>(n));
        } else {
            *p++ = 0xCF;
            p = be<uint64_t>(p, n);
        }
        return p;
    }
    static uint8_t* putTextHeader(uint8_t* p, size_t n) {
        if (n <= 31) {
            *p++ = static_cast<uint8_t>(0xA0 | n);
        } else if (n <= UINT8_MAX) {
            *p++ = 0xD9;
            *p++ = static_cast<uint8_t>(n);
        } else if (n <= UINT16_MAX) {
            *p++ = 0xDA;
            p = be<uint16_t>(p, static_cast<uint16_t>(n));
        } else {
            *p++ = 0xDB;
            p = be<uint32_t>(p, static_cast<uint32_t>(n));
        }
        return p;
    }
    // Out of line, so that room stays small enough to be inlined in every writer above.
    // Within the room the vector holds it grows a small step at a time, since the vector
    // zeroes every byte it grows by (a kept buffer grows by a little from save to save, and
    // larger steps zeroed more than the save went on to write); past it, by doubling.
    [[gnu::noinline]] void grow(size_t n) {
        const size_t at = static_cast<size_t>(p_ - out_.data());
        const size_t want = at + n;
        if (want <= out_.capacity()) out_.resize(std::min(out_.capacity(), std::max(want, out_.size() + 2048)));
        else out_.resize(std::max(out_.size() * 2, want));
        p_ = out_.data() + at;
        end_ = out_.data() + out_.size();
    }
    template <typename U>
    static uint8_t* be(uint8_t* p, U n) {
        for (size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<uint8_t>(n >> (8 * (sizeof(U) - 1 - i)));
        return p + sizeof(U);
    }
    std::vector<uint8_t>& out_;
    uint8_t* p_ = nullptr;    // where the next byte goes
    uint8_t* end_ = nullptr;  // the end of the vector's room
};
