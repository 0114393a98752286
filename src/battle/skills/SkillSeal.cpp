/*
 * Gives a seal's two flags and its remaining turns in two forms, as a text for logs and as a table
 * of named members.
 */
#include "battle/skills/SkillSeal.h"

#include "foundation/ObjectExtensions.h"

std::string SkillSeal::getDebugStr() const {
    return "leaderSeal:" + ObjectExtensions::ToString(leaderSkillSeal) + "|activeSeal:" +
           ObjectExtensions::ToString(activeSkillSeal) + "|remainTurn:" + std::to_string(remainTurn);
}

const MemberTable<SkillSeal>& SkillSeal::members() {
    // Built on the first call and kept, so later calls return the same table.
    static const MemberTable<SkillSeal> table = MemberTable<SkillSeal>("SkillSeal")
                                                    .field("leaderSkillSeal", &SkillSeal::leaderSkillSeal)
                                                    .field("activeSkillSeal", &SkillSeal::activeSkillSeal)
                                                    .field("remainTurn", &SkillSeal::remainTurn);
    return table;
}
