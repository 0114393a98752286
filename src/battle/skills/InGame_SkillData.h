#pragma once
// One skill of a battle participant, whatever its origin. A stand-in with the members the
// participants and the run state's save need (owner, id, chances, trigger event); the
// skill engine replaces it with the full record behind the same names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/TriggerEvent.h"
#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class InGame_SkillData {
public:
    std::string ownner_id = "0";
    std::string id = "1";
    float triggerChance = 0;
    float triggerChanceChance = 0;
    TriggerEvent triggerEvent = TriggerEvent::Nil;

    std::string skillSignature() const { return "u:" + ownner_id + "_id:" + id; }

    // An enemy definition object: its chances and trigger event (the stand-in reads no more).
    static std::shared_ptr<InGame_SkillData> createFrom(const Value& definition);
    // The elements of an enemy skill row's "extra" list, ids "1", "2", ... by position.
    static std::vector<std::shared_ptr<InGame_SkillData>> createFrom(const std::vector<Value>& definitions);

    static const MemberTable<InGame_SkillData>& members() {
        static const MemberTable<InGame_SkillData> table =
            MemberTable<InGame_SkillData>("InGame_SkillData")
                .field("ownner_id", &InGame_SkillData::ownner_id)
                .field("id", &InGame_SkillData::id)
                .field("triggerChance", &InGame_SkillData::triggerChance)
                .field("triggerChanceChance", &InGame_SkillData::triggerChanceChance)
                .field("triggerEvent", &InGame_SkillData::triggerEvent);
        return table;
    }
};
