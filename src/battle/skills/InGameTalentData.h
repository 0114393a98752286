#pragma once
// A talent of a battle hero: its kind and arguments. Talents never fire through the
// dispatcher; the battle rules and two effects ask the static queries below, handing over
// the hero's talent list. Each query uses the first talent in list order that matches.
// A chance talent rolls the rules' random source anew at every query (success when the
// draw is below "chance"). A talent lacking a key its query reads, or holding a value
// that does not convert, is logged as an error and counts as absent.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "battle/skills/State.h"
#include "board/Element.h"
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
    using List = std::vector<std::shared_ptr<InGameTalentData>>;

    TalentType talent_type = TalentType::State_Immune;
    std::shared_ptr<Value> argsDict;

    InGameTalentData() = default;
    InGameTalentData(TalentType type, std::shared_ptr<Value> args) : talent_type(type), argsDict(std::move(args)) {}

    // A member by its name or by its number in text form ("Break_Ignore", "9"); none otherwise.
    static std::optional<TalentType> parseTalentType(std::string_view text);
    static const char* talentTypeName(TalentType type);

    // A State_Immune talent for the state's type succeeds its roll.
    static bool checkIf_State_Immune(const List& talents, const State& state);
    // A SkillSeal_Immune talent whose "activeOrLeader" is 1 succeeds its roll.
    static bool checkIf_SkillSeal_Immune(const List& talents);
    static bool checkIf_Break_Ignore(const List& talents);
    // An Attack_When_OtherElementBlock talent for that element succeeds its roll.
    static bool checkIf_Attack_When_OtherElementBlock(const List& talents, Element::Type element);
    // 1 - "percentage" of the talent for the attacker's element; 1 without.
    static float get_Element_DamageReduce(const List& talents, Element::Type attackerElement);
    // (1 - race talent's "percentage") x (1 - type talent's "percentage"), each 1 without.
    static float get_AttackFrom_DamageReduce(const List& talents, int32_t race, int32_t characterType);
    static float get_Poison_DamageReduce(const List& talents);
    static float get_NonCrit_DamageReduce(const List& talents);
    // "percentage"; 0 without.
    static float get_SpreadAttack(const List& talents);
    // "value" of the talent whose "currentOrMax" is 0 (flag true) or not 0 (flag false); 0 without.
    static int32_t get_AciveSkillCD_Reduce(const List& talents, bool currentOrMax);

    static const MemberTable<InGameTalentData>& members();
};
