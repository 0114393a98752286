// The theme rules against a fixed clock: validity and remaining time per kind, special
// periods from a real schedule, availability from the completion file and exploration.
#include <gtest/gtest.h>

#include <limits>

#include "MissionsFixture_test.h"
#include "foundation/Theme.h"
#include "missions/ThemeHelper.h"
#include "net/SpecialMission.h"

namespace {

using namespace missionstest;
using MTT = MissionThemeType;
// An open-ended theme reports this maximum minus the server time, so the table below subtracts the
// clock here too, as for a dated end.
constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

// A test stores its rows or schedule first, then reads themes back. Special themes with periods
// come out of the stored schedule and not from theme(id), hence the two extra helpers.
class ThemeRulesTest : public MissionsTest {
protected:
    // The special-mission schedule as the "ts" block stores it.
    static void storeSchedule(const char* block) {
        // Each call stores a new SpecialMission, so a later schedule replaces an earlier one
        // within the same test.
        auto mission = std::make_shared<SpecialMission>();
        mission->missionDict = std::make_shared<Value>(Value::parse(block));
        InfoController::GetInstance()->setInstanceInfo(mission);
    }
    // Asks the schedule anew at each call, so a test sets the clock first and fetches the theme
    // afterwards. Null means that no schedule is stored or that its first theme could not be
    // built.
    static std::shared_ptr<Theme> currentSpecialTheme() {
        auto special = InfoController::GetInstance()->getInstanceInfo<SpecialMission>();
        return special ? special->GetTheme(0) : nullptr;
    }
};

// Rows 2 to 7 pair an own window with a multi_valid_from_to list to show which one decides. A
// listed window that contains the clock wins; otherwise valid_from and valid_to count. Row 2 ended
// in June 2026 by its own window, yet it is open and counts down to the end of its second listed
// window.
TEST_F(ThemeRulesTest, TimedThemesAreOpenInsideTheirWindowsAndCountDownToTheirEnd) {
    const char* ended = "2026-06-01 00:00:00";
    writeThemes({
        themeRow(1, 4),  // no window at all
        themeRow(2, 4, {{"valid_from", "2026-01-01 00:00:00"}, {"valid_to", ended},
                        {"extra", R"({"multi_valid_from_to": [{"valid_from": "2025-01-01 00:00:00", "valid_to": "2025-02-01 00:00:00"},
                                                               {"valid_from": "2027-01-01 00:00:00", "valid_to": "2027-02-01 00:00:00"}]})"}}),
        themeRow(3, 4, {{"valid_from", "2026-01-01 00:00:00"}, {"valid_to", ended},
                        {"extra", R"({"multi_valid_from_to": [{"valid_from": "2025-01-01 00:00:00", "valid_to": "2025-02-01 00:00:00"}]})"}}),
        themeRow(4, 4, {{"valid_from", "2027-01-01 00:00:00"}, {"valid_to", "2027-03-01 00:00:00"},
                        {"extra", R"({"multi_valid_from_to": [{"valid_from": "2025-01-01 00:00:00", "valid_to": "2025-02-01 00:00:00"}]})"}}),
        themeRow(5, 4, {{"valid_from", "2026-01-01 00:00:00"}, {"valid_to", ended},
                        {"extra", R"({"multi_valid_from_to": [{"valid_from": "2027-01-10 00:00:00", "valid_to": "1970-01-01 00:00:00"}]})"}}),
        themeRow(6, 4, {{"valid_from", "2026-01-01 00:00:00"}, {"valid_to", ended},
                        {"extra", R"({"multi_valid_from_to": [{"valid_from": "2027-01-01 00:00:00"}, 5, {"valid_to": "2030-01-01 00:00:00"}]})"}}),
        themeRow(7, 5, {{"valid_from", "2026-01-01 00:00:00"}, {"valid_to", ended},
                        {"extra", R"({"multi_valid_from_to": [{"valid_from": "2027-01-01 00:00:00", "valid_to": "2027-02-01 00:00:00"}]})"}}),
        themeRow(8, 6, {{"valid_from", "2027-01-15 08:00:00"}, {"valid_to", "2027-01-15 08:00:00"}}),
        themeRow(9, 1, {{"valid_from", "2026-01-01 00:00:00"}, {"valid_to", ended}}),
        themeRow(10, 0),
        themeRow(11, 7),
        themeRow(12, 4, {{"valid_from", "not a date"}, {"valid_to", "2027-01-20 00:00:00"}}),
        themeRow(13, 4, {{"valid_from", "2027-01-01 00:00:00"}, {"valid_to", "2027-13-01 00:00:00"}}),
    });
    // The literals keep the expected values independent of the date parsing. Row 8 is open at one
    // instant only, which places the clock at 2027-01-15 08:00:00; jan20 is then 4 days and 16
    // hours away, or 403200 s.
    const int64_t feb1 = 1801440000;  // 2027-02-01 00:00:00
    const int64_t jan20 = 1800403200;  // 2027-01-20 00:00:00
    struct Case {
        int id;
        bool open;
        int64_t remaining;
    } cases[] = {
        {1, true, kNoEnd - kServerNow},     // always open, no end
        {2, true, feb1 - kServerNow},       // a matching window beats the ended own window
        {3, false, 0},                      // no window matches: the own window decides
        {4, true, 1803859200 - kServerNow}, // own window still open (until 2027-03-01)
        {5, true, kNoEnd - kServerNow},     // an epoch end is open-ended
        {6, false, 0},                      // entries missing a key, or no object, are ignored
        {7, true, 0},                       // locked kinds open by window, without a countdown
        {8, true, 0},                       // both ends inclusive
        {9, true, 0},                       // Normal: always, no countdown
        {10, false, 0},                     // None
        {11, false, 0},                     // WorldBoss
        {12, true, jan20 - kServerNow},     // an unreadable start has always passed
        {13, false, 0},                     // an unreadable end has closed the window
    };
    // Both results are checked because one does not follow from the other: rows 7, 8 and 9 are
    // open with 0 s remaining, so 0 does not mean closed.
    for (const auto& c : cases) {
        auto t = theme(c.id);
        ASSERT_TRUE(t) << c.id;
        EXPECT_EQ(Theme::isMissionThemeValid(*t), c.open) << c.id;
        EXPECT_EQ(t->getTimeRemained(), c.remaining) << c.id;
    }
    EXPECT_TRUE(logs.contains("a multi_valid_from_to entry is no object", engine::LogLevel::Warning));
    // Of the three entries of row 6 the number is dropped with the warning, while both objects
    // stay in the list although each lacks a key. Neither matches, so the ended own window closes
    // the theme.
    ASSERT_TRUE(theme(6)->validList);
    EXPECT_EQ(theme(6)->validList->size(), 2u);
    // A second after the inclusive end the locked theme is closed.
    EXPECT_FALSE(Theme::isMissionThemeValid(*theme(8), kServerNow + 1));
    EXPECT_TRUE(Theme::isMissionThemeValid(*theme(8), kServerNow));
    // Start and end are equal, so the window is a single second and the second before it is closed
    // as well.
    EXPECT_FALSE(Theme::isMissionThemeValid(*theme(8), kServerNow - 1));
}

// Row 1 has a valid_from in 2030 and still opens in January 2027: for this kind the weekday
// decides, not the start date.
TEST_F(ThemeRulesTest, AWeeklyThemeFollowsTheGameZonesWeekdayAndEndsAtItsMidnight) {
    // Day 6 is Saturday, day 5 Friday; server now is Friday 20:00 UTC or Saturday 02:00 UTC.
    writeThemes({themeRow(1, 2, {{"valid_weekday", 6}, {"valid_from", "2030-01-01 00:00:00"}}),
                 themeRow(2, 2, {{"valid_weekday", 5}})});
    const int64_t friday20 = at(20), saturday02 = at(26);
    // The game zone is in seconds and the device offset in minutes. The remaining time runs to the
    // next midnight of the game zone: 04:00 leaves 20 h, 18:00 leaves 6 h and 02:00 leaves 22 h.
    struct Case {
        int id;
        int64_t serverNow;
        int zoneSeconds;
        int deviceOffsetMinutes;
        bool open;
        int64_t remaining;
    } cases[] = {
        // Game zone +8 h: Friday 20:00 UTC is Saturday 04:00 there; the day ends at Saturday
        // 16:00 UTC whatever the device's zone (+9 h here).
        {1, friday20, 8 * 3600, 9 * 60, true, 20 * 3600},
        {1, friday20, 8 * 3600, 0, true, 20 * 3600},
        {1, friday20, 0, 0, false, 0},
        // Game zone -8 h: Saturday 02:00 UTC is still Friday 18:00 there.
        {2, saturday02, -8 * 3600, 9 * 60, true, 6 * 3600},
        {2, saturday02, 0, 0, false, 0},
        {1, saturday02, 0, 0, true, 22 * 3600},
    };
    for (const auto& c : cases) {
        // Zone and clock are set for each row, since the values of the row before would otherwise
        // carry over.
        localSettings->timeZone = c.zoneSeconds;
        setServerNow(c.serverNow, c.deviceOffsetMinutes);
        auto t = theme(c.id);
        EXPECT_EQ(Theme::isMissionThemeValid(*t), c.open) << c.id << " at " << c.serverNow << " zone " << c.zoneSeconds;
        EXPECT_EQ(t->getTimeRemained(), c.remaining) << c.id << " at " << c.serverNow << " zone " << c.zoneSeconds;
    }
}

// The end 1.02:00:00 means one day and two hours, so the second period runs past midnight. At
// 15:00 it has 9 h left today and 2 h tomorrow, which makes the 11 h of the last row.
TEST_F(ThemeRulesTest, ASpecialThemeOpensInTodaysPeriodsOfTheSchedule) {
    writeThemes({themeRow(31, 3)});
    storeSchedule(R"({"theme_id_list": [31], "period_list": [{"start": "10:00:00", "end": "11:00:00"},
                                                               {"start": "14:00", "end": "1.02:00:00"}]})");
    // In a closed row activePeriod is a filler and is not checked. At 11:00:00 the first period is
    // still open with 0 s left and a second later it is closed, so the end is inclusive.
    struct Case {
        int64_t serverNow;
        bool open;
        int activePeriod;
        int64_t remaining;
    } cases[] = {
        {at(9, 59, 59), false, 0, 0},
        {at(10), true, 0, 3600},
        {at(11), true, 0, 0},
        {at(11, 0, 1), false, 0, 0},
        {at(15), true, 1, 11 * 3600},
    };
    for (const auto& c : cases) {
        setServerNow(c.serverNow);
        auto t = currentSpecialTheme();
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->periodList);
        EXPECT_EQ(t->periodList->size(), 2u);
        EXPECT_EQ(Theme::isMissionThemeValid(*t), c.open) << c.serverNow;
        EXPECT_EQ(t->getTimeRemained(), c.remaining) << c.serverNow;
        // The end time is looked up through activePeriodIdx, so it has a meaning only while a
        // period is active. At 10:00 with 3600 s left it must be 11:00.
        if (c.open) {
            EXPECT_EQ(t->activePeriodIdx, c.activePeriod) << c.serverNow;
            EXPECT_EQ(t->GetActivePeriodEndTime(), c.serverNow + c.remaining) << c.serverNow;
        }
    }
    // An index outside the periods gives no end.
    auto t = currentSpecialTheme();
    // With two periods the valid indexes are 0 and 1, so 2 and -1 are the nearest ones outside on
    // either side.
    t->activePeriodIdx = 2;
    EXPECT_EQ(t->GetActivePeriodEndTime(), 0);
    t->activePeriodIdx = -1;
    EXPECT_EQ(t->GetActivePeriodEndTime(), 0);
}

