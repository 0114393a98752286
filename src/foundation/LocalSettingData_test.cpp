/*
 * Checks how the settings cache is filled from a table written by each test, and how validity
 * windows of setting rows are judged. The fixture writes sample content, fixes the clock and
 * clears the server offset; a cache test then writes its setting rows, builds the cache on a
 * worker and stores it, in that order. The window tests work on GameSetting objects made by hand
 * and need only the clock. Time expectations rest on the fixed clock, so they do not depend on the
 * day of the run.
 */
#include "foundation/LocalSettingData.h"

#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/GameSetting.h"
#include "foundation/HeroData.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "net/InfoController.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"

namespace {

// Each row passed to settings() lists its values in this order.
const std::vector<std::string> kColumns = {"game_setting_id", "key", "category", "value", "valid_from", "valid_to"};

// Gives Unix seconds; the fixed clock takes milliseconds, hence the factor of 1000 at its calls.
int64_t unixOf(const char* date) { return DataModelBase::parseServerDate(date); }

// Shared set-up for tests that need a content database. Call settings() before build(), since
// build() reads whatever database the manager points to at that moment.
class SettingsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        content->writeSampleContent();
        engine::Clock::setFixed(unixOf("2020-06-01 12:00:00") * 1000);
        // The offset is static and ValidityWindows changes it, so it is cleared here to keep one
        // test from shifting the time of the next.
        DateTimeHelper::localServerTimeDiff = 0;
    }
    void settings(const std::vector<std::vector<Value>>& rows) {
        content->table("tbl_game_setting", kColumns, rows);
        // Points the singleton manager at this test's folder and files, so that the cache reads
        // the rows just written.
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
    }
    // Built on a worker while this thread waits, then stored, as the login parse does.
    std::shared_ptr<LocalSettingData> build() {
        auto data = std::make_shared<LocalSettingData>();
        // The lambda holds its own reference to the object, and the call returns when the work is
        // done, so the members can be read straight after.
        engine::Workers::runOnWorkerAndWait([data] { data->setupLocalSettingData(); });
        // Needed for the hook checks: the hook reads the stored object, not the one returned here.
        InfoController::GetInstance()->setInstanceInfo(data);
        return data;
    }
    std::unique_ptr<qbtest::ContentBuilder> content;
};

