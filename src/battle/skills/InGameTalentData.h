#pragma once
// A talent of a battle hero. A small stand-in holding the talent kinds that the owned
// heroes' talents are parsed into; the skill engine extends it behind the same names.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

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

    TalentType talent_type = TalentType::State_Immune;
    std::shared_ptr<Value> argsDict;  // the talent's arguments as the player data gives them

    // "value" of the first countdown talent whose "currentOrMax" is 0 (flag true: the starting
    // countdown) or not 0 (flag false: the maximum); 0 without one.
    static int32_t get_AciveSkillCD_Reduce(const std::vector<std::shared_ptr<InGameTalentData>>& talents,
                                           bool currentOrMax);

    static const MemberTable<InGameTalentData>& members() {
        static const MemberTable<InGameTalentData> table = MemberTable<InGameTalentData>("InGameTalentData")
                                                               .field("talent_type", &InGameTalentData::talent_type)
                                                               .field("argsDict", &InGameTalentData::argsDict);
        return table;
    }
};
