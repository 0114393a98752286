/*
 * Reads loosely typed values for the shop records. enumValue is strict and throws on a text it
 * cannot place, while nested and intOr0 answer a missing value with null or 0. textForm and mapOf
 * belong together: the first makes the text, the second takes that text and the raw value it came
 * from.
 */
#include "net/ShopRecordFields.h"

#include "foundation/DataModelBase.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "net/JsonWriter.h"
#include "platform/engine/Log.h"

namespace ShopRecordFields {

int32_t enumValue(const std::string& text, std::initializer_list<std::pair<const char*, int32_t>> members,
                  const char* what) {
    // Names are compared exactly and before numbers; a number is not checked against the members.
    for (const auto& [name, value] : members)
        if (text == name) return value;
    int32_t number = 0;
    if (ObjectExtensions::tryParseInt32(text, number)) return number;
    throw FormatException(std::string("'") + what + "': \"" + text + "\" is neither a member nor a number");
}

// The result points into dict, so it holds only while that map lives unchanged.
const Value* nested(const std::shared_ptr<Value>& dict, const char* outer, const char* inner) {
    if (!dict || !dict->is_object()) return nullptr;
    auto o = dict->find(outer);
    if (o == dict->end() || !o->is_object()) return nullptr;
    auto i = o->find(inner);
    return i == o->end() ? nullptr : &*i;
}

int32_t intOr0(const Value* v, const std::string& what) {
    if (!v || v->is_null()) return 0;
    try {
        return ObjectExtensions::ToInt(*v);
    } catch (const std::exception& e) {
        engine::Log::warning(what + " is no number (" + e.what() + "); read as 0");
        return 0;
    }
}

std::optional<std::string> textOf(const Value* v) {
    if (!v || v->is_null()) return std::nullopt;
    return textForm(*v);
}

std::string textForm(const Value& v) {
    if (v.is_object() || v.is_array()) return JsonWriter::Serialize(v);
    return ObjectExtensions::ToString(v);
}

std::shared_ptr<Value> mapOf(const Value& raw, const std::string& text) {
    if (raw.is_object()) return std::make_shared<Value>(raw);
    // The raw type decides: the number 30 has the text "30" but gives no map.
    if (raw.is_string()) return DataModelBase::parseJsonObject(text);
    return nullptr;
}

}  // namespace ShopRecordFields
