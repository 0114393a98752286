/*
 * Pins down the calendar arithmetic, formatting, exact parsing and local-time conversion of
 * DateTime, mostly through tables of cases. Offsets are tested in two ways: with a fixed clock
 * that carries a set offset, and with the system clock under a TZ value changed for each case.
 * Clock and TZ are shared by the whole process, so the tests that change them put back the system
 * clock or the earlier TZ.
 */
#include "foundation/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "platform/engine/Time.h"

namespace {

TEST(DateTimeTest, CalendarFields) {
    // A leap day exercises the February length and the day count after it: 31 + 29 makes it day 60
    // of the year.
    DateTime t(2024, 2, 29, 13, 5, 9, 250, DateTimeKind::Utc);
    EXPECT_EQ(t.year(), 2024);
    EXPECT_EQ(t.month(), 2);
    EXPECT_EQ(t.day(), 29);
    EXPECT_EQ(t.hour(), 13);
    EXPECT_EQ(t.minute(), 5);
    EXPECT_EQ(t.second(), 9);
    EXPECT_EQ(t.millisecond(), 250);
    EXPECT_EQ(t.dayOfWeek(), 4);  // a Thursday
    EXPECT_EQ(t.dayOfYear(), 60);
    EXPECT_EQ(DateTime(1970, 1, 1).ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(1, 1, 1).dayOfWeek(), 1);  // a Monday
    EXPECT_EQ(DateTime::MaxValue().toString("yyyy-MM-dd HH:mm:ss"), "9999-12-31 23:59:59");
    // 2023 is not a leap year, so the constructor must refuse the date instead of rolling over to
    // 1 March.
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
    // MaxValue is the last tick of year 9999, so adding one second leaves the calendar.
    EXPECT_THROW(DateTime::MaxValue().addSeconds(1), ArgumentOutOfRangeException);
}

TEST(DateTimeTest, FormatTable) {
    // Month, day, hour, minute and second are all below 10, so padded and unpadded patterns give
    // different text.
    DateTime t(2026, 7, 4, 9, 3, 7, 45, DateTimeKind::Utc);
    struct Case {
        const char* format;
        const char* expected;
    };
    // A lone letter is read as a standard format, so "d" gives the whole short date; the percent
    // sign in "%d" makes it the custom day field and gives 4. A backslash or quotes keep a letter
    // literal, as in "09h" and the T between date and time.
    const Case cases[] = {
        {"yyyy-MM-dd HH:mm:ss", "2026-07-04 09:03:07"},
        {"yyyy/MM/dd", "2026/07/04"},
        {"MM/dd HH:mm", "07/04 09:03"},
        {"HH:mm:ss", "09:03:07"},
        {"H:mm:ss", "9:03:07"},
        {"mm:ss", "03:07"},
        {"dd", "04"},
        {"ddd", "Sat"},
        {"dddd", "Saturday"},
        {"%d", "4"},
        {"MMM yyyy", "Jul 2026"},
        {"MMMM", "July"},
        {"yy", "26"},
        {"yyy", "2026"},
        {"hh:mm tt", "09:03 AM"},
        {"HH:mm:ss.fff", "09:03:07.045"},
        {"yyyy-MM-dd'T'HH:mm:ss zzz", "2026-07-04T09:03:07 +00:00"},
        {"s", "2026-07-04T09:03:07"},
        {"u", "2026-07-04 09:03:07Z"},
        {"d", "07/04/2026"},
        {"T", "09:03:07"},
        {"HH\\h", "09h"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.toString(c.format), c.expected) << c.format;
    // Midnight plus 15 hours is 15:00, which the 12-hour field writes as 3 with PM.
    EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).addSeconds(3600 * 15).toString("h tt"), "3 PM");
    EXPECT_THROW(t.toString("'unclosed"), FormatException);
    // A single letter that is not a standard format is an error, not literal text.
    EXPECT_THROW(t.toString("Q"), FormatException);
}

TEST(DateTimeTest, LocalTimesCarryTheDeviceOffset) {
    // The offset is 510 minutes, so 22:13:20 UTC becomes 06:43:20 on the next day.
    engine::Clock::setFixed(1700000000000LL, 8 * 60 + 30);
    DateTime utc = DateTime::UtcNow();
    DateTime local = DateTime::Now();
    EXPECT_EQ(utc.toString("yyyy-MM-dd HH:mm:ss K"), "2023-11-14 22:13:20 Z");
    EXPECT_EQ(local.toString("yyyy-MM-dd HH:mm:ss zzz"), "2023-11-15 06:43:20 +08:30");
    // Equality compares ticks alone, so this checks the shifted time and says nothing about the
    // kind.
    EXPECT_EQ(local.toUniversalTime(), utc);
    // A negative offset checks the sign, and that "z" leaves the hour unpadded where "zz" writes
    // two digits.
    engine::Clock::setFixed(1700000000000LL, -5 * 60);
    EXPECT_EQ(DateTime::Now().toString("HH:mm z zz"), "17:13 -5 -05");
    engine::Clock::useSystem();
}

// The device's own zone (the system clock's), set by the test: each conversion takes the
// offset in force at its own instant, not the offset of the moment it runs.
class DeviceZone {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv runs. tzset then makes the C library read the new zone, and the system clock
    // replaces any fixed one, whose set offset would otherwise be used.
    explicit DeviceZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        setenv("TZ", zone, 1);
        tzset();
        engine::Clock::useSystem();
    }
    // A TZ that was not set before is removed again, and the second tzset brings the C library
    // back in line with the environment.
    ~DeviceZone() {
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was not set on entry.
    std::optional<std::string> saved_;
};

