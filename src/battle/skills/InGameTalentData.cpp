#include "battle/skills/InGameTalentData.h"

#include <array>
#include <charconv>

namespace {

constexpr std::array<const char*, 10> kNames = {
    "State_Immune",         "SkillSeal_Immune", "Element_DamageReduce", "AttackFrom_DamageReduce",
    "Poison_DamageReduce",  "NonCrit_DamageReduce", "Break_Ignore",     "AciveSkillCD_Reduce",
    "Attack_When_OtherElementBlock", "SpreadAttack"};

}  // namespace

std::optional<InGameTalentData::TalentType> InGameTalentData::parseTalentType(std::string_view text) {
    // Surrounding white space is allowed, as the platform's enum parser allows it.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) return static_cast<TalentType>(i);
    int32_t n = 0;
    auto begin = text.data() + ((!text.empty() && text.front() == '+') ? 1 : 0);
    auto res = std::from_chars(begin, text.data() + text.size(), n);
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    // A number names the member with that value; other numbers are kept as they are.
    return static_cast<TalentType>(n);
}

const char* InGameTalentData::talentTypeName(TalentType type) {
    auto i = static_cast<int32_t>(type);
    return (i >= 0 && i < static_cast<int32_t>(kNames.size())) ? kNames[static_cast<size_t>(i)] : "";
}
