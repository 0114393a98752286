/*
 * Pairs one of 35 effect kinds with the arguments for that kind, and turns a kind into text for
 * messages such as the one lacksArgument logs.
 */
#pragma once
// The one effect of a skill: its type and its argument dictionary (none when the
// definition gave no object), shared with the definition it came from.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class Effect {
public:
    // The values run from 0 to 34 without a gap and match the positions in kTypeNames, so a new
    // kind needs its name at the same position there and a larger array size.
    enum class EffectType : int32_t {
        None = 0,
        HpChange = 1,
        MaxHpChange = 2,
        AtkChange = 3,
        CriticalChange = 4,
        CriticalChanceChange = 5,
        DefenseChange = 6,
        FinalDamageChange = 7,
        ProtectChange = 8,
        HealingSkillChange = 9,
        HealRatioChange = 10,
        InputTimeChange = 11,
        HeartDropChange = 12,
        ElementRegenPoolChange = 13,
        CurrentHpChange = 14,
        StateIn = 15,
        StateOut = 16,
        StateChange = 17,
        AllStateOut = 18,
        PoisonDamageChange = 19,
        StateShield = 20,
        Healing = 21,
        FullStrikeTrigger = 22,
        Revival = 23,
        MakeDamage = 24,
        DiceFreeMove = 25,
        DiceChange = 26,
        DiceDestroy = 27,
        DiceReset = 28,
        DiceComboSeal = 29,
        ActiveSkillCDChange = 30,
        ActiveSkillSeal = 31,
        DiceCountShield = 32,
        BlockCountShield = 33,
        CriticalShield = 34,
    };
    // The position equals the enum value: StateIn is 15, and "StateIn" stands at index 15. Too few
    // names would still compile and leave null pointers at the end. A definition may use another
    // key: the pool test reads PlayerActiveSkillSeal and expects ActiveSkillSeal.
    static constexpr std::array<const char*, 35> kTypeNames = {
        "None",          "HpChange",       "MaxHpChange",   "AtkChange",          "CriticalChange",
        "CriticalChanceChange", "DefenseChange", "FinalDamageChange", "ProtectChange", "HealingSkillChange",
        "HealRatioChange", "InputTimeChange", "HeartDropChange", "ElementRegenPoolChange", "CurrentHpChange",
        "StateIn",       "StateOut",       "StateChange",   "AllStateOut",        "PoisonDamageChange",
        "StateShield",   "Healing",        "FullStrikeTrigger", "Revival",        "MakeDamage",
        "DiceFreeMove",  "DiceChange",     "DiceDestroy",   "DiceReset",          "DiceComboSeal",
        "ActiveSkillCDChange", "ActiveSkillSeal", "DiceCountShield", "BlockCountShield", "CriticalShield"};

    EffectType type = EffectType::None;
    // Copies of an Effect share this one dictionary, so a change made through one shows in the
    // others.
    std::shared_ptr<Value> args;

    Effect() = default;
    Effect(EffectType t, std::shared_ptr<Value> a) : type(t), args(std::move(a)) {}

    static std::string typeName(EffectType t);
    static const MemberTable<Effect>& members();
};