TEST(DateTimeTest, LocalTimesTakeTheOffsetOfTheirOwnInstantAcrossAClockChange) {
    // The first 19 characters of local are the wall time and the rest is the offset; a repeated
    // hour is compared on the wall time alone.
    struct Case {
        const char* zone;
        int64_t utcSeconds;
        const char* local;
        bool repeatedHour;  // an autumn wall time that names two instants
    };
    // The New York and London rows lie 10 s on either side of a clock change. The two Pacific rows
    // share one instant, 12:00 UTC on 15 June, yet fall on different dates because the zones are
    // 25 hours apart.
    const std::vector<Case> cases = {
        {"America/New_York", 1805007590, "2027-03-14 01:59:50 -05:00", false},  // 10 s before the spring change
        {"America/New_York", 1805007610, "2027-03-14 03:00:10 -04:00", false},  // 10 s after it
        {"America/New_York", 1825567190, "2027-11-07 01:59:50 -04:00", true},
        {"America/New_York", 1825567210, "2027-11-07 01:00:10 -05:00", true},
        {"Europe/London", 1824944390, "2027-10-31 01:59:50 +01:00", true},
        {"Europe/London", 1824944410, "2027-10-31 01:00:10 +00:00", true},
        {"Europe/London", 1805007590, "2027-03-14 06:59:50 +00:00", false},
        {"Pacific/Kiritimati", 1813060800, "2027-06-16 02:00:00 +14:00", false},
        {"Pacific/Pago_Pago", 1813060800, "2027-06-15 01:00:00 -11:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.local);
        // Declared inside the loop so that its destructor restores TZ before the next case sets
        // its own zone.
        DeviceZone zone(c.zone);
        const DateTime utc(DateTime::UnixEpochTicks + c.utcSeconds * DateTime::TicksPerSecond, DateTimeKind::Utc);
        const DateTime local = utc.toLocalTime();
        // A repeated hour's wall time names two instants, so its offset text is one of two.
        if (c.repeatedHour) EXPECT_EQ(local.toString("yyyy-MM-dd HH:mm:ss"), std::string(c.local).substr(0, 19));
        else EXPECT_EQ(local.toString("yyyy-MM-dd HH:mm:ss zzz"), c.local);
        // Back to UTC: the same instant, or for a repeated hour one of the two it names.
        if (!c.repeatedHour) EXPECT_EQ(local.toUniversalTime(), utc);
        // Holds for repeated hours too: 01:59:50 in New York on 7 November may go back to 05:59:50
        // or 06:59:50 UTC, and both show the same wall time again.
        EXPECT_EQ(local.toUniversalTime().toLocalTime().toString("yyyy-MM-dd HH:mm:ss"), local.toString("yyyy-MM-dd HH:mm:ss"));
    }
}

TEST(DateTimeTest, ParseExactTable) {
    struct Case {
        const char* text;
        const char* format;
        bool ok;
        const char* roundTrip;  // the parse formatted back with "yyyy-MM-dd HH:mm:ss"
    };
    // Two-letter fields need two digits, so "2026-7-4" fails with "MM" and passes with "M". Parts
    // absent from the pattern default to year 1, January, day 1 and midnight, as in "09:03:07"
    // giving 0001-01-01 09:03:07. White space at either end is refused.
    const Case cases[] = {
        {"2026-07-04 09:03:07", "yyyy-MM-dd HH:mm:ss", true, "2026-07-04 09:03:07"},
        {"2024-02-29 23:59:59", "yyyy-MM-dd HH:mm:ss", true, "2024-02-29 23:59:59"},
        {"2023-02-29 00:00:00", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026-13-01 00:00:00", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026-07-04 24:00:00", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026-07-04", "yyyy-MM-dd HH:mm:ss", false, ""},
        {" 2026-07-04 09:03:07", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026-07-04 09:03:07 ", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026-7-4 9:03:07", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026-7-4 9:03:07", "yyyy-M-d H:mm:ss", true, "2026-07-04 09:03:07"},
        {"", "yyyy-MM-dd HH:mm:ss", false, ""},
        {"2026/07/04", "yyyy/MM/dd", true, "2026-07-04 00:00:00"},
        {"07/04 09:03", "MM/dd HH:mm", true, "0001-07-04 09:03:00"},
        {"09:03:07", "HH:mm:ss", true, "0001-01-01 09:03:07"},
        {"Sat 2026-07-04", "ddd yyyy-MM-dd", true, "2026-07-04 00:00:00"},
        {"Sun 2026-07-04", "ddd yyyy-MM-dd", false, ""},  // the weekday must agree
        {"03:15 PM", "hh:mm tt", true, "0001-01-01 15:15:00"},
        {"2026-07-04T09:03:07", "s", true, "2026-07-04 09:03:07"},
    };
    for (const auto& c : cases) {
        DateTime out;
        bool ok = DateTime::tryParseExact(c.text, c.format, out);
        EXPECT_EQ(ok, c.ok) << c.text << " / " << c.format;
        // A rejected row has no date to format back, and a wrong verdict has already been reported
        // by the check above.
        if (ok && c.ok) {
            EXPECT_EQ(out.toString("yyyy-MM-dd HH:mm:ss"), c.roundTrip) << c.text;
        }
    }
}

}  // namespace