TEST_F(SettingsTest, TypedMembersFromTheSettingsTable) {
    const Value N = nullptr;
    // Several rows are there to fail or to compete. Rows 2 and 3 share a key, row 12 holds text
    // that is no number, row 14 is not JSON, and row 16 differs from row 13 only in letter case.
    // Row 5 has spaces around its number, which the conversion must accept.
    settings({
        {1, "energy_auto_refill", "energy", R"({"refill_amount": 2, "refill_interval": 300})", N, N},
        {2, "ui_toggle_referral", "ui", "1", "2001-01-01 00:00:00", "2002-01-01 00:00:00"},
        {3, "ui_toggle_referral", "ui", "0", N, N},
        {4, "ui_toggle_mycard", "ui", "1", N, N},
        {5, "user_default_timezone", "time", " 28800 ", N, N},
        {6, "healing_vars", "battle", R"({"r": 0.5})", N, N},
        {7, "download_threshold", "dl", "5000000000", N, N},
        {8, "element_dice_cd", "battle", "1|2|3", N, N},
        {9, "theme_position_order", "ui", R"({"a": {"x": 1.5, "y": 2}, "b": 5, "c": {"x": "3", "y": -1}})", N, N},
        {10, "available_language", "ui", R"({"zh_TW": "Chinese", "en": "English", "n": 7})", N, N},
        {11, "map_chest_chance", "battle", "0.25", N, N},
        {12, "input_time_in_sec", "battle", "soon", N, N},
        {13, "hero_upgrade_1", "hero", R"({"coin": 100})", N, N},
        {14, "tutorial_theme_id", "tuto", "not json", N, N},
        {15, "user_max_energy", "user", "120", N, N},
        {16, "Hero_Upgrade_1", "hero", R"({"coin": 1})", N, N},
        {17, "star_determine_requirement", "star", R"({"a": 1})", "2017-01-01 00:00:00", ""},
        {18, "star_determine_requirement", "star", R"({"a": 2})", N, N},
    });
    auto s = build();
    EXPECT_EQ(s->autoRefillAmount, 2);
    EXPECT_EQ(s->autoRefillTime, 300);
    EXPECT_EQ(s->toggleReferral, 1);  // the first row, whatever its window
    EXPECT_EQ(s->toggleMyacrd, 1);
    EXPECT_EQ(s->timeZone, 28800);
    EXPECT_FLOAT_EQ(s->healingRadio, 0.5f);
    EXPECT_EQ(s->healingDivision, LocalSettingData::LowestFloat);
    // Would not fit a 32-bit int, so this fails if the value is converted as one.
    EXPECT_EQ(s->downloadThreshold, 5000000000LL);
    ASSERT_TRUE(s->elementDiceCDList);
    EXPECT_EQ(*s->elementDiceCDList, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(s->specialThemePositionList);
    // Three entries give two points, because "b" is the number 5 and not an object.
    ASSERT_EQ(s->specialThemePositionList->size(), 2u);
    EXPECT_EQ((*s->specialThemePositionList)[0], glm::vec2(1.5f, 2));
    // The x of this entry is the text "3", so text and numbers must both convert.
    EXPECT_EQ((*s->specialThemePositionList)[1], glm::vec2(3, -1));
    ASSERT_TRUE(s->availableLanguageDict);
    // Compares the dump to check order as well as content; the number 7 must come out as the text
    // "7".
    EXPECT_EQ(s->availableLanguageDict->dump(), R"({"zh_TW":"Chinese","en":"English","n":"7"})");
    EXPECT_FLOAT_EQ(s->mapChestChance, 0.25f);
    EXPECT_EQ(s->maxEnergy, 120);
    // A value that does not convert is reported and keeps its default; the rest is read.
    EXPECT_EQ(s->inputTime, 0);
    EXPECT_TRUE(logs.contains("Game setting \"input_time_in_sec\"", engine::LogLevel::Error)) << logs.dump();
    ASSERT_TRUE(s->heroUpgradeRequirementDict);
    EXPECT_EQ((*s->heroUpgradeRequirementDict)["coin"], 100);  // exact key: not the "Hero_Upgrade_1" row
    // A value that is not JSON and a key with no row both end as null, so a reader cannot tell
    // them apart by the member.
    EXPECT_EQ(s->tutorialIDInfoDict, nullptr);
    EXPECT_EQ(s->zodiacHeroDict, nullptr);
    EXPECT_EQ(s->maxHeroLimit, 0);
    // Both rows are collected, though only the first could be found by key.
    ASSERT_EQ(s->starDetermineRequirementDictList.size(), 2u);
    EXPECT_EQ(s->starDetermineRequirementDictList[0]->game_setting_id, 17);

    // The whole tables come along.
    ASSERT_TRUE(s->heroDataList);
    EXPECT_FALSE(s->heroDataList->empty());
    // Shows that the rows were initialised while loading and not left to the reader.
    EXPECT_TRUE(s->heroDataList->front()->initiated);
    ASSERT_TRUE(s->themeList);

    // The date utilities read the stored cache's time zone.
    ASSERT_TRUE(DateTimeHelper::timeZoneHook);
    EXPECT_EQ(DateTimeHelper::timeZoneHook(), 28800);
    // 2020-06-07 20:00 UTC is a Sunday; eight hours on it is Monday.
    EXPECT_TRUE(DateTimeHelper::IsValidWeekDay(unixOf("2020-06-07 20:00:00"), 1));
}

TEST_F(SettingsTest, MycardNeedsNoExpansionFileAndAnEmptyTableKeepsDefaults) {
    settings({{1, "ui_toggle_mycard", "ui", "1", nullptr, nullptr}});
    // Must be set before build(), which reads the flag once during setup.
    QB_Setting::OBBExisted = true;
    EXPECT_EQ(build()->toggleMyacrd, 0);

    settings({});
    auto s = build();
    EXPECT_EQ(s->toggleMyacrd, 0);
    EXPECT_EQ(s->healingRadio, LocalSettingData::LowestFloat);
    EXPECT_EQ(s->healingDivision, LocalSettingData::LowestFloat);
    EXPECT_TRUE(s->starDetermineRequirementDictList.empty());
    EXPECT_EQ(s->elementDiceCDList, nullptr);
    EXPECT_EQ(s->availableLanguageDict, nullptr);
    ASSERT_TRUE(s->heroDataList);  // the whole tables are still loaded
    // The second build replaced the stored cache, so the hook now reads its default time zone.
    EXPECT_EQ(DateTimeHelper::timeZoneHook(), 0);
}

// Runs each window against a fixed "now". The cases show that both ends are inclusive, that an
// unset bound leaves its side open, and that an empty end text is not the same as an unset one: it
// makes the row invalid.
TEST_F(SettingsTest, ValidityWindows) {
    struct Case {
        // Held as Value so that a case can tell null from an empty text.
        Value from, to;
        const char* now;
        bool valid;
    };
    const Value N = nullptr;
    const std::vector<Case> cases = {
        {N, N, "2020-06-01 12:00:00", true},
        {"2017-01-01 00:00:00", N, "2020-06-01 12:00:00", true},
        {"2017-01-01 00:00:00", N, "2017-01-01 00:00:00", true},
        {"2017-01-01 00:00:00", N, "2016-12-31 23:59:59", false},
        {"2017-01-01 00:00:00", "", "2020-06-01 12:00:00", false},
        {"2020-01-01 00:00:00", "2020-06-01 12:00:00", "2020-06-01 12:00:00", true},
        {"2020-01-01 00:00:00", "2020-06-01 12:00:00", "2020-06-01 12:00:01", false},
        {"2020/01/01", "2030-01-01 00:00:00", "2020-06-01 12:00:00", true},  // unparsable: year 1
        {N, "2019-01-01 00:00:00", "2020-06-01 12:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.dump() + " .. " + c.to.dump() + " at " + c.now);
        GameSetting g;
        // Null leaves the optional unset, while "" is stored as a present but empty text.
        if (!c.from.is_null()) g.valid_from = c.from.get<std::string>();
        if (!c.to.is_null()) g.valid_to = c.to.get<std::string>();
        engine::Clock::setFixed(unixOf(c.now) * 1000);
        EXPECT_EQ(g.valid(), c.valid);
    }
    // The server's clock counts, not the device's.
    engine::Clock::setFixed(unixOf("2016-06-01 00:00:00") * 1000);
    // The device stands at 2016 and the server at 2020. A start in 2017 lies between them, so the
    // row is valid only if the offset is applied.
    DateTimeHelper::setLocalServerTimeDiff(unixOf("2020-06-01 00:00:00"));
    GameSetting g;
    g.valid_from = "2017-01-01 00:00:00";
    EXPECT_TRUE(g.valid());
}

TEST_F(SettingsTest, TryGetValidGameSettingTakesTheFirstValidRow) {
    auto row = [](int id, std::optional<std::string> from, std::optional<std::string> to) {
        auto g = std::make_shared<GameSetting>();
        g->game_setting_id = id;
        g->valid_from = std::move(from);
        g->valid_to = std::move(to);
        return g;
    };
    // At the fixed time, row 1 is invalid because of its empty end, while rows 2 and 3 are both
    // valid; the earlier one, 2, must be returned.
    std::vector<std::shared_ptr<GameSetting>> list = {row(1, "2017-01-01 00:00:00", ""), row(2, std::nullopt, std::nullopt),
                                                      row(3, "2017-01-01 00:00:00", std::nullopt)};
    // Starts with an unrelated row to prove that the call overwrites the output.
    std::shared_ptr<GameSetting> found = row(99, std::nullopt, std::nullopt);
    EXPECT_TRUE(GameSetting::TryGetValidGameSetting(&list, found));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->game_setting_id, 2);
    // Without a list the output is set to null, so the row found before does not linger.
    EXPECT_FALSE(GameSetting::TryGetValidGameSetting(nullptr, found));
    EXPECT_EQ(found, nullptr);
    // The only row starts in 2030, after the fixed clock, so a list can have rows and still yield
    // nothing.
    std::vector<std::shared_ptr<GameSetting>> none = {row(1, "2030-01-01 00:00:00", std::nullopt)};
    EXPECT_FALSE(GameSetting::TryGetValidGameSetting(&none, found));
    EXPECT_EQ(found, nullptr);
}

}  // namespace
