#pragma once
// An allocator for small records the engine makes and lets go of many times a frame (the
// liveness records of objects, the records of routines). A block let go of is kept by the
// thread that let go of it, for the next record of the same type made on that thread: a
// burst of spawns or routine starts does not go through malloc for each record. Only
// memory is kept, never a record: when a record is destroyed is unchanged.
//
// Under the address sanitizer every block goes back to malloc, so that use after free is
// still caught.
#include <cstddef>
#include <new>

namespace engine {

#if defined(__SANITIZE_ADDRESS__)
#define QB_BLOCK_CACHE_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_BLOCK_CACHE_OFF 1
#endif
#endif

template <typename T>
class BlockCache {
public:
    using value_type = T;

    BlockCache() noexcept = default;
    template <typename U>
    BlockCache(const BlockCache<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n == 1)
            if (void* p = take()) return static_cast<T*>(p);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1 && put(p)) return;
        ::operator delete(p);
    }

    // Blocks this thread keeps for T now.
    static std::size_t kept() {
        if (gone()) return 0;
        return shelf().count;
    }

    template <typename U>
    friend bool operator==(const BlockCache&, const BlockCache<U>&) noexcept {
        return true;
    }

private:
    // Enough for a scene's objects: a scene that goes frees them all at once, and the next one
    // makes as many again.
    static constexpr std::size_t kMaxKept = 8192;
    struct Node {
        Node* next;
    };
    static_assert(sizeof(T) >= sizeof(Node) && alignof(T) <= alignof(std::max_align_t));
    struct Shelf {
        Node* head = nullptr;
        std::size_t count = 0;
        ~Shelf() {
            while (head) {
                Node* n = head;
                head = n->next;
                ::operator delete(n);
            }
            count = 0;
            gone() = true;  // blocks let go of later (static destructors) go back to malloc
        }
    };
    static Shelf& shelf() {
        thread_local Shelf s;
        return s;
    }
    static bool& gone() {
        thread_local bool g = false;
        return g;
    }
    static void* take() {
#ifdef QB_BLOCK_CACHE_OFF
        return nullptr;
#else
        if (gone()) return nullptr;
        Shelf& s = shelf();
        Node* n = s.head;
        if (!n) return nullptr;
        s.head = n->next;
        --s.count;
        return n;
#endif
    }
    static bool put(void* p) {
#ifdef QB_BLOCK_CACHE_OFF
        (void)p;
        return false;
#else
        if (gone()) return false;
        Shelf& s = shelf();
        if (s.count >= kMaxKept) return false;
        Node* n = static_cast<Node*>(p);
        n->next = s.head;
        s.head = n;
        ++s.count;
        return true;
#endif
    }
};

}  // namespace engine
