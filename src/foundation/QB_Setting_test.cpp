/*
 * Checks the getters that combine settings with run-time state, then the fixed tables. Tests that
 * touch settings, the stored user or the log run on the engine fixture, and they set their own
 * values before reading. The address test also drives the engine reset, which shows that the
 * registered hook reaches the cached server address.
 */
#include "foundation/QB_Setting.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/Settings.h"

namespace {

class QBSettingTest : public qbtest::EngineTest {};

TEST_F(QBSettingTest, BulletinUrlWithAndWithoutUser) {
    engine::Settings::set("BULLETIN_URL", "https://news.test/board.php");
    EXPECT_EQ(QB_Setting::BULLETIN_URL(), "https://news.test/board.php");
    auto user = std::make_shared<User>();
    user->account_id = 104729;
    InfoController::GetInstance()->setInstanceInfo(user);
    EXPECT_EQ(QB_Setting::BULLETIN_URL(), "https://news.test/board.php?account_id=104729");
    user->account_id = -3;  // the stored object itself is read
    EXPECT_EQ(QB_Setting::BULLETIN_URL(), "https://news.test/board.php?account_id=-3");
}

TEST_F(QBSettingTest, ServerUrlComesFromSettingsAndCanBeReplaced) {
    engine::Settings::set("APP_SERVER_URL", "https://127.0.0.1:8443");
    EXPECT_EQ(QB_Setting::APP_SERVER_API_URL(), "https://127.0.0.1:8443/api.php");
    QB_Setting::setAPP_SERVER_URL("https://lb.test");
    EXPECT_EQ(QB_Setting::APP_SERVER_API_URL(), "https://lb.test/api.php");
    // Runs the reset hook, which drops the replaced address. The check below asks only that the
    // replacement is gone, not which configured address takes its place.
    engine::Engine::resetForTests();
    EXPECT_NE(QB_Setting::APP_SERVER_URL(), "https://lb.test");
}

TEST_F(QBSettingTest, SigningValuesFromSettingsWithSafeFallback) {
    std::string salt = QB_Setting::SECRET_SALT();
    EXPECT_EQ(salt.size(), 12u);
    engine::Settings::set("SECRET_SALT", "abcdefghijkl");
    engine::Settings::set("SECRET_TS_DIFF", "-12345");
    engine::Settings::set("SECRET_TS_DIFF_UT", "not a number");
    EXPECT_EQ(QB_Setting::SECRET_SALT(), "abcdefghijkl");
    EXPECT_EQ(QB_Setting::SECRET_TS_DIFF(), -12345);
    int32_t fallback = QB_Setting::SECRET_TS_DIFF_UT();
    // A failed parse must yield the built-in default; 0 would mean that the parser's untouched
    // output had been returned instead.
    EXPECT_NE(fallback, 0);
    EXPECT_TRUE(logs.contains("SECRET_TS_DIFF_UT", engine::LogLevel::Error));
    EXPECT_FALSE(logs.contains("not a number"));  // the value itself is never logged
}

// Uses a plain TEST without the fixture, because it reads only statics that need no settings or
// engine objects.
TEST(QBSettingValues, PortraitSizesAndTables) {
    EXPECT_EQ(QB_Setting::heroPortraitSize(256), 256);
    EXPECT_EQ(QB_Setting::heroPortraitSize(512), 642);
    EXPECT_EQ(QB_Setting::heroPortraitSize(2048), 870);
    ASSERT_EQ(QB_Setting::heroMergePosition.at(3).size(), 3u);
    EXPECT_EQ(QB_Setting::heroMergePosition.at(5)[2], glm::vec3(-220, -402, 0));
    EXPECT_EQ(QB_Setting::lockedFeatureList.front(), "special_mission");
    EXPECT_EQ(QB_Setting::lockedFeatureList.size(), 7u);
    EXPECT_FLOAT_EQ(QB_Setting::chainProbability[0], 0.48043656f);
}

}  // namespace
