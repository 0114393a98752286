#pragma once
// A skill in battle, whatever its origin: a hero's leader skill, a hero's active skill, an
// enemy's passive skill or a skill of an enemy's skill pool. The dispatcher runs only
// these. Instances share the argument dictionaries of the definitions they came from.
//
// Owner text and id by kind (the signature "u:{owner}_id:{id}"):
//   leader        "{userHeroId}_ls"      the definition's "id"
//   hero active   "0"                    1-based position in the hero's active list
//   enemy passive "{enemyId}_p:{pos}"    1-based position in the row's "extra" array
//   enemy pool    "0"                    1-based position in the row's "extra" array
// The builder of an enemy sets the passive owner text; createFrom leaves "0".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/skills/Condition.h"
#include "battle/skills/Effect.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/Target.h"
#include "battle/skills/TargetFilter.h"
#include "battle/skills/TriggerEvent.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class LeaderSkillData;
class ActiveSkillData;

class InGame_SkillData {
public:
    using List = std::vector<std::shared_ptr<InGame_SkillData>>;

    std::string ownner_id = "0";
    std::string id = "1";
    float triggerChance = 0;
    float triggerChanceChance = 0;
    TriggerEvent triggerEvent = TriggerEvent::Nil;
    std::shared_ptr<std::vector<Condition>> conditionList;  // none for hero active skills
    Target target = Target::HeroTeam;
    std::shared_ptr<Effect> effect;
    std::shared_ptr<std::vector<TargetFilter>> targetFilterList;
    std::shared_ptr<EffectMultiplier> effectMultiplier;

    std::string skillSignature() const;

    // The chance on the passive path (leader and enemy passive skills):
    // clamp(triggerChance x (1 - triggerChanceChance) ^ n, 0, 1) in single precision, n
    // being the owner's passive firings so far.
    float passiveTriggerChance(int32_t passiveSkillUsageCount) const;
    // The chance on the active path (hero active and enemy pool skills): triggerChance as it is.
    float activeTriggerChance() const { return triggerChance; }

    static std::shared_ptr<InGame_SkillData> createFrom(const LeaderSkillData& definition);
    static std::shared_ptr<InGame_SkillData> createFrom(const ActiveSkillData& definition);
    // One instance per definition, in order; none gives an empty list. Active ids are
    // "1", "2", ... by position in the list.
    static List createFrom(const std::vector<std::shared_ptr<LeaderSkillData>>* definitions);
    static List createFrom(const std::vector<std::shared_ptr<ActiveSkillData>>* definitions);
    // An enemy definition object. Throws when it does not read (not an object, a required
    // key missing, a value of the wrong kind, a "target" naming no side).
    static std::shared_ptr<InGame_SkillData> createFrom(const Value& definition);
    // The parsed "extra" array of an enemy skill row (none gives an empty list). Ids are
    // the 1-based positions in the array; an element that does not read is left out with
    // an error naming `ownerForLog` and its position, and the others stay.
    static List createFrom(const Value* definitions, const std::string& ownerForLog);

    // The member of exactly that name; the member of value 0 when none has it.
    static TriggerEvent parseTriggerEvent(std::string_view name);
    static Condition::ConditionType parseConditionType(std::string_view name);
    static TargetFilter::FilterType parseTargetFilterType(std::string_view name);
    // After the enemy dialect's aliases: "PlayerActiveSkillCDChange", "PlayerActiveSkillSeal".
    static Effect::EffectType parseEffectType(std::string_view name);
    static TargetFilter parseTargetFilter(const std::string& key, const Value& value);

    static const MemberTable<InGame_SkillData>& members();
};
