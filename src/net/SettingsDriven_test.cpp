// Operations that read the game settings or content rows: reward rows, the energy-full
// date, unlocked features and the zodiac bonus.
#include <gtest/gtest.h>

#include "HeroModelsFixture.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/HeroSwallowData.h"
#include "foundation/LocalSettingData.h"
#include "foundation/UserDefaultGManager.h"
#include "net/Reward.h"
#include "net/User.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"

namespace {

using F = UserDefaultGManager::FileType;

// Builds a Reward over its own freshly parsed dictionary.
std::shared_ptr<Reward> rewardOf(const char* json) { return std::make_shared<Reward>(std::make_shared<Value>(Value::parse(json))); }

TEST_F(HeroModelsTest, RewardItemAndHeroRows) {
    std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
    // Item 77 has no row, so it is logged and left out while item 5 is kept with its count of 2.
    // The call still returns true, since the bundle has an "item" key.
    EXPECT_TRUE(rewardOf(R"({"item":{"77":1,"5":2}})")->TryGetItem(items));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ((*items)[0].first->item_id, 5);
    EXPECT_EQ((*items)[0].second, 2);
    EXPECT_TRUE(logs.contains("Item 77 not found", engine::LogLevel::Error));
    // The optional still holds the rows of the call above. A bundle without the key must clear it,
    // or a caller would see stale items.
    EXPECT_FALSE(rewardOf(R"({"coin":1})")->TryGetItem(items));
    EXPECT_FALSE(items);

    std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
    // Of three entries two remain: 4242 has no row, and the id is accepted as a number and as
    // text.
    EXPECT_TRUE(rewardOf(R"({"hero":[{"hero_id":1001},{"hero_id":4242},{"hero_id":"1001"}]})")->TryGetHero(heroes));
    ASSERT_EQ(heroes->size(), 2u);  // the same hero twice stays twice; no row is left out
    EXPECT_EQ((*heroes)[1]->hero_id, 1001);
    EXPECT_TRUE(logs.contains("Hero 4242 not found"));
    // A default Reward has no "hero" key, so the read gives false.
    EXPECT_FALSE(Reward().TryGetHero(heroes));
}

TEST_F(HeroModelsTest, ZodiacBonusOfTheStoredPlayer) {
    // The table maps a hero id to a list of bonus entries. For 1001 the entry that asks for a
    // zodiac comes second, so the search must go on past the one that asks only for a level.
    Value bonus = Value::parse(R"({"1001": [{"requirement": {"level": 3}}, {"requirement": {"zodiac": 5}}],
                                   "1002": [{"requirement": {"zodiac": 6}}]})");
    auto own = parse(ownHero(1, 1001));
    // Has to run before the user is stored: without a profile there is no zodiac to compare, and
    // the answer is false.
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(own, bonus));  // no profile stored
    auto user = std::make_shared<User>();
    user->horoscrope = Horoscrope(5);
    InfoController::GetInstance()->setInstanceInfo(user);
    EXPECT_TRUE(UserHero::checkIfSameZodiacWithUser(own, bonus));
    // The player's zodiac is 5. Hero 1002 asks for 6 and hero 1003 is not in the table, so neither
    // matches.
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(parse(ownHero(2, 1002)), bonus));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(parse(ownHero(3, 1003)), bonus));
    // A dummy hero of kind 1001 gets no match although the same kind matched as an owned hero.
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(UserHero::CreateDummyHero(1001, 1, 0), bonus));
    // The same hero matched above; the friend flag alone turns the answer to false.
    own->isFriendUserHero = true;
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(own, bonus));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(nullptr, bonus));
}

