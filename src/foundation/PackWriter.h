#pragma once
// The MessagePack writer of the save bytes. Its choices of forms are the JSON library's
// (the smallest integer form, a float as single precision when that is exact), so bytes
// written by it equal the library's to_msgpack of the same tree: older save files and new
// ones agree. Used by the save scheme's direct encoder (MemberTable's pack) and by the
// encoder of a value form (SerializationHelper).
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

class PackWriter {
public:
    explicit PackWriter(std::vector<uint8_t>& out) : out_(out) {}

    void nil() { out_.push_back(0xC0); }
    void boolean(bool b) { out_.push_back(b ? 0xC3 : 0xC2); }
    void integer(int64_t n) {
        if (n >= 0) {
            unsignedInteger(static_cast<uint64_t>(n));
        } else if (n >= -32) {
            out_.push_back(static_cast<uint8_t>(static_cast<int8_t>(n)));
        } else if (n >= INT8_MIN) {
            out_.push_back(0xD0);
            be<uint8_t>(static_cast<uint8_t>(static_cast<int8_t>(n)));
        } else if (n >= INT16_MIN) {
            out_.push_back(0xD1);
            be<uint16_t>(static_cast<uint16_t>(static_cast<int16_t>(n)));
        } else if (n >= INT32_MIN) {
            out_.push_back(0xD2);
            be<uint32_t>(static_cast<uint32_t>(static_cast<int32_t>(n)));
        } else {
            out_.push_back(0xD3);
            be<uint64_t>(static_cast<uint64_t>(n));
        }
    }
    void unsignedInteger(uint64_t n) {
        if (n < 128) {
            out_.push_back(static_cast<uint8_t>(n));
        } else if (n <= UINT8_MAX) {
            out_.push_back(0xCC);
            be<uint8_t>(static_cast<uint8_t>(n));
        } else if (n <= UINT16_MAX) {
            out_.push_back(0xCD);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else if (n <= UINT32_MAX) {
            out_.push_back(0xCE);
            be<uint32_t>(static_cast<uint32_t>(n));
        } else {
            out_.push_back(0xCF);
            be<uint64_t>(n);
        }
    }
    void number(double d) {
        if (d >= static_cast<double>(std::numeric_limits<float>::lowest()) &&
            d <= static_cast<double>(std::numeric_limits<float>::max()) &&
            static_cast<double>(static_cast<float>(d)) == d) {
            out_.push_back(0xCA);
            be<uint32_t>(std::bit_cast<uint32_t>(static_cast<float>(d)));
        } else {
            out_.push_back(0xCB);
            be<uint64_t>(std::bit_cast<uint64_t>(d));
        }
    }
    void textHeader(size_t n) {
        if (n <= 31) {
            out_.push_back(static_cast<uint8_t>(0xA0 | n));
        } else if (n <= UINT8_MAX) {
            out_.push_back(0xD9);
            be<uint8_t>(static_cast<uint8_t>(n));
        } else if (n <= UINT16_MAX) {
            out_.push_back(0xDA);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            out_.push_back(0xDB);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
    }
    void raw(std::string_view s) { out_.insert(out_.end(), s.begin(), s.end()); }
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
            out_.push_back(static_cast<uint8_t>(0x90 | n));
        } else if (n <= UINT16_MAX) {
            out_.push_back(0xDC);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            out_.push_back(0xDD);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
    }
    void mapHeader(size_t n) {
        if (n <= 15) {
            out_.push_back(static_cast<uint8_t>(0x80 | (n & 0xF)));
        } else if (n <= UINT16_MAX) {
            out_.push_back(0xDE);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            out_.push_back(0xDF);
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
                    case 1: out_.push_back(0xD4); break;
                    case 2: out_.push_back(0xD5); break;
                    case 4: out_.push_back(0xD6); break;
                    case 8: out_.push_back(0xD7); break;
                    case 16: out_.push_back(0xD8); break;
                    default:
                        out_.push_back(0xC7);
                        be<uint8_t>(static_cast<uint8_t>(n));
                        break;
                }
            } else {
                out_.push_back(0xC4);
                be<uint8_t>(static_cast<uint8_t>(n));
            }
        } else if (n <= UINT16_MAX) {
            out_.push_back(ext ? 0xC8 : 0xC5);
            be<uint16_t>(static_cast<uint16_t>(n));
        } else {
            out_.push_back(ext ? 0xC9 : 0xC6);
            be<uint32_t>(static_cast<uint32_t>(n));
        }
        if (ext) out_.push_back(static_cast<uint8_t>(subtype));
        out_.insert(out_.end(), data, data + n);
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
    template <typename U>
    void be(U n) {
        for (int shift = static_cast<int>(sizeof(U) * 8) - 8; shift >= 0; shift -= 8)
            out_.push_back(static_cast<uint8_t>(n >> shift));
    }
    std::vector<uint8_t>& out_;
};
