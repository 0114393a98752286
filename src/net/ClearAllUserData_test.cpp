// Logout: User::ClearAllUserData.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/UserDefaultGManager.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "net/Notice.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserGameStatus.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "net/UserItem.h"
#include "net/UserLoginBonusInfo.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserSideMissionInfo.h"
#include "net/UserUnlockedTheme.h"
#include "platform/engine/Device.h"
#include "tutorial/Tuto_Data.h"

namespace {

using F = UserDefaultGManager::FileType;

// Runs on the engine fixture and fixes the device identifier, so that preferences are written
// under a known device.
class LogoutTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up runs first, and the identifier is then set on the engine it prepared.
        EngineTest::SetUp();
        engine::Device::setDeviceUniqueIdentifier("device-A");
    }
};

TEST_F(LogoutTest, EmptiesEverySlotAndMarksTheDeviceLoggedOut) {
    // Fills twelve slots, each with its own type. The lists need not hold real data, because the
    // test asks whether the slot itself is gone and not whether its list is empty.
    auto* store = InfoController::GetInstance();
    store->setInstanceInfo(std::make_shared<User>());
    store->setInstanceInfo(std::make_shared<Tuto_Data>());
    store->setInstanceInfo(std::make_shared<UserHeroList>(UserHeroList{std::make_shared<UserHero>()}));
    store->setInstanceInfo(std::make_shared<UserItemList>(UserItemList{std::make_shared<UserItem>()}));
    store->setInstanceInfo(std::make_shared<UserHeroTeamList>(UserHeroTeamList{std::make_shared<UserHeroTeam>()}));
    store->setInstanceInfo(std::make_shared<UserFriendList>(UserFriendList{std::make_shared<UserFriend>()}));
    store->setInstanceInfo(std::make_shared<UserUnlockedThemeList>());
    store->setInstanceInfo(std::make_shared<UserGameStatus>());
    store->setInstanceInfo(std::make_shared<UserLuckyDrawInfo>());
    store->setInstanceInfo(std::make_shared<UserLoginBonusInfo>());
    store->setInstanceInfo(std::make_shared<UserSideMissionInfo>());
    store->setInstanceInfo(std::make_shared<Notice>());
    auto prefs = UserDefaultGManager::GetInstance();
    // One value goes into each preference file: the user file has to lose its value at logout,
    // while the global file has to keep its own.
    prefs->Save("abc", "access_token", F::UserDefault);
    prefs->Save<int>(3, "kept", F::GlobalDefault);
    HeroCollectionHelper::SaveHero(1001);
    // Guards against an empty pass: had the store refused the user, the checks for missing objects
    // below would succeed without proving anything.
    ASSERT_TRUE(store->getInstanceInfo<User>());

    User::ClearAllUserData();

    EXPECT_FALSE(store->getInstanceInfo<User>());
    EXPECT_FALSE(store->getInstanceInfo<Tuto_Data>());
    EXPECT_FALSE(store->getInstanceInfo<UserHeroList>());
    EXPECT_FALSE(store->getInstanceInfo<UserItemList>());
    EXPECT_FALSE(store->getInstanceInfo<UserHeroTeamList>());
    EXPECT_FALSE(store->getInstanceInfo<UserFriendList>());
    EXPECT_FALSE(store->getInstanceInfo<UserUnlockedThemeList>());
    EXPECT_FALSE(store->getInstanceInfo<UserGameStatus>());
    EXPECT_FALSE(store->getInstanceInfo<UserLuckyDrawInfo>());
    EXPECT_FALSE(store->getInstanceInfo<UserLoginBonusInfo>());
    EXPECT_FALSE(store->getInstanceInfo<UserSideMissionInfo>());
    EXPECT_FALSE(store->getInstanceInfo<Notice>());
    // The fallback text differs from the saved "abc", so getting it back shows that the key is
    // gone.
    EXPECT_EQ(prefs->Load("access_token", F::UserDefault, "<gone>"), "<gone>");
    // Hero 1001 was recorded as seen above, so being new again means the seen-hero record was
    // cleared too.
    EXPECT_TRUE(HeroCollectionHelper::IsNewHero(1001));
    // The fallback is false, so true can come only from a flag that logout wrote.
    EXPECT_TRUE(prefs->Load<bool>("global_logout_flag", F::GlobalDefault, false));
    EXPECT_EQ(prefs->Load<int>("kept", F::GlobalDefault, 0), 3);  // the device's own file stays
    // The flag is on disk, not only in the cache.
    prefs->ClearCache();
    EXPECT_TRUE(prefs->Load<bool>("global_logout_flag", F::GlobalDefault, false));
}

}  // namespace
