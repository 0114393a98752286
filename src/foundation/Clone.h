#pragma once
// Clone<T>: a deep copy made by the save scheme (SerializationHelper): the object's saved
// entries are written and read back into a new object, so members marked NoSave (private
// caches) keep the new object's defaults. A null source gives null. T must be saveable
// (a default constructor and a static members() table).
#include <memory>

#include "foundation/SerializationHelper.h"

template <typename T>
concept Saveable = requires { T::members(); } && std::is_default_constructible_v<T>;

template <typename T>
std::shared_ptr<T> Clone(const std::shared_ptr<T>& source) {
    static_assert(Saveable<T>, "The type must be serializable.");
    if (!source) return nullptr;
    SerializationEntries entries;
    SerializationHelper::SerializeAllFieldAndProperty(*source, entries);
    auto copy = std::make_shared<T>();
    SerializationHelper::DeserializeAllFieidAndProperty(*copy, entries);
    return copy;
}

template <typename T>
T Clone(const T& source) {
    static_assert(Saveable<T>, "The type must be serializable.");
    SerializationEntries entries;
    SerializationHelper::SerializeAllFieldAndProperty(source, entries);
    T copy{};
    SerializationHelper::DeserializeAllFieidAndProperty(copy, entries);
    return copy;
}
