#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/Value.h"

namespace qbtest {

// A value tree with each node's kind spelled out (signed and unsigned integers, floats by their
// bits, binaries), so two trees compare exactly where a save's bytes do not tell them apart.
inline std::string typedForm(const Value& v) {
    switch (v.type()) {
        case Value::value_t::object: {
            std::string out = "{";
            for (auto it = v.begin(); it != v.end(); ++it) out += Value(it.key()).dump() + ":" + typedForm(it.value()) + ",";
            return out + "}";
        }
        case Value::value_t::array: {
            std::string out = "[";
            for (auto& e : v) out += typedForm(e) + ",";
            return out + "]";
        }
        case Value::value_t::number_integer: return "i" + v.dump();
        case Value::value_t::number_unsigned: return "u" + v.dump();
        case Value::value_t::number_float: {
            const double x = v.get<double>();
            uint64_t bits = 0;
            std::memcpy(&bits, &x, sizeof bits);
            return "f" + std::to_string(bits);
        }
        case Value::value_t::binary: return "b" + v.dump();
        default: return v.dump(-1, ' ', false, Value::error_handler_t::replace);
    }
}

}  // namespace qbtest
