#pragma once
// Name tables of the skill enumerations: definitions name members by their names, the
// saved state and comparisons use the integer values, and the debug texts print names.
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace skill_enum {

// The member's name; a value outside the table prints as its number.
template <std::size_t N>
std::string nameOf(const std::array<const char*, N>& names, int value) {
    if (value >= 0 && static_cast<std::size_t>(value) < N) return names[static_cast<std::size_t>(value)];
    return std::to_string(value);
}

// The value of the member of exactly that name (or of that name in any letter case).
template <std::size_t N>
std::optional<int> find(const std::array<const char*, N>& names, std::string_view text, bool ignoreCase = false) {
    for (std::size_t i = 0; i < N; ++i) {
        std::string_view n = names[i];
        if (n.size() != text.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < n.size() && same; ++k) {
            char a = n[k], b = text[k];
            if (ignoreCase) {
                a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
                b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            }
            same = a == b;
        }
        if (same) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace skill_enum
