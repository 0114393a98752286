#include "platform/engine/BlockCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

using namespace engine;

namespace {

class BlockCacheTest : public qbtest::EngineTest {};

struct Record {
    int value = 0;
    char pad[40] = {};
};
using RecordCache = BlockCache<Record>;

// A record in a block of the cache, given back when let go of.
struct GiveBack {
    void operator()(Record* r) const {
        r->~Record();
        RecordCache{}.deallocate(r, 1);
    }
};
using Held = std::unique_ptr<Record, GiveBack>;

Held makeRecord(int v) {
    Held r(new (RecordCache{}.allocate(1)) Record{});
    r->value = v;
    return r;
}

std::size_t keptRecords() { return RecordCache::kept(); }

// Takes every block the cache keeps on this thread, so that a test counts from none whatever
// ran before it (an earlier test, or the same one under --gtest_repeat).
std::vector<Held> takeKept() {
    std::vector<Held> taken;
    while (keptRecords() > 0) taken.push_back(makeRecord(-1));
    return taken;
}

TEST_F(BlockCacheTest, ABlockIsHandedOutAgainOnlyAfterItsRecordIsGone) {
#ifdef QB_BLOCK_CACHE_OFF
    GTEST_SKIP() << "blocks go back to malloc under the address sanitizer";
#endif
    const auto earlier = takeKept();
    // Records alive together never share a block, kept ones included.
    std::vector<Held> live;
    std::set<const Record*> seen;
    for (int i = 0; i < 40; ++i) live.push_back(makeRecord(i));
    const std::size_t before = keptRecords();
    live.resize(10);  // thirty blocks come back
    EXPECT_EQ(keptRecords(), before + 30);
    for (int i = 0; i < 40; ++i) live.push_back(makeRecord(100 + i));
    EXPECT_EQ(keptRecords(), before) << "the thirty kept blocks were used first";
    for (auto& r : live) EXPECT_TRUE(seen.insert(r.get()).second) << "two live records in one block";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(live[static_cast<size_t>(i)]->value, i);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(live[static_cast<size_t>(10 + i)]->value, 100 + i);

    // A block let go of on another thread stays with that thread.
    auto moved = makeRecord(7);
    const std::size_t here = keptRecords();
    std::size_t thereBefore = 0, thereAfter = 0;
    std::thread t([&] {
        thereBefore = keptRecords();
        moved.reset();
        thereAfter = keptRecords();
    });
    t.join();
    EXPECT_EQ(thereAfter, thereBefore + 1);
    EXPECT_EQ(keptRecords(), here);
}

// Objects' liveness records come from the cache: a handle to a destroyed object holds its
// record, which no new object gets while the handle lives.
TEST_F(BlockCacheTest, AHandleToADestroyedObjectKeepsItsRecordFromNewObjects) {
    auto* gone = GameObject::create("gone");
    Ref<GameObject> handle(gone);
    const Liveness* record = gone->liveness().get();
    destroy(gone);
    step();
    EXPECT_FALSE(handle);
    std::vector<Ref<GameObject>> made;
    for (int i = 0; i < 200; ++i) {
        auto* go = GameObject::create("new");
        EXPECT_NE(go->liveness().get(), record);
        EXPECT_NE(go->transform()->liveness().get(), record);
        made.emplace_back(go);
        if (i % 2) destroy(go);
        if (i % 10 == 0) step();
    }
    step();
    EXPECT_FALSE(handle);
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(static_cast<bool>(made[i]), i % 2 == 0) << i;
}

// A scene's worth of records let go of at once (thousands of objects go with a scene) is
// kept whole for the next scene's, which takes every block back before malloc is asked.
TEST_F(BlockCacheTest, AScenesWorthOfBlocksIsKeptForTheNext) {
#ifdef QB_BLOCK_CACHE_OFF
    GTEST_SKIP() << "blocks go back to malloc under the address sanitizer";
#endif
    const auto earlier = takeKept();
    constexpr std::size_t kScene = 6000;
    std::vector<Held> scene;
    for (std::size_t i = 0; i < kScene; ++i) scene.push_back(makeRecord(static_cast<int>(i)));
    std::set<const Record*> blocks;
    for (auto& r : scene) blocks.insert(r.get());
    const std::size_t before = keptRecords();
    scene.clear();
    EXPECT_EQ(keptRecords(), before + kScene);
    std::vector<Held> next;
    for (std::size_t i = 0; i < kScene; ++i) next.push_back(makeRecord(static_cast<int>(i)));
    EXPECT_EQ(keptRecords(), before);
    std::size_t reused = 0;
    for (auto& r : next) reused += blocks.count(r.get());
    EXPECT_EQ(reused, kScene) << "every block of the next scene's records was one the last let go of";
}

}  // namespace
