/*
 * Gives the models their shared init guard, a process-wide text lookup hook and tolerant parsers
 * for JSON, dates and id maps. A model's init asks isInitiated first, then derives its members
 * with the parsers. Unusable text mostly comes back as an empty result or the minimum date, while
 * toIntMap throws, which safely can turn into a warning.
 */
#include "foundation/DataModelBase.h"

#include "foundation/ObjectExtensions.h"

#include <mutex>
#include <stdexcept>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"

namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
DataModelBase::LocalizeHook& hookSlot() {
    static DataModelBase::LocalizeHook hook;
    return hook;
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day falls at the end of the year and January and February
    // belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // For 1970-01-01 y is 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 gives 0, the epoch.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool readDigits(const std::string& s, size_t pos, size_t n, int& out) {
    if (pos + n > s.size()) return false;
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        // Accepts digits only, so a sign or a space inside a field rejects the whole date.
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

}  // namespace

bool DataModelBase::isInitiated(bool forceInit) {
    if (initiated && !forceInit) return true;
    // Set before the caller derives anything, so an init that throws is not repeated unless
    // forced.
    initiated = true;
    return false;
}

const MemberTable<DataModelBase>& DataModelBase::members() {
    static const MemberTable<DataModelBase> table =
        MemberTable<DataModelBase>("DataModelBase").field("initiated", &DataModelBase::initiated);
    return table;
}

void DataModelBase::setLocalizeHook(LocalizeHook hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    hookSlot() = std::move(hook);
}

std::string DataModelBase::localize(const std::string& key) {
    LocalizeHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        // Copied under the lock and called after its release, so a hook may itself call localize
        // or setLocalizeHook without deadlock.
        hook = hookSlot();
    }
    return hook ? hook(key) : key;
}

std::optional<Value> DataModelBase::parseJson(const std::string& text) {
    if (text.empty()) return std::nullopt;
    Value v = Value::parse(text, nullptr, false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

std::shared_ptr<Value> DataModelBase::parseJsonObject(const std::string& text) {
    auto v = parseJson(text);
    if (!v || !v->is_object()) return nullptr;
    return std::make_shared<Value>(std::move(*v));
}

int64_t DataModelBase::parseServerDate(const std::string& text) {
    // Exactly "yyyy-MM-dd HH:mm:ss".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return MinDateUnixSeconds;
    int y, mo, d, h, mi, s;
    if (!readDigits(text, 0, 4, y) || !readDigits(text, 5, 2, mo) || !readDigits(text, 8, 2, d) ||
        !readDigits(text, 11, 2, h) || !readDigits(text, 14, 2, mi) || !readDigits(text, 17, 2, s))
        return MinDateUnixSeconds;
    static const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The month must be checked before it indexes monthDays.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return MinDateUnixSeconds;
    const int maxDay = monthDays[mo - 1] + ((mo == 2 && leap) ? 1 : 0);
    if (d > maxDay) return MinDateUnixSeconds;
    return daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 + mi * 60 + s;
}

void DataModelBase::safely(const std::string& context, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& ex) {
        DebugHelper::LogWarning(context + ": " + ex.what());
    }
}

std::map<int, int> DataModelBase::toIntMap(const Value& object) {
    std::map<int, int> out;
    if (!object.is_object()) throw std::invalid_argument("expected an object: " + object.dump());
    // When two keys convert to the same id, the later one's count replaces the earlier.
    for (auto it = object.begin(); it != object.end(); ++it) out[ObjectExtensions::ToInt(Value(it.key()))] = ObjectExtensions::ToInt(it.value());
    return out;
}
