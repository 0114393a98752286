#pragma once
// Clone<T>: a deep copy as the save scheme (SerializationHelper) gives it back: the object's
// saved entries written and read back into a new object, so members marked NoSave (private
// caches) and members the table leaves out keep the new object's defaults. A null source
// gives null. T must be saveable (a default constructor and a static members() table).
//
// Clone copies member by member (MemberCopy.h) what that round trip gives;
// CloneThroughValueForm makes the round trip itself on the value form, and is what Clone
// falls back to for a graph with a member type of a codec of its own.
#include <memory>

#include "foundation/MemberCopy.h"
#include "foundation/SerializationHelper.h"

template <typename T>
concept Saveable = requires { T::members(); } && std::is_default_constructible_v<T>;

namespace clone_detail {
// The saved entries' round trip on the value form (serialization_detail::settleEntries):
// the same value the entries give back, without building them.
template <typename T>
void copyThroughValueForm(const T& source, T& copy) {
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

// The same copy member by member: a battle copies its whole run state at every fight's
// start, and the value form's two trees were several times the copy itself.
template <typename T>
void copyInto(const T& source, T& copy) {
    const auto& table = T::members();
    static const bool direct = member_detail::copiesDirectly(table);
    if (!direct) {
        copyThroughValueForm(source, copy);
        return;
    }
    member_detail::CopyScope scope;
    try {
        table.copy(source, copy, scope);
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

template <typename T>
std::shared_ptr<T> CloneThroughValueForm(const std::shared_ptr<T>& source) {
    static_assert(Saveable<T>, "The type must be serializable.");
    if (!source) return nullptr;
    auto copy = std::make_shared<T>();
    clone_detail::copyThroughValueForm(*source, *copy);
    return copy;
}

template <typename T>
T CloneThroughValueForm(const T& source) {
    static_assert(Saveable<T>, "The type must be serializable.");
    T copy{};
    clone_detail::copyThroughValueForm(source, copy);
    return copy;
}
