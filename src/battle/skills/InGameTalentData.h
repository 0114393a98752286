#pragma once
// A talent of a battle hero. A small stand-in holding the talent kinds that the owned
// heroes' talents are parsed into; the skill engine extends it behind the same names.
#include <cstdint>
#include <optional>
#include <string_view>

class InGameTalentData {
public:
    enum class TalentType : int32_t {
        State_Immune = 0,
        SkillSeal_Immune = 1,
        Element_DamageReduce = 2,
        AttackFrom_DamageReduce = 3,
        Poison_DamageReduce = 4,
        NonCrit_DamageReduce = 5,
        Break_Ignore = 6,
        AciveSkillCD_Reduce = 7,
        Attack_When_OtherElementBlock = 8,
        SpreadAttack = 9,
    };

    // A member by its name or by its number in text form ("Break_Ignore", "9"); none otherwise.
    static std::optional<TalentType> parseTalentType(std::string_view text);
    static const char* talentTypeName(TalentType type);
};
