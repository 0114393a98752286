/*
 * Folds the list of held skill effects into one number per stat, and also describes and saves
 * single entries. Each public reader picks one member of EffectData and passes it with
 * skillEffectDataList to a file-local fold: a bounded integer sum, a float sum, a product of one
 * plus each value, or a plain product. An empty list gives the neutral value of the fold, 0 for
 * sums and 1 for products, so callers need no special case for a participant without effects.
 */
#include "battle/skills/InGameSkillEffectData.h"

#include <algorithm>

#include "foundation/ObjectExtensions.h"

namespace {

using EffectData = InGameSkillEffectData::EffectData;
using List = std::vector<std::shared_ptr<EffectData>>;

// Entries come from content percentages and saves and may each hold any 32-bit value: the
// sum is taken in 64 bits and stops at the ends of the 32-bit range.
int32_t intSum(const List& list, int32_t EffectData::*field) {
    int64_t sum = 0;
    // Null entries are passed over here and in the other folds, so a hole in the list counts as no
    // effect.
    for (const auto& e : list)
        if (e) sum += (*e).*field;
    // The limit is applied once, after the loop, so the order of the entries cannot change the
    // result: 2147483647, 1 and -1 give 2147483647 in any order, while limiting at each step could
    // give 2147483646. The explicit int64_t makes the sum and both limits one type, which
    // std::clamp needs.
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Sets no range of its own; a reader that needs one applies it to the result, as defense_fix does.
float floatSum(const List& list, float EffectData::*field) {
    float sum = 0;
    for (const auto& e : list)
        if (e) sum += (*e).*field;
    return sum;
}

float onePlusProduct(const List& list, float EffectData::*field) {
    float product = 1;
    for (const auto& e : list)
        if (e) product *= 1.0f + (*e).*field;
    // An offset of -1 makes the whole product 0, and a single offset of -1.5 gives -0.5, which is
    // raised to 0. With 0.0f as the first argument, std::max also returns 0 when the product is
    // not a number.
    return std::max(0.0f, product);
}

// For fields that store the factor itself, not an offset: 0.5 and 1.5 give 0.75, and a stored 0
// brings the total to 0. Swapping this with onePlusProduct would turn a neutral 1 into a doubling.
float product(const List& list, float EffectData::*field) {
    float p = 1;
    for (const auto& e : list)
        if (e) p *= (*e).*field;
    return std::max(0.0f, p);
}

// Sends the floats of the debug text through one conversion, so they share a format; the integers
// there use std::to_string.
std::string f(float v) { return ObjectExtensions::ToString(v); }

}  // namespace

// The reader and the entry's field share a name: EffectData::hp_fix is one entry's share, this
// method the total over the list.
int32_t InGameSkillEffectData::hp_fix() const { return intSum(skillEffectDataList, &EffectData::hp_fix); }
int32_t InGameSkillEffectData::attack_fix() const { return intSum(skillEffectDataList, &EffectData::attack_fix); }
int32_t InGameSkillEffectData::critical_fix() const { return intSum(skillEffectDataList, &EffectData::critical_fix); }
// The raw sum, which may lie below 0 or above 1; a caller that needs a probability has to bound
// it.
float InGameSkillEffectData::criticalChance_fix() const {
    return floatSum(skillEffectDataList, &EffectData::criticalChance_fix);
}
// The sum is limited, not the single entries, so a negative entry still counts against the others:
// 0.7 and -0.5 give about 0.2, while 0.7 and 0.6 stop at 1.
float InGameSkillEffectData::defense_fix() const {
    return std::clamp(floatSum(skillEffectDataList, &EffectData::defense_fix), 0.0f, 1.0f);
}
// Stands apart from the element readers below: protection_fix does not include it, so a caller
// that wants both has to combine them.
float InGameSkillEffectData::protection_all_fix() const {
    return onePlusProduct(skillEffectDataList, &EffectData::protection_all_fix);
}
float InGameSkillEffectData::protection_fire_fix() const {
    return onePlusProduct(skillEffectDataList, &EffectData::protection_fire_fix);
}
float InGameSkillEffectData::protection_water_fix() const {
    return onePlusProduct(skillEffectDataList, &EffectData::protection_water_fix);
}
float InGameSkillEffectData::protection_wood_fix() const {
    return onePlusProduct(skillEffectDataList, &EffectData::protection_wood_fix);
}
float InGameSkillEffectData::protection_thunder_fix() const {
    return onePlusProduct(skillEffectDataList, &EffectData::protection_thunder_fix);
}
// The whole-number counterpart of protection_all_fix, summed instead of multiplied, and likewise
// left out of protection_value.
int32_t InGameSkillEffectData::protection_all_value() const {
    return intSum(skillEffectDataList, &EffectData::protection_all_value);
}
int32_t InGameSkillEffectData::protection_fire_value() const {
    return intSum(skillEffectDataList, &EffectData::protection_fire_value);
}
int32_t InGameSkillEffectData::protection_water_value() const {
    return intSum(skillEffectDataList, &EffectData::protection_water_value);
}
int32_t InGameSkillEffectData::protection_wood_value() const {
    return intSum(skillEffectDataList, &EffectData::protection_wood_value);
}
int32_t InGameSkillEffectData::protection_thunder_value() const {
    return intSum(skillEffectDataList, &EffectData::protection_thunder_value);
}
// Takes the plain product, so an entry must hold 1, not 0, to leave the damage unchanged.
float InGameSkillEffectData::final_damage_fix() const { return product(skillEffectDataList, &EffectData::final_damage_fix); }
float InGameSkillEffectData::skill_healing_fix() const {
    return product(skillEffectDataList, &EffectData::skill_healing_fix);
}

// Chooses by the element of the attack, not of the participant hit. An element outside the four
// cases gets 1, the factor that changes nothing.
float InGameSkillEffectData::protection_fix(Element::Type attackElement) const {
    switch (attackElement) {
        case Element::Type::Fire: return protection_fire_fix();
        case Element::Type::Water: return protection_water_fix();
        case Element::Type::Wood: return protection_wood_fix();
        case Element::Type::Thunder: return protection_thunder_fix();
        default: return 1;
    }
}

// Mirrors protection_fix for the summed values, so the neutral result for other elements is 0
// instead of 1. A new element needs a case in both switches.
int32_t InGameSkillEffectData::protection_value(Element::Type attackElement) const {
    switch (attackElement) {
        case Element::Type::Fire: return protection_fire_value();
        case Element::Type::Water: return protection_water_value();
        case Element::Type::Wood: return protection_wood_value();
        case Element::Type::Thunder: return protection_thunder_value();
        default: return 0;
    }
}

// Shows the stored values of this one entry, before any folding or limiting, one stat to a line.
// The fields inherited from SkillEffectBase are not part of the text.
std::string InGameSkillEffectData::EffectData::getDebugStr() const {
    return "hp:" + std::to_string(hp_fix) + "\natk:" + std::to_string(attack_fix) + "\ncrit:" +
           std::to_string(critical_fix) + "\ncritChance:" + f(criticalChance_fix) + "\nprotAll:" + f(protection_all_fix) +
           "\nprotFire:" + f(protection_fire_fix) + "\nprotWater:" + f(protection_water_fix) +
           "\nprotWood:" + f(protection_wood_fix) + "\nprotThunder:" + f(protection_thunder_fix) +
           "\nvalAll:" + std::to_string(protection_all_value) + "\nvalFire:" + std::to_string(protection_fire_value) +
           "\nvalWater:" + std::to_string(protection_water_value) + "\nvalWood:" + std::to_string(protection_wood_value) +
           "\nvalThunder:" + std::to_string(protection_thunder_value) + "\ndef:" + f(defense_fix) +
           "\nfinalDmg:" + f(final_damage_fix) + "\nskillHeal:" + f(skill_healing_fix);
}

// The inherited table comes first, then this type's own stats. The table is built on the first
// call and shared afterwards. A stat added to the type needs a line here too, or the table will
// not cover it.
const MemberTable<InGameSkillEffectData::EffectData>& InGameSkillEffectData::EffectData::members() {
    static const MemberTable<EffectData> table =
        MemberTable<EffectData>("InGameSkillEffectData.EffectData")
            .inherit(SkillEffectBase::members())
            .field("hp_fix", &EffectData::hp_fix)
            .field("attack_fix", &EffectData::attack_fix)
            .field("critical_fix", &EffectData::critical_fix)
            .field("criticalChance_fix", &EffectData::criticalChance_fix)
            .field("protection_all_fix", &EffectData::protection_all_fix)
            .field("protection_fire_fix", &EffectData::protection_fire_fix)
            .field("protection_water_fix", &EffectData::protection_water_fix)
            .field("protection_wood_fix", &EffectData::protection_wood_fix)
            .field("protection_thunder_fix", &EffectData::protection_thunder_fix)
            .field("protection_all_value", &EffectData::protection_all_value)
            .field("protection_fire_value", &EffectData::protection_fire_value)
            .field("protection_water_value", &EffectData::protection_water_value)
            .field("protection_wood_value", &EffectData::protection_wood_value)
            .field("protection_thunder_value", &EffectData::protection_thunder_value)
            .field("final_damage_fix", &EffectData::final_damage_fix)
            .field("skill_healing_fix", &EffectData::skill_healing_fix)
            .field("defense_fix", &EffectData::defense_fix);
    return table;
}

// Lists just the entries, because the totals are worked out from them and need no saved copy.
const MemberTable<InGameSkillEffectData>& InGameSkillEffectData::members() {
    static const MemberTable<InGameSkillEffectData> table =
        MemberTable<InGameSkillEffectData>("InGameSkillEffectData")
            .field("skillEffectDataList", &InGameSkillEffectData::skillEffectDataList);
    return table;
}
