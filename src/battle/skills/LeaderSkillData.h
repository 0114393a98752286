#pragma once
// One leader (passive) skill definition of a hero, read from an element of the "extra"
// array under the hero record's "leader_skill". The battle copies it into a skill instance
// (InGame_SkillData), whose signature it uses instead of this one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/Condition.h"
#include "battle/skills/Effect.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/Target.h"
#include "battle/skills/TargetFilter.h"
#include "battle/skills/TriggerEvent.h"
#include "foundation/DataModelBase.h"
#include "foundation/Value.h"

class LeaderSkillData : public DataModelBase {
public:
    LeaderSkillData() = default;
    explicit LeaderSkillData(int32_t ownnerId) : ownner_id(ownnerId) {}

    std::shared_ptr<Value> dataDict;  // the definition object
    int32_t ownner_id = 0;            // the owning hero's user-hero id
    std::string id;
    float triggerChance = 0;
    float triggerChanceChance = 0;
    TriggerEvent triggerEvent = TriggerEvent::Nil;
    std::shared_ptr<std::vector<Condition>> conditionList;
    Target target = Target::HeroTeam;
    std::shared_ptr<Effect> effect;
    std::shared_ptr<std::vector<TargetFilter>> targetFilterList;
    std::shared_ptr<EffectMultiplier> effectMultiplier;

    std::string skillSignature() const;

    // Reads dataDict into the fields, once unless forced. Throws when the definition does
    // not read: a required key missing, a value of the wrong kind, a "target" naming no
    // side, or an "id" that is not an integer text (it becomes the skill number later).
    void init(bool forceInit) override;

    // A definition of the hero `ownnerId` read from one element; none, with an error
    // naming the hero and the element's 1-based position, when it does not read.
    static std::shared_ptr<LeaderSkillData> tryRead(int32_t ownnerId, const Value& element, int position);

    static const MemberTable<LeaderSkillData>& members();
};
