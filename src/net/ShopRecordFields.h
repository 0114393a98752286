#pragma once
// Small readers shared by the shop records: enumeration texts by member name or number,
// optional members of parsed maps and loose-value text.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "foundation/Value.h"

namespace ShopRecordFields {

// The member named by the text, or the decimal number it holds; FormatException otherwise.
int32_t enumValue(const std::string& text, std::initializer_list<std::pair<const char*, int32_t>> members,
                  const char* what);
// dict[outer][inner] when dict is an object whose outer entry is an object holding inner.
const Value* nested(const std::shared_ptr<Value>& dict, const char* outer, const char* inner);
// A loose value's integer, or 0 (with a logged warning) when it does not convert.
int32_t intOr0(const Value* v, const std::string& what);
// The text of a value, or none for a missing value.
std::optional<std::string> textOf(const Value* v);
// A value's text: an object or a list as its JSON text, anything else as its text form.
std::string textForm(const Value& v);
// The map: an object value itself, or text holding a JSON object; none for anything else.
std::shared_ptr<Value> mapOf(const Value& raw, const std::string& text);

}  // namespace ShopRecordFields
