// Operations that read the game settings or content rows: reward rows, the energy-full
// date, unlocked features and the zodiac bonus.
#include <gtest/gtest.h>

#include "HeroModelsFixture.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/UserDefaultGManager.h"
#include "net/Reward.h"
#include "net/User.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"

namespace {

using F = UserDefaultGManager::FileType;

std::shared_ptr<Reward> bundle(const char* json) { return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json))); }

TEST_F(HeroModelsTest, RewardItemAndHeroRows) {
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    EXPECT_TRUE(bundle(R"({"item":{"77":1,"5":2}})")->TryGetItem(items));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].first->item_id, 5);
    EXPECT_EQ((*items)[0].second, 2);
    EXPECT_TRUE(logs.contains("Item 77 not found", engine::LogLevel::Error));
    EXPECT_FALSE(bundle(R"({"coin":1})")->TryGetItem(items));
    EXPECT_FALSE(items);

    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    EXPECT_TRUE(bundle(R"({"hero":[{"hero_id":1001},{"hero_id":4242},{"hero_id":"1001"}]})")->TryGetHero(heroes));
    ASSERT_EQ(heroes->size(), 2u);  // the same hero twice stays twice; no row is left out
    EXPECT_EQ((*heroes)[1]->hero_id, 1001);
    EXPECT_TRUE(logs.contains("Hero 4242 not found"));
    EXPECT_FALSE(Reward().TryGetHero(heroes));
}

TEST_F(HeroModelsTest, ZodiacBonusOfTheStoredPlayer) {
    Value bonus = Value::parse(R"({"1001": [{"requirement": {"level": 3}}, {"requirement": {"zodiac": 5}}],
                                   "1002": [{"requirement": {"zodiac": 6}}]})");
    auto own = parse(ownHero(1, 1001));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(own, bonus));  // no profile stored
    auto user = std::make_shared<User>();
    user->horoscrope = Horoscrope(5);
    InfoController::GetInstance()->setInstanceInfo(user);
    EXPECT_TRUE(UserHero::checkIfSameZodiacWithUser(own, bonus));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(parse(ownHero(2, 1002)), bonus));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(parse(ownHero(3, 1003)), bonus));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(UserHero::CreateDummyHero(1001, 1, 0), bonus));
    own->isFriendUserHero = true;
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(own, bonus));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(nullptr, bonus));
}

class ProfileSettingsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
    void TearDown() override {
        engine::Clock::useSystem();
        EngineTest::TearDown();
    }
};

TEST_F(ProfileSettingsTest, EnergyFullDateOnTheDeviceClockInLocalTime) {
    const int64_t device = 1'900'000'000;  // beyond 2038 is covered by the wait tests
    engine::Clock::setFixed(device * 1000, 60);
    DateTimeHelper::setLocalServerTimeDiff(device - 100);  // the server is 100 s behind
    User u;
    u.energy = 3;
    u.max_energy = 10;
    u.energy_refill_ts = (device - 100) - 100;  // server time 1100 in the worked example, refill at 1000
    DateTime full = u.getEnergyFullyRecoveredDate_Local(2, 300);
    EXPECT_EQ(full.kind(), DateTimeKind::Local);
    EXPECT_EQ(full.ticks(), DateTimeHelper::ConvertFromUnixTimestamp(device + 1100 + 3600).ticks());
    u.energy = 10;
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local(2, 300).ticks(),
              DateTimeHelper::ConvertFromUnixTimestamp(device + 200 + 3600).ticks());
    // No refill amount: now, and no endless loop.
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local(0, 300).ticks(),
              DateTimeHelper::ConvertFromUnixTimestamp(device + 3600).ticks());
    // An absurd refill time ends at the last representable date instead of failing.
    u.energy = 0;
    u.max_energy = 2000000000;
    EXPECT_NO_THROW(u.getEnergyFullyRecoveredDate_Local(1, 2000000000));
}

TEST_F(ProfileSettingsTest, UnlockedFeaturesFollowTheFeatureOrder) {
    auto prefs = UserDefaultGManager::GetInstance();
    Value unlock = Value::parse(R"({"constellation": "12", "hero_talent": 30, "hero_merge": "", "locked_theme": "40"})");
    User::checkIfFeatureUnlocked(unlock);
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, "<none>"), "<none>");  // nothing unlocked: nothing saved
    prefs->Save<bool>(true, "30", F::MapCompletion);
    prefs->Save<bool>(true, "12", F::MapCompletion);
    User::checkIfFeatureUnlocked(unlock);
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, ""), "constellation|hero_talent");
    User::checkIfFeatureUnlocked(Value::object());
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, ""), "constellation|hero_talent");  // kept
}

}  // namespace
