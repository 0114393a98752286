#pragma once
// An enemy skill pool: an ordered set of entries with a selection method, a duration in
// selections (or endless) and whether it serves the battle's opening or ordinary actions.
// An enemy walks its pools in list order; currentPhase counts the selections made from
// this pool, and is saved, so a restored battle continues the walk where it stood.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/skills/CompleteEnemySkillData.h"
#include "foundation/DataModelBase.h"
#include "foundation/Value.h"

class EnemySkillPool : public DataModelBase {
public:
    enum class SkillSelectMethod : int32_t { In_Random = 0, In_Series = 1 };
    enum class TriggerEvent : int32_t { Preemptive = 0, Normal = 1 };
    using List = std::vector<std::shared_ptr<EnemySkillPool>>;

    std::shared_ptr<Value> dataDict;  // the pool object as read
    SkillSelectMethod selectMethod = SkillSelectMethod::In_Random;
    int32_t duration = 0;  // selections served; -1 endless
    TriggerEvent triggerEvent = TriggerEvent::Preemptive;
    std::vector<std::shared_ptr<CompleteEnemySkillData>> skillList;
    bool isInfinityPool = false;
    int32_t currentPhase = 0;
    std::optional<std::string> soundAssetBundleInfo_activeSkill;  // the last "sound" read

    // Only marks the pool initialised; parsingDataDict reads it.
    void init(bool forceInit) override { (void)isInitiated(forceInit); }

    // Reads the pool from dataDict with the battle's enemy skill rows ("enemy_skill_list",
    // keyed by skill id in decimal). Throws when a required key is missing, "skill" or an
    // entry is not an object, an entry key is not an integer, or an entry's row is missing,
    // not an object, or lacks "name" or "extra". An empty "skill" object holds no entries.
    // A skill definition of a row that does not read is left out (logged).
    void parsingDataDict(const Value& allEnemySkillDict);

    // The pools of an enemy's "skill_pool" array (each dataDict set and read in turn);
    // none when the value is absent, not an array, or empty: such an enemy has no pools.
    static std::shared_ptr<List> createPoolList(const Value* skillPool, const Value& allEnemySkillDict);

    static const MemberTable<EnemySkillPool>& members();
};
