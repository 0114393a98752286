#pragma once
// A calendar date and time of day, as the game's dates are kept: 100-nanosecond ticks
// from 0001-01-01 00:00:00 in the proleptic Gregorian calendar, with a kind (UTC, local
// or unspecified). Formatting and exact parsing take the platform's custom date patterns
// ("yyyy-MM-dd HH:mm:ss", "H:mm:ss", "MM/dd HH:mm", "ddd", ...) and a few one-letter
// standard ones, always with the invariant culture: English month and day names, ':' and
// '/' as separators, whatever the device's language.
#include <cstdint>
#include <string>
#include <string_view>

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10000000;
    static constexpr int64_t TicksPerDay = 86400LL * TicksPerSecond;
    static constexpr int64_t MaxTicks = 3652059LL * TicksPerDay - 1;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 719162LL * TicksPerDay;  // 1970-01-01

    DateTime() = default;
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Raises ArgumentOutOfRangeException for a date or time outside the calendar.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime MinValue() { return DateTime(0); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    // The wall clock (engine::Clock): UTC now, and the device's local time.
    static DateTime UtcNow();
    static DateTime Now();

    int64_t ticks() const { return ticks_; }
    DateTimeKind kind() const { return kind_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    int dayOfYear() const;
    // 0 Sunday ... 6 Saturday.
    int dayOfWeek() const;
    DateTime date() const;

    // Raise ArgumentOutOfRangeException when the result leaves the calendar.
    DateTime addTicks(int64_t ticks) const;
    DateTime addSeconds(double seconds) const;
    DateTime addDays(double days) const;
    // Seconds from a to this (fractional).
    double secondsSince(const DateTime& a) const { return static_cast<double>(ticks_ - a.ticks_) / TicksPerSecond; }
    DateTime toUniversalTime() const;
    DateTime toLocalTime() const;
    DateTime withKind(DateTimeKind k) const { return DateTime(ticks_, k); }

    // Formats with a custom pattern or a one-letter standard format ("d", "D", "t", "T",
    // "g", "G", "s", "u", "o", "M", "y"); an empty format is "G". "z", "zz", "zzz" and "K"
    // write the offset: +00:00 for UTC, the device's offset for local times. Raises
    // FormatException for a malformed pattern.
    std::string toString(std::string_view format = "") const;
    // Parses text that matches the pattern exactly (no extra white space); false when it
    // does not, or when the date does not exist.
    static bool tryParseExact(std::string_view text, std::string_view format, DateTime& out,
                              DateTimeKind kind = DateTimeKind::Unspecified);

    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

private:
    int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};
