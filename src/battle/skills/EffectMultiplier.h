#pragma once
// A multiplier of a skill's effect value for those of its targets that its own filters select.
#include <vector>

#include "battle/skills/TargetFilter.h"
#include "foundation/MemberTable.h"

class EffectMultiplier {
public:
    std::vector<TargetFilter> targetFilterList;
    float multiplier = 0;

    static const MemberTable<EffectMultiplier>& members();
};
