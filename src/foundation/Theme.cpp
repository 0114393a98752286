/*
 * Turns a theme row's texts into times and windows, then answers whether the theme is open and for
 * how long. init must run first, since the rules switch on the missionThemeType it derives;
 * special themes also need SetSpecialPeriod, which builds their periods for one UTC day. The
 * validity and countdown rules record the matching period in activePeriodIdx, which
 * GetActivePeriodEndTime reads. Forms without a time argument pass serverNow() to the others, and
 * the local-time methods carry a server delay over to the device clock.
 */
#include "foundation/Theme.h"

#include "foundation/DateTimeHelper.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Log.h"

namespace {

// Rounds toward negative infinity where C++ division rounds toward zero: -1 / 86400 gives 0 with
// remainder -1, so q drops to -1, the day before the epoch. The divisor must not be zero.
int64_t themeFloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The text of a date value (a server date is always text; a number keeps its digits).
std::string themeDateText(const Value& v) {
    return v.is_string() ? v.get<std::string>() : ObjectExtensions::ToString(v);
}

DateTime themeLocalOfDevice(int64_t deviceUnix) {
    return DateTimeHelper::ConvertFromUnixTimestamp(deviceUnix).toLocalTime();
}

}  // namespace

int64_t Theme::serverNow() { return DateTimeHelper::getCurrentTimeStamp(true, true); }

// Without a hook the zone is 0, so days change at UTC midnight.
int64_t Theme::gameTimeZone() { return DateTimeHelper::timeZoneHook ? DateTimeHelper::timeZoneHook() : 0; }

void Theme::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    missionThemeType = static_cast<MissionThemeType>(type);
    // Reset first, so that a forced init does not keep times from an earlier row state.
    validFrom = 0;
    validTo = 0;
    validWeekday = 0;
    switch (missionThemeType) {
        case MissionThemeType::Weekly:
        case MissionThemeType::TimeLimit:
        case MissionThemeType::Special_Locked:
        case MissionThemeType::TimeLimit_Locked:
            if (!valid_from.empty()) validFrom = parseServerDate(valid_from);
            if (!valid_to.empty()) validTo = parseServerDate(valid_to);
            // Zero means no end, whether valid_to is empty or parses to the epoch. Left at 0,
            // validTo would close the theme for any present time.
            if (validTo == 0) validTo = NoEnd;
            validWeekday = valid_weekday;
            break;
        default: break;
    }
    // A forced init derives the times again but keeps an extraDict that is already parsed, along
    // with the windows and banner taken from it.
    if (extraDict) return;
    extraDict = parseJsonObject(extra);
    if (!extraDict) {
        // Every row should carry an object, possibly "{}"; anything else reads as "{}".
        engine::Log::warning("Theme " + std::to_string(theme_id) + ": extra \"" + extra +
                             "\" is not a JSON object; read as {}");
        // The fallback keeps extraDict non-null for the lookups below.
        extraDict = std::make_shared<Value>(Value::object());
    }
    if (auto it = extraDict->find("multi_valid_from_to"); it != extraDict->end()) {
        // Created before the type check, so a key with a wrong type leaves an empty list, while a
        // missing key leaves no list.
        validList.emplace();
        if (it->is_array()) {
            for (const auto& e : *it) {
                if (e.is_object()) validList->push_back(std::make_shared<Value>(e));
                else engine::Log::warning("Theme " + std::to_string(theme_id) + ": a multi_valid_from_to entry is no object; skipped");
            }
        } else {
            engine::Log::warning("Theme " + std::to_string(theme_id) + ": multi_valid_from_to is no list");
        }
    }
    // A null banner counts as absent, and a value that is not text is turned into text.
    if (auto it = extraDict->find("banner"); it != extraDict->end() && !it->is_null())
        bannerAssetKey = it->is_string() ? it->get<std::string>() : ObjectExtensions::ToString(*it);
}

void Theme::SetSpecialPeriod(const std::vector<std::shared_ptr<Value>>& periods) { SetSpecialPeriod(periods, serverNow()); }

