#pragma once
// A seal on a hero's leader or active skill. A stand-in with the members the participants
// and the run state's save need; the skill engine replaces it.
#include <cstdint>
#include <string>

#include "foundation/MemberTable.h"

class SkillSeal {
public:
    bool leaderSkillSeal = false;
    bool activeSkillSeal = false;
    int32_t remainTurn = 0;

    std::string getDebugStr() const {
        return std::string("leader:") + (leaderSkillSeal ? "1" : "0") + ", active:" + (activeSkillSeal ? "1" : "0") +
               ", remain:" + std::to_string(remainTurn);
    }

    static const MemberTable<SkillSeal>& members() {
        static const MemberTable<SkillSeal> table = MemberTable<SkillSeal>("SkillSeal")
                                                        .field("leaderSkillSeal", &SkillSeal::leaderSkillSeal)
                                                        .field("activeSkillSeal", &SkillSeal::activeSkillSeal)
                                                        .field("remainTurn", &SkillSeal::remainTurn);
        return table;
    }
};
