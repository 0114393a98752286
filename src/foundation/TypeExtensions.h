#pragma once
// Readable type names for log dumps: "Int32", "String", "List<Object>",
// "Dictionary<String,Object>".
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/Value.h"
#include "platform/engine/TypeName.h"

class TypeExtensions {
public:
    // The type name a loose value has: "Dictionary<String,Object>" for a map,
    // "List<Object>" for a list, "String", "Boolean", "Int64", "Double", "Object" for null.
    static std::string ToGenericTypeString(const Value& value);

    // The readable name of a C++ type, with the platform's names for the built-in kinds
    // (Int32, Int64, Single, Double, Boolean, String) and for std::vector (List<...>) and
    // std::map (Dictionary<...,...>).
    template <typename T>
    static std::string ToGenericTypeString() {
        return Name<T>::get();
    }

private:
    template <typename T>
    struct Name {
        static std::string get() { return engine::typeName<T>(); }
    };
    template <typename T>
    struct Name<std::vector<T>> {
        static std::string get() { return "List<" + Name<T>::get() + ">"; }
    };
    template <typename K, typename V>
    struct Name<std::map<K, V>> {
        static std::string get() { return "Dictionary<" + Name<K>::get() + "," + Name<V>::get() + ">"; }
    };
};

template <> struct TypeExtensions::Name<int32_t> { static std::string get() { return "Int32"; } };
template <> struct TypeExtensions::Name<int64_t> { static std::string get() { return "Int64"; } };
template <> struct TypeExtensions::Name<float> { static std::string get() { return "Single"; } };
template <> struct TypeExtensions::Name<double> { static std::string get() { return "Double"; } };
template <> struct TypeExtensions::Name<bool> { static std::string get() { return "Boolean"; } };
template <> struct TypeExtensions::Name<std::string> { static std::string get() { return "String"; } };
template <> struct TypeExtensions::Name<Value> { static std::string get() { return "Object"; } };
