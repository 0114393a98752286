/*
 * Runs two default hooks against the services behind them. Each test calls resetForTests before
 * using its hook, so it exercises the default and not a replacement.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "net/NetHooks.h"
#include "net/Notice.h"
#include "platform/services/Browser.h"

class NetHooksTest : public qbtest::EngineTest {};

// The login-again path must wipe what User.ClearAllUserData wipes, not only the store.
TEST_F(NetHooksTest, DefaultWipeIsTheFullUserDataReset) {
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<Notice>());
    auto* defaults = UserDefaultGManager::GetInstance();
    using FT = UserDefaultGManager::FileType;
    // The flag has to start out false, or the last check would pass without the wipe having set
    // it.
    ASSERT_FALSE(defaults->Load<bool>("global_logout_flag", FT::GlobalDefault, false));
    NetHooks::resetForTests();
    ASSERT_TRUE(NetHooks::clearAllUserData);
    NetHooks::clearAllUserData();
    // The notice stored above is gone after the wipe, while the flag below is set by it.
    EXPECT_EQ(InfoController::GetInstance()->getInstanceInfo<Notice>(), nullptr);
    EXPECT_TRUE(defaults->Load<bool>("global_logout_flag", FT::GlobalDefault, false));
}

// The update address opens in whatever browser the platform installed.
TEST_F(NetHooksTest, DefaultOpenUrlGoesToTheBrowserService) {
    auto browser = std::make_shared<services::RecordingBrowser>();
    services::Browser::install(browser);
    NetHooks::resetForTests();
    NetHooks::openUrl("https://store.example/app?id=1");
    EXPECT_EQ(browser->opened(), std::vector<std::string>{"https://store.example/app?id=1"});
}
