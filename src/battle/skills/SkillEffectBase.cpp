/*
 * Sorts stored skill entries by how they end and matches them to the skill and owner that made
 * them. setMaker fills the three identity fields that isMadeBy later compares. resetType and
 * isLeaderSkill work their answers out from the fields on each call, so a changed field needs no
 * refresh.
 */
#include "battle/skills/SkillEffectBase.h"

#include <array>

#include "battle/skills/SkillEnum.h"
#include "foundation/ObjectExtensions.h"

SkillEffectBase::ResetType SkillEffectBase::resetType() const {
    // Tested first, so a resetEvent set on a timed entry has no effect on its type.
    if (!lastForever) return ResetType::By_Round;
    return resetEvent != TriggerEvent::Nil ? ResetType::By_Event : ResetType::By_TriggerFail;
}

// Searches for the owner part of the signature: "u:0_id:5" gives false, "u:3_id:5" gives true. An
// empty signature also gives true, as nothing is found in it.
bool SkillEffectBase::isLeaderSkill() const { return skillSignature.find("u:0_id:") == std::string::npos; }

void SkillEffectBase::setMaker(const std::string& signature, int32_t generalPos, bool isHero) {
    skillSignature = signature;
    maker_general_pos = generalPos;
    maker_isHero = isHero;
}

bool SkillEffectBase::isMadeBy(const std::string& signature, int32_t generalPos, bool isHero) const {
    if (skillSignature != signature) return false;
    // Must come before the last comparison: with position 0 the side is ignored too.
    if (maker_general_pos == 0) return true;
    return maker_general_pos == generalPos && maker_isHero == isHero;
}

std::string SkillEffectBase::resetTypeName(ResetType t) {
    // Indexed by the enum's number, so the order must follow ResetType's values 0, 1 and 2.
    static constexpr std::array<const char*, 3> names = {"By_Round", "By_TriggerFail", "By_Event"};
    return skill_enum::nameOf(names, static_cast<int>(t));
}

std::string SkillEffectBase::getDetailDebugStr() const {
    return "lastForever:" + ObjectExtensions::ToString(lastForever) + "|resetEvent:" + triggerEventName(resetEvent) +
           "|duration:" + std::to_string(duration) + "|skillSignature:" + skillSignature +
           "|\n  resetType:" + resetTypeName(resetType()) + "|isValid:" + ObjectExtensions::ToString(isValid()) +
           "|isLeaderSkill:" + ObjectExtensions::ToString(isLeaderSkill());
}

// The table is built on the first call and the same object is returned afterwards.
const MemberTable<SkillEffectBase>& SkillEffectBase::members() {
    static const MemberTable<SkillEffectBase> table = MemberTable<SkillEffectBase>("SkillEffectBase")
                                                          .field("lastForever", &SkillEffectBase::lastForever)
                                                          .field("resetEvent", &SkillEffectBase::resetEvent)
                                                          .field("duration", &SkillEffectBase::duration)
                                                          .field("skillSignature", &SkillEffectBase::skillSignature)
                                                          .field("maker_general_pos", &SkillEffectBase::maker_general_pos)
                                                          .field("maker_isHero", &SkillEffectBase::maker_isHero);
    return table;
}
