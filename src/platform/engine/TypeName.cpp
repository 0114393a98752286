/*
 * Turns compiler type names into readable text: it demangles first, then strips the namespace
 * qualifiers in a single pass.
 */
#include "platform/engine/TypeName.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>

namespace engine {

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter; on failure
    // the mangled input is returned instead.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string fullTypeName(const std::type_info& info) { return demangle(info.name()); }

std::string shortTypeName(const std::type_info& info) {
    std::string full = fullTypeName(info);
    // Drop every "ns::" qualifier, keeping template brackets and commas.
    std::string out;
    std::string token;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            // The text gathered so far was a qualifier, so it is dropped: "a::B<c::D, e::F>"
            // becomes "B<D,F>", without the space.
            token.clear();
            ++i;
            continue;
        }
        if (c == '<' || c == '>' || c == ',' || c == ' ' || c == '*' || c == '&') {
            out += token;
            token.clear();
            if (c != ' ') out += c;
            continue;
        }
        token += c;
    }
    out += token;
    return out;
}

}  // namespace engine
