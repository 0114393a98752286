#include "foundation/ValueAllocator.h"

#include <gtest/gtest.h>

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
