/*
 * Keeps a participant's skill effects as separate entries and turns them into stat totals on
 * request. The readers add one field over the non-null entries through two private helpers, and an
 * empty list gives 0. They do not look at an entry's remaining time, so an entry that has run out
 * counts until it is taken off the list. Two member tables cover the state, one for a single entry
 * and one for the list.
 */
#pragma once
// The stat modifiers that skill effects put on a battle participant. A stand-in with the
// stat fixes the participants read and the save needs; the skill engine replaces it.
// Readers combine the held entries each time, so removing an entry removes its effect.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MemberTable.h"

class InGameSkillEffectData {
public:
    class EffectData {
    public:
        // Overrides duration: with this set, an entry stays valid even at duration 0.
        bool lastForever = false;
        int32_t duration = 0;
        std::string skillSignature;
        int32_t hp_fix = 0;
        int32_t attack_fix = 0;
        int32_t critical_fix = 0;
        float criticalChance_fix = 0;
        float defense_fix = 0;

        // A duration of 1 is valid and 0 is over, unlike the battle-wide fixes of
        // InGameGlobalSkillEffectData, where 0 still counts.
        bool isValid() const { return lastForever || duration > 0; }
        // Gives the entry's own values on one line, so a defence above 1 shows here although the
        // total is limited.
        std::string getDebugStr() const {
            return "hp:" + std::to_string(hp_fix) + ", atk:" + std::to_string(attack_fix) +
                   ", crit:" + std::to_string(critical_fix) + ", critChance:" + std::to_string(criticalChance_fix) +
                   ", def:" + std::to_string(defense_fix);
        }
        // Built once, on the first call, then returned by reference; a new field must be added
        // here to be covered by the table.
        static const MemberTable<EffectData>& members() {
            static const MemberTable<EffectData> table = MemberTable<EffectData>("EffectData")
                                                             .field("lastForever", &EffectData::lastForever)
                                                             .field("duration", &EffectData::duration)
                                                             .field("skillSignature", &EffectData::skillSignature)
                                                             .field("hp_fix", &EffectData::hp_fix)
                                                             .field("attack_fix", &EffectData::attack_fix)
                                                             .field("critical_fix", &EffectData::critical_fix)
                                                             .field("criticalChance_fix", &EffectData::criticalChance_fix)
                                                             .field("defense_fix", &EffectData::defense_fix);
            return table;
        }
    };

    // Entries are held by shared pointer, so a holder of the same entry can change it and the next
    // read of a total sees the change. The sums accept null entries.
    std::vector<std::shared_ptr<EffectData>> skillEffectDataList;

    int32_t hp_fix() const { return sumInt(&EffectData::hp_fix); }
    int32_t attack_fix() const { return sumInt(&EffectData::attack_fix); }
    int32_t critical_fix() const { return sumInt(&EffectData::critical_fix); }
    // Not limited, unlike the defence total below.
    float criticalChance_fix() const { return sumFloat(&EffectData::criticalChance_fix); }
    // Kept within 0 to 1.
    float defense_fix() const { return std::clamp(sumFloat(&EffectData::defense_fix), 0.0f, 1.0f); }

    static const MemberTable<InGameSkillEffectData>& members() {
        static const MemberTable<InGameSkillEffectData> table =
            MemberTable<InGameSkillEffectData>("InGameSkillEffectData")
                .field("skillEffectDataList", &InGameSkillEffectData::skillEffectDataList);
        return table;
    }

private:
    // The member pointer lets one loop serve each whole-number stat: with attack fixes of 10 and
    // -3, attack_fix() passes &EffectData::attack_fix and gets 7.
    int32_t sumInt(int32_t EffectData::*m) const {
        int32_t s = 0;
        for (const auto& e : skillEffectDataList)
            if (e) s += (*e).*m;
        return s;
    }
    // Adds in list order without limits; a reader that needs a range applies it afterwards.
    float sumFloat(float EffectData::*m) const {
        float s = 0;
        for (const auto& e : skillEffectDataList)
            if (e) s += (*e).*m;
        return s;
    }
};
