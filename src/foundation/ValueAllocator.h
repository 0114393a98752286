#pragma once
// The allocator of the loose value's nodes. A decoded reply is tens of thousands of small
// blocks (each object, array and text node, entry vector and long text), made in one burst
// and handed back in another; the general-purpose heap spends more time on them than the
// decoding itself. Blocks up to 1 KiB come from per-thread free lists of 16-byte size
// classes instead, cut from 64 KiB chunks. A thread's list hands whole batches to a shared
// depot once it holds two batches, and takes one from there before cutting new memory, so a
// tree built on one thread and freed on another is reused rather than piling up. Chunks are
// kept for the process's life: the pool holds the largest number of nodes ever alive at once.
// Header-only, since the platform libraries below the game use the loose value as well.
// Under AddressSanitizer every block is an ordinary heap block, so its checks still see
// the values' memory.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QB_VALUE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_VALUE_POOL 0
#endif
#endif
#ifndef QB_VALUE_POOL
#define QB_VALUE_POOL 1
#endif

namespace value_pool {

inline constexpr std::size_t kGrain = 16;  // every block is 16-byte aligned, as operator new's
inline constexpr std::size_t kMaxPooled = 1024;
inline constexpr std::size_t kClasses = kMaxPooled / kGrain;
inline constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeNode {
    FreeNode* next;
};

struct FreeList {
    FreeNode* head = nullptr;
    std::uint32_t count = 0;
};

constexpr std::size_t classOf(std::size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kGrain; }
constexpr std::size_t blockBytes(std::size_t c) { return (c + 1) * kGrain; }
// Nodes a thread's list passes to the depot at once: about 16 KiB of them, at least 8.
constexpr std::uint32_t batchOf(std::size_t c) {
    return blockBytes(c) * 8 > 16 * 1024 ? 8 : static_cast<std::uint32_t>(16 * 1024 / blockBytes(c));
}

// Batches freed by threads that hold enough, and every chunk ever cut. Never destroyed: values
// held in statics are freed after every destructor has run.
class Depot {
public:
    static Depot& instance() {
        static Depot* depot = new Depot;
        return *depot;
    }
    bool take(std::size_t c, FreeList& out) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (batches_[c].empty()) return false;
        out = batches_[c].back();
        batches_[c].pop_back();
        return true;
    }
    void give(std::size_t c, FreeList list) {
        if (!list.head) return;
        std::lock_guard<std::mutex> lock(mutex_);
        batches_[c].push_back(list);
    }
    char* newChunk() {
        auto* chunk = static_cast<char*>(::operator new(kChunkBytes));
        std::lock_guard<std::mutex> lock(mutex_);
        chunks_.push_back(chunk);  // kept reachable, so leak checkers do not report the pool
        return chunk;
    }

private:
    std::mutex mutex_;
    std::vector<FreeList> batches_[kClasses];
    std::vector<char*> chunks_;
};

// Blocks above kMaxPooled (a long list's element storage, a large map's entries) are
// ordinary heap blocks, but a thread keeps a few freed ones of each power-of-two size for
// its next reply. Asking the heap for a large block makes it first sort every small block
// freed since (a reply freed thousands of long texts before they came from the pool), which
// cost a tenth of decoding a large reply; taken from here, a reply seldom asks the heap.
inline constexpr std::size_t kLargeClasses = 10;  // 2 KiB .. 1 MiB
inline constexpr std::size_t kLargeKept = 2;       // per class and thread
constexpr std::size_t largeBytes(std::size_t c) { return std::size_t{2048} << c; }
constexpr std::size_t largeClassOf(std::size_t bytes) {
    std::size_t c = 0;
    while (c < kLargeClasses && largeBytes(c) < bytes) ++c;
    return c;  // kLargeClasses: too large to keep
}

// Trivially constructed and destroyed, so reaching it costs no initialisation check; the
// exit hook below hands it back when the thread ends.
struct ThreadCache {
    void* large[kLargeClasses][kLargeKept];  // zero-initialised: thread_local storage
    std::uint8_t largeCount[kLargeClasses];
    FreeList active[kClasses];
    FreeList spare[kClasses];  // one full batch kept back before the depot gets any
    char* cut = nullptr;       // the unused rest of this thread's current chunk
    char* cutEnd = nullptr;
    bool hooked = false;  // the exit hook is set up
    bool gone = false;    // the thread is ending and its lists were handed back
};
inline thread_local ThreadCache threadCache;

struct ThreadExitHook {
    ~ThreadExitHook() {
        ThreadCache& t = threadCache;
        Depot& depot = Depot::instance();
        for (std::size_t c = 0; c < kLargeClasses; ++c) {
            for (std::size_t i = 0; i < t.largeCount[c]; ++i) ::operator delete(t.large[c][i]);
            t.largeCount[c] = 0;
        }
        for (std::size_t c = 0; c < kClasses; ++c) {
            depot.give(c, t.active[c]);
            depot.give(c, t.spare[c]);
            t.active[c] = {};
            t.spare[c] = {};
        }
        // Blocks freed later on this thread (by other thread-local destructors) go to the
        // depot one by one; blocks asked for later come from the heap. Clearing hooked sends
        // every later free down the slow path, which sees gone.
        t.hooked = false;
        t.gone = true;
    }
};

