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
// size back when the writer ends, so nothing else may use the vector in between.
class PackWriter {
public:
    explicit PackWriter(std::vector<uint8_t>& out) : out_(out), at_(out.size()) {
        out_.resize(std::max<size_t>(out_.capacity(), at_ + 256));
    }
    // Writes `out` over from its start, in the room its old bytes take: a buffer kept from
    // save to save keeps its size, so its bytes are not zeroed again before each save (the
    // vector fills every byte it grows by; that was a tenth of a save).
    struct Overwrite {};
    PackWriter(std::vector<uint8_t>& out, Overwrite) : out_(out), at_(0) {
        if (out_.size() < 256) out_.resize(std::max<size_t>(out_.capacity(), 256));
    }
    ~PackWriter() { out_.resize(at_); }
    PackWriter(const PackWriter&) = delete;
    PackWriter& operator=(const PackWriter&) = delete;

    void nil() { byte(0xC0); }
    void boolean(bool b) { byte(b ? 0xC3 : 0xC2); }
    void integer(int64_t n) {
        if (n >= 0) {
            unsignedInteger(static_cast<uint64_t>(n));
        } else if (n >= -32) {
            byte(static_cast<uint8_t>(static_cast<int8_t>(n)));
        } else if (n >= INT8_MIN) {
            byte(0xD0);
            be<uint8_t>(static_cast<uint8_t>(static_cast<int8_t>(n)));
        } else if (n >= INT16_MIN) {
            byte(0xD1);
            be<uint16_t>(static_cast<uint16_t>(static_cast<int16_t>(n)));
        } else if (n >= INT32_MIN) {
            byte(0xD2);
            be<uint32_t>(static_cast<uint32_t>(static_cast<int32_t>(n)));
        } else {
            byte(0xD3);
            be<uint64_t>(static_cast<uint64_t>(n));
        }
    }
    void unsignedInteger(uint64_t n) {
        if (n < 128) {
            byte(static_cast<uint8_t>(n));
        } else if (n <= UINT8_MAX) {
            byte(0xCC);
            be<uint8_t>(static_cast<uint8_t>(n));
        } else if (n <= UINT16_MAX) {
            byte(0xCD);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else if (n <= UINT32_MAX) {
            byte(0xCE);
            be<uint32_t>(static_cast<uint32_t>(n));
        } else {
            byte(0xCF);
            be<uint64_t>(n);
        }
    }
    void number(double d) {
        if (d >= static_cast<double>(std::numeric_limits<float>::lowest()) &&
            d <= static_cast<double>(std::numeric_limits<float>::max()) &&
            static_cast<double>(static_cast<float>(d)) == d) {
            byte(0xCA);
            be<uint32_t>(std::bit_cast<uint32_t>(static_cast<float>(d)));
        } else {
            byte(0xCB);
            be<uint64_t>(std::bit_cast<uint64_t>(d));
        }
    }
    void textHeader(size_t n) {
        if (n <= 31) {
            byte(static_cast<uint8_t>(0xA0 | n));
        } else if (n <= UINT8_MAX) {
            byte(0xD9);
            be<uint8_t>(static_cast<uint8_t>(n));
        } else if (n <= UINT16_MAX) {
            byte(0xDA);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            byte(0xDB);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
    }
    void raw(std::string_view s) { bytes(s.data(), s.size()); }
    void text(std::string_view s) {
        textHeader(s.size());
        raw(s);
    }
    // A text made of several parts, without joining them first.
    void text(std::initializer_list<std::string_view> parts) {
        size_t n = 0;
        for (auto p : parts) n += p.size();
        textHeader(n);
        for (auto p : parts) raw(p);
    }
    void arrayHeader(size_t n) {
        if (n <= 15) {
            byte(static_cast<uint8_t>(0x90 | n));
        } else if (n <= UINT16_MAX) {
            byte(0xDC);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            byte(0xDD);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
    }
    void mapHeader(size_t n) {
        if (n <= 15) {
            byte(static_cast<uint8_t>(0x80 | (n & 0xF)));
        } else if (n <= UINT16_MAX) {
            byte(0xDE);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            byte(0xDF);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
    }
    void binary(const Value::binary_t& b) {
        binary(b.data(), b.size(), b.has_subtype(), b.has_subtype() ? static_cast<int8_t>(b.subtype()) : 0);
    }
    // Bytes with no subtype (binary) or with one (extension).
    void binary(const uint8_t* data, size_t n, bool ext = false, int8_t subtype = 0) {
        if (n <= UINT8_MAX) {
            if (ext) {
                switch (n) {
                    case 1: byte(0xD4); break;
                    case 2: byte(0xD5); break;
                    case 4: byte(0xD6); break;
                    case 8: byte(0xD7); break;
                    case 16: byte(0xD8); break;
                    default:
                        byte(0xC7);
                        be<uint8_t>(static_cast<uint8_t>(n));
                        break;
                }
            } else {
                byte(0xC4);
                be<uint8_t>(static_cast<uint8_t>(n));
            }
        } else if (n <= UINT16_MAX) {
            byte(ext ? 0xC8 : 0xC5);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            byte(ext ? 0xC9 : 0xC6);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
        if (ext) byte(static_cast<uint8_t>(subtype));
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
    void byte(uint8_t b) { *room(1) = b; }
    void bytes(const void* data, size_t n) {
        if (n) std::memcpy(room(n), data, n);
    }
    uint8_t* room(size_t n) {
        if (out_.size() - at_ < n) [[unlikely]]
            grow(n);
        uint8_t* p = out_.data() + at_;
        at_ += n;
        return p;
    }
    // Out of line, so that room stays small enough to be inlined in every writer above.
    // Within the room the vector holds it grows a step at a time, since the vector zeroes
    // every byte it grows by (a kept buffer grows by a little from save to save); past it, by
    // doubling.
    [[gnu::noinline]] void grow(size_t n) {
        const size_t want = at_ + n;
        if (want <= out_.capacity()) out_.resize(std::min(out_.capacity(), std::max(want, out_.size() + 16384)));
        else out_.resize(std::max(out_.size() * 2, want));
    }
    template <typename U>
    void be(U n) {
        uint8_t* p = room(sizeof(U));
        for (size_t i = 0; i < sizeof(U); ++i) p[i] = static_cast<uint8_t>(n >> (8 * (sizeof(U) - 1 - i)));
    }
    std::vector<uint8_t>& out_;
    size_t at_;
};
