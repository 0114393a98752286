#pragma once
// The loose value type: what replies, JSON columns and files carry before they are read
// into typed models. Key order is kept, since several rules read "in the object's order".
// It is the library's ordered JSON value with two changes for large replies, neither
// visible to its users: its nodes and texts come from a pool (ValueAllocator.h, ValueText.h),
// and a tree is freed in one pass (below).
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "foundation/ValueAllocator.h"
#include "foundation/ValueText.h"

using Value = nlohmann::basic_json<nlohmann::ordered_map, std::vector, ValueText, bool, std::int64_t, std::uint64_t, double,
                                   ValueAllocator>;

namespace value_detail {
// How many containers the freeing of a tree is inside on this thread; see destroy below.
inline thread_local int destroyDepth = 0;
inline constexpr int kDestroyRecursion = 64;
}  // namespace value_detail

// Freeing a value. The library's own version first moves every node of the tree onto a heap
// stack so that no tree is deep enough to exhaust the call stack, which costs as much as the
// freeing itself for a reply of thousands of records. Here each container's nodes free their
// children through their destructors, one pass, and only below kDestroyRecursion levels
// (deeper than any reply; text can nest without limit) are the remaining children moved onto a
// heap stack the library's way. The outcome is the library's: every node handed back once.
// Numbers, booleans and null hold nothing to free; that check comes first so that it is
// made in line by every value's destructor and assignment (most values of a reply are
// numbers), and only containers and texts call the rest.
template <>
inline void Value::json_value::destroy(Value::value_t t) {
    if (t != value_t::object && t != value_t::array && t != value_t::string && t != value_t::binary) [[likely]] return;
    switch (t) {
        case value_t::object:
        case value_t::array: {
            if (!object) break;  // the union's pointers share their place: none was made
            if (value_detail::destroyDepth >= value_detail::kDestroyRecursion) {
                // Each value taken off the stack has its children moved on, so it is freed
                // (by this function, at this depth) with no children left.
                std::vector<Value> stack;
                auto moveChildren = [&stack](value_t type, json_value& v) {
                    if (type == value_t::array) {
                        for (auto& child : *v.array) stack.push_back(std::move(child));
                        v.array->clear();
                    } else if (type == value_t::object) {
                        for (auto& entry : *v.object) stack.push_back(std::move(entry.second));
                        v.object->clear();
                    }
                };
                moveChildren(t, *this);
                while (!stack.empty()) {
                    Value current(std::move(stack.back()));
                    stack.pop_back();
                    moveChildren(current.m_type, current.m_value);
                }
            }
            ++value_detail::destroyDepth;
            if (t == value_t::object) {
                ValueAllocator<object_t> alloc;
                std::allocator_traits<decltype(alloc)>::destroy(alloc, object);
                std::allocator_traits<decltype(alloc)>::deallocate(alloc, object, 1);
            } else {
                ValueAllocator<array_t> alloc;
                std::allocator_traits<decltype(alloc)>::destroy(alloc, array);
                std::allocator_traits<decltype(alloc)>::deallocate(alloc, array, 1);
            }
            --value_detail::destroyDepth;
            break;
        }
        case value_t::string: {
            if (!string) break;
            ValueAllocator<string_t> alloc;
            std::allocator_traits<decltype(alloc)>::destroy(alloc, string);
            std::allocator_traits<decltype(alloc)>::deallocate(alloc, string, 1);
            break;
        }
        case value_t::binary: {
            if (!binary) break;
            ValueAllocator<binary_t> alloc;
            std::allocator_traits<decltype(alloc)>::destroy(alloc, binary);
            std::allocator_traits<decltype(alloc)>::deallocate(alloc, binary, 1);
            break;
        }
        default: break;
    }
}
