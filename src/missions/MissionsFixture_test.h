/*
 * Gives mission screen tests a content folder in the temp directory and a LocalSettingData
 * registered with InfoController, which is where the screens look for their rows. SetUp has to run
 * first, because the writers fill the builder and the cache lists it creates. writeThemes and
 * writeMaps send rows through a content table and the matching query, then copy the parsed objects
 * into the cache, where theme and map find them. complete and explore bypass the tables and save
 * player progress per map id.
 */
#pragma once
// A fixed clock (server behind the device by kServerLag seconds), the game time zone of a
// stored settings cache, and real theme and map rows written as content tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "EngineFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/Map.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/Time.h"

namespace missionstest {

// 2027-01-15 (a Friday) 08:00:00 UTC on the server's clock.
inline constexpr int64_t kServerNow = 1'800'000'000;
inline constexpr int64_t kServerLag = 100;  // the device's clock runs 100 s ahead of the server's
// kServerNow is 08:00, so taking off 28,800 s gives 1,799,971,200, the start of the same UTC day.
inline constexpr int64_t kMidnight = kServerNow - 8 * 3600;

// Seconds on the server's clock for a time of that day: at(9, 30) is kMidnight + 34,200 =
// 1,800,005,400. Nothing is range-checked, so at(24) is the next midnight and negative hours fall
// on the day before.
inline int64_t at(int hours, int minutes = 0, int seconds = 0) { return kMidnight + hours * 3600 + minutes * 60 + seconds; }

class MissionsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        engine::Device::setDeviceUniqueIdentifier("device-missions");
        setServerNow(kServerNow);
        DateTimeHelper::localServerTimeDiff = kServerLag;
        LocalizationHelper::installLocalizeHooks();
        content = std::make_unique<qbtest::ContentBuilder>(tempDir() + "/db");
        DatabaseGManager::GetInstance()->savingPath_db = content->folder();
        localSettings = std::make_shared<LocalSettingData>();
        // Both lists exist, empty, from the start: the writers assign into them and the lookups
        // iterate them without a null check.
        localSettings->themeList = std::make_shared<std::vector<std::shared_ptr<Theme>>>();
        localSettings->mapList = std::make_shared<std::vector<std::shared_ptr<Map>>>();
        InfoController::GetInstance()->setInstanceInfo(localSettings);
        LocalSettingData::installTimeZoneHook();
    }

    // The device clock set so that the server's clock reads serverNow; the device's zone.
    void setServerNow(int64_t serverNow, int deviceOffsetMinutes = 0) {
        // setFixed gets milliseconds of device time. For kServerNow that is (1,800,000,000 + 100)
        // * 1000, and SetUp stores the same 100 s as localServerTimeDiff.
        engine::Clock::setFixed((serverNow + kServerLag) * 1000, deviceOffsetMinutes);
    }

    // A theme row with every column; fields overrides the defaults.
    static Value themeRow(int id, int type, Value fields = Value::object()) {
        Value row{{"theme_id", id}, {"type", type}, {"name", "[[theme_" + std::to_string(id) + "_name]]"},
                  {"short_name", "[[theme_" + std::to_string(id) + "_short]]"}, {"x", 10 * id}, {"y", 20 * id},
                  {"extra", "{}"}, {"unlock_requirement", ""}, {"unlock_duration", 0}, {"valid_weekday", 0},
                  {"valid_from", ""}, {"valid_to", ""}, {"order", id}, {"min_app_ver", ""}, {"fadeout_app_ver", ""}};
        // An override replaces the default of the same name, and an unknown name adds a column.
        for (auto it = fields.begin(); it != fields.end(); ++it) row[it.key()] = *it;
        return row;
    }
    // Coordinates follow from the id, so tests can compute them: map 11 stands at (4, 1), map 12
    // at (5, 2).
    static Value mapRow(int id, int themeId, int difficulty, const std::string& requirement) {
        return Value{{"map_id", id}, {"theme_id", themeId}, {"difficulty", difficulty}, {"x", id % 7}, {"y", id % 5},
                     {"path", "[]"}, {"requirement", requirement}, {"name", "[[map_" + std::to_string(id) + "_name]]"},
                     {"display_reward", ""}, {"display_enemy_id", 0}, {"turn_limit", 0}, {"turn_limit_reward", ""},
                     {"dialog", ""}, {"continue_requirement", ""}};
    }

    // Writes the theme table and keeps its rows in the settings cache, read as the game does.
    void writeThemes(const std::vector<Value>& rows) {
        content->rows("tbl_theme", rows);
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<Theme>(DatabaseGManager::QueryEnum::GetThemeList);
        // Refills the existing vector instead of replacing it, so whoever holds themeList sees the
        // new rows. A Theme taken from theme() earlier is no longer the one in the list.
        localSettings->themeList->assign(list->begin(), list->end());
    }
    void writeMaps(const std::vector<Value>& rows) {
        content->rows("tbl_map", rows);
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        auto list = InfoController::GetInstance()->getDBInfoList<Map>(DatabaseGManager::QueryEnum::GetMapList);
        localSettings->mapList->assign(list->begin(), list->end());
    }
    // Returns the cache's own object, not a copy, or null when no row has the id.
    std::shared_ptr<Theme> theme(int id) const {
        for (const auto& t : *localSettings->themeList)
            if (t->theme_id == id) return t;
        return nullptr;
    }
    std::shared_ptr<Map> map(int id) const {
        for (const auto& m : *localSettings->mapList)
            if (m->map_id == id) return m;
        return nullptr;
    }
    static void complete(int mapId) {
        UserDefaultGManager::GetInstance()->Save(true, std::to_string(mapId), UserDefaultFileType::MapCompletion);
    }
    // Uses the decimal map id as key, the same key under which SelectMapLayer::setupUI loads the
    // exploration.
    static void explore(int mapId, float percent) {
        UserDefaultGManager::GetInstance()->Save(percent, std::to_string(mapId), UserDefaultFileType::MapExploration);
    }

    std::unique_ptr<qbtest::ContentBuilder> content;
    std::shared_ptr<LocalSettingData> localSettings;
};

}  // namespace missionstest