// A fixture without content rows, for tests that need a fixed clock or saved preferences. The
// clock is global, so TearDown puts the system clock back.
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
    // The clock takes milliseconds, and the 60 is an offset in minutes. That offset is the 3600
    // seconds added to each expected date below.
    engine::Clock::setFixed(device * 1000, 60);
    DateTimeHelper::setLocalServerTimeDiff(device - 100);  // the server is 100 s behind
    User u;
    u.energy = 3;
    u.max_energy = 10;
    u.energy_refill_ts = (device - 100) - 100;  // server time 1100 in the worked example, refill at 1000
    // Energy lacks 10 - 3 = 7, which takes 4 refills of 2, or 4 * 300 = 1200 seconds. They count
    // from a refill 100 seconds before the server's now, so 1100 seconds remain, and these are
    // added to the device time rather than the server time.
    DateTime full = u.getEnergyFullyRecoveredDate_Local(2, 300);
    EXPECT_EQ(full.kind(), DateTimeKind::Local);
    EXPECT_EQ(full.ticks(), DateTimeHelper::ConvertFromUnixTimestamp(device + 1100 + 3600).ticks());
    // At full energy one refill interval still counts: 300 seconds from a refill 100 seconds ago
    // leaves 200.
    u.energy = 10;
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local(2, 300).ticks(),
              DateTimeHelper::ConvertFromUnixTimestamp(device + 200 + 3600).ticks());
    // No refill amount: now, and no endless loop.
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local(0, 300).ticks(),
              DateTimeHelper::ConvertFromUnixTimestamp(device + 3600).ticks());
    // An absurd refill time ends at the last representable date instead of failing.
    u.energy = 0;
    // Two billion points at one per two billion seconds is about 4 * 10^18 seconds, far beyond
    // what a date can hold.
    u.max_energy = 2000000000;
    EXPECT_NO_THROW(u.getEnergyFullyRecoveredDate_Local(1, 2000000000));
}

TEST_F(ProfileSettingsTest, UnlockedFeaturesFollowTheFeatureOrder) {
    auto prefs = UserDefaultGManager::GetInstance();
    // Each feature names the completion entry that unlocks it, as text or as a number. The list
    // covers an empty requirement and one, "40", that is never completed here.
    Value unlock = Value::parse(R"({"constellation": "12", "hero_talent": 30, "hero_merge": "", "locked_theme": "40"})");
    User::checkIfFeatureUnlocked(unlock);
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, "<none>"), "<none>");  // nothing unlocked: nothing saved
    // Saved as 30 before 12, yet the result below starts with constellation, so the order does not
    // come from when the entries were completed.
    prefs->Save<bool>(true, "30", F::MapCompletion);
    prefs->Save<bool>(true, "12", F::MapCompletion);
    User::checkIfFeatureUnlocked(unlock);
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, ""), "constellation|hero_talent");
    // An empty table unlocks nothing, and that must not overwrite the list saved earlier.
    User::checkIfFeatureUnlocked(Value::object());
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, ""), "constellation|hero_talent");  // kept
}

// The forms without arguments read the stored settings cache.
std::shared_ptr<LocalSettingData> storeSettings() {
    // Returns the same object that is stored, so a test can change a setting afterwards and the
    // next call will see it.
    auto settings = std::make_shared<LocalSettingData>();
    InfoController::GetInstance()->setInstanceInfo(settings);
    return settings;
}

TEST_F(ProfileSettingsTest, EnergyFullDateFromTheStoredSettings) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    const int64_t device = 1'900'000'000;
    engine::Clock::setFixed(device * 1000, 60);
    DateTimeHelper::setLocalServerTimeDiff(device - 100);
    User u;
    u.energy = 3;
    u.max_energy = 10;
    // Same clock and energy values as in the test with explicit arguments, so the same 1100
    // seconds are expected once the settings hold 2 and 300.
    u.energy_refill_ts = (device - 100) - 100;
    // No cache: logged, and energy never fills, so the answer is now.
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local().ticks(), DateTimeHelper::ConvertFromUnixTimestamp(device + 3600).ticks());
    EXPECT_TRUE(logs.contains("no game settings are stored", engine::LogLevel::Error));
    auto settings = storeSettings();
    settings->autoRefillAmount = 2;
    settings->autoRefillTime = 300;
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local().ticks(),
              DateTimeHelper::ConvertFromUnixTimestamp(device + 1100 + 3600).ticks());
    settings->autoRefillTime = 600;  // the shared cache is read at each call
    // The form without arguments must agree with the explicit one: 4 refills of 600 seconds, less
    // the 100 already passed, leave 2300.
    EXPECT_EQ(u.getEnergyFullyRecoveredDate_Local().ticks(), u.getEnergyFullyRecoveredDate_Local(2, 600).ticks());
}

