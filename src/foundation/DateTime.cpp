/*
 * Represents a date and time as one count of 100-nanosecond ticks since midnight of 0001-01-01,
 * together with a kind that says whether it is UTC or local. The calendar parts are not stored:
 * they are worked out from the ticks whenever asked for, through two day-count functions that undo
 * each other. Arithmetic goes through addTicks, which checks the range, and conversions between
 * local and UTC shift the ticks by the offset the engine's clock reports. Formatting and parsing
 * walk the same kind of pattern, run by run of equal letters; formatting throws on a bad pattern,
 * while parsing returns false.
 */
#include "foundation/DateTime.h"

#include <cmath>

#include "foundation/Exceptions.h"
#include "platform/engine/Time.h"

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // The year is counted from March, so that a leap day falls at its very end. January and
    // February belong to the year before: 1970-01-01 is handled as month 10 of 1969.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. C++ division rounds
    // toward zero, so negative years are shifted first to round down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Gives the day within the March-based year. For January 1 the month index is 10, so (153 * 10
    // + 2) / 5 + 1 - 1 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Moves the zero point to 1970. For 1970-01-01, era 4 gives 584388 and the day within it is
    // 135080, which add up to 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same March-based years.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not
    // spill into the next one. Day 135080 of an era gives year 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that the March-based count took from them: 369 + 1600
    // + 1 = 1970.
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// The order of the checks matters: the month is tested before daysInMonth uses it as an index into
// its table.
bool validDate(int y, int mo, int d, int h, int mi, int s) {
    return y >= 1 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 && d <= daysInMonth(y, mo) && h >= 0 && h < 24 &&
           mi >= 0 && mi < 60 && s >= 0 && s < 60;
}

int64_t ticksOf(int y, int mo, int d, int h, int mi, int s, int64_t fracTicks) {
    // 719162 is the number of days from 0001-01-01 to 1970-01-01, which makes the first day of
    // year 1 day 0. The parts are not checked here, so callers must run validDate first.
    int64_t days = daysFromCivil(y, mo, d) + 719162;
    return days * DateTime::TicksPerDay + ((h * 60 + mi) * 60LL + s) * DateTime::TicksPerSecond + fracTicks;
}

std::string pad(int64_t v, int width) {
    // The zeros go in before the sign, so -5 at width 2 becomes "-05". A number longer than the
    // width is not cut.
    std::string s = std::to_string(v < 0 ? -v : v);
    while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}

// Length of the run of equal characters that starts at i. This length is what separates "M", "MM",
// "MMM" and "MMMM" in both directions. i must lie inside the text.
int repeatCount(std::string_view f, size_t i) {
    size_t j = i;
    while (j < f.size() && f[j] == f[i]) ++j;
    return static_cast<int>(j - i);
}

// Expands a one-letter standard format to its invariant custom pattern ("" if none).
std::string_view standardPattern(std::string_view f) {
    // Longer formats are custom patterns already, and the callers do not pass them here. The
    // returned views point at string literals, so they stay valid.
    if (f.size() != 1) return {};
    switch (f[0]) {
        case 'd': return "MM/dd/yyyy";
        case 'D': return "dddd, dd MMMM yyyy";
        case 't': return "HH:mm";
        case 'T': return "HH:mm:ss";
        case 'g': return "MM/dd/yyyy HH:mm";
        case 'G': return "MM/dd/yyyy HH:mm:ss";
        case 'f': return "dddd, dd MMMM yyyy HH:mm";
        case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
        case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'o':
        case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        case 'M':
        case 'm': return "MMMM dd";
        case 'y':
        case 'Y': return "yyyy MMMM";
        default: throw FormatException("Input string was not in a correct format.");
    }
}

// Seconds since the epoch of ticks read as UTC (for a local time, its wall clock).
int64_t epochSecondsOf(int64_t ticks) {
    const int64_t t = ticks - DateTime::UnixEpochTicks;
    // Rounds down, also before 1970: one tick before the epoch gives -1 and not 0, which plain
    // division would return.
    return t >= 0 ? t / DateTime::TicksPerSecond : -((-t + DateTime::TicksPerSecond - 1) / DateTime::TicksPerSecond);
}

