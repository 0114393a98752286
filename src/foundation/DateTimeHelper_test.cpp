/*
 * Checks the server-clock estimate, the Unix conversions, weekday matching, last-active text and
 * time-span parsing against worked values. The helper's state is static, so the fixture clears the
 * hooks and returns to the system clock after each test. Tests that depend on the current time fix
 * the clock first, and the others pass their timestamps in directly.
 */
#include "foundation/DateTimeHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/Exceptions.h"
#include "platform/engine/Time.h"

namespace {

class DateTimeHelperTest : public qbtest::EngineTest {
protected:
    // The engine reset clears the stored server times but not the hooks, so a hook left set here
    // would carry over into the next test.
    void TearDown() override {
        DateTimeHelper::timeZoneHook = nullptr;
        DateTimeHelper::localizeHook = nullptr;
        engine::Clock::useSystem();
        EngineTest::TearDown();
    }
};

TEST_F(DateTimeHelperTest, ServerClockEstimate) {
    // The clock takes milliseconds and an offset in minutes; 120 minutes is the 7200 s expected of
    // the local reading below.
    engine::Clock::setFixed(1700000000000LL, 120);
    DateTimeHelper::setLocalServerTime(1700000000 - 1000);
    DateTimeHelper::setLocalServerTimeDiff(1700000000 - 1000);
    EXPECT_EQ(DateTimeHelper::localServerTime.load(), 1699999000);
    EXPECT_EQ(DateTimeHelper::getCurrentTimeStamp(true, true), 1700000000 - 1000);
    EXPECT_EQ(DateTimeHelper::getCurrentTimeStamp(false, true), 1700000000);
    EXPECT_EQ(DateTimeHelper::getCurrentTimeStamp(false, false), 1700000000 + 7200);  // local wall clock as UTC
    // 5500 ms puts the clock at 1700000005.5, an exact half above an odd second, so it rounds up
    // to 1700000006.
    engine::Clock::advanceFixed(5500);
    EXPECT_EQ(DateTimeHelper::getCurrentTimeStamp(true, true), 1700000000 - 1000 + 6);  // 5.5 s rounds to even
    // Reaches DateTimeHelper::resetForTests through the hook that the helper registers at
    // start-up.
    engine::Engine::resetForTests();
    EXPECT_EQ(DateTimeHelper::localServerTimeDiff.load(), 0);
}

TEST_F(DateTimeHelperTest, UnixConversions) {
    struct Case {
        DateTime t;
        int64_t unix;
    };
    // The half-second rows lie on both sides of the epoch because negative times take the extra
    // floor step before rounding.
    const Case cases[] = {
        {DateTime(1970, 1, 1), 0},
        {DateTime(2026, 7, 4, 9, 3, 7), 1783155787},
        {DateTime::MinValue(), -62135596800LL},
        {DateTime(1970, 1, 1).addTicks(5000000), 0},    // 0.5 s: halves to even
        {DateTime(1970, 1, 1).addTicks(15000000), 2},   // 1.5 s
        {DateTime(1970, 1, 1).addTicks(15000001), 2},
        {DateTime(1969, 12, 31, 23, 59, 59).addTicks(5000000), 0},  // -0.5 s
        {DateTime(1969, 12, 31, 23, 59, 58).addTicks(5000000), -2},  // -1.5 s
        {DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Local), 0},  // the kind is not looked at
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(c.t), c.unix) << c.t.toString("o");
    DateTime back = DateTimeHelper::ConvertFromUnixTimestamp(1783155787);
    EXPECT_EQ(back.toString("yyyy-MM-dd HH:mm:ss"), "2026-07-04 09:03:07");
    EXPECT_EQ(back.kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeHelper::ConvertFromUnixTimestamp(-62135596800LL), DateTime::MinValue());
    // One second before the first representable instant, so the addition inside the conversion
    // leaves the calendar and throws.
    EXPECT_THROW(DateTimeHelper::ConvertFromUnixTimestamp(-62135596801LL), ArgumentOutOfRangeException);
}

TEST_F(DateTimeHelperTest, WeekdaysWithTheGameTimeZone) {
    // 2026-07-04 is a Saturday; 23:00 UTC plus 8 hours is Sunday.
    int64_t saturdayLate = DateTimeHelper::ConvertToUnixTimestamp(DateTime(2026, 7, 4, 23, 0, 0));
    // With no hook set the shift is 0, so the timestamp keeps its UTC weekday.
    EXPECT_TRUE(DateTimeHelper::IsValidWeekDay(saturdayLate, 6));
    DateTimeHelper::timeZoneHook = [] { return int64_t{8 * 3600}; };
    EXPECT_TRUE(DateTimeHelper::IsValidWeekDay(saturdayLate, 7));
    // Sunday counts as 7 in the overload that takes a timestamp; 0 belongs to the server-time
    // overload.
    EXPECT_FALSE(DateTimeHelper::IsValidWeekDay(saturdayLate, 0));
    EXPECT_FALSE(DateTimeHelper::IsValidWeekDay(saturdayLate, 6));
    // The shift lands exactly on Monday 00:00, the first second of the new weekday.
    int64_t monday = DateTimeHelper::ConvertToUnixTimestamp(DateTime(2026, 7, 5, 16, 0, 0));  // Sunday 16:00 + 8 h
    EXPECT_TRUE(DateTimeHelper::IsValidWeekDay(monday, 1));
    // The server-time form numbers Sunday 0 and ignores the zone.
    DateTimeHelper::setLocalServerTime(saturdayLate + 3600);
    // Saturday 23:00 plus 3600 s is Sunday 00:00 UTC, which this overload compares as 0.
    EXPECT_TRUE(DateTimeHelper::IsValidWeekDay(0));
}