// Replaces any earlier list. For now = 1000000 the day is 11 and midnight 950400, so a start of
// 10:00:00 (36000 s) falls at 986400. The list has to be built again when the UTC day changes.
void Theme::SetSpecialPeriod(const std::vector<std::shared_ptr<Value>>& periods, int64_t now) {
    periodList.emplace();
    const int64_t midnight = themeFloorDiv(now, 86400) * 86400;
    for (const auto& p : periods) {
        // Succeeds only for a text value that parses as a time span; a null entry fails here too.
        auto span = [&p](const char* key, int64_t& out) {
            if (!p || !p->is_object()) return false;
            auto it = p->find(key);
            return it != p->end() && it->is_string() && DateTimeHelper::TryParseTimeSpan(it->get<std::string>(), out);
        };
        int64_t start = 0, end = 0;
        if (!span("start", start) || !span("end", end)) {
            engine::Log::error("Theme " + std::to_string(theme_id) + ": a special period is not two time spans (" +
                               (p ? std::string(p->dump()) : std::string("null")) + "); left out");
            // Skipped entries leave no gap, so activePeriodIdx counts places in periodList, not in
            // the input.
            continue;
        }
        periodList->push_back(Period{midnight + start, midnight + end});
    }
}

// Both bounds are inclusive, and the first match in list order wins even if a later window ends
// later.
std::optional<int64_t> Theme::matchingWindowEnd(int64_t now) const {
    if (!validList) return std::nullopt;
    for (const auto& w : *validList) {
        // An entry that lacks either key can never match.
        if (!w || !w->contains("valid_from") || !w->contains("valid_to")) continue;
        int64_t from = parseServerDate(themeDateText((*w)["valid_from"]));
        int64_t to = parseServerDate(themeDateText((*w)["valid_to"]));
        if (to == 0) to = NoEnd;
        if (from <= now && now <= to) return to;
    }
    return std::nullopt;
}

bool Theme::isMissionThemeValid(Theme& theme) { return isMissionThemeValid(theme, serverNow()); }

// Takes a mutable theme because a special theme's match is stored in activePeriodIdx. With no
// match the old index stays, so the index alone does not show that a period is running.
bool Theme::isMissionThemeValid(Theme& t, int64_t now) {
    switch (t.missionThemeType) {
        case MissionThemeType::Normal: return true;
        case MissionThemeType::Weekly: return DateTimeHelper::IsValidWeekDay(now, t.validWeekday);
        case MissionThemeType::Special:
            if (!t.periodList) return false;
            for (size_t i = 0; i < t.periodList->size(); ++i) {
                const Period& p = (*t.periodList)[i];
                if (p.startTime <= now && now <= p.endTime) {
                    t.activePeriodIdx = static_cast<int>(i);
                    return true;
                }
            }
            return false;
        case MissionThemeType::TimeLimit:
        case MissionThemeType::Special_Locked:
        case MissionThemeType::TimeLimit_Locked:
            // A miss in the window list is not final; the row's own range is tried next.
            if (t.matchingWindowEnd(now)) return true;
            return t.validFrom <= now && now <= t.validTo;
        default: return false;
    }
}

int64_t Theme::getTimeRemained() { return getTimeRemained(serverNow()); }