// The device's offset in force at the instant a local wall-clock time names. The offset at
// the wall time read as UTC is off by at most one daylight-saving change; a second look at
// the instant that guess gives settles it.
int localOffsetOfWall(int64_t ticks) {
    const int64_t wall = epochSecondsOf(ticks);
    // For a zone two hours ahead, wall time 12:00 is first looked up as if it were 12:00 UTC. The
    // second lookup then uses 10:00 UTC, the instant that is really meant.
    const int guess = engine::Clock::localOffsetMinutesAt(wall);
    return engine::Clock::localOffsetMinutesAt(wall - int64_t{guess} * 60);
}

int offsetMinutesOf(const DateTime& dt) { return dt.kind() == DateTimeKind::Local ? localOffsetOfWall(dt.ticks()) : 0; }

std::string offsetText(int minutes, int style) {  // style 1 "+0", 2 "+00", 3 "+00:00"
    // The sign is taken off first, so that hours and minutes are split from a positive number:
    // -210 minutes gives "-03:30", not a negative minute part.
    char sign = minutes < 0 ? '-' : '+';
    int a = minutes < 0 ? -minutes : minutes;
    if (style == 1) return std::string(1, sign) + std::to_string(a / 60);
    if (style == 2) return std::string(1, sign) + pad(a / 60, 2);
    return std::string(1, sign) + pad(a / 60, 2) + ":" + pad(a % 60, 2);
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
    if (ticks < 0 || ticks > MaxTicks) throw ArgumentOutOfRangeException("ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    // Checked before ticksOf, which would turn an impossible date such as February 30 into ticks
    // for some other day.
    if (!validDate(year, month, day, hour, minute, second) || millisecond < 0 || millisecond > 999)
        throw ArgumentOutOfRangeException("", "Year, Month, and Day parameters describe an un-representable DateTime.");
    ticks_ = ticksOf(year, month, day, hour, minute, second, millisecond * 10000LL);
}

DateTime DateTime::UtcNow() {
    // The clock counts milliseconds, so the four lowest tick digits of the result are those of the
    // epoch constant, which are zero.
    int64_t ms = engine::Clock::utcNowMs();
    return DateTime(UnixEpochTicks + ms * 10000, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().toLocalTime(); }

int DateTime::year() const {
    int y, m, d;
    // Whole days since year 1, moved to the 1970 zero point that civilFromDays expects. month and
    // day repeat this, so reading all three parts does the conversion three times.
    civilFromDays(ticks_ / TicksPerDay - 719162, y, m, d);
    return y;
}
int DateTime::month() const {
    int y, m, d;
    civilFromDays(ticks_ / TicksPerDay - 719162, y, m, d);
    return m;
}
int DateTime::day() const {
    int y, m, d;
    civilFromDays(ticks_ / TicksPerDay - 719162, y, m, d);
    return d;
}
// Tick 0 is a midnight, so the time of day follows from division and remainder, without the
// calendar.
int DateTime::hour() const { return static_cast<int>(ticks_ / (3600 * TicksPerSecond) % 24); }
int DateTime::minute() const { return static_cast<int>(ticks_ / (60 * TicksPerSecond) % 60); }
int DateTime::second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
int DateTime::millisecond() const { return static_cast<int>(ticks_ / 10000 % 1000); }
int DateTime::dayOfYear() const {
    int y = year();
    // January 1 is day 1: the difference to the year's first day is 0 there, and one is added.
    return static_cast<int>(ticks_ / TicksPerDay - (daysFromCivil(y, 1, 1) + 719162)) + 1;
}
// 0 stands for Sunday, as in kDayNames. Day 0, 0001-01-01, was a Monday and gives 1; 1970-01-01
// gives (719162 + 1) % 7 = 4, Thursday.
int DateTime::dayOfWeek() const { return static_cast<int>((ticks_ / TicksPerDay + 1) % 7); }
DateTime DateTime::date() const { return DateTime(ticks_ - ticks_ % TicksPerDay, kind_); }

DateTime DateTime::addTicks(int64_t t) const {
    // Compares against the room that is left instead of adding first, since the sum itself might
    // overflow.
    if ((t > 0 && ticks_ > MaxTicks - t) || (t < 0 && ticks_ < -t))
        throw ArgumentOutOfRangeException("value", "The added or subtracted value results in an un-representable DateTime.");
    return DateTime(ticks_ + t, kind_);
}

DateTime DateTime::addSeconds(double seconds) const {
    // Like the platform: rounded to whole milliseconds.
    double ms = std::round(seconds * 1000.0);
    // The limit is the length of years 1 to 9999 in milliseconds, 3652059 days. Staying under it
    // keeps both the cast and the multiplication by 10000 within 64 bits; addTicks then does the
    // exact check.
    if (std::fabs(ms) > 315537897600000.0)
        throw ArgumentOutOfRangeException("value", "The added or subtracted value results in an un-representable DateTime.");
    return addTicks(static_cast<int64_t>(ms) * 10000);
}

// Inherits the rounding to milliseconds. A day is always 86400 seconds here, so for a local time
// the wall clock stays the same across a daylight-saving change.
DateTime DateTime::addDays(double days) const { return addSeconds(days * 86400.0); }

DateTime DateTime::toUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // Any kind other than Utc is read as local wall time. Near the ends of the range the shift can
    // leave it, and addTicks then throws.
    return addTicks(-static_cast<int64_t>(localOffsetOfWall(ticks_)) * 60 * TicksPerSecond).withKind(DateTimeKind::Utc);
}

DateTime DateTime::toLocalTime() const {
    if (kind_ == DateTimeKind::Local) return *this;
    // Any kind other than Local is read as UTC, the opposite of toUniversalTime. A value with
    // neither kind is therefore shifted by both, in opposite directions.
    return addTicks(static_cast<int64_t>(engine::Clock::localOffsetMinutesAt(epochSecondsOf(ticks_))) * 60 * TicksPerSecond)
        .withKind(DateTimeKind::Local);
}

std::string DateTime::toString(std::string_view format) const {
    // Must come before the next line, so that the "G" set here is itself expanded to its pattern.
    if (format.empty()) format = "G";
    if (format.size() == 1) format = standardPattern(format);
    int y, mo, d;
    civilFromDays(ticks_ / TicksPerDay - 719162, y, mo, d);
    std::string out;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        int n = repeatCount(format, i);
        switch (c) {
            case 'y':
                // The year 2005 gives "5" for y, "05" for yy, "2005" for yyyy and "02005" for
                // yyyyy.
                if (n == 1) out += std::to_string(y % 100);
                else if (n == 2) out += pad(y % 100, 2);
                else out += pad(y, n);
                i += n;
                break;
            case 'M':
                if (n <= 2) out += pad(mo, n);
                else if (n == 3) out += std::string(kMonthNames[mo - 1]).substr(0, 3);
                else out += kMonthNames[mo - 1];
                i += n;
                break;
            case 'd':
                if (n <= 2) out += pad(d, n);
                else if (n == 3) out += std::string(kDayNames[dayOfWeek()]).substr(0, 3);
                else out += kDayNames[dayOfWeek()];
                i += n;
                break;
            case 'H': out += pad(hour(), n >= 2 ? 2 : 1); i += n; break;
            case 'h': {
                int h12 = hour() % 12;
                // The 12-hour clock has no zero: hours 0 and 12 both print 12, and hour 13 prints
                // 1.
                if (h12 == 0) h12 = 12;
                out += pad(h12, n >= 2 ? 2 : 1);
                i += n;
                break;
            }
            case 'm': out += pad(minute(), n >= 2 ? 2 : 1); i += n; break;
            case 's': out += pad(second(), n >= 2 ? 2 : 1); i += n; break;
            case 'f':
            case 'F': {
                if (n > 7) throw FormatException("Input string was not in a correct format.");
                // Cuts the seven digits to n without rounding, so 0.1299 seconds prints "12" for
                // ff.
                std::string frac = pad(ticks_ % TicksPerSecond, 7).substr(0, static_cast<size_t>(n));
                if (c == 'F') {
                    while (!frac.empty() && frac.back() == '0') frac.pop_back();
                    // With F a fraction of zeros vanishes together with the point before it:
                    // "ss.FFF" at exactly five seconds gives "05".
                    if (frac.empty() && !out.empty() && out.back() == '.') out.pop_back();
                }
                out += frac;
                i += n;
                break;
            }
            case 't': {
                std::string ampm = hour() < 12 ? "AM" : "PM";
                out += n == 1 ? ampm.substr(0, 1) : ampm;
                i += n;
                break;
            }
            case 'z': out += offsetText(offsetMinutesOf(*this), n >= 3 ? 3 : n); i += n; break;
            case 'K':
                if (kind_ == DateTimeKind::Utc) out += "Z";
                else if (kind_ == DateTimeKind::Local) out += offsetText(offsetMinutesOf(*this), 3);
                ++i;
                break;
            case ':':
            case '/': out += c; ++i; break;
            case '\'':
            case '"': {
                size_t j = i + 1;
                while (j < format.size() && format[j] != c) {
                    // A backslash inside quotes takes the next character as it is, so the quote
                    // character itself can appear in the text.
                    if (format[j] == '\\' && j + 1 < format.size()) ++j;
                    out += format[j++];
                }
                if (j >= format.size()) throw FormatException("Cannot find a matching quote character for the character '" + std::string(1, c) + "'.");
                i = j + 1;
                break;
            }
            case '\\':
                if (i + 1 >= format.size()) throw FormatException("Input string was not in a correct format.");
                out += format[i + 1];
                i += 2;
                break;
            case '%': ++i; break;  // "%d" is the custom "d"
            default: out += c; ++i; break;
        }
    }
    return out;
}