TEST_F(ThemeRulesTest, ComingPeriodsAreOnTheDeviceClockAndLeaveOutStartedOnes) {
    writeThemes({themeRow(31, 3)});
    storeSchedule(R"({"theme_id_list": [31], "period_list": [{"start": "08:00:00", "end": "09:00:00"},
                                                               {"start": "10:00:00", "end": "11:00:00"},
                                                               {"start": "12:00:00", "end": "13:00:00"}]})");
    // At 10:30 the first period is over and the second is running, so only the one at 12:00 is
    // still to come.
    setServerNow(at(10, 30), 9 * 60);
    auto t = currentSpecialTheme();
    ASSERT_TRUE(t);
    auto starts = t->GetRecentPeriodTime_Local_List();
    ASSERT_EQ(starts.size(), 1u);
    // 12:00 server time is reached by the device clock (100 s ahead) at 12:01:40 UTC,
    // 21:01:40 on the device's +9 h clock.
    EXPECT_EQ(starts[0].kind(), DateTimeKind::Local);
    EXPECT_EQ(std::tuple(starts[0].hour(), starts[0].minute(), starts[0].second()), std::tuple(21, 1, 40));
    // The single getter agrees with the first list entry, and GetValidFromTime_Local makes the
    // same conversion for one server time. A time already past, here 10:00, gives a default
    // DateTime.
    EXPECT_EQ(t->GetRecentPeriodTime_Local(), starts[0]);
    EXPECT_EQ(Theme::GetValidFromTime_Local(at(12)), starts[0]);
    EXPECT_EQ(Theme::GetValidFromTime_Local(at(10)), DateTime());
    // One second after 12:00 the last period has started. The list is then empty and the single
    // getter gives the default DateTime, which a caller has to tell from a real start.
    setServerNow(at(12, 0, 1));
    EXPECT_TRUE(currentSpecialTheme()->GetRecentPeriodTime_Local_List().empty());
    EXPECT_EQ(currentSpecialTheme()->GetRecentPeriodTime_Local(), DateTime());
}

