#pragma once
// One target filter of a skill: its type and its argument dictionary (none when the
// definition gave no object), shared with the definition it came from.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class TargetFilter {
public:
    enum class FilterType : int32_t {
        None = 0,
        Single_Random = 1,
        Multi_Random = 2,
        SkillTriggerCharacter = 3,
        Single_Self = 4,
        Single_Target = 5,
        Element = 6,
        HeroType = 7,
        Race = 8,
        State = 9,
        Atk = 10,
        Critical = 11,
        CriticalChance = 12,
    };
    static constexpr std::array<const char*, 13> kTypeNames = {
        "None",    "Single_Random", "Multi_Random", "SkillTriggerCharacter", "Single_Self", "Single_Target", "Element",
        "HeroType", "Race",         "State",        "Atk",                   "Critical",    "CriticalChance"};

    FilterType type = FilterType::None;
    std::shared_ptr<Value> args;

    TargetFilter() = default;
    TargetFilter(FilterType t, std::shared_ptr<Value> a) : type(t), args(std::move(a)) {}

    // Fills the filter from one key and value of a "targetFilterList" object: the key names
    // the type (a name of no member gives None), the value is the args when it is an object.
    void parsingTargetFilterPair(const std::string& key, const Value& value);

    static std::string typeName(FilterType t);
    static const MemberTable<TargetFilter>& members();
};
