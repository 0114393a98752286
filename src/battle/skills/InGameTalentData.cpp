/*
 * Translates talent kinds between text and enum values, and looks up the countdown reduction among
 * a hero's talents. One name table serves both directions of the translation. The lookup reads its
 * arguments leniently, so one malformed talent is logged and does not stop the search.
 */
#include "battle/skills/InGameTalentData.h"

#include <array>
#include <charconv>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"

namespace {

// The position is the enum value, so the order must match TalentType. The spelling must stay as it
// is, since parsing compares it exactly.
constexpr std::array<const char*, 10> kNames = {
    "State_Immune",         "SkillSeal_Immune", "Element_DamageReduce", "AttackFrom_DamageReduce",
    "Poison_DamageReduce",  "NonCrit_DamageReduce", "Break_Ignore",     "AciveSkillCD_Reduce",
    "Attack_When_OtherElementBlock", "SpreadAttack"};

}  // namespace

std::optional<InGameTalentData::TalentType> InGameTalentData::parseTalentType(std::string_view text) {
    // Surrounding white space is allowed, as the platform's enum parser allows it.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Names are tried first and are case-sensitive; "SpreadAttack" is found at index 9 and becomes
    // the value 9.
    for (size_t i = 0; i < kNames.size(); ++i)
        if (text == kNames[i]) return static_cast<TalentType>(i);
    int32_t n = 0;
    // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over by hand.
    auto begin = text.data() + ((!text.empty() && text.front() == '+') ? 1 : 0);
    auto res = std::from_chars(begin, text.data() + text.size(), n);
    // The number must use up the whole text: "9x" is refused, as are empty text and a value beyond
    // 32 bits.
    if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size()) return std::nullopt;
    // A number names the member with that value; other numbers are kept as they are.
    return static_cast<TalentType>(n);
}

// Gives an empty string for a value outside the table, which parseTalentType can produce from a
// text such as "42".
const char* InGameTalentData::talentTypeName(TalentType type) {
    auto i = static_cast<int32_t>(type);
    return (i >= 0 && i < static_cast<int32_t>(kNames.size())) ? kNames[static_cast<size_t>(i)] : "";
}

int32_t InGameTalentData::get_AciveSkillCD_Reduce(const std::vector<std::shared_ptr<InGameTalentData>>& talents,
                                                  bool currentOrMax) {
    for (const auto& t : talents) {
        if (!t || t->talent_type != TalentType::AciveSkillCD_Reduce || !t->argsDict || !t->argsDict->is_object()) continue;
        try {
            const Value& args = *t->argsDict;
            int32_t which = args.contains("currentOrMax") ? ObjectExtensions::ToInt(args["currentOrMax"]) : 0;
            // A missing "currentOrMax" counts as 0 and so answers the call with the flag true.
            if ((which == 0) != currentOrMax) continue;
            int32_t value = args.contains("value") ? ObjectExtensions::ToInt(args["value"]) : 0;
            DebugHelper::Log("Talent: AciveSkillCD_Reduce success, value=" + std::to_string(value));
            // The first match ends the search, so several countdown talents do not add up.
            return value;
        } catch (const std::exception& e) {
            // After a failed conversion the loop goes on, so a later well-formed talent can still
            // answer.
            DebugHelper::LogError(std::string("A countdown talent has bad arguments: ") + e.what());
        }
    }
    return 0;
}
