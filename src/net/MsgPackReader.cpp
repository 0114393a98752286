#include "net/MsgPackReader.h"

#include <charconv>
#include <stdexcept>
#include <unordered_map>

#include <msgpack.hpp>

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

std::string keyText(const msgpack::object& key) {
    switch (key.type) {
        case msgpack::type::STR: return std::string(key.via.str.ptr, key.via.str.size);
        case msgpack::type::BIN: return std::string(key.via.bin.ptr, key.via.bin.size);
        case msgpack::type::POSITIVE_INTEGER: return std::to_string(key.via.u64);
        case msgpack::type::NEGATIVE_INTEGER: return std::to_string(key.via.i64);
        default: throw DecodeError("a map key is neither text nor an integer");
    }
}

Value convert(const msgpack::object& o) {
    switch (o.type) {
        case msgpack::type::NIL: return Value(nullptr);
        case msgpack::type::BOOLEAN: return Value(o.via.boolean);
        case msgpack::type::POSITIVE_INTEGER:
            if (o.via.u64 <= static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<int64_t>(o.via.u64));
            return Value(o.via.u64);
        case msgpack::type::NEGATIVE_INTEGER: return Value(o.via.i64);
        case msgpack::type::FLOAT32: return Value(floatAsDouble(static_cast<float>(o.via.f64)));
        case msgpack::type::FLOAT64: return Value(o.via.f64);
        case msgpack::type::STR: return Value(std::string(o.via.str.ptr, o.via.str.size));
        case msgpack::type::BIN: return Value(std::string(o.via.bin.ptr, o.via.bin.size));
        case msgpack::type::ARRAY: {
            Value list = Value::array();
            auto& arr = list.get_ref<Value::array_t&>();
            arr.reserve(o.via.array.size);
            for (uint32_t i = 0; i < o.via.array.size; ++i) arr.push_back(convert(o.via.array.ptr[i]));
            return list;
        }
        case msgpack::type::MAP: {
            Value map = Value::object();
            auto& obj = map.get_ref<Value::object_t&>();
            obj.reserve(o.via.map.size);
            // A repeated key keeps its first place and takes the last value, as a
            // dictionary filled entry by entry would. The ordered map looks keys up one by
            // one, so large maps (id-keyed lists) get an index to stay linear.
            std::unordered_map<std::string, size_t> index;
            const bool indexed = o.via.map.size > 48;
            for (uint32_t i = 0; i < o.via.map.size; ++i) {
                const auto& kv = o.via.map.ptr[i];
                std::string key = keyText(kv.key);
                if (indexed) {
                    auto [it, fresh] = index.emplace(key, obj.size());
                    if (fresh)
                        obj.emplace_back(std::move(key), convert(kv.val));
                    else
                        (obj.begin() + static_cast<std::ptrdiff_t>(it->second))->second = convert(kv.val);
                } else {
                    map[key] = convert(kv.val);
                }
            }
            return map;
        }
        case msgpack::type::EXT: throw DecodeError("extension types are not part of a reply");
        default: throw DecodeError("unknown MessagePack type");
    }
}

}  // namespace

std::optional<Value> MsgPackReader::decode(const uint8_t* data, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Value> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (!data || size == 0) return fail("empty body");
    try {
        // No container can hold more elements than the body has bytes; the limit stops a
        // forged size from allocating gigabytes before the body runs out.
        msgpack::unpack_limit limit(size, size, size, size, 0, kMaxDepth);
        size_t offset = 0;
        msgpack::object_handle handle =
            msgpack::unpack(reinterpret_cast<const char*>(data), size, offset, nullptr, nullptr, limit);
        if (offset != size) return fail("trailing bytes after the reply");
        return convert(handle.get());
    } catch (const DecodeError& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail("reply too large");
    } catch (const std::exception& e) {
        return fail(std::string("malformed MessagePack: ") + e.what());
    }
}