// Matches the text against the pattern from left to right without going back, collects the parts,
// and checks them together at the end. out is written only on success, so a caller's value
// survives a failed parse.
bool DateTime::tryParseExact(std::string_view text, std::string_view format, DateTime& out, DateTimeKind kind) {
    if (format.empty()) return false;
    try {
        if (format.size() == 1) format = standardPattern(format);
    } catch (const FormatException&) {
        return false;
    }
    // Parts missing from the pattern keep these values, so "HH:mm" alone gives a time on
    // 0001-01-01. pm stays -1 when the pattern has no AM or PM marker.
    int y = 1, mo = 1, d = 1, h = 0, mi = 0, s = 0, pm = -1;
    int64_t frac = 0;
    bool hour12 = false;
    size_t p = 0;
    // Reads between minDigits and maxDigits decimal digits.
    auto number = [&](int minDigits, int maxDigits, int& v) {
        int count = 0;
        int64_t acc = 0;
        // Takes as many digits as it may, even if a later part then comes up short: with "Mdd" the
        // text "112" gives month 11 and leaves a single digit for dd, so the parse fails.
        while (p < text.size() && count < maxDigits && text[p] >= '0' && text[p] <= '9') {
            acc = acc * 10 + (text[p] - '0');
            ++p;
            ++count;
        }
        if (count < minDigits) return false;
        v = static_cast<int>(acc);
        return true;
    };
    auto literal = [&](char c) {
        if (p >= text.size() || text[p] != c) return false;
        ++p;
        return true;
    };
    auto word = [&](const char* const* names, int count, size_t len, int& index) {
        for (int k = 0; k < count; ++k) {
            std::string_view name = names[k];
            // Cuts the full name to three letters for MMM and ddd; a length of 0 keeps it whole.
            // The comparison is case-sensitive, so "mar" does not match "Mar".
            if (len) name = name.substr(0, len);
            if (text.substr(p, name.size()) == name) {
                index = k;
                p += name.size();
                return true;
            }
        }
        return false;
    };
    int dow = -1;
    for (size_t i = 0; i < format.size();) {
        char c = format[i];
        int n = repeatCount(format, i);
        bool ok = true;
        switch (c) {
            case 'y':
                if (n <= 2) {
                    int yy = 0;
                    ok = number(n, 2, yy);
                    // 49 becomes 2049 and 50 becomes 1950.
                    y = yy < 50 ? 2000 + yy : 1900 + yy;  // two-digit years: 1950..2049
                } else {
                    // Four letters ask for exactly four digits, while three accept three or four.
                    ok = number(n, n > 4 ? n : 4, y);
                }
                break;
            case 'M':
                if (n <= 2) ok = number(n, 2, mo);
                else {
                    int k = 0;
                    ok = word(kMonthNames, 12, n == 3 ? 3 : 0, k);
                    mo = k + 1;
                }
                break;
            case 'd':
                if (n <= 2) ok = number(n, 2, d);
                else ok = word(kDayNames, 7, n == 3 ? 3 : 0, dow);
                break;
            case 'H': ok = number(n >= 2 ? 2 : 1, 2, h); break;
            case 'h': ok = number(n >= 2 ? 2 : 1, 2, h); hour12 = true; break;
            case 'm': ok = number(n >= 2 ? 2 : 1, 2, mi); break;
            case 's': ok = number(n >= 2 ? 2 : 1, 2, s); break;
            case 'f':
            case 'F': {
                int v = 0;
                if (n > 7) return false;
                ok = number(c == 'f' ? n : 0, n, v);
                int64_t scale = 1;
                // Scales the digits to ticks. "250" read with fff gives 250 * 10000 = 2500000
                // ticks, a quarter of a second.
                for (int k = n; k < 7; ++k) scale *= 10;
                frac = v * scale;
                break;
            }
            case 't': {
                if (text.substr(p, 1) == "A") pm = 0;
                else if (text.substr(p, 1) == "P") pm = 1;
                else return false;
                ++p;
                if (n >= 2) ok = literal('M');
                break;
            }
            case '\'':
            case '"': {
                size_t j = i + 1;
                while (j < format.size() && format[j] != c && ok) {
                    if (format[j] == '\\' && j + 1 < format.size()) ++j;
                    ok = literal(format[j++]);
                }
                if (j >= format.size()) return false;
                // i already stands behind the closing quote, so this case leaves through continue
                // and skips the advance by n at the bottom of the loop.
                i = j + 1;
                if (!ok) return false;
                continue;
            }
            case '\\':
                if (i + 1 >= format.size()) return false;
                ok = literal(format[i + 1]);
                i += 2;
                if (!ok) return false;
                continue;
            case '%': ++i; continue;
            default:
                // A run of equal characters in the pattern, such as two spaces, must appear in the
                // text with the same length at least.
                for (int k = 0; k < n && ok; ++k) ok = literal(c);
                break;
        }
        if (!ok) return false;
        i += static_cast<size_t>(n);
    }
    // Text left over after the pattern is used up makes the parse fail, so "2020-01-01x" is not
    // accepted for "yyyy-MM-dd".
    if (p != text.size()) return false;
    if (hour12) {
        if (h < 1 || h > 12) return false;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12 and 1 PM gives 13.
        if (pm >= 0) h = (h % 12) + (pm ? 12 : 0);
    } else if (pm >= 0 && ((pm == 1 && h < 12) || (pm == 0 && h >= 12))) {
        return false;
    }
    // Has to come before ticksOf and before the object is built. It also catches days that fit the
    // pattern but not the month, such as 31 in April.
    if (!validDate(y, mo, d, h, mi, s)) return false;
    DateTime result(ticksOf(y, mo, d, h, mi, s, frac), kind);
    // A weekday in the text must agree with the date. It can be checked only now, since year,
    // month and day may follow it in the pattern.
    if (dow >= 0 && result.dayOfWeek() != dow) return false;
    out = result;
    return true;
}
