// The program's allocator: with mimalloc linked, every block the program asks for (through
// malloc, operator new, the standard library and the C libraries it links) comes from it. A
// link order that let the C library's malloc win would lose the gain silently; this sees it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

#if defined(QB_MIMALLOC)
#include <mimalloc.h>
#endif

namespace {

#if defined(QB_MIMALLOC)
int notFromTheHeap = 0;
#endif

}  // namespace

TEST(AllocatorTest, EveryBlockOfTheProgramComesFromTheLinkedAllocator) {
#if !defined(QB_MIMALLOC)
    GTEST_SKIP() << "built without mimalloc (a sanitizer build, or QB_MIMALLOC=OFF)";
#else
    // A control: the check tells a block of the allocator from other memory.
    ASSERT_FALSE(mi_is_in_heap_region(&notFromTheHeap));

    void* byMalloc = std::malloc(24);
    auto byNew = std::make_unique<std::array<char, 40>>();
    std::string text(200, 'x');
    std::vector<int> numbers(1000);
    void* bySqlite = sqlite3_malloc(64);
    void* large = std::malloc(8 << 20);
    ASSERT_TRUE(byMalloc && bySqlite && large);

    EXPECT_TRUE(mi_is_in_heap_region(byMalloc)) << "malloc";
    EXPECT_TRUE(mi_is_in_heap_region(byNew.get())) << "operator new";
    EXPECT_TRUE(mi_is_in_heap_region(text.data())) << "std::string";
    EXPECT_TRUE(mi_is_in_heap_region(numbers.data())) << "std::vector";
    EXPECT_TRUE(mi_is_in_heap_region(bySqlite)) << "a linked C library";
    EXPECT_TRUE(mi_is_in_heap_region(large)) << "a large block";

    std::free(large);
    sqlite3_free(bySqlite);
    std::free(byMalloc);
#endif
}