TEST_F(DateTimeHelperTest, LastActiveText) {
    DateTimeHelper::localizeHook = [](const std::string& key) {
        if (key == "[[common_last_login]]") return std::string("Last: ");
        if (key == "[[common_last_login_time]]") return std::string(" h");
        if (key == "[[common_last_login_date]]") return std::string(" d");
        return key;
    };
    struct Case {
        int64_t ts;
        const char* text;
    };
    // The rows sit on the edges: 3601 s already counts as a second hour, 86399 s is still shown in
    // hours as 24, and one second short of two days is still 1 day.
    const Case cases[] = {
        {3599, "Last: 1 h"}, {3600, "Last: 1 h"},  {3601, "Last: 2 h"},   {1, "Last: 1 h"},
        {0, "Last: 0 h"},    {-5000, "Last: -1 h"}, {86399, "Last: 24 h"}, {86400, "Last: 1 d"},
        {2 * 86400 - 1, "Last: 1 d"}, {2 * 86400, "Last: 2 d"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeHelper::getLastActiveString(c.ts), c.text) << c.ts;
    DateTimeHelper::localizeHook = nullptr;
    // With the hook cleared the tags pass through unchanged, and the float 2 prints without a
    // decimal part.
    EXPECT_EQ(DateTimeHelper::getLastActiveString(7200), "[[common_last_login]]2[[common_last_login_time]]");
}

TEST_F(DateTimeHelperTest, ParseAndFormat) {
    EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(DateTimeHelper::ToDateTime("2026-07-04 09:03:07", "yyyy-MM-dd HH:mm:ss")),
              1783155787);
    const char* bad[] = {"", "2026-07-04", "04/07/2026 09:03:07", "2026-02-30 00:00:00", "garbage"};
    for (const char* b : bad) {
        DateTime t = DateTimeHelper::ToDateTime(b, "yyyy-MM-dd HH:mm:ss");
        // This is 0001-01-01 in Unix seconds, the MinValue that ToDateTime returns for text it
        // cannot parse, including a date that does not exist such as 30 February.
        EXPECT_EQ(DateTimeHelper::ConvertToUnixTimestamp(t), -62135596800LL) << b;
    }
    // A duration below a day can be formatted as a time of day on 1970-01-01: 3723 s is 1 h 2 min
    // 3 s.
    EXPECT_EQ(DateTimeHelper::getDateTimeStringWithFormat(3723, "H:mm:ss"), "1:02:03");
    EXPECT_EQ(DateTimeHelper::getDateTimeStringWithFormat(59, "mm:ss"), "00:59");
    EXPECT_EQ(DateTimeHelper::getDateTimeStringWithFormat(1783155787, "yyyy/MM/dd"), "2026/07/04");
    EXPECT_EQ(DateTimeHelper::getDateTimeStringWithFormat(1783155787, "MM/dd HH:mm"), "07/04 09:03");
}

TEST_F(DateTimeHelperTest, TimeSpansParseExactly) {
    const std::pair<const char*, int64_t> good[] = {
        {"10:00:00", 36000}, {"11:00", 39600}, {"0:05:09", 309}, {"23:59:59", 86399}, {"1.02:03:04", 93784},
        {"2.00:00", 172800}};
    for (const auto& [text, seconds] : good) {
        // No accepted text gives a negative count, so -1 cannot be mistaken for a result.
        int64_t out = -1;
        EXPECT_TRUE(DateTimeHelper::TryParseTimeSpan(text, out)) << text;
        EXPECT_EQ(out, seconds) << text;
    }
    // Covers missing parts, fields out of range, too many digits, signs, white space, trailing
    // text and fractions of a second.
    const char* bad[] = {"", "10", "24:00:00", "10:60", "10:00:60", "10:00:00:00", " 10:00", "10:00 ", "1.", ".10:00",
                         "a.10:00", "10:0a", "100:00", "10:000", "-1:00", "10:00:00.5"};
    for (const char* text : bad) {
        // The value 7 must survive every rejected text, which pins down that the output is written
        // only on success.
        int64_t out = 7;
        EXPECT_FALSE(DateTimeHelper::TryParseTimeSpan(text, out)) << text;
        EXPECT_EQ(out, 7) << text;
    }
}

}  // namespace
