/*
 * Reads one value, the skill countdown, out of the JSON text in extra, and lists that derived
 * field beside the columns.
 */
#include "foundation/HeroSkillLevel.h"

#include "foundation/ObjectExtensions.h"

void HeroSkillLevel::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    auto extraDict = parseJsonObject(extra);
    if (!extraDict) return;
    auto it = extraDict->find("skill_countdown");
    // Without the key skillCountdown is not touched, so a new row keeps 0. A reader can't tell
    // that from a stored 0, while {"skill_countdown": 5} gives 5.
    if (it != extraDict->end())
        safely("HeroSkillLevel " + std::to_string(hero_skill_level_id) + " skill_countdown", [&] { skillCountdown = ObjectExtensions::ToInt(*it); });
}

const MemberTable<HeroSkillLevel>& HeroSkillLevel::members() {
    using C = HeroSkillLevel;
    static const MemberTable<C> table = MemberTable<C>("HeroSkillLevel")
        .inherit(DataModelBase::members())
        .field("hero_skill_level_id", &C::hero_skill_level_id)
        .field("level", &C::level)
        .field("max_level", &C::max_level)
        .field("max_level_exp", &C::max_level_exp)
        .field("exp", &C::exp)
        .field("extra", &C::extra)
        .field("skillCountdown", &C::skillCountdown);
    return table;
}
