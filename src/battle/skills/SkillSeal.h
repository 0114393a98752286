#pragma once
// A seal on a hero's skills for a number of round ends. Only the active-skill seal is
// ever set; the leader-skill flag exists in the saved form but nothing sets it.
#include <cstdint>
#include <string>

#include "foundation/MemberTable.h"

class SkillSeal {
public:
    bool leaderSkillSeal = false;
    bool activeSkillSeal = false;
    int32_t remainTurn = 0;

    SkillSeal() = default;
    SkillSeal(bool leader, bool active, int32_t turns) : leaderSkillSeal(leader), activeSkillSeal(active), remainTurn(turns) {}

    std::string getDebugStr() const;
    static const MemberTable<SkillSeal>& members();
};
