/*
 * Prepares one credit summon row for the summon screen and answers questions about its date
 * window. init parses the JSON columns and derives the gold button flag from the extra column. The
 * window is read in two ways: eventValid compares UTC seconds with server time, while the start
 * and end getters shift the same seconds into the game's time zone for display. Neither use
 * depends on init having run.
 */
#include "foundation/SummonPromoData.h"

#include <exception>
#include <limits>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"

namespace {

constexpr const char* kSummonPromoDateFormat = "yyyy-MM-dd HH:mm:ss";

// Nothing is logged when a column gives no object; the null pointer is the only sign, so readers
// of the parsed columns must test it.
std::shared_ptr<Value> summonPromoObjectOf(const std::string& text) {
    Value parsed = Value::parse(text, nullptr, false);
    if (!parsed.is_object()) return nullptr;
    return std::make_shared<Value>(std::move(parsed));
}

// Unix seconds of a window end; 0 for null (no bound). A text that does not parse gives
// year 1, far before 1970, so as an end it closes the window for good.
int64_t summonPromoUnixOf(const std::optional<std::string>& text) {
    if (!text) return 0;
    return DateTimeHelper::ConvertToUnixTimestamp(DateTimeHelper::ToDateTime(*text, kSummonPromoDateFormat));
}

DateTime summonPromoDisplayDate(const std::optional<std::string>& text) {
    // Null has to be caught here, because the conversion below would give 0 for it and the screen
    // would show a date in 1970.
    if (!text || text->empty()) return DateTime::MinValue();
    int64_t seconds = summonPromoUnixOf(text);
    // The shift is added as seconds: 2017-03-05 10:30:00 with a hook returning 28800 shows as
    // 18:30:00. With no hook set the date stays in UTC.
    return DateTimeHelper::ConvertFromUnixTimestamp(seconds + (DateTimeHelper::timeZoneHook ? DateTimeHelper::timeZoneHook() : 0));
}

}  // namespace

void SummonPromoData::init(bool forceInit) {
    // Without force, a second call keeps the results of the first even if the column texts have
    // changed since.
    if (isInitiated(forceInit)) return;
    requirementDict = summonPromoObjectOf(requirement);
    rewardDict = summonPromoObjectOf(reward);
    extraDict = summonPromoObjectOf(extra);
    if (extraDict && extraDict->contains("forceGold")) {
        try {
            // Only the value 1 turns the flag on, as a number or as the text "1"; 0 and 2 both
            // give false.
            forceGold = ObjectExtensions::ToInt((*extraDict)["forceGold"]) == 1;
        } catch (const std::exception& e) {
            // One bad row keeps the plain button rather than losing the whole offer list.
            DebugHelper::LogError("SummonPromoData " + std::to_string(hero_summon_id) +
                                  ": \"forceGold\" is no number (" + e.what() + ")");
            forceGold = false;
        }
    }
}

bool SummonPromoData::eventValid() const {
    int64_t start = summonPromoUnixOf(valid_from);
    int64_t end = summonPromoUnixOf(valid_to);
    // Both columns null means an offer without dates, valid at any time.
    if (start == 0 && end == 0) return true;
    int64_t now = DateTimeHelper::getCurrentTimeStamp(true, true);
    // Only a null end is opened up here. An empty or unparsable end is a large negative number by
    // now, so now <= end fails and the offer is closed. The same number as a start lets every
    // present time through.
    if (end == 0) end = std::numeric_limits<int64_t>::max();
    return start <= now && now <= end;
}

DateTime SummonPromoData::GetStartDate() const { return summonPromoDisplayDate(valid_from); }
DateTime SummonPromoData::GetEndDate() const { return summonPromoDisplayDate(valid_to); }

const MemberTable<SummonPromoData>& SummonPromoData::members() {
    using C = SummonPromoData;
    // One table shared by all rows, created on first use. It lists the fields init derives next to
    // the columns, after those inherited from the base model.
    static const MemberTable<C> table = MemberTable<C>("SummonPromoData")
        .inherit(DataModelBase::members())
        .field("hero_summon_id", &C::hero_summon_id)
        .field("type", &C::type)
        .field("hero_id", &C::hero_id)
        .field("requirement", &C::requirement)
        .field("reward", &C::reward)
        .field("extra", &C::extra)
        .field("valid_from", &C::valid_from)
        .field("valid_to", &C::valid_to)
        .field("requirementDict", &C::requirementDict)
        .field("rewardDict", &C::rewardDict)
        .field("extraDict", &C::extraDict)
        .field("forceGold", &C::forceGold);
    return table;
}
