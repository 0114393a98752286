#pragma once
// Readable type names for logs.
#include <string>
#include <typeinfo>

namespace engine {

// The demangled name with namespaces, e.g. "QuorvelBrevint::AssetBundleManager".
std::string demangle(const char* mangled);
// The name without namespaces or template arguments' namespaces, e.g. "AssetBundleManager".
std::string shortTypeName(const std::type_info& info);
std::string fullTypeName(const std::type_info& info);

template <typename T>
std::string typeName() {
    return shortTypeName(typeid(T));
}

}  // namespace engine
