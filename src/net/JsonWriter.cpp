/*
 * Turns a Value tree into compact JSON text that is pure ASCII. Serialize starts with an empty
 * string and write appends to it, calling itself for nested objects and arrays. Keys and texts go
 * through writeString, which decodes UTF-8 and escapes what is not printable ASCII. Malformed
 * bytes and numbers without a JSON form are replaced, so they do not stop the output.
 */
#include "net/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

const char* const kHex = "0123456789abcdef";

void writeUnit(std::string& out, uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 15];
    out += kHex[(unit >> 8) & 15];
    out += kHex[(unit >> 4) & 15];
    out += kHex[unit & 15];
}

// Decodes one UTF-8 character at text[i]; advances i. Malformed input yields U+FFFD for
// one byte, so a bad byte never swallows the good ones after it.
uint32_t decodeUtf8(std::string_view text, size_t& i) {
    // char may be signed, and without the cast a byte such as 0xC3 would be negative and pass the
    // ASCII test below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // min is the smallest code point that needs this length; anything lower is an overlong form.
    int len = 0;
    uint32_t cp = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // Checked before the following bytes are read, so a character cut off at the end of the text
    // is not read past it.
    if (i + len > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each following byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0), values above the Unicode range and lone
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

}  // namespace

std::string JsonWriter::formatDouble(double d) {
    char buf[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale. 1.0 comes out as "1".
    auto res = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, res.ptr);
}

void JsonWriter::writeString(std::string& out, std::string_view utf8) {
    out += '"';
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t cp = decodeUtf8(utf8, i);
        // The continue in each case moves on to the next character, skipping the general output
        // below.
        switch (cp) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (cp >= 32 && cp <= 126) {
            out += static_cast<char>(cp);
        } else if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair: 0x1F600 leaves 0xF600, which gives d83d
            // and de00.
            uint32_t v = cp - 0x10000;
            writeUnit(out, 0xD800 + (v >> 10));
            writeUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            writeUnit(out, cp);
        }
    }
    out += '"';
}

void JsonWriter::write(std::string& out, const Value& value) {
    switch (value.type()) {
        case Value::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                writeString(out, it.key());
                out += ':';
                write(out, it.value());
            }
            out += '}';
            break;
        }
        case Value::value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ',';
                first = false;
                write(out, item);
            }
            out += ']';
            break;
        }
        case Value::value_t::string: writeString(out, value.get_ref<const Value::string_t&>()); break;
        case Value::value_t::boolean: out += value.get<bool>() ? "true" : "false"; break;
        case Value::value_t::number_integer: out += std::to_string(value.get<int64_t>()); break;
        // Kept apart from the signed case because values above the int64_t maximum would otherwise
        // come out negative.
        case Value::value_t::number_unsigned: out += std::to_string(value.get<uint64_t>()); break;
        case Value::value_t::number_float: {
            double d = value.get<double>();
            if (std::isfinite(d))
                out += formatDouble(d);
            else  // no JSON number form: the platform's text form as a string
                writeString(out, std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity"));
            break;
        }
        case Value::value_t::binary: {
            const auto& bin = value.get_binary();
            writeString(out, std::string_view(reinterpret_cast<const char*>(bin.data()), bin.size()));
            break;
        }
        case Value::value_t::null:
        case Value::value_t::discarded:
        default: out += "null"; break;
    }
}

std::string JsonWriter::Serialize(const Value& value) {
    std::string out;
    write(out, value);
    return out;
}
