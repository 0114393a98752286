#pragma once
// A character's stat entries and the modifiers they combine into. Every combined value
// runs over all entries, valid or not (expired entries leave the list instead), and is
// computed anew at each read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillEffectBase.h"
#include "board/Element.h"
#include "foundation/MemberTable.h"

class InGameSkillEffectData {
public:
    // One stat entry: a stat change sets one field, the others keep their defaults.
    class EffectData : public SkillEffectBase {
    public:
        int32_t hp_fix = 0;
        int32_t attack_fix = 0;
        int32_t critical_fix = 0;
        float criticalChance_fix = 0;
        float protection_all_fix = 0;
        float protection_fire_fix = 0;
        float protection_water_fix = 0;
        float protection_wood_fix = 0;
        float protection_thunder_fix = 0;
        int32_t protection_all_value = 0;
        int32_t protection_fire_value = 0;
        int32_t protection_water_value = 0;
        int32_t protection_wood_value = 0;
        int32_t protection_thunder_value = 0;
        float final_damage_fix = 1;
        float skill_healing_fix = 1;
        float defense_fix = 0;

        std::string getDebugStr() const;
        static const MemberTable<EffectData>& members();
    };

    std::vector<std::shared_ptr<EffectData>> skillEffectDataList;

    // Sums.
    int32_t hp_fix() const;
    int32_t attack_fix() const;
    int32_t critical_fix() const;
    float criticalChance_fix() const;
    // The sum clamped to 0 .. 1 after summing.
    float defense_fix() const;
    // Products of (1 + value), at least 0; 1 without entries.
    float protection_all_fix() const;
    float protection_fire_fix() const;
    float protection_water_fix() const;
    float protection_wood_fix() const;
    float protection_thunder_fix() const;
    // Sums.
    int32_t protection_all_value() const;
    int32_t protection_fire_value() const;
    int32_t protection_water_value() const;
    int32_t protection_wood_value() const;
    int32_t protection_thunder_value() const;
    // Products of the stored factors themselves, at least 0; 1 without entries.
    float final_damage_fix() const;
    float skill_healing_fix() const;

    // The element's protection factor and value; an attack of Heart, Chest or Other meets 1 and 0.
    float protection_fix(Element::Type attackElement) const;
    int32_t protection_value(Element::Type attackElement) const;

    static const MemberTable<InGameSkillEffectData>& members();
};
