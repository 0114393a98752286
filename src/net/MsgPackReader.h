#pragma once
// Reads a MessagePack reply body into a loose value. Maps keep their order; integer map
// keys become their decimal text (a server keyed by ids sends {5: 2}); binary strings
// are read as text; a 32-bit float becomes the double of its shortest decimal text, so
// it keeps its digits when written again. Extension types, other key kinds, trailing
// bytes, a truncated body and sizes the body cannot hold are decode errors.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

class MsgPackReader {
public:
    // The decoded value, or none with the reason in error.
    static std::optional<Value> decode(const uint8_t* data, size_t size, std::string* error = nullptr);
    static std::optional<Value> decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
        return decode(bytes.data(), bytes.size(), error);
    }
    // Nesting deeper than this is refused rather than risking the stack.
    static constexpr size_t kMaxDepth = 256;
};
