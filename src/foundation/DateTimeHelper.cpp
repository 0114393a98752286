/*
 * Turns Unix seconds into dates, weekdays and display text and back, and estimates the server's
 * clock from the device's. Most paths meet in the two Unix conversions, which do the work on
 * DateTime ticks. The estimate needs setLocalServerTimeDiff to have run first; until then the
 * stored difference is 0 and the relative time equals the device's own. Time zone and localisation
 * come in through two hooks that may be empty, and each use checks for that.
 */
#include "foundation/DateTimeHelper.h"

#include <cmath>

#include "foundation/ObjectExtensions.h"
#include "platform/engine/Engine.h"

std::atomic<int64_t> DateTimeHelper::localServerTime{0};
std::atomic<int64_t> DateTimeHelper::localServerTimeDiff{0};
std::function<int64_t()> DateTimeHelper::timeZoneHook;
std::function<std::string(const std::string&)> DateTimeHelper::localizeHook;

namespace {
// Initialising this constant registers the reset at program start, so an engine reset also clears
// the two server-clock values. The hooks are not touched by it.
const int resetHook = engine::Engine::addResetHook([] { DateTimeHelper::resetForTests(); });

std::string localize(const std::string& key) {
    return DateTimeHelper::localizeHook ? DateTimeHelper::localizeHook(key) : key;
}
}  // namespace

void DateTimeHelper::resetForTests() {
    localServerTime = 0;
    localServerTimeDiff = 0;
    (void)resetHook;
}

void DateTimeHelper::setLocalServerTime(int64_t serverTimeStamp) { localServerTime = serverTimeStamp; }

void DateTimeHelper::setLocalServerTimeDiff(int64_t serverTimeStamp) {
    localServerTimeDiff = ConvertToUnixTimestamp(DateTime::UtcNow()) - serverTimeStamp;
}

int64_t DateTimeHelper::getCurrentTimeStamp(bool relativeToServer, bool is_UTC) {
    // Without is_UTC the local wall-clock time is read as if it were UTC.
    int64_t now = ConvertToUnixTimestamp(is_UTC ? DateTime::UtcNow() : DateTime::Now());
    // The difference is device minus server, so subtracting it gives server time: device
    // 1700000000 with a difference of 1000 gives 1699999000.
    return relativeToServer ? now - localServerTimeDiff.load() : now;
}

int64_t DateTimeHelper::ConvertToUnixTimestamp(const DateTime& dateTimeUTC) {
    int64_t diff = dateTimeUTC.ticks() - DateTime::UnixEpochTicks;
    int64_t q = diff / DateTime::TicksPerSecond;
    int64_t r = diff % DateTime::TicksPerSecond;
    // Division truncates towards zero, so -1.5 s first gives q = -1 and a negative r; the
    // correction makes it q = -2 with half a second left.
    if (r < 0) {  // floor division
        r += DateTime::TicksPerSecond;
        --q;
    }
    // An exact half moves up only from an odd q: 1.5 s goes from 1 to 2, while 0.5 s stays 0 and
    // -1.5 s stays -2.
    if (r * 2 > DateTime::TicksPerSecond || (r * 2 == DateTime::TicksPerSecond && (q % 2 != 0))) ++q;
    return q;
}

DateTime DateTimeHelper::ConvertFromUnixTimestamp(int64_t timestamp) {
    return DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).addSeconds(static_cast<double>(timestamp));
}

bool DateTimeHelper::IsValidWeekDay(int64_t timestamp, int weekday) {
    int64_t zone = timeZoneHook ? timeZoneHook() : 0;
    DateTime t = ConvertFromUnixTimestamp(timestamp + zone);
    int dow = t.dayOfWeek();
    // Sunday comes back as 0 and is matched as 7, so a weekday of 0 never matches in this
    // overload.
    return (dow == 0 ? 7 : dow) == weekday;
}

bool DateTimeHelper::IsValidWeekDay(int weekday) {
    return ConvertFromUnixTimestamp(localServerTime.load()).dayOfWeek() == weekday;
}

std::string DateTimeHelper::getLastActiveString(int64_t ts) {
    // Divided in single precision, as the friend lists always showed it.
    float seconds = static_cast<float>(ts);
    // Negative values also land here and round towards zero: -5000 s is about -1.39 hours and
    // shows as -1.
    if (ts < 86400) {
        float hours = std::ceil(seconds / 3600.0f);
        return localize("[[common_last_login]]") + ObjectExtensions::ToString(hours) + localize("[[common_last_login_time]]");
    }
    float days = std::floor(seconds / 86400.0f);
    return localize("[[common_last_login]]") + ObjectExtensions::ToString(days) + localize("[[common_last_login_date]]");
}

DateTime DateTimeHelper::ToDateTime(const std::string& dateTimeStr, const std::string& format) {
    DateTime out;
    if (DateTime::tryParseExact(dateTimeStr, format, out)) return out;
    // A text that really spells 0001-01-01 00:00:00 gives the same result as a failed parse.
    return DateTime::MinValue();
}

bool DateTimeHelper::TryParseTimeSpan(const std::string& text, int64_t& seconds) {
    size_t pos = 0;
    // Digits from pos (at least one, at most maxDigits); false when there are none or more.
    auto number = [&text, &pos](size_t maxDigits, int64_t& out) {
        size_t start = pos;
        out = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < maxDigits) {
            out = out * 10 + (text[pos] - '0');
            ++pos;
        }
        // A digit left over after maxDigits fails the field, so "100:00" is rejected instead of
        // being read as 10 hours.
        return pos > start && !(pos < text.size() && text[pos] >= '0' && text[pos] <= '9');
    };
    int64_t days = 0, hours = 0, minutes = 0, secs = 0;
    if (size_t dot = text.find('.'); dot != std::string::npos) {
        // The first point must directly follow the day digits; in "10:00:00.5" the digits stop at
        // the colon, so fractions fail here.
        if (!number(7, days) || pos != dot) return false;
        ++pos;
    }
    if (!number(2, hours) || hours > 23 || pos >= text.size() || text[pos] != ':') return false;
    ++pos;
    if (!number(2, minutes) || minutes > 59) return false;
    if (pos < text.size()) {
        if (text[pos] != ':') return false;
        ++pos;
        if (!number(2, secs) || secs > 59 || pos != text.size()) return false;
    }
    // Written only once the whole text has passed, so a failed parse leaves the caller's value
    // alone. "1.02:03:04" gives ((24 + 2) * 60 + 3) * 60 + 4 = 93784.
    seconds = ((days * 24 + hours) * 60 + minutes) * 60 + secs;
    return true;
}

std::string DateTimeHelper::getDateTimeStringWithFormat(int64_t timestamp, const std::string& format) {
    return ConvertFromUnixTimestamp(timestamp).toString(format);
}
