/*
 * Exercises the seen-hero list through its public calls and compares the result with the raw text
 * in storage. The tests also write to storage directly, behind the cache, to tell whether a call
 * reads or saves. restart() drops the cached list while keeping the storage path and device id, so
 * the next call has to load from what was saved.
 */
#include "net/HeroCollectionHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/Exceptions.h"
#include "foundation/UserDefaultGManager.h"
#include "net/UserHero.h"
#include "platform/engine/Device.h"

namespace {

using F = UserDefaultGManager::FileType;

class HeroCollectionTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
    std::string stored() { return UserDefaultGManager::GetInstance()->Load(HeroCollectionHelper::kHeroCollectionTag, F::UserDefault, "<none>"); }
    // A new run of the client on the same storage: the cached list is read again.
    void restart() {
        // The path has to be read before the reset and put back after it, so that the new run
        // finds the same storage.
        std::string persistent = engine::Device::persistentDataPath();
        engine::Engine::resetForTests();
        engine::Device::setPersistentDataPath(persistent);
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
};

TEST_F(HeroCollectionTest, RecordsSeenKindsAndSavesThem) {
    EXPECT_TRUE(HeroCollectionHelper::IsNewHero(1001));
    HeroCollectionHelper::SaveHero(1001);
    EXPECT_EQ(stored(), "[1001]");
    EXPECT_FALSE(HeroCollectionHelper::IsNewHero(1001));
    UserHero h;
    h.heroId = 1001;
    EXPECT_FALSE(HeroCollectionHelper::IsNewHero(h));
    HeroData row;
    row.hero_id = 1002;
    EXPECT_TRUE(HeroCollectionHelper::IsNewHero(row));
    EXPECT_TRUE(HeroCollectionHelper::ContainNewHero(std::vector<int32_t>{1001, 1002}));
    EXPECT_FALSE(HeroCollectionHelper::ContainNewHero(std::vector<int32_t>{1001}));

    // 1001 is already stored and is taken out of the batch; both copies of 1002 stay, since the
    // batch is compared with the stored ids alone.
    std::vector<int32_t> batch{1001, 1002, 1002};
    HeroCollectionHelper::SaveHeroes(batch);
    EXPECT_EQ(batch, (std::vector<int32_t>{1002, 1002}));
    EXPECT_EQ(stored(), "[1001,1002,1002]");
    restart();
    EXPECT_EQ(HeroCollectionHelper::collectedHeroIds(), (std::vector<int32_t>{1001, 1002, 1002}));
    // The cache still holds 1001 and 1002, so "[7]" acts as a marker: a save by either call below
    // would overwrite it.
    UserDefaultGManager::GetInstance()->Save("[7]", HeroCollectionHelper::kHeroCollectionTag, F::UserDefault);
    std::vector<int32_t> seen{1001};
    HeroCollectionHelper::SaveHeroes(seen);  // all seen: nothing is written
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(stored(), "[7]");
    HeroCollectionHelper::SaveHero(1002);  // seen already: nothing is written either
    EXPECT_EQ(stored(), "[7]");
}

TEST_F(HeroCollectionTest, ClearMakesEveryKindNewAgain) {
    HeroCollectionHelper::SaveHero(1001);
    HeroCollectionHelper::Clear();
    EXPECT_EQ(stored(), "[]");
    EXPECT_TRUE(HeroCollectionHelper::IsNewHero(1001));
}

TEST_F(HeroCollectionTest, ABadStoredTextFailsAndIsReadAgainNextTime) {
    // One text for each way to fail: no JSON at all, an object in place of a list, a string
    // element and a fractional number.
    for (const char* bad : {"not json", "{\"a\":1}", "[1,\"x\"]", "[1.5]"}) {
        UserDefaultGManager::GetInstance()->Save(bad, HeroCollectionHelper::kHeroCollectionTag, F::UserDefault);
        // Without the restart, the list cached in the previous round would answer and the bad text
        // would never be read.
        restart();
        EXPECT_THROW(HeroCollectionHelper::IsNewHero(1), FormatException) << bad;
        UserDefaultGManager::GetInstance()->Save("[1]", HeroCollectionHelper::kHeroCollectionTag, F::UserDefault);
        // No restart is needed here: the failed load left the cache empty, so this call reads the
        // corrected "[1]".
        EXPECT_FALSE(HeroCollectionHelper::IsNewHero(1)) << bad;
    }
}

}  // namespace
