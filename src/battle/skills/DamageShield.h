/*
 * Plain records for the shields, sharing the same three fields, each with a lazily built table
 * that finds those fields by name. A default record has no duration and takes nothing off a hit.
 */
#pragma once
// The three damage shields of a battle participant. Stand-ins with the members the
// participants and the run state's save need; the skill engine replaces them (with their
// pass tests) behind the same names.
#include <cstdint>

#include "foundation/MemberTable.h"

namespace DamageShield {

// Judged by the number of dice in the hit's blocks.
class DiceCountDamageShield {
public:
    int32_t duration = 0;
    // Set by the shield effects when the duration argument is -1.
    bool isInfinity = false;
    // Share of the damage taken away, as a fraction: 0.5 turns 1000 into 500, and 1 leaves only
    // the minimum of 1.
    float percentage = 0;
    static const MemberTable<DiceCountDamageShield>& members() {
        static const MemberTable<DiceCountDamageShield> table =
            MemberTable<DiceCountDamageShield>("DiceCountDamageShield")
                .field("duration", &DiceCountDamageShield::duration)
                .field("isInfinity", &DiceCountDamageShield::isInfinity)
                .field("percentage", &DiceCountDamageShield::percentage);
        return table;
    }
};

// Judged by how many of the hit's blocks meet the shield's conditions.
class BlockCountDamageShield {
public:
    int32_t duration = 0;
    bool isInfinity = false;
    float percentage = 0;
    static const MemberTable<BlockCountDamageShield>& members() {
        static const MemberTable<BlockCountDamageShield> table =
            MemberTable<BlockCountDamageShield>("BlockCountDamageShield")
                .field("duration", &BlockCountDamageShield::duration)
                .field("isInfinity", &BlockCountDamageShield::isInfinity)
                .field("percentage", &BlockCountDamageShield::percentage);
        return table;
    }
};

// Judged only by whether the hit was critical, so it needs no counting conditions.
class CriticalDamageShield {
public:
    int32_t duration = 0;
    bool isInfinity = false;
    float percentage = 0;
    static const MemberTable<CriticalDamageShield>& members() {
        static const MemberTable<CriticalDamageShield> table =
            MemberTable<CriticalDamageShield>("CriticalDamageShield")
                .field("duration", &CriticalDamageShield::duration)
                .field("isInfinity", &CriticalDamageShield::isInfinity)
                .field("percentage", &CriticalDamageShield::percentage);
        return table;
    }
};

}  // namespace DamageShield
