#pragma once
// Whether a component's dynamic type derives from T, remembered per type. The walks over big
// widget trees (panel lookups, bounds) meet a dozen types thousands of times, and each
// dynamic_cast walks the type's bases. The table keeps every type it has seen (a type never
// pushes another out, so a few types that hash alike do not keep asking again); once full, the
// types it has no room for are asked with dynamic_cast each time. One table per thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "platform/engine/Component.h"

namespace gui {

template <typename T>
T* uiTypeCast(engine::Component* c) {
    struct Slot {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    thread_local std::array<Slot, 128> slots{};
    const std::type_info* type = &typeid(*c);
    // Fibonacci hashing of the type's address: neighbouring type records spread over the table.
    size_t i = static_cast<size_t>((reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 57);
    for (size_t probe = 0; probe < slots.size(); ++probe, i = (i + 1) % slots.size()) {
        Slot& s = slots[i];
        if (s.type == type) return s.is ? static_cast<T*>(c) : nullptr;
        if (!s.type) {
            T* cast = dynamic_cast<T*>(c);
            s = {type, cast != nullptr};
            return cast;
        }
    }
    return dynamic_cast<T*>(c);
}

}  // namespace gui