TEST_F(ThemeRulesTest, ABadScheduleGivesNoThemeOrNoPeriodAndIsLogged) {
    writeThemes({themeRow(31, 3)});
    // Only the last period is usable: 25 is no hour of a day, the second entry has no end and the
    // third is a plain string. A bad entry does not discard the good one.
    storeSchedule(R"({"theme_id_list": [77, 31], "period_list": [{"start": "10:00:00", "end": "25:00:00"},
                                                                   {"start": "10:00:00"}, "noon",
                                                                   {"start": "12:00:00", "end": "13:00:00"}]})");
    auto special = InfoController::GetInstance()->getInstanceInfo<SpecialMission>();
    EXPECT_FALSE(special->GetTheme(0)) << "no row for theme 77";
    EXPECT_TRUE(logs.contains("no theme row for the special theme 77", engine::LogLevel::Error)) << logs.dump();
    // Two ids are listed, so 2 is just past the end and -1 before the start; both give null, as
    // the missing row does.
    EXPECT_FALSE(special->GetTheme(2));
    EXPECT_FALSE(special->GetTheme(-1));
    auto t = special->GetTheme(1);
    ASSERT_TRUE(t && t->periodList);
    ASSERT_EQ(t->periodList->size(), 1u) << "only the period with two time spans";
    EXPECT_EQ(t->periodList->at(0).startTime, at(12));
    // This count has to come before the next GetTheme(1), which builds the periods again and could
    // log more.
    EXPECT_EQ(logs.count("a special period is not two time spans", engine::LogLevel::Error), 2);
    // Each call builds a fresh theme with the day's periods.
    EXPECT_NE(special->GetTheme(1), t);
    // A schedule without lists has no theme, and a special theme without periods is closed.
    storeSchedule("{}");
    EXPECT_FALSE(InfoController::GetInstance()->getInstanceInfo<SpecialMission>()->GetTheme(0));
    // This theme comes straight from its row and not through GetTheme, so it has no periods
    // although the row exists.
    EXPECT_FALSE(Theme::isMissionThemeValid(*theme(31)));
    EXPECT_EQ(theme(31)->getTimeRemained(), 0);
}

