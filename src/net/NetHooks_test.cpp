#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/NetHooks.h"
#include "net/Notice.h"

class NetHooksTest : public qbtest::EngineTest {};

// The login-again path must wipe what User.ClearAllUserData wipes, not only the store.
TEST_F(NetHooksTest, DefaultWipeIsTheFullUserDataReset) {
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<Notice>());
    auto* defaults = UserDefaultGManager::GetInstance();
    using FT = UserDefaultGManager::FileType;
    ASSERT_FALSE(defaults->Load<bool>("global_logout_flag", FT::GlobalDefault, false));
    NetHooks::resetForTests();
    ASSERT_TRUE(NetHooks::clearAllUserData);
    NetHooks::clearAllUserData();
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Notice>(), nullptr);
    EXPECT_TRUE(defaults->Load<bool>("global_logout_flag", FT::GlobalDefault, false));
}
