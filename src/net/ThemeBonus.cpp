/*
 * Turns the server block of a theme bonus into a factor, a display text and a validity window.
 * init copies the raw fields, then derives eventValue and eventText from the JSON held in bonus.
 * The date strings stay as text and are parsed again on each validity check. The static helpers do
 * the rounding and need no instance.
 */
#include "net/ThemeBonus.h"

#include <cmath>

#include "foundation/DateTimeHelper.h"
#include "net/DictReader.h"
#include "platform/engine/Log.h"

namespace {

// An empty pattern would match at every position and the loop would not end. The search resumes
// behind the inserted text, so a replacement that contains the pattern is not expanded again.
void themeBonusReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

}  // namespace

void ThemeBonus::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    if (themeBonusDataDict) {
        const Value& d = *themeBonusDataDict;
        themeBonusId = DictReader::toInt(d, "theme_bonus_id");
        themeId = DictReader::toInt(d, "theme_id");
        type = DictReader::toInt(d, "type");
        bonus = DictReader::text(d, "bonus");
        // Cleared first, so a forced init from a block without a date drops the earlier limit.
        validFrom.reset();
        validTo.reset();
        if (DictReader::hasValue(d, "valid_from")) validFrom = DictReader::text(d, "valid_from");
        if (DictReader::hasValue(d, "valid_to")) validTo = DictReader::text(d, "valid_to");
    }
    eventValue = 0;
    eventText.clear();
    auto entries = parseJsonObject(bonus);
    if (!entries) {
        if (!bonus.empty())
            engine::Log::warning("ThemeBonus " + std::to_string(themeBonusId) + ": bonus \"" + bonus +
                                 "\" is not a JSON object");
        return;
    }
    const std::string tmpl = localize("[[theme_bonus_type_" + std::to_string(type) + "_text]]");
    // Each pass starts from a fresh template, so with several keys the last one visited sets both
    // value and text. A key "rate" with 1.25 puts 25 in place of {{rate}}.
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        float value = DictReader::toFloat(*entries, it.key());
        eventValue = value;
        eventText = tmpl;
        themeBonusReplaceAll(eventText, "{{" + it.key() + "}}", std::to_string(bonusPercentage(value)));
    }
}

bool ThemeBonus::eventValid() const { return eventValidAt(DateTimeHelper::getCurrentTimeStamp(true, true)); }

bool ThemeBonus::eventValidAt(int64_t now) const {
    // A missing date becomes 0, which means no limit on that side. Both ends are inclusive: with
    // limits 100 and 200, times 100 and 200 are valid and 201 is not.
    const int64_t from = validFrom ? parseServerDate(*validFrom) : 0;
    const int64_t to = validTo ? parseServerDate(*validTo) : 0;
    if (from == 0 && to == 0) return true;
    return from <= now && (to == 0 || now <= to);
}

int ThemeBonus::bonusPercentage(float value) {
    const float percent = std::fabs(1.0f - value) * 100.0f;
    // For 0.8 the float product is about 19.999998, which a bare cast would cut to 19.
    return static_cast<int>(std::nearbyint(percent));
}

int ThemeBonus::scaledEnergy(int energy, float factor) {
    return static_cast<int>(std::nearbyint(static_cast<float>(energy) * factor));
}

const MemberTable<ThemeBonus>& ThemeBonus::members() {
    using C = ThemeBonus;
    static const MemberTable<C> table = MemberTable<C>("ThemeBonus")
                                            .inherit(DataModelBase::members())
                                            .field("themeBonusDataDict", &C::themeBonusDataDict)
                                            .field("themeBonusId", &C::themeBonusId)
                                            .field("themeId", &C::themeId)
                                            .field("type", &C::type)
                                            .field("bonus", &C::bonus)
                                            .field("validFrom", &C::validFrom)
                                            .field("validTo", &C::validTo)
                                            .field("eventValue", &C::eventValue)
                                            .field("eventText", &C::eventText);
    return table;
}
