#pragma once
// Reads of a reply object's keys with the rules every player-state model follows: a key
// read without a presence test must be present (KeyNotFoundException naming it), numbers
// convert through ObjectExtensions (a null or unparsable value raises its error), and text
// is the value's text form (a null value where text is taken is an error).
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/DataModelBase.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/Value.h"
#include "platform/engine/Log.h"

class DictReader {
public:
    // An object value, or a text holding a JSON object, as a dictionary of its own; none
    // for anything else (and for text that is no JSON object).
    static std::shared_ptr<Value> objectOf(const Value& v) {
        if (v.is_object()) return std::make_shared<Value>(v);
        if (v.is_string()) return DataModelBase::parseJsonObject(v.get<std::string>());
        return nullptr;
    }
    // The value under key; raises KeyNotFoundException when the key is missing or the
    // dictionary is not an object.
    static const Value& require(const Value& dict, const std::string& key) {
        if (dict.is_object()) {
            auto it = dict.find(key);
            if (it != dict.end()) return *it;
        }
        throw KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
    }
    static bool has(const Value& dict, const std::string& key) { return dict.is_object() && dict.contains(key); }
    // Present and not null.
    static bool hasValue(const Value& dict, const std::string& key) {
        if (!dict.is_object()) return false;
        auto it = dict.find(key);
        return it != dict.end() && !it->is_null();
    }

    static int32_t toInt(const Value& dict, const std::string& key) {
        return naming(key, [&] { return ObjectExtensions::ToInt(require(dict, key)); });
    }
    // A whole amount: a balance or a count. The server sums balances in 64 bits, so one past
    // the 32-bit range is logged as a content error and read as the nearest value held
    // instead of refusing the whole reply (which would stop every start-up). Ids are read
    // with toInt: a clamped id would name another record.
    static int32_t toCount(const Value& dict, const std::string& key) {
        const Value& v = require(dict, key);
        const int side = beyondInt32(v);
        if (side == 0) return toInt(dict, key);
        const int32_t held = side > 0 ? INT32_MAX : INT32_MIN;
        engine::Log::error("'" + key + "': " + ObjectExtensions::ToString(v) +
                           " is past the range of a 32-bit whole number; read as " + std::to_string(held));
        return held;
    }
    // +1 or -1 for a whole number (or its decimal text) past the 32-bit range, else 0.
    static int beyondInt32(const Value& v) {
        if (v.is_number_unsigned()) return v.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX) ? 1 : 0;
        if (v.is_number_integer()) {
            const int64_t n = v.get<int64_t>();
            return n > INT32_MAX ? 1 : n < INT32_MIN ? -1 : 0;
        }
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (!std::isfinite(d) || d != std::floor(d)) return 0;
            return d > INT32_MAX ? 1 : d < INT32_MIN ? -1 : 0;
        }
        if (!v.is_string()) return 0;
        const std::string text = v.get<std::string>();
        const bool negative = !text.empty() && text[0] == '-';
        const size_t from = negative ? 1 : 0;
        if (text.size() == from || text.find_first_not_of("0123456789", from) != std::string::npos) return 0;
        int64_t n = 0;
        if (!ObjectExtensions::tryParseInt64(text, n)) return negative ? -1 : 1;  // past even 64 bits
        return n > INT32_MAX ? 1 : n < INT32_MIN ? -1 : 0;
    }
    static int64_t toInt64(const Value& dict, const std::string& key) {
        return naming(key, [&] { return ObjectExtensions::ToInt64(require(dict, key)); });
    }
    static float toFloat(const Value& dict, const std::string& key) {
        return naming(key, [&] { return ObjectExtensions::ToFloat(require(dict, key)); });
    }
    // True only for a value whose integer is 1.
    static bool isOne(const Value& dict, const std::string& key) { return toInt(dict, key) == 1; }
    // The text form of the value; a null value raises NullReferenceException.
    static std::string text(const Value& dict, const std::string& key) {
        const Value& v = require(dict, key);
        if (v.is_null()) throw NullReferenceException("The value of '" + key + "' is null.");
        return ObjectExtensions::ToString(v);
    }

    // A value that does not convert is reported with its key, so a log line says which
    // field of a reply was wrong.
    template <typename F>
    static auto naming(const std::string& key, F convert) -> decltype(convert()) {
        try {
            return convert();
        } catch (const InvalidOperationException& e) {
            throw InvalidOperationException("'" + key + "': " + e.what());
        }
    }

    // Empties a consumed source dictionary in place and drops it.
    static void consume(std::shared_ptr<Value>& source) {
        if (source) source->clear();
        source.reset();
    }
};
