#pragma once
// One condition of a skill: its type and its argument dictionary (none when the
// definition gave no object). The dictionary is shared with the definition it came from;
// nothing changes it after reading.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class Condition {
public:
    enum class ConditionType : int32_t {
        None = 0,
        Hp = 1,
        Atk = 2,
        Critical = 3,
        CriticalChance = 4,
        HpBeforeDeath = 5,
        BlockCleared = 6,
        DiceCleared = 7,
        IsFullStrike = 8,
        AttackerCriticalCount = 9,
        AttackType = 10,
        AttackFrom = 11,
        AttackDamage = 12,
        TeamMateCount = 13,
        TeamMate = 14,
        State = 15,
        StartGame_LeaderCriticalChance = 16,
        TargetEffectTriggered = 17,
        Triggered = 18,
        Untriggered = 19,
        CountDownModX = 20,
    };
    static constexpr std::array<const char*, 21> kTypeNames = {
        "None",          "Hp",           "Atk",           "Critical",
        "CriticalChance", "HpBeforeDeath", "BlockCleared", "DiceCleared",
        "IsFullStrike",  "AttackerCriticalCount", "AttackType", "AttackFrom",
        "AttackDamage",  "TeamMateCount", "TeamMate",     "State",
        "StartGame_LeaderCriticalChance", "TargetEffectTriggered", "Triggered", "Untriggered",
        "CountDownModX"};

    ConditionType type = ConditionType::None;
    std::shared_ptr<Value> args;

    Condition() = default;
    Condition(ConditionType t, std::shared_ptr<Value> a) : type(t), args(std::move(a)) {}

    static std::string typeName(ConditionType t);
    static const MemberTable<Condition>& members();
};