TEST_F(ProfileSettingsTest, UnlockedFeaturesFromTheStoredSettings) {
    auto prefs = UserDefaultGManager::GetInstance();
    // Both entries are completed before the first call, so an empty result there can come only
    // from the missing settings.
    prefs->Save<bool>(true, "30", F::MapCompletion);
    prefs->Save<bool>(true, "12", F::MapCompletion);
    User::checkIfFeatureUnlocked();  // no cache: nothing unlocked, nothing saved
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, "<none>"), "<none>");
    auto settings = storeSettings();
    User::checkIfFeatureUnlocked();  // a cache without the unlocking table
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, "<none>"), "<none>");
    // The table lists hero_talent first, yet the saved text starts with constellation, so the
    // table's order does not decide either. Entry 13 is not completed, which keeps hero_sell out.
    settings->gameFeatureUnlockedDict =
        std::make_shared<Value>(Value::parse(R"({"hero_talent": "30", "constellation": 12, "hero_sell": "13"})"));
    User::checkIfFeatureUnlocked();
    EXPECT_EQ(prefs->Load("FeatureUnLock", F::UserDefault, ""), "constellation|hero_talent");
}

TEST_F(HeroModelsTest, ZodiacBonusFromTheStoredSettings) {
    auto own = parse(ownHero(1, 1001));
    auto user = std::make_shared<User>();
    user->horoscrope = Horoscrope(5);
    InfoController::GetInstance()->setInstanceInfo(user);
    // The fixture stores a settings object, but its bonus table is not set yet; that gives false
    // rather than an error.
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(own));  // the cache has no bonus table
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    ASSERT_TRUE(settings);
    // The required zodiac is the text "5" this time and must still match the player's 5.
    settings->heroAttributeBonusDict =
        std::make_shared<Value>(Value::parse(R"({"1001": [{"requirement": {"zodiac": "5"}}], "1002": [{"requirement": {"zodiac": 6}}]})"));
    EXPECT_TRUE(UserHero::checkIfSameZodiacWithUser(own));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(parse(ownHero(2, 1002))));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(UserHero::CreateDummyHero(1001, 1, 0)));
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(nullptr));
    // With the whole cache gone, the hero that matched a moment ago no longer does.
    InfoController::GetInstance()->resetInstanceInfo<LocalSettingData>();
    EXPECT_FALSE(UserHero::checkIfSameZodiacWithUser(own));
}

TEST_F(HeroModelsTest, HeroRowsComeFromTheSettingsCache) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    ASSERT_TRUE(settings && settings->heroDataList && settings->heroLevelDataList && settings->skillDataList);
    // A kind only the cache knows: the hero joins with it and its level step.
    auto kind = std::make_shared<HeroData>(*settings->heroDataList->front());
    kind->hero_id = 2001;
    kind->exp_type = 2;
    settings->heroDataList->push_back(kind);
    // The new row is already in the list when the hero is parsed, so the join can find it. The
    // next line compares pointers, which shows that the hero shares the cached row.
    auto hero = parse(ownHero(7, 2001, 12));
    EXPECT_EQ(hero->heroData, kind);
    EXPECT_EQ(hero->nextLevelExp, 999);
    // The preview hero finds the same level step as the parsed one.
    auto preview = UserHero::CreateDummyHero(2001, 12, 0);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->nextLevelExp, 999);

    // Without the feeding table the bonus stays stale; it is computed once the table is there.
    auto fed = parse(ownHero(8, 1001));
    fed->swallowCount = 3;
    // Keeps the table alive while the setting is null, so it can be put back below.
    auto swallow = settings->heroSwallowDataList;
    settings->heroSwallowDataList = nullptr;
    // This read gives 0 without the table, and that 0 must not be kept as the final result: the
    // same hero has to give 100 once the table is back.
    EXPECT_EQ(fed->exAttack(), 0.0f);
    settings->heroSwallowDataList = swallow;
    EXPECT_FLOAT_EQ(fed->exAttack(), 100.0f);
    EXPECT_FLOAT_EQ(fed->realAtk(), 1100.0f);

    // No cache stored: no row, and nothing fails.
    InfoController::GetInstance()->resetInstanceInfo<LocalSettingData>();
    // Parsing without a cache still gives a hero, only without a row and with zero values, while
    // CreateDummyHero at the end returns null.
    auto orphan = parse(ownHero(9, 1001));
    EXPECT_FALSE(orphan->heroData);
    EXPECT_EQ(orphan->nextLevelExp, 0);
    EXPECT_FALSE(orphan->isActiveSkillAvailible());
    EXPECT_EQ(orphan->exAttack(), 0.0f);
    EXPECT_FALSE(UserHero::CreateDummyHero(1001, 1, 0));
}

}  // namespace
