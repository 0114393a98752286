#pragma once
// Tweens come and go by the thousand in a battle. Each is one block (the tween and its shared
// count together); a freed block is kept, by size, for the next tween of about that size
// instead of going back to the heap. Off under AddressSanitizer, so it still sees a tween
// used after its end.
#include <cstddef>
#include <memory>
#include <utility>

namespace tween::detail {

void* takeBlock(size_t bytes);
void giveBlock(void* p, size_t bytes) noexcept;
// False where blocks always go back to the heap (the sanitized builds).
bool blocksKept();

template <typename T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() noexcept = default;
    template <typename U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(takeBlock(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { giveBlock(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

template <typename T, typename... Args>
std::shared_ptr<T> makeTween(Args&&... args) {
    return std::allocate_shared<T>(BlockAllocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace tween::detail