// Unlike the validity rule, this gives 0 for Normal and for both locked types, so 0 does not by
// itself mean closed. An open TimeLimit theme with validTo at NoEnd gives a very large number.
int64_t Theme::getTimeRemained(int64_t now) {
    switch (missionThemeType) {
        case MissionThemeType::TimeLimit:
            if (auto end = matchingWindowEnd(now)) return *end - now;
            if (now < validFrom || now > validTo) return 0;
            return validTo - now;
        case MissionThemeType::Special:
            if (!periodList) return 0;
            for (size_t i = 0; i < periodList->size(); ++i) {
                const Period& p = (*periodList)[i];
                if (p.startTime <= now && now <= p.endTime) {
                    activePeriodIdx = static_cast<int>(i);
                    return p.endTime - now;
                }
            }
            return 0;
        case MissionThemeType::Weekly: {
            // Open through its weekday in the game time zone: the countdown ends at that
            // zone's next midnight, whatever the device's own zone.
            if (!DateTimeHelper::IsValidWeekDay(now, validWeekday)) return 0;
            const int64_t zone = gameTimeZone();
            // Shift to zone time, round up to the next midnight, shift back. With now = 1000000
            // and zone = 32400, local time is 1032400, the next midnight 1036800, and 4400 seconds
            // remain. Exactly at midnight the result is a full 86400.
            const int64_t nextMidnight = (themeFloorDiv(now + zone, 86400) + 1) * 86400;
            return nextMidnight - zone - now;
        }
        default: return 0;
    }
}

// Meaningful only after a validity or countdown call has matched a period; the default index 0
// otherwise selects the first one.
int64_t Theme::GetActivePeriodEndTime() const {
    if (!periodList || activePeriodIdx < 0 || static_cast<size_t>(activePeriodIdx) >= periodList->size()) return 0;
    return (*periodList)[static_cast<size_t>(activePeriodIdx)].endTime;
}

std::vector<DateTime> Theme::GetRecentPeriodTime_Local_List() const {
    std::vector<DateTime> out;
    if (!periodList) return out;
    const int64_t now = serverNow();
    const int64_t device = DateTimeHelper::getCurrentTimeStamp(false, true);
    // The delay until the start is the same on either clock: a period 600 s after server now lands
    // 600 s after the device's own time, even if that clock is wrong.
    for (const auto& p : *periodList)
        if (p.startTime > now) out.push_back(themeLocalOfDevice(device + (p.startTime - now)));
    return out;
}

DateTime Theme::GetRecentPeriodTime_Local() const {
    auto list = GetRecentPeriodTime_Local_List();
    // First in list order, which is the earliest only if the periods were given in time order.
    return list.empty() ? DateTime() : list.front();
}

DateTime Theme::GetValidFromTime_Local(int64_t serverTime) {
    const int64_t now = serverNow();
    // A time equal to server now already counts as reached.
    if (serverTime <= now) return DateTime();
    return themeLocalOfDevice(DateTimeHelper::getCurrentTimeStamp(false, true) + (serverTime - now));
}

const MemberTable<Theme::Period>& Theme::Period::members() {
    static const MemberTable<Period> table =
        MemberTable<Period>("Theme.Period").field("startTime", &Period::startTime).field("endTime", &Period::endTime);
    return table;
}

const MemberTable<Theme>& Theme::members() {
    using C = Theme;
    // Lists the row's columns and the values derived from them alike; a new field has to be added
    // here to appear in the table.
    static const MemberTable<C> table = MemberTable<C>("Theme")
        .inherit(DataModelBase::members())
        .field("theme_id", &C::theme_id)
        .field("type", &C::type)
        .field("name", &C::name)
        .field("short_name", &C::short_name)
        .field("x", &C::x)
        .field("y", &C::y)
        .field("extra", &C::extra)
        .field("unlock_requirement", &C::unlock_requirement)
        .field("unlock_duration", &C::unlock_duration)
        .field("valid_weekday", &C::valid_weekday)
        .field("valid_from", &C::valid_from)
        .field("valid_to", &C::valid_to)
        .field("order", &C::order)
        .field("min_app_ver", &C::min_app_ver)
        .field("fadeout_app_ver", &C::fadeout_app_ver)
        .field("missionThemeType", &C::missionThemeType)
        .field("validFrom", &C::validFrom)
        .field("validTo", &C::validTo)
        .field("validWeekday", &C::validWeekday)
        .field("extraDict", &C::extraDict)
        .field("validList", &C::validList)
        .field("bannerAssetKey", &C::bannerAssetKey)
        .field("periodList", &C::periodList)
        .field("activePeriodIdx", &C::activePeriodIdx)
        .field("exploration", &C::exploration);
    return table;
}
