#pragma once
// One key/value settings file: a text-keyed dictionary of loose values, saved as the
// single entry "dictionary+json". Values come back from a file in their JSON form
// (integers as 64-bit integers, floats as doubles), and TryGet converts them to the
// type asked for.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>

#include "foundation/MemberTable.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/Value.h"

class UserDefaultData {
public:
    std::shared_ptr<Value> dictionary = std::make_shared<Value>(Value::object());

    void Set(const std::string& key, Value value);
    bool Remove(const std::string& key);
    bool Contains(const std::string& key) const;

    // True with the converted value; false with T's default when the key is absent, the
    // value is null or it does not convert.
    template <typename T>
    bool TryGet(const std::string& key, T& value) const {
        value = T{};
        if (!dictionary || !dictionary->is_object()) return false;
        auto it = dictionary->find(key);
        if (it == dictionary->end()) return false;
        T out{};
        if (!convert(*it, out)) return false;
        value = std::move(out);
        return true;
    }
    template <typename T>
    T Get(const std::string& key) const {
        T v{};
        TryGet(key, v);
        return v;
    }

    // The conversions of a stored value to T: numbers between the integer and floating
    // types (a floating value read as an integer rounds half to even; out of range fails),
    // booleans and numbers into each other (non-zero is true), texts by parsing, any
    // scalar to text by its text form, integers to enums.
    template <typename T>
    static bool convert(const Value& v, T& out) {
        if (v.is_null()) return false;
        if constexpr (std::is_same_v<T, Value>) {
            out = v;
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) out = v.get<bool>();
            else if (v.is_number()) out = v.get<double>() != 0.0;
            else if (v.is_string()) return ObjectExtensions::tryParseBool(v.get<std::string>(), out);
            else return false;
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (v.is_string()) out = v.get<std::string>();
            else if (v.is_primitive()) out = ObjectExtensions::ToString(v);
            else out = v.dump(-1, ' ', false, Value::error_handler_t::replace);  // never throws on non-UTF-8 text
            return true;
        } else if constexpr (std::is_enum_v<T>) {
            int64_t n = 0;
            if (!convert(v, n)) return false;
            out = static_cast<T>(n);
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            using L = std::numeric_limits<T>;
            if (v.is_boolean()) {
                out = v.get<bool>() ? 1 : 0;
                return true;
            }
            if (v.is_number_integer()) {
                if (v.is_number_unsigned()) {
                    auto u = v.get<uint64_t>();
                    if (u > static_cast<uint64_t>(L::max())) return false;
                    out = static_cast<T>(u);
                    return true;
                }
                auto n = v.get<int64_t>();
                if (n < static_cast<int64_t>(L::min()) || n > static_cast<int64_t>(L::max())) return false;
                out = static_cast<T>(n);
                return true;
            }
            if (v.is_number_float()) {
                double d = std::nearbyint(v.get<double>());
                if (!std::isfinite(d) || d < static_cast<double>(L::min()) || d > static_cast<double>(L::max())) return false;
                out = static_cast<T>(d);
                return true;
            }
            if (v.is_string()) {
                int64_t n = 0;
                if (!ObjectExtensions::tryParseInt64(v.get<std::string>(), n)) return false;
                return convert(Value(n), out);
            }
            return false;
        } else if constexpr (std::is_floating_point_v<T>) {
            if (v.is_boolean()) out = v.get<bool>() ? T(1) : T(0);
            else if (v.is_number()) out = static_cast<T>(v.get<double>());
            else if (v.is_string()) {
                double d = 0;
                if (!ObjectExtensions::tryParseDouble(v.get<std::string>(), d)) return false;
                out = static_cast<T>(d);
            } else return false;
            return true;
        } else {
            static_assert(std::is_same_v<T, void>, "UserDefaultData: unsupported type");
            return false;
        }
    }

    static const MemberTable<UserDefaultData>& members();
};
