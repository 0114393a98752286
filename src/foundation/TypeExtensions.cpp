/*
 * Maps the kind of a loose value to a fixed type name, without looking at the elements of a list
 * or map.
 */
#include "foundation/TypeExtensions.h"

std::string TypeExtensions::ToGenericTypeString(const Value& value) {
    switch (value.type()) {
        case Value::value_t::object:
            return "Dictionary<String,Object>";
        case Value::value_t::array:
            return "List<Object>";
        case Value::value_t::string:
            return "String";
        case Value::value_t::boolean:
            return "Boolean";
        case Value::value_t::number_integer:
        // Signed and unsigned integers share one name, so 5 reads as "Int64" either way.
        case Value::value_t::number_unsigned:
            return "Int64";
        case Value::value_t::number_float:
            return "Double";
        case Value::value_t::binary:
            return "Byte[]";
        default:
            return "Object";
    }
}
