#pragma once
// The server clock and Unix-time conversions. localServerTimeDiff is the device's UTC
// Unix seconds minus the server's timestamp when the last reply carrying one arrived, so
// getCurrentTimeStamp(true, true) estimates the server's clock. Dates are read and
// written with the invariant culture (see DateTime).
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/DateTime.h"

class DateTimeHelper {
public:
    static std::atomic<int64_t> localServerTime;
    static std::atomic<int64_t> localServerTimeDiff;

    // The game time zone in seconds (the settings table's timeZone; 0 until the settings
    // cache fills this in).
    static std::function<int64_t()> timeZoneHook;
    // The localised text of a "[[key]]" tag (the key itself until localisation fills this).
    static std::function<std::string(const std::string&)> localizeHook;

    static void setLocalServerTime(int64_t serverTimeStamp);
    static void setLocalServerTimeDiff(int64_t serverTimeStamp);
    static int64_t getCurrentTimeStamp(bool relativeToServer, bool is_UTC);

    // Seconds from 1970-01-01 00:00:00 (the kind is not looked at), to the nearest whole
    // second, halves to even.
    static int64_t ConvertToUnixTimestamp(const DateTime& dateTimeUTC);
    // Raises ArgumentOutOfRangeException outside years 1..9999.
    static DateTime ConvertFromUnixTimestamp(int64_t timestamp);
    // Weekday 1 Monday .. 7 Sunday of the timestamp shifted by the game time zone.
    static bool IsValidWeekDay(int64_t timestamp, int weekday);
    // Weekday 0 Sunday .. 6 Saturday of localServerTime, without the time zone.
    static bool IsValidWeekDay(int weekday);
    // "[[common_last_login]]" n "[[common_last_login_time]]" (n = hours, rounded up) below
    // a day, "[[common_last_login]]" n "[[common_last_login_date]]" (n = whole days) from a
    // day on, each tag localised.
    static std::string getLastActiveString(int64_t ts);
    // An exact parse in the given format; a text that does not parse gives MinValue.
    static DateTime ToDateTime(const std::string& dateTimeStr, const std::string& format);
    // An exact parse of a time span "[d.]h:mm[:ss]" (hours 0..23, minutes and seconds
    // 0..59, one or two digits each, an optional whole day count before a point) into
    // seconds; false for any other text.
    static bool TryParseTimeSpan(const std::string& text, int64_t& seconds);
    // Raises FormatException for a malformed format.
    static std::string getDateTimeStringWithFormat(int64_t timestamp, const std::string& format);

    static void resetForTests();
};
