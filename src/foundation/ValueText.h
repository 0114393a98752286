#pragma once
// The text of the loose value: its string values and object keys. A decoded reply holds
// thousands of texts too long for the string's inline buffer (dates, ids, names); as
// ordinary strings each was one heap block made and freed on its own, a fifth of decoding
// a large reply. This is a string whose characters come from the value pool
// (ValueAllocator.h) and which stands in for std::string where the value meets the rest of
// the code: it converts to and from std::string and std::string_view, compares and
// concatenates with them, and hashes as std::string does.
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/ValueAllocator.h"

class ValueText;

namespace value_text_detail {
using Base = std::basic_string<char, std::char_traits<char>, ValueAllocator<char>>;
// What a text compares with. The comparisons take these by deduction only, never through a
// conversion: the value itself converts to a text (and to std::string), and a comparison
// that accepted a converted value would tie with the value's own comparisons.
template <class T>
concept Peer = std::same_as<T, ValueText> || std::same_as<T, std::string> || std::same_as<T, std::string_view>;
}  // namespace value_text_detail

class ValueText : public value_text_detail::Base {
    using Base = value_text_detail::Base;

public:
    ValueText() noexcept = default;
    ValueText(const ValueText&) = default;
    ValueText(ValueText&&) noexcept = default;
    ValueText& operator=(const ValueText&) = default;
    ValueText& operator=(ValueText&&) noexcept = default;
    ~ValueText() = default;

    ValueText(const Base& s) : Base(s) {}
    ValueText(Base&& s) noexcept : Base(std::move(s)) {}
    ValueText(const char* s) : Base(s) {}
    ValueText(const char* s, size_type n) : Base(s, n) {}
    ValueText(std::string_view s) : Base(s.data(), s.size()) {}
    ValueText(const std::string& s) : Base(s.data(), s.size()) {}
    ValueText(size_type n, char c) : Base(n, c) {}
    ValueText(std::initializer_list<char> chars) : Base(chars) {}
    template <std::input_iterator It>
    ValueText(It first, It last) : Base(first, last) {}

    ValueText& operator=(const Base& s) {
        Base::operator=(s);
        return *this;
    }
    ValueText& operator=(Base&& s) noexcept {
        Base::operator=(std::move(s));
        return *this;
    }
    ValueText& operator=(const char* s) {
        assign(s);
        return *this;
    }
    ValueText& operator=(std::string_view s) {
        assign(s.data(), s.size());
        return *this;
    }
    ValueText& operator=(const std::string& s) {
        assign(s.data(), s.size());
        return *this;
    }
    ValueText& operator=(char c) {
        assign(1, c);
        return *this;
    }

    ValueText& operator+=(std::string_view s) {
        append(s.data(), s.size());
        return *this;
    }
    ValueText& operator+=(const char* s) {
        append(s);
        return *this;
    }
    ValueText& operator+=(char c) {
        push_back(c);
        return *this;
    }

    // Where a std::string is wanted: a copy into an ordinary heap string.
    operator std::string() const { return std::string(data(), size()); }
    std::string_view view() const noexcept { return std::string_view(data(), size()); }

    // The base's substr gives the base type, which does not convert to std::string.
    ValueText substr(size_type pos = 0, size_type n = npos) const { return ValueText(view().substr(pos, n)); }

    template <class L, value_text_detail::Peer R>
        requires std::same_as<L, ValueText>
    friend bool operator==(const L& a, const R& b) noexcept {
        return a.view() == std::string_view(b);
    }
    template <class L, value_text_detail::Peer R>
        requires std::same_as<L, ValueText>
    friend auto operator<=>(const L& a, const R& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend bool operator==(const ValueText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
    friend auto operator<=>(const ValueText& a, const char* b) noexcept { return a.view() <=> std::string_view(b); }

    // Concatenations give an ordinary std::string: their results go on to the rest of the code.
    friend std::string operator+(const ValueText& a, const ValueText& b) { return join(a.view(), b.view()); }
    friend std::string operator+(const ValueText& a, const std::string& b) { return join(a.view(), b); }
    friend std::string operator+(const std::string& a, const ValueText& b) { return join(a, b.view()); }
    friend std::string operator+(std::string&& a, const ValueText& b) { return std::move(a.append(b.data(), b.size())); }
    friend std::string operator+(const ValueText& a, std::string_view b) { return join(a.view(), b); }
    friend std::string operator+(std::string_view a, const ValueText& b) { return join(a, b.view()); }
    friend std::string operator+(const ValueText& a, const char* b) { return join(a.view(), b); }
    friend std::string operator+(const char* a, const ValueText& b) { return join(a, b.view()); }
    friend std::string operator+(const ValueText& a, char b) { return join(a.view(), std::string_view(&b, 1)); }
    friend std::string operator+(char a, const ValueText& b) { return join(std::string_view(&a, 1), b.view()); }

private:
    static std::string join(std::string_view a, std::string_view b) {
        std::string out;
        out.reserve(a.size() + b.size());
        out.append(a);
        out.append(b);
        return out;
    }
};

// The same hash as std::string's of the same characters.
template <>
struct std::hash<ValueText> {
    std::size_t operator()(const ValueText& s) const noexcept { return std::hash<std::string_view>{}(s.view()); }
};