inline void hookThreadExit(ThreadCache& t) {
    static thread_local ThreadExitHook hook;
    (void)hook;
    t.hooked = true;
}

// The slow half of allocate: the list of class c is empty.
[[gnu::noinline]] inline void* refill(std::size_t c) {
    ThreadCache& t = threadCache;
    if (t.gone) return ::operator new(blockBytes(c));
    if (!t.hooked) hookThreadExit(t);
    FreeList& active = t.active[c];
    if (t.spare[c].head) {
        active = t.spare[c];
        t.spare[c] = {};
    } else if (!Depot::instance().take(c, active)) {
        const std::size_t bytes = blockBytes(c);
        if (static_cast<std::size_t>(t.cutEnd - t.cut) < bytes) {
            t.cut = Depot::instance().newChunk();  // the old chunk's rest (under 1 KiB) stays unused
            t.cutEnd = t.cut + kChunkBytes;
        }
        void* block = t.cut;
        t.cut += bytes;
        return block;
    }
    FreeNode* n = active.head;
    active.head = n->next;
    --active.count;
    return n;
}

// The slow half of deallocate: the thread is ending, has no exit hook yet, or its list of
// class c holds a full batch.
[[gnu::noinline]] inline void release(void* p, std::size_t c) {
    ThreadCache& t = threadCache;
    auto* n = static_cast<FreeNode*>(p);
    if (t.gone) {
        n->next = nullptr;
        Depot::instance().give(c, FreeList{n, 1});
        return;
    }
    if (!t.hooked) hookThreadExit(t);
    FreeList& active = t.active[c];
    if (active.count >= batchOf(c)) {
        Depot::instance().give(c, t.spare[c]);
        t.spare[c] = active;
        active = {};
    }
    n->next = active.head;
    active.head = n;
    ++active.count;
}

[[gnu::noinline]] inline void* allocateLarge(std::size_t bytes) {
    const std::size_t c = largeClassOf(bytes);
    if (c == kLargeClasses) return ::operator new(bytes);
    ThreadCache& t = threadCache;
    if (t.largeCount[c] > 0) return t.large[c][--t.largeCount[c]];
    if (!t.hooked && !t.gone) hookThreadExit(t);
    return ::operator new(largeBytes(c));
}

[[gnu::noinline]] inline void deallocateLarge(void* p, std::size_t bytes) noexcept {
    const std::size_t c = largeClassOf(bytes);
    ThreadCache& t = threadCache;
    if (!t.hooked && !t.gone) hookThreadExit(t);
    // An ending thread keeps nothing: its exit hook has already handed its blocks back.
    if (c < kLargeClasses && !t.gone && t.largeCount[c] < kLargeKept) {
        t.large[c][t.largeCount[c]++] = p;
        return;
    }
    ::operator delete(p);
}

inline void* allocate(std::size_t bytes) {
    if (!QB_VALUE_POOL) return ::operator new(bytes);
    if (bytes > kMaxPooled) return allocateLarge(bytes);
    const std::size_t c = classOf(bytes);
    FreeList& list = threadCache.active[c];
    if (FreeNode* n = list.head) {
        list.head = n->next;
        --list.count;
        return n;
    }
    return refill(c);
}

inline void deallocate(void* p, std::size_t bytes) noexcept {
    if (!QB_VALUE_POOL) {
        ::operator delete(p);
        return;
    }
    if (bytes > kMaxPooled) {
        deallocateLarge(p, bytes);
        return;
    }
    const std::size_t c = classOf(bytes);
    ThreadCache& t = threadCache;
    FreeList& list = t.active[c];
    if (list.count >= batchOf(c) || !t.hooked) {
        release(p, c);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = list.head;
    list.head = n;
    ++list.count;
}

}  // namespace value_pool

// A stateless allocator over the pool, for the loose value's nodes and containers.
template <class T>
struct ValueAllocator {
    using value_type = T;
    using is_always_equal = std::true_type;

    ValueAllocator() noexcept = default;
    template <class U>
    ValueAllocator(const ValueAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        if constexpr (alignof(T) > value_pool::kGrain) {
            return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
        } else {
            return static_cast<T*>(value_pool::allocate(n * sizeof(T)));
        }
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if constexpr (alignof(T) > value_pool::kGrain) {
            ::operator delete(p, std::align_val_t(alignof(T)));
        } else {
            value_pool::deallocate(p, n * sizeof(T));
        }
    }

    template <class U>
    bool operator==(const ValueAllocator<U>&) const noexcept {
        return true;
    }
};
