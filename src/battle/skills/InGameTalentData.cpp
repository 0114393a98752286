#include "battle/skills/InGameTalentData.h"

#include <array>
#include <charconv>
#include <functional>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Random.h"
#include "ui/UI_DebugConsole.h"

namespace {

constexpr std::array<const char*, 10> kNames = {
    "State_Immune",         "SkillSeal_Immune", "Element_DamageReduce", "AttackFrom_DamageReduce",
    "Poison_DamageReduce",  "NonCrit_DamageReduce", "Break_Ignore",     "AciveSkillCD_Reduce",
    "Attack_When_OtherElementBlock", "SpreadAttack"};

using T = InGameTalentData::TalentType;

void logDebugStr(const std::string& text) {
    if (QB_Setting::enabled_DebugConsole) UI_DebugConsole::updateConsoleWithString(text);
}

// The argument under the key; throws (naming the key) when the talent lacks it.
const Value& arg(const InGameTalentData& t, const char* key) {
    if (!t.argsDict || !t.argsDict->is_object() || !t.argsDict->contains(key))
        throw std::invalid_argument(std::string("lacks \"") + key + "\"");
    return t.argsDict->at(key);
}

bool has(const InGameTalentData& t, const char* key) {
    return t.argsDict && t.argsDict->is_object() && t.argsDict->contains(key);
}

// The first talent of the kind for which `read` gives a result, in list order. A talent
// whose read throws is logged and passed over, as if it were not there.
template <typename R>
std::optional<R> first(const InGameTalentData::List& talents, T kind, const std::function<std::optional<R>(const InGameTalentData&)>& read) {
    for (const auto& t : talents) {
        if (!t || t->talent_type != kind) continue;
        try {
            if (auto r = read(*t)) return r;
        } catch (const std::exception& e) {
            DebugHelper::LogError(std::string("Talent ") + InGameTalentData::talentTypeName(kind) + " is ignored: " + e.what());
        }
    }
    return std::nullopt;
}

using Chance = std::function<std::optional<float>(const InGameTalentData&)>;

bool roll(std::optional<float> chance) { return chance && engine::Random::value() < *chance; }

std::string fs(float v) { return ObjectExtensions::ToString(v); }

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

bool InGameTalentData::checkIf_State_Immune(const List& talents, const State& state) {
    auto chance = first<float>(talents, T::State_Immune, [&](const InGameTalentData& t) -> std::optional<float> {
        if (State::intCodeToStateType(ObjectExtensions::ToInt(arg(t, "state"))) != state.stateType) return std::nullopt;
        return ObjectExtensions::ToFloat(arg(t, "chance"));
    });
    bool ok = roll(chance);
    if (ok) logDebugStr("Talent: State_Immune success:" + State::stateTypeName(state.stateType));
    return ok;
}

bool InGameTalentData::checkIf_SkillSeal_Immune(const List& talents) {
    auto chance = first<float>(talents, T::SkillSeal_Immune, [](const InGameTalentData& t) -> std::optional<float> {
        if (ObjectExtensions::ToInt(arg(t, "activeOrLeader")) != 1) return std::nullopt;
        return ObjectExtensions::ToFloat(arg(t, "chance"));
    });
    bool ok = roll(chance);
    if (ok) logDebugStr("Talent: SkillSeal_Immune success");
    return ok;
}

bool InGameTalentData::checkIf_Break_Ignore(const List& talents) {
    auto chance = first<float>(talents, T::Break_Ignore, [](const InGameTalentData& t) -> std::optional<float> {
        return ObjectExtensions::ToFloat(arg(t, "chance"));
    });
    bool ok = roll(chance);
    if (ok) logDebugStr("Talent: Break_Ignore success");
    return ok;
}

bool InGameTalentData::checkIf_Attack_When_OtherElementBlock(const List& talents, Element::Type element) {
    auto chance =
        first<float>(talents, T::Attack_When_OtherElementBlock, [&](const InGameTalentData& t) -> std::optional<float> {
            if (Element::intCodeToElementType(ObjectExtensions::ToInt(arg(t, "element"))) != element) return std::nullopt;
            return ObjectExtensions::ToFloat(arg(t, "chance"));
        });
    bool ok = roll(chance);
    if (ok) {
        static constexpr std::array<const char*, 7> names = {"Fire", "Water", "Wood", "Thunder", "Heart", "Chest", "Other"};
        auto i = static_cast<size_t>(element);
        logDebugStr(std::string("Talent: Attack_When_OtherElementBlock success:") + (i < names.size() ? names[i] : ""));
    }
    return ok;
}

float InGameTalentData::get_Element_DamageReduce(const List& talents, Element::Type attackerElement) {
    auto p = first<float>(talents, T::Element_DamageReduce, [&](const InGameTalentData& t) -> std::optional<float> {
        if (Element::intCodeToElementType(ObjectExtensions::ToInt(arg(t, "element"))) != attackerElement) return std::nullopt;
        return ObjectExtensions::ToFloat(arg(t, "percentage"));
    });
    if (!p) return 1;
    logDebugStr("Talent: Element_DamageReduce success, percentage:" + fs(*p));
    return 1.0f - *p;
}

float InGameTalentData::get_AttackFrom_DamageReduce(const List& talents, int32_t race, int32_t characterType) {
    auto byKey = [&](const char* key, int32_t wanted) {
        return first<float>(talents, T::AttackFrom_DamageReduce, [&, key](const InGameTalentData& t) -> std::optional<float> {
            if (!has(t, key) || ObjectExtensions::ToInt(arg(t, key)) != wanted) return std::nullopt;
            return ObjectExtensions::ToFloat(arg(t, "percentage"));
        });
    };
    float factor = 1;
    if (auto p = byKey("race", race)) {
        logDebugStr("Talent: AttackFrom_DamageReduce success, race:" + std::to_string(race) + " percentage=" + fs(*p));
        factor = 1.0f - *p;
    }
    if (auto p = byKey("type", characterType)) {
        logDebugStr("Talent: AttackFrom_DamageReduce success, type:" + std::to_string(characterType) + " percentage=" + fs(*p));
        factor *= 1.0f - *p;
    }
    return factor;
}

float InGameTalentData::get_Poison_DamageReduce(const List& talents) {
    auto p = first<float>(talents, T::Poison_DamageReduce, [](const InGameTalentData& t) -> std::optional<float> {
        return ObjectExtensions::ToFloat(arg(t, "percentage"));
    });
    if (!p) return 1;
    logDebugStr("Talent: Poison_DamageReduce success, percentage:" + fs(*p));
    return 1.0f - *p;
}

float InGameTalentData::get_NonCrit_DamageReduce(const List& talents) {
    auto p = first<float>(talents, T::NonCrit_DamageReduce, [](const InGameTalentData& t) -> std::optional<float> {
        return ObjectExtensions::ToFloat(arg(t, "percentage"));
    });
    if (!p) return 1;
    logDebugStr("Talent: NonCrit_DamageReduce success, percentage:" + fs(*p));
    return 1.0f - *p;
}

float InGameTalentData::get_SpreadAttack(const List& talents) {
    auto p = first<float>(talents, T::SpreadAttack, [](const InGameTalentData& t) -> std::optional<float> {
        return ObjectExtensions::ToFloat(arg(t, "percentage"));
    });
    if (!p) return 0;
    logDebugStr("Talent: get_SpreadAttack success, percentage:" + fs(*p));
    return *p;
}

int32_t InGameTalentData::get_AciveSkillCD_Reduce(const List& talents, bool currentOrMax) {
    auto v = first<int32_t>(talents, T::AciveSkillCD_Reduce, [&](const InGameTalentData& t) -> std::optional<int32_t> {
        const bool zero = ObjectExtensions::ToInt(arg(t, "currentOrMax")) == 0;
        if (zero != currentOrMax) return std::nullopt;
        return ObjectExtensions::ToInt(arg(t, "value"));
    });
    if (!v) return 0;
    logDebugStr("Talent: AciveSkillCD_Reduce success, value=" + std::to_string(*v));
    return *v;
}

const MemberTable<InGameTalentData>& InGameTalentData::members() {
    static const MemberTable<InGameTalentData> table = MemberTable<InGameTalentData>("InGameTalentData")
                                                           .field("talent_type", &InGameTalentData::talent_type)
                                                           .field("argsDict", &InGameTalentData::argsDict);
    return table;
}
