#include "platform/tween/TweenBlocks.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QB_TWEEN_BLOCKS_KEPT 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_TWEEN_BLOCKS_KEPT 0
#endif
#endif
#ifndef QB_TWEEN_BLOCKS_KEPT
#define QB_TWEEN_BLOCKS_KEPT 1
#endif

namespace tween::detail {

namespace {

constexpr size_t kStep = 64;
constexpr size_t kShelves = 32;         // blocks up to 2 KB
constexpr uint32_t kPerShelf = 512;     // beyond this, freed blocks go back to the heap

struct FreeBlock {
    FreeBlock* next;
};
struct Shelf {
    FreeBlock* head = nullptr;
    uint32_t count = 0;
};
// Plain data, so a block freed while the thread ends (a tween held by a static) still finds it.
struct Shelves {
    Shelf shelf[kShelves];
    bool armed = false;
    bool closed = false;
};
thread_local Shelves shelves;

// Gives the kept blocks back when the thread ends; later blocks go straight to the heap.
struct Closer {
    bool armed = false;
    ~Closer() {
        shelves.closed = true;
        for (auto& s : shelves.shelf) {
            while (s.head) {
                FreeBlock* b = s.head;
                s.head = b->next;
                ::operator delete(static_cast<void*>(b));
            }
            s.count = 0;
        }
    }
};
thread_local Closer closer;

size_t shelfOf(size_t bytes) { return (bytes + kStep - 1) / kStep; }

}  // namespace

bool blocksKept() { return QB_TWEEN_BLOCKS_KEPT != 0; }

void* takeBlock(size_t bytes) {
    size_t i = shelfOf(bytes);
    if (QB_TWEEN_BLOCKS_KEPT && i < kShelves) {
        Shelf& s = shelves.shelf[i];
        if (FreeBlock* b = s.head) {
            s.head = b->next;
            --s.count;
            return b;
        }
        // A block of this shelf is as big as the shelf's largest, so any of its sizes fits.
        return ::operator new(i * kStep);
    }
    return ::operator new(bytes);
}

void giveBlock(void* p, size_t bytes) noexcept {
    size_t i = shelfOf(bytes);
    if (QB_TWEEN_BLOCKS_KEPT && i < kShelves) {
        Shelf& s = shelves.shelf[i];
        if (!shelves.closed && s.count < kPerShelf) {
            if (!shelves.armed) {
                shelves.armed = true;
                closer.armed = true;
            }
            auto* b = static_cast<FreeBlock*>(p);
            b->next = s.head;
            s.head = b;
            ++s.count;
            return;
        }
        ::operator delete(p);
        return;
    }
    ::operator delete(p);
}

}  // namespace tween::detail