TEST_F(ThemeRulesTest, AnExtraThatIsNoObjectReadsAsEmpty) {
    writeThemes({themeRow(1, 4, {{"extra", ""}}), themeRow(2, 4, {{"extra", "[1, 2]"}}),
                 themeRow(3, 4, {{"extra", R"({"banner": "#theme_3-banner", "multi_valid_from_to": "soon"})"}})});
    // The empty string is no JSON and the array is JSON of the wrong kind, yet both end as an
    // empty object. With neither a list nor an own window the theme is open.
    for (int id : {1, 2}) {
        ASSERT_TRUE(theme(id)->extraDict) << id;
        EXPECT_EQ(*theme(id)->extraDict, Value::object()) << id;
        EXPECT_FALSE(theme(id)->validList) << id;
        EXPECT_TRUE(theme(id)->bannerAssetKey.empty()) << id;
        EXPECT_TRUE(Theme::isMissionThemeValid(*theme(id))) << id;
    }
    // One warning for each of the two rows, although the loop fetches each row several times.
    EXPECT_EQ(logs.count("is not a JSON object; read as {}", engine::LogLevel::Warning), 2);
    EXPECT_EQ(theme(3)->bannerAssetKey, "#theme_3-banner");
    // Null and empty differ: without the key validList is null, while a key whose value is no list
    // gives an empty one.
    ASSERT_TRUE(theme(3)->validList);
    EXPECT_TRUE(theme(3)->validList->empty());
}

TEST_F(ThemeRulesTest, MapsAndThemesAreAvailableOnceTheirRequiredMapsAreCompleted) {
    // Map 599 has no row of its own: requirements are looked up by id in the completion file, not
    // in the map list. Map 701 mixes a number and a string id, and both must find their entry.
    writeMaps({mapRow(501, 50, 1, R"({"energy": 5})"), mapRow(502, 50, 2, R"({"energy": 5, "map": [501]})"),
               mapRow(601, 60, 1, R"({"energy": 5, "map": [599]})"), mapRow(602, 60, 2, R"({"energy": 5})"),
               mapRow(701, 70, 1, R"({"energy": 5, "map": [501, "599"]})")});
    EXPECT_TRUE(ThemeHelper::checkMapAvailable(*map(501))) << "no \"map\" list";
    EXPECT_FALSE(ThemeHelper::checkMapAvailable(*map(502)));
    // Map 501 alone opens theme 50 while 502 is still locked. Map 602 has no requirement but
    // cannot open theme 60, because its difficulty is 2.
    EXPECT_TRUE(ThemeHelper::checkThemeAvailable(50));
    EXPECT_FALSE(ThemeHelper::checkThemeAvailable(60)) << "its only difficulty-1 map needs an uncompleted map";
    EXPECT_FALSE(ThemeHelper::checkThemeAvailable(80)) << "a theme without maps";
    complete(501);
    EXPECT_TRUE(ThemeHelper::checkMapAvailable(*map(502))) << "the file is read fresh";
    EXPECT_FALSE(ThemeHelper::checkMapAvailable(*map(701))) << "every listed map must be completed";
    // This completes the requirement of 601, and with it theme 60, and also the second of the two
    // ids of 701.
    complete(599);
    EXPECT_TRUE(ThemeHelper::checkThemeAvailable(60));
    EXPECT_TRUE(ThemeHelper::checkMapAvailable(*map(701)));
    Map unread;  // a row whose requirement never parsed counts as without requirement
    EXPECT_TRUE(ThemeHelper::checkMapAvailable(unread));
}

TEST_F(ThemeRulesTest, ExplorationIsTheShareOfFullyExploredMaps) {
    std::vector<Value> rows;
    for (int id = 1; id <= 8; ++id) rows.push_back(mapRow(id, 9, 1, R"({"energy": 1})"));
    writeMaps(rows);
    auto maps = [this](std::initializer_list<int> ids) {
        std::vector<std::shared_ptr<Map>> out;
        for (int id : ids) out.push_back(map(id));
        return out;
    };
    // Maps 1, 2 and 4 count as explored. Map 3 is exactly at 99, which is not above it, and 5 to 8
    // have no stored value and read as 0.
    explore(1, 100);
    explore(2, 99.5f);  // above 99 counts as fully explored
    explore(3, 99);
    explore(4, 100);
    EXPECT_EQ(ThemeHelper::calculateThemeExploration({}), 0);
    EXPECT_EQ(ThemeHelper::calculateThemeExploration(maps({1, 3, 5, 6})), 25);
    EXPECT_EQ(ThemeHelper::calculateThemeExploration(maps({1, 2, 3, 5})), 50);
    // One explored map among eight entries is 12.5 percent, and the half goes to the even 12. Ids
    // 3 and 5 are listed twice, and each appearance counts in the total.
    EXPECT_EQ(ThemeHelper::calculateThemeExploration(maps({1, 3, 5, 6, 7, 8, 3, 5})), 12);
    // Three of eight is 37.5 and goes up to 38. Cutting off the fraction would fail here, and
    // rounding halves up would fail the line above.
    EXPECT_EQ(ThemeHelper::calculateThemeExploration(maps({1, 2, 4, 3, 5, 6, 7, 8})), 38);
    // Shares and results pair up by index. 5 of 8 is 62.5 and gives 62, and a total of 0 gives 0
    // without a division.
    const std::pair<int, int> shares[] = {{0, 4}, {2, 4}, {1, 8}, {3, 8}, {5, 8}, {1, 3}, {0, 0}};
    const int expected[] = {0, 50, 12, 38, 62, 33, 0};
    for (size_t i = 0; i < std::size(shares); ++i)
        EXPECT_EQ(ThemeHelper::explorationPercentage(shares[i].first, shares[i].second), expected[i]) << i;
}

}  // namespace
