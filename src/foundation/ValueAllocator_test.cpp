#include "foundation/ValueAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Value.h"

namespace {

// A tree of every kind of node, records in a list as replies carry them.
Value valueAllocTestTree(int records) {
    Value root = Value::object();
    Value& list = root["records"] = Value::array();
    for (int i = 0; i < records; ++i) {
        list.push_back({{"id", i},
                        {"a_key_longer_than_the_short_string_room", "a text longer than the short string room " + std::to_string(i)},
                        {"nested", {{"x", 1.5}, {"list", {1, 2, "three", nullptr, true}}}}});
    }
    root["binary"] = Value::binary({1, 2, 3});
    return root;
}

}  // namespace

TEST(ValueAllocator, TreesBuiltOnOneThreadAndFreedOnAnotherStayWhole) {
    // The network thread decodes, the main thread reads and frees: the copy made on this
    // thread must be exactly the tree made there, and freeing it there must not disturb the
    // blocks this thread is still using.
    Value kept = valueAllocTestTree(50);
    for (int round = 0; round < 20; ++round) {
        Value made;
        std::thread builder([&] { made = valueAllocTestTree(300); });
        builder.join();
        Value copy = made;
        EXPECT_EQ(copy, made);
        EXPECT_EQ(made["records"].size(), 300u);
        EXPECT_EQ(made["records"][299]["nested"]["list"][2], "three");
        made = nullptr;
        EXPECT_EQ(copy["records"][123]["a_key_longer_than_the_short_string_room"], "a text longer than the short string room 123");
    }
    EXPECT_EQ(kept, valueAllocTestTree(50));
}

TEST(ValueAllocator, BlocksFreedByAThreadThatEndsAreUsedAgain) {
    if (!QB_VALUE_POOL) GTEST_SKIP() << "the pool is off under AddressSanitizer";
    // Blocks of a size no value node has, so no other block of the class is about.
    constexpr std::size_t kBytes = 1000;
    const std::size_t batch = value_pool::batchOf(value_pool::classOf(kBytes));
    std::vector<void*> blocks;
    std::thread maker([&] {
        for (std::size_t i = 0; i < 3 * batch; ++i) blocks.push_back(value_pool::allocate(kBytes));
    });
    maker.join();
    const std::set<void*> freed(blocks.begin(), blocks.end());
    std::thread freer([&] {
        for (void* b : blocks) value_pool::deallocate(b, kBytes);
    });
    freer.join();  // its lists went to the depot as it ended
    std::vector<void*> again;
    std::thread user([&] {
        for (std::size_t i = 0; i < 3 * batch; ++i) again.push_back(value_pool::allocate(kBytes));
    });
    user.join();
    for (void* b : again) EXPECT_TRUE(freed.count(b)) << "a new block was cut while freed ones waited";
    for (void* b : again) value_pool::deallocate(b, kBytes);
}

TEST(ValueAllocator, ADeeplyNestedValueIsFreedWithoutExhaustingTheStack) {
    // Text may nest without limit; freeing must not recurse once per level.
    constexpr int kDepth = 200000;
    std::string text(kDepth, '[');
    text += std::string(kDepth, ']');
    Value deep = Value::parse(text);
    ASSERT_TRUE(deep.is_array());
    std::string objects;
    for (int i = 0; i < kDepth; ++i) objects += R"({"a":[1,)";
    objects += "2";
    for (int i = 0; i < kDepth; ++i) objects += "]}";
    Value deepObjects = Value::parse(objects);
    ASSERT_EQ(deepObjects["a"][1]["a"][0], 1);
    deep = nullptr;
    deepObjects = nullptr;
    EXPECT_TRUE(deepObjects.is_null());
}

TEST(ValueAllocator, LargeBlocksAreKeptByTheirSizeAndNeverHandedOutTooSmall) {
    if (!QB_VALUE_POOL) GTEST_SKIP() << "the pool is off under AddressSanitizer";
    // Each block is freed, asked for again at a size, and written through its whole length.
    struct Case {
        std::size_t freed;
        std::size_t asked;
        bool same;  // the freed block comes back
    };
    const Case cases[] = {
        {1025, 2048, true},           // the smallest kept size holds every size above the pooled ones
        {2048, 2049, false},          // one byte over: the next size up
        {3000, 4096, true},           // a size is kept as its power of two
        {5000, 3000, false},          // a larger block is not handed to a smaller size
        {1 << 20, (1 << 20) - 7, true},
        {(1 << 20) + 1, (1 << 20) + 1, false},  // above the largest kept size: straight to the heap
    };
    for (const Case& c : cases) {
        void* p = value_pool::allocate(c.freed);
        std::memset(p, 0x5A, c.freed);
        value_pool::deallocate(p, c.freed);
        void* q = value_pool::allocate(c.asked);
        std::memset(q, 0xA5, c.asked);
        if (c.same) {
            EXPECT_EQ(q, p) << c.freed << " then " << c.asked;
        } else if (c.freed <= (1u << 20)) {
            EXPECT_NE(q, p) << c.freed << " then " << c.asked;
        }
        value_pool::deallocate(q, c.asked);
    }
}

TEST(ValueAllocator, LongListsBuiltAgainAndAgainStayWhole) {
    // A long list's storage is a kept large block: rebuilding lists of every length up to
    // past the largest kept size, on two threads, must give back exactly what was built.
    for (int round = 0; round < 3; ++round) {
        for (int n : {65, 130, 1000, 40000, 70000}) {
            Value built;
            std::thread maker([&] {
                built = Value::array();
                for (int i = 0; i < n; ++i) built.push_back(i * 3 + round);
            });
            maker.join();
            Value copy = built;  // made on this thread, from its own kept blocks
            built = nullptr;     // freed here: the maker's blocks join this thread's
            ASSERT_EQ(copy.size(), static_cast<std::size_t>(n));
            for (int i = 0; i < n; i += 97) ASSERT_EQ(copy[static_cast<std::size_t>(i)], i * 3 + round);
            EXPECT_EQ(copy.back(), (n - 1) * 3 + round);
        }
    }
}
