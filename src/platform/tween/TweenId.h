#pragma once
// What tweens are tagged with and found by: an object (by identity), a text or a number.
// Objects are compared by the address of their most-derived object, so a widget and the
// same widget seen through a base pointer are one id.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/engine/Object.h"

namespace tween {

class TweenId {
public:
    TweenId() = default;
    TweenId(std::nullptr_t) {}
    TweenId(const char* text) {
        if (text) value_ = std::string(text);
    }
    TweenId(std::string text) : value_(std::move(text)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    TweenId(T number) : value_(static_cast<int64_t>(number)) {}
    template <typename T, std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>, int> = 0>
    TweenId(const T* object) {
        if (!object) return;
        if constexpr (std::is_polymorphic_v<T>)
            value_ = dynamic_cast<const void*>(object);
        else
            value_ = static_cast<const void*>(object);
    }
    template <typename T>
    TweenId(const engine::Ref<T>& ref) : TweenId(static_cast<const T*>(ref.get())) {}

    bool empty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isObject() const { return std::holds_alternative<const void*>(value_); }
    const void* object() const { return isObject() ? std::get<const void*>(value_) : nullptr; }
    // A readable form for logs.
    std::string text() const;

    friend bool operator==(const TweenId& a, const TweenId& b) { return a.value_ == b.value_; }
    // Equal ids hash equally (the manager indexes running tweens by id and target).
    size_t hash() const { return std::hash<decltype(value_)>{}(value_); }

private:
    std::variant<std::monostate, const void*, std::string, int64_t> value_;
};

inline std::string TweenId::text() const {
    switch (value_.index()) {
        case 1: return "object@" + std::to_string(reinterpret_cast<uintptr_t>(std::get<const void*>(value_)));
        case 2: return std::get<std::string>(value_);
        case 3: return std::to_string(std::get<int64_t>(value_));
        default: return "(none)";
    }
}

struct TweenIdHash {
    size_t operator()(const TweenId& id) const { return id.hash(); }
};

}  // namespace tween
