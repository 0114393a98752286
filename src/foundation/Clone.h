#pragma once
// Clone<T>: a deep copy made by the save scheme (SerializationHelper): the object's saved
// entries are written and read back into a new object, so members marked NoSave (private
// caches) keep the new object's defaults. A null source gives null. T must be saveable
// (a default constructor and a static members() table).
#include <memory>

#include "foundation/SerializationHelper.h"

template <typename T>
concept Saveable = requires { T::members(); } && std::is_default_constructible_v<T>;

namespace clone_detail {
// The saved entries' round trip on the value form (serialization_detail::settleEntries):
// the same value the entries give back, without building them, which made a clone of a
// whole run state several times slower than its save.
template <typename T>
void copyInto(const T& source, T& copy) {
    const auto& table = T::members();
    Value v;
    {
        member_detail::IdentityGuard identity(true);  // one object graph: shared objects written once
        v = table.toValue(source);
    }
    Value settled = serialization_detail::settleEntries(table, std::move(v));
    member_detail::IdentityGuard identity(true);  // rebuilds the sharing of the copied graph
    try {
        table.fromValue(copy, settled);
    } catch (const std::invalid_argument& e) {
        throw SerializationException(table.className() + ": " + e.what());
    }
}
}  // namespace clone_detail

template <typename T>
std::shared_ptr<T> Clone(const std::shared_ptr<T>& source) {
    static_assert(Saveable<T>, "The type must be serializable.");
    if (!source) return nullptr;
    auto copy = std::make_shared<T>();
    clone_detail::copyInto(*source, *copy);
    return copy;
}

template <typename T>
T Clone(const T& source) {
    static_assert(Saveable<T>, "The type must be serializable.");
    T copy{};
    clone_detail::copyInto(source, copy);
    return copy;
}
